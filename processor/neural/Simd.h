#pragma once

#include "processor/neural/Common.h"

#if ZELMARNN_X86

// Vector exp, sigmoid and tanh accurate to a few ulp (Cody-Waite reduction and a degree-6
// polynomial for exp; an odd polynomial for tanh near zero, the exp form elsewhere).
namespace ZelmarNN::simd
{
namespace k
{
    constexpr float expHi = 88.0f;
    constexpr float expLo = -87.0f;
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2Hi = 0.693359375f;
    constexpr float ln2Lo = -2.12194440e-4f;
    constexpr float e0 = 1.9875691500e-4f;
    constexpr float e1 = 1.3981999507e-3f;
    constexpr float e2 = 8.3334519073e-3f;
    constexpr float e3 = 4.1665795894e-2f;
    constexpr float e4 = 1.6666665459e-1f;
    constexpr float e5 = 5.0000001201e-1f;
    constexpr float tanhSmall = 0.625f;
    constexpr float t0 = -5.70498872745e-3f;
    constexpr float t1 = 2.06390887954e-2f;
    constexpr float t2 = -5.37397155531e-2f;
    constexpr float t3 = 1.33314422036e-1f;
    constexpr float t4 = -3.33332819422e-1f;
} // namespace k

//==============================================================================
// 4-wide, SSE2 only (every x86-64 processor).

inline __m128 exp4 (__m128 x) noexcept
{
    x = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (k::expLo)), _mm_set1_ps (k::expHi));
    const __m128i n = _mm_cvtps_epi32 (_mm_mul_ps (x, _mm_set1_ps (k::log2e)));
    const __m128 fn = _mm_cvtepi32_ps (n);
    x = _mm_sub_ps (x, _mm_mul_ps (fn, _mm_set1_ps (k::ln2Hi)));
    x = _mm_sub_ps (x, _mm_mul_ps (fn, _mm_set1_ps (k::ln2Lo)));
    const __m128 z = _mm_mul_ps (x, x);
    __m128 p = _mm_set1_ps (k::e0);
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (k::e1));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (k::e2));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (k::e3));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (k::e4));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (k::e5));
    p = _mm_add_ps (_mm_add_ps (_mm_mul_ps (p, z), x), _mm_set1_ps (1.0f));
    const __m128i bits = _mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23);
    return _mm_mul_ps (p, _mm_castsi128_ps (bits));
}

inline __m128 sigmoid4 (__m128 x) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    return _mm_div_ps (one, _mm_add_ps (one, exp4 (_mm_sub_ps (_mm_setzero_ps(), x))));
}

inline __m128 tanh4 (__m128 x) noexcept
{
    const __m128 signMask = _mm_set1_ps (-0.0f);
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 a = _mm_andnot_ps (signMask, x);

    const __m128 e = exp4 (_mm_add_ps (a, a));
    const __m128 big = _mm_sub_ps (one, _mm_div_ps (_mm_set1_ps (2.0f), _mm_add_ps (e, one)));

    const __m128 s = _mm_mul_ps (x, x);
    __m128 p = _mm_set1_ps (k::t0);
    p = _mm_add_ps (_mm_mul_ps (p, s), _mm_set1_ps (k::t1));
    p = _mm_add_ps (_mm_mul_ps (p, s), _mm_set1_ps (k::t2));
    p = _mm_add_ps (_mm_mul_ps (p, s), _mm_set1_ps (k::t3));
    p = _mm_add_ps (_mm_mul_ps (p, s), _mm_set1_ps (k::t4));
    const __m128 small = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, s), x), x);

    const __m128 isSmall = _mm_cmplt_ps (a, _mm_set1_ps (k::tanhSmall));
    const __m128 signedBig = _mm_or_ps (big, _mm_and_ps (x, signMask));
    return _mm_or_ps (_mm_and_ps (isSmall, small), _mm_andnot_ps (isSmall, signedBig));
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
ZELMARNN_AVX2 inline __m256 exp8 (__m256 x) noexcept
{
    x = _mm256_min_ps (_mm256_max_ps (x, _mm256_set1_ps (k::expLo)), _mm256_set1_ps (k::expHi));
    const __m256 fn = _mm256_round_ps (_mm256_mul_ps (x, _mm256_set1_ps (k::log2e)),
                                       _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    x = _mm256_fnmadd_ps (fn, _mm256_set1_ps (k::ln2Hi), x);
    x = _mm256_fnmadd_ps (fn, _mm256_set1_ps (k::ln2Lo), x);
    const __m256 z = _mm256_mul_ps (x, x);
    __m256 p = _mm256_set1_ps (k::e0);
    p = _mm256_fmadd_ps (p, x, _mm256_set1_ps (k::e1));
    p = _mm256_fmadd_ps (p, x, _mm256_set1_ps (k::e2));
    p = _mm256_fmadd_ps (p, x, _mm256_set1_ps (k::e3));
    p = _mm256_fmadd_ps (p, x, _mm256_set1_ps (k::e4));
    p = _mm256_fmadd_ps (p, x, _mm256_set1_ps (k::e5));
    p = _mm256_add_ps (_mm256_fmadd_ps (p, z, x), _mm256_set1_ps (1.0f));
    const __m256i n = _mm256_cvtps_epi32 (fn);
    const __m256i bits = _mm256_slli_epi32 (_mm256_add_epi32 (n, _mm256_set1_epi32 (127)), 23);
    return _mm256_mul_ps (p, _mm256_castsi256_ps (bits));
}

/** 1 / d for d >= 1: reciprocal estimate and one Newton step (about 1 ulp). */
ZELMARNN_AVX2 inline __m256 reciprocal8 (__m256 d) noexcept
{
    const __m256 r = _mm256_rcp_ps (d);
    return _mm256_fmadd_ps (r, _mm256_fnmadd_ps (d, r, _mm256_set1_ps (1.0f)), r);
}

/** Rational tanh, x P(x^2) / Q(x^2) on |x| <= 7.9 (beyond, tanh rounds to within 3e-7 of 1). */
ZELMARNN_AVX2 inline __m256 tanh8 (__m256 x) noexcept
{
    const __m256 lim = _mm256_set1_ps (7.90531110763549805f);
    x = _mm256_min_ps (_mm256_max_ps (x, _mm256_sub_ps (_mm256_setzero_ps(), lim)), lim);
    const __m256 x2 = _mm256_mul_ps (x, x);
    __m256 p = _mm256_set1_ps (-2.76076847742355e-16f);
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (2.00018790482477e-13f));
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (-8.60467152213735e-11f));
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (5.12229709037114e-08f));
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (1.48572235717979e-05f));
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (6.37261928875436e-04f));
    p = _mm256_fmadd_ps (p, x2, _mm256_set1_ps (4.89352455891786e-03f));
    p = _mm256_mul_ps (p, x);
    __m256 q = _mm256_set1_ps (1.19825839466702e-06f);
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (1.18534705686654e-04f));
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (2.26843463243900e-03f));
    q = _mm256_fmadd_ps (q, x2, _mm256_set1_ps (4.89352518554385e-03f));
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
