#pragma once

#include "processor/neural/Common.h"

#if ZELMARNN_X86

// Vector tanh and sigmoid: a rational approximation of tanh with an absolute error below
// 5e-7 everywhere, and the sigmoid from it, s(x) = (1 + tanh(x / 2)) / 2.
namespace ZelmarNN::simd
{
namespace k
{
    // tanh(x) ~ x (a0 + a1 x^2 + ... + a6 x^12) / (b0 + b1 x^2 + b2 x^4 + b3 x^6)
    constexpr float tanhLimit = 7.90531110763549805f;
    constexpr float a0 = 4.89352455891786e-03f;
    constexpr float a1 = 6.37261928875436e-04f;
    constexpr float a2 = 1.48572235717979e-05f;
    constexpr float a3 = 5.12229709037114e-08f;
    constexpr float a4 = -8.60467152213735e-11f;
    constexpr float a5 = 2.00018790482477e-13f;
    constexpr float a6 = -2.76076847742355e-16f;
    constexpr float b0 = 4.89352518554385e-03f;
    constexpr float b1 = 2.26843463243900e-03f;
    constexpr float b2 = 1.18534705686654e-04f;
    constexpr float b3 = 1.19825839466702e-06f;
} // namespace k

//==============================================================================
// 4-wide, SSE2 only (every x86-64 processor).

/** Rational tanh, x P(x^2) / Q(x^2) on |x| <= 7.9 (beyond, tanh rounds to within 3e-7 of 1). */
inline __m128 tanh4 (__m128 x) noexcept
{
    const __m128 lim = _mm_set1_ps (k::tanhLimit);
    x = _mm_min_ps (_mm_max_ps (x, _mm_sub_ps (_mm_setzero_ps(), lim)), lim);
    const __m128 x2 = _mm_mul_ps (x, x);
    const __m128 x4 = _mm_mul_ps (x2, x2);
    const __m128 x8 = _mm_mul_ps (x4, x4);
    const __m128 p01 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (k::a1), x2), _mm_set1_ps (k::a0));
    const __m128 p23 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (k::a3), x2), _mm_set1_ps (k::a2));
    const __m128 p45 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (k::a5), x2), _mm_set1_ps (k::a4));
    const __m128 p03 = _mm_add_ps (_mm_mul_ps (p23, x4), p01);
    const __m128 p46 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (k::a6), x4), p45);
    const __m128 p = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (p46, x8), p03), x);
    __m128 q = _mm_set1_ps (k::b3);
    q = _mm_add_ps (_mm_mul_ps (q, x2), _mm_set1_ps (k::b2));
    q = _mm_add_ps (_mm_mul_ps (q, x2), _mm_set1_ps (k::b1));
    q = _mm_add_ps (_mm_mul_ps (q, x2), _mm_set1_ps (k::b0));
    return _mm_div_ps (p, q);
}

/** s(x) = (1 + tanh(x / 2)) / 2. */
inline __m128 sigmoid4 (__m128 x) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    return _mm_add_ps (_mm_mul_ps (half, tanh4 (_mm_mul_ps (half, x))), half);
}

inline float hsum4 (__m128 v) noexcept
{
    const __m128 hi = _mm_movehl_ps (v, v);
    const __m128 s = _mm_add_ps (v, hi);
    return _mm_cvtss_f32 (_mm_add_ss (s, _mm_shuffle_ps (s, s, 0x55)));
}

//==============================================================================
// 8-wide with FMA, called only where the processor has AVX2 and FMA.

 #if ZELMARNN_HAS_AVX2_PATH
/** Rational tanh, x P(x^2) / Q(x^2) on |x| <= 7.9 (beyond, tanh rounds to within 3e-7 of 1). */
ZELMARNN_AVX2 inline __m256 tanh8 (__m256 x) noexcept
{
    const __m256 lim = _mm256_set1_ps (k::tanhLimit);
    x = _mm256_min_ps (_mm256_max_ps (x, _mm256_sub_ps (_mm256_setzero_ps(), lim)), lim);
    const __m256 x2 = _mm256_mul_ps (x, x);
    const __m256 x4 = _mm256_mul_ps (x2, x2);
    const __m256 x8 = _mm256_mul_ps (x4, x4);
    // numerator by Estrin's scheme: shorter dependency chain than Horner's
    const __m256 p01 = _mm256_fmadd_ps (_mm256_set1_ps (k::a1), x2, _mm256_set1_ps (k::a0));
    const __m256 p23 = _mm256_fmadd_ps (_mm256_set1_ps (k::a3), x2, _mm256_set1_ps (k::a2));
    const __m256 p45 = _mm256_fmadd_ps (_mm256_set1_ps (k::a5), x2, _mm256_set1_ps (k::a4));
    const __m256 p03 = _mm256_fmadd_ps (p23, x4, p01);
    const __m256 p46 = _mm256_fmadd_ps (_mm256_set1_ps (k::a6), x4, p45);
    const __m256 p = _mm256_mul_ps (_mm256_fmadd_ps (p46, x8, p03), x);
    __m256 q = _mm256_set1_ps (k::b3);
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (k::b2));
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (k::b1));
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (k::b0));
    return _mm256_div_ps (p, q);
}

ZELMARNN_AVX2 inline __m256 sigmoid8 (__m256 x) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f);
    return _mm256_fmadd_ps (half, tanh8 (_mm256_mul_ps (half, x)), half);
}

/** Eight values at a time from memory (unaligned), for callers without vector types. */
ZELMARNN_AVX2 inline void tanh8Into (const float* x, float* y) noexcept { _mm256_storeu_ps (y, tanh8 (_mm256_loadu_ps (x))); }
ZELMARNN_AVX2 inline void sigmoid8Into (const float* x, float* y) noexcept { _mm256_storeu_ps (y, sigmoid8 (_mm256_loadu_ps (x))); }

ZELMARNN_AVX2 inline float hsum8 (__m256 v) noexcept
{
    return hsum4 (_mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1)));
}
 #endif
} // namespace ZelmarNN::simd

#endif
