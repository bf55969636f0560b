#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>

#if defined(__x86_64__) || defined(_M_X64)
 #define ZELMARNN_X86 1
 #include <immintrin.h>
#else
 #define ZELMARNN_X86 0
#endif

#if ZELMARNN_X86 && (defined(__GNUC__) || defined(__clang__))
 #define ZELMARNN_AVX2 __attribute__ ((target ("avx2,fma")))
 #define ZELMARNN_HAS_AVX2_PATH 1
#else
 #define ZELMARNN_AVX2
 #define ZELMARNN_HAS_AVX2_PATH 0
#endif

namespace ZelmarNN
{
/** How a recurrent layer corrects for running above the rate it was trained at.
    None: plain recurrence. NoInterp: the fed-back state is the one from floor(delay) steps
    back. LinInterp: the fed-back state is blended between the two steps around delay. */
enum class SampleRateCorrectionMode
{
    None = 0,
    NoInterp = 1,
    LinInterp = 2
};

/** Instruction set a layer's forward pass runs on. */
enum class Isa
{
    Generic = 0, // plain loops, any type, any processor
    Sse2 = 1,    // 4-wide, every x86-64
    Avx2Fma = 2  // 8-wide with fused multiply-add, chosen at run time where the processor has it
};

/** Best instruction set this processor offers. */
inline Isa detectIsa() noexcept
{
#if ZELMARNN_X86
 #if ZELMARNN_HAS_AVX2_PATH
    static const bool hasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    if (hasAvx2)
        return Isa::Avx2Fma;
 #endif
    return Isa::Sse2;
#else
    return Isa::Generic;
#endif
}

/** The instruction set a layer of type T actually uses when asked for `wanted`. */
template <typename T>
Isa usableIsa (Isa wanted) noexcept
{
    if constexpr (! std::is_same<T, float>::value)
    {
        (void) wanted;
        return Isa::Generic;
    }
    else
    {
        const auto best = detectIsa();
        return static_cast<int> (wanted) <= static_cast<int> (best) ? wanted : best;
    }
}

namespace detail
{
    /** Float lanes per vector in the widest path; layer storage is padded to a multiple of it. */
    constexpr int lanes = 8;

    constexpr size_t dim (int n) noexcept { return static_cast<size_t> (n); }

    constexpr int padded (int n) noexcept { return (n + lanes - 1) / lanes * lanes; }

    /** Largest divisor of n that is at most limit: how many accumulators stay in registers. */
    constexpr int chunkFor (int n, int limit) noexcept
    {
        for (int c = limit; c > 1; --c)
            if (n % c == 0)
                return c;
        return 1;
    }

    template <typename T>
    inline T sigmoid (T x) noexcept
    {
        return T (1) / (T (1) + std::exp (-x));
    }

    template <typename T>
    inline T tanhScalar (T x) noexcept
    {
        return std::tanh (x);
    }
} // namespace detail
} // namespace ZelmarNN
