#pragma once

#include "processor/neural/Simd.h"

// The inner loops shared by the layers, once per instruction set. Every array the kernels
// write or read in whole vectors is 32-byte aligned and padded to a multiple of 8 floats.
namespace ZelmarNN::detail
{
/** out[G] = init[G] + sum_k x[k] * W[k][.] + sum_j h[j] * U[j][.]; rows of W and U are G long. */
template <typename T, int In, int Nh, int G>
inline void affineGeneric (const T* init, const T* W, const T* x, const T* U, const T* h, T* out) noexcept
{
    for (int g = 0; g < G; ++g)
        out[g] = init[g];
    for (int k = 0; k < In; ++k)
        for (int g = 0; g < G; ++g)
            out[g] += x[k] * W[k * G + g];
    for (int j = 0; j < Nh; ++j)
        for (int g = 0; g < G; ++g)
            out[g] += h[j] * U[j * G + g];
}

template <typename T>
inline T dotGeneric (const T* a, const T* b, int n) noexcept
{
    T sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

#if ZELMARNN_X86
template <int In, int Nh, int G>
inline void affineSse2 (const float* init, const float* W, const float* x, const float* U, const float* h, float* out) noexcept
{
    constexpr int V = G / 4;
    constexpr int C = chunkFor (V, 12);
    for (int c0 = 0; c0 < V; c0 += C)
    {
        __m128 acc[dim (C)];
        for (int v = 0; v < C; ++v)
            acc[v] = _mm_load_ps (init + 4 * (c0 + v));
        for (int k = 0; k < In; ++k)
        {
            const __m128 xb = _mm_set1_ps (x[k]);
            for (int v = 0; v < C; ++v)
                acc[v] = _mm_add_ps (acc[v], _mm_mul_ps (xb, _mm_load_ps (W + k * G + 4 * (c0 + v))));
        }
        for (int j = 0; j < Nh; ++j)
        {
            const __m128 hb = _mm_set1_ps (h[j]);
            for (int v = 0; v < C; ++v)
                acc[v] = _mm_add_ps (acc[v], _mm_mul_ps (hb, _mm_load_ps (U + j * G + 4 * (c0 + v))));
        }
        for (int v = 0; v < C; ++v)
            _mm_store_ps (out + 4 * (c0 + v), acc[v]);
    }
}

/** a is aligned; b may be anywhere. */
inline float dotSse2 (const float* a, const float* b, int n) noexcept
{
    __m128 acc = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4)
        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_load_ps (a + i), _mm_loadu_ps (b + i)));
    float sum = simd::hsum4 (acc);
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

 #if ZELMARNN_HAS_AVX2_PATH
template <int In, int Nh, int G>
ZELMARNN_AVX2 inline void affineAvx2 (const float* init, const float* W, const float* x, const float* U, const float* h, float* out) noexcept
{
    constexpr int V = G / 8;
    constexpr int C = chunkFor (V, 12);
    for (int c0 = 0; c0 < V; c0 += C)
    {
        __m256 acc[dim (C)];
        for (int v = 0; v < C; ++v)
            acc[v] = _mm256_load_ps (init + 8 * (c0 + v));
        for (int k = 0; k < In; ++k)
        {
            const __m256 xb = _mm256_set1_ps (x[k]);
            for (int v = 0; v < C; ++v)
                acc[v] = _mm256_fmadd_ps (xb, _mm256_load_ps (W + k * G + 8 * (c0 + v)), acc[v]);
        }
        for (int j = 0; j < Nh; ++j)
        {
            const __m256 hb = _mm256_set1_ps (h[j]);
            for (int v = 0; v < C; ++v)
                acc[v] = _mm256_fmadd_ps (hb, _mm256_load_ps (U + j * G + 8 * (c0 + v)), acc[v]);
        }
        for (int v = 0; v < C; ++v)
            _mm256_store_ps (out + 8 * (c0 + v), acc[v]);
    }
}

ZELMARNN_AVX2 inline float dotAvx2 (const float* a, const float* b, int n) noexcept
{
    __m256 acc = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
        acc = _mm256_fmadd_ps (_mm256_load_ps (a + i), _mm256_loadu_ps (b + i), acc);
    float sum = simd::hsum8 (acc);
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}
 #endif
#endif

//==============================================================================
// LSTM: gates are four blocks of Np (i, f, c, o); c and h are Np long.
// cOut/hOut may be cPrev/the fed-back state: every element is read before it is written.

template <typename T, int Np>
inline void lstmTailGeneric (const T* gates, const T* cPrev, T* cOut, T* hOut) noexcept
{
    for (int u = 0; u < Np; ++u)
    {
        const T i = sigmoid (gates[u]);
        const T f = sigmoid (gates[Np + u]);
        const T g = std::tanh (gates[2 * Np + u]);
        const T o = sigmoid (gates[3 * Np + u]);
        const T c = i * g + f * cPrev[u];
        cOut[u] = c;
        hOut[u] = o * std::tanh (c);
    }
}

#if ZELMARNN_X86
template <int Np>
inline void lstmTailSse2 (const float* gates, const float* cPrev, float* cOut, float* hOut) noexcept
{
    for (int u = 0; u < Np; u += 4)
    {
        const __m128 i = simd::sigmoid4 (_mm_load_ps (gates + u));
        const __m128 f = simd::sigmoid4 (_mm_load_ps (gates + Np + u));
        const __m128 g = simd::tanh4 (_mm_load_ps (gates + 2 * Np + u));
        const __m128 o = simd::sigmoid4 (_mm_load_ps (gates + 3 * Np + u));
        const __m128 c = _mm_add_ps (_mm_mul_ps (i, g), _mm_mul_ps (f, _mm_load_ps (cPrev + u)));
        _mm_store_ps (cOut + u, c);
        _mm_store_ps (hOut + u, _mm_mul_ps (o, simd::tanh4 (c)));
    }
}

 #if ZELMARNN_HAS_AVX2_PATH
template <int Np>
ZELMARNN_AVX2 inline void lstmTailAvx2 (const float* gates, const float* cPrev, float* cOut, float* hOut) noexcept
{
    for (int u = 0; u < Np; u += 8)
    {
        const __m256 i = simd::sigmoid8 (_mm256_load_ps (gates + u));
        const __m256 f = simd::sigmoid8 (_mm256_load_ps (gates + Np + u));
        const __m256 g = simd::tanh8 (_mm256_load_ps (gates + 2 * Np + u));
        const __m256 o = simd::sigmoid8 (_mm256_load_ps (gates + 3 * Np + u));
        const __m256 c = _mm256_fmadd_ps (i, g, _mm256_mul_ps (f, _mm256_load_ps (cPrev + u)));
        _mm256_store_ps (cOut + u, c);
        _mm256_store_ps (hOut + u, _mm256_mul_ps (o, simd::tanh8 (c)));
    }
}
 #endif
#endif

//==============================================================================
// GRU: gates are three blocks of Np (z, r, h) holding W x + U h + biases for z and r and
// U_h h + b1_h for the candidate; xh holds W_h x + b0_h.

template <typename T, int Np>
inline void gruTailGeneric (const T* gates, const T* xh, const T* hPrev, T* hOut) noexcept
{
    for (int u = 0; u < Np; ++u)
    {
        const T z = sigmoid (gates[u]);
        const T r = sigmoid (gates[Np + u]);
        const T cand = std::tanh (xh[u] + r * gates[2 * Np + u]);
        hOut[u] = (T (1) - z) * cand + z * hPrev[u];
    }
}

#if ZELMARNN_X86
template <int Np>
inline void gruTailSse2 (const float* gates, const float* xh, const float* hPrev, float* hOut) noexcept
{
    for (int u = 0; u < Np; u += 4)
    {
        const __m128 z = simd::sigmoid4 (_mm_load_ps (gates + u));
        const __m128 r = simd::sigmoid4 (_mm_load_ps (gates + Np + u));
        const __m128 cand = simd::tanh4 (_mm_add_ps (_mm_load_ps (xh + u), _mm_mul_ps (r, _mm_load_ps (gates + 2 * Np + u))));
        const __m128 h = _mm_load_ps (hPrev + u);
        _mm_store_ps (hOut + u, _mm_add_ps (cand, _mm_mul_ps (z, _mm_sub_ps (h, cand))));
    }
}

 #if ZELMARNN_HAS_AVX2_PATH
template <int Np>
ZELMARNN_AVX2 inline void gruTailAvx2 (const float* gates, const float* xh, const float* hPrev, float* hOut) noexcept
{
    for (int u = 0; u < Np; u += 8)
    {
        const __m256 z = simd::sigmoid8 (_mm256_load_ps (gates + u));
        const __m256 r = simd::sigmoid8 (_mm256_load_ps (gates + Np + u));
        const __m256 cand = simd::tanh8 (_mm256_fmadd_ps (r, _mm256_load_ps (gates + 2 * Np + u), _mm256_load_ps (xh + u)));
        const __m256 h = _mm256_load_ps (hPrev + u);
        _mm256_store_ps (hOut + u, _mm256_fmadd_ps (z, _mm256_sub_ps (h, cand), cand));
    }
}
 #endif
#endif

//==============================================================================
/** The fed-back state of a delayed recurrence: w + 1 slots of Np values. Each step writes
    the new state into slot w; the state fed back is frac * slot[0] + (1 - frac) * slot[1];
    then the slots move down by one. */
template <typename T, int Np, int MaxDelay>
struct DelaySlots
{
    alignas (32) T slots[dim (MaxDelay + 1)][dim (Np)] {};

    T* newest (int w) noexcept { return slots[w]; }

    void clear() noexcept
    {
        for (auto& s : slots)
            for (auto& v : s)
                v = T (0);
    }

    void advance (int w, T frac, T* current, Isa isa) noexcept
    {
#if ZELMARNN_HAS_AVX2_PATH
        // whole-vector moves here, so the next step's vector loads are forwarded from these stores
        if constexpr (std::is_same<T, float>::value)
            if (isa == Isa::Avx2Fma)
                return advanceAvx2 (w, frac, current);
#endif
        (void) isa;
        const T keep = T (1) - frac;
        for (int u = 0; u < Np; ++u)
            current[u] = frac * slots[0][u] + keep * slots[1][u];
        for (int j = 0; j < w; ++j)
            for (int u = 0; u < Np; ++u)
                slots[j][u] = slots[j + 1][u];
    }

private:
#if ZELMARNN_HAS_AVX2_PATH
    ZELMARNN_AVX2 void advanceAvx2 (int w, float frac, float* current) noexcept
    {
        const __m256 f = _mm256_set1_ps (frac);
        const __m256 keep = _mm256_set1_ps (1.0f - frac);
        for (int u = 0; u < Np; u += 8)
            _mm256_store_ps (current + u, _mm256_fmadd_ps (f, _mm256_load_ps (slots[0] + u),
                                                           _mm256_mul_ps (keep, _mm256_load_ps (slots[1] + u))));
        for (int j = 0; j < w; ++j)
            for (int u = 0; u < Np; u += 8)
                _mm256_store_ps (slots[j] + u, _mm256_load_ps (slots[j + 1] + u));
    }
#endif
};

/** Delay storage length and blend factor for a requested delay: w = floor(d), frac = d - w,
    d clamped to [1, maxDelay] (anything not a number counts as 1). */
template <typename T>
inline void splitDelay (float delay, int maxDelay, bool interpolate, int& w, T& frac) noexcept
{
    float d = delay;
    if (! (d >= 1.0f))
        d = 1.0f;
    if (d > static_cast<float> (maxDelay))
        d = static_cast<float> (maxDelay);
    w = static_cast<int> (std::floor (d));
    frac = interpolate ? static_cast<T> (d - static_cast<float> (w)) : T (0);
}

/** Finite and representable as float. */
inline bool isUsableNumber (double v) noexcept
{
    return std::isfinite (v) && std::fabs (v) <= 3.4028234663852886e38;
}
} // namespace ZelmarNN::detail
