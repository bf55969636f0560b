/*
 * Holds the optimised LSTM model against the plain scalar reference, using the same weights and
 * the same input, and bounds the largest difference between the two outputs. Both model tests go
 * through expectMatchOverTenSeconds(), which computes the reference output once per delay and then
 * runs a new model on each available instruction set against it. A further test needs no model: it
 * sweeps the vector tanh and sigmoid over a range of inputs and compares them with the
 * double-precision standard functions.
 */
#include "tests/neural/ModelText.h"
#include "tests/neural/ScalarReference.h"
#include "tests/neural/TestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace test_models;

namespace
{
/** A plucked-string-like test signal at the level the drive sees (after -20 dB). */
std::vector<float> guitarLikeSignal (size_t length)
{
    std::vector<float> x (length);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const float freqs[] = { 82.4f, 110.0f, 146.8f, 196.0f, 246.9f, 329.6f };
    for (size_t n = 0; n < length; ++n)
    {
        // Time restarts every 22050 samples, so each half second is a new note. Sample 44100 has n
        // / 22050 = 2 and t = 0, which starts the 146.8 Hz note at full level; by the end of a
        // note env has fallen to about exp(-2) = 0.135.
        const float t = static_cast<float> (n % 22050) / 44100.0f;
        const float f = freqs[(n / 22050) % 6];
        const float env = std::exp (-4.0f * t);
        x[n] = 0.12f * env * (std::sin (6.2831853f * f * t) + 0.4f * std::sin (12.566371f * f * t)) + 0.002f * noise (rng);
    }
    return x;
}

// Takes kernel, recurrent kernel and bias from layer 0 and the dense weights from layer 1, without
// checking that they exist. The caller must run prepare() before step(), because that is what sets
// n and sizes the state and the delay slots.
scalar_reference::Lstm referenceFrom (const nlohmann::json& doc, scalar_reference::Dense& dense)
{
    scalar_reference::Lstm lstm;
    const auto& w = doc["layers"][0]["weights"];
    lstm.W = w[0].get<scalar_reference::Matrix>();
    lstm.U = w[1].get<scalar_reference::Matrix>();
    lstm.b = w[2].get<std::vector<float>>();
    dense.W = doc["layers"][1]["weights"][0].get<scalar_reference::Matrix>();
    dense.b = doc["layers"][1]["weights"][1].get<std::vector<float>>();
    return lstm;
}

// The shipped variant over 10 s of audio, on every instruction set this processor has.
void expectMatchOverTenSeconds (const nlohmann::json& doc, const char* what)
{
    const auto input = guitarLikeSignal (441000);

    // With 1.0 the reference has w = 1 and frac = 0, so the new state is fed back as it is. With
    // 1.0884354 it feeds back about 0.088 of the previous state plus 0.912 of the new one, which
    // exercises the interpolation.
    for (const float delay : { 1.0f, 1.0884354f })
    {
        scalar_reference::Dense dense;
        auto reference = referenceFrom (doc, dense);
        reference.prepare (delay);
        std::vector<float> expected (input.size());
        for (size_t n = 0; n < input.size(); ++n)
        {
            // The second input jumps half-way through, so the recurrent state has to follow a
            // change of it. The model loop below must build the same pair, or the outputs are not
            // comparable.
            const float x[2] { input[n], n < 220500 ? 0.26666668f : 0.8f };
            expected[n] = dense.first (reference.step (x));
        }

        for (const auto isa : availableIsas())
        {
            // A new model for each instruction set keeps recurrent state from the previous run out
            // of this one.
            auto model = std::make_unique<Lstm<24>>();
            ASSERT_TRUE (model->parseJson (doc)) << what;
            model->setIsa (isa);
            model->get<0>().prepare (delay);

            double worst = 0.0, level = 0.0;
            for (size_t n = 0; n < input.size(); ++n)
            {
                const float x[2] { input[n], n < 220500 ? 0.26666668f : 0.8f };
                const float y = model->forward (x);
                worst = std::max (worst, static_cast<double> (std::fabs (y - expected[n])));
                level = std::max (level, static_cast<double> (std::fabs (expected[n])));
            }
            EXPECT_LT (worst, 1e-5) << what << " " << isaName (isa) << " delay " << delay;
            // Two silent outputs would agree perfectly, so the reference must also reach a minimum
            // level.
            EXPECT_GT (level, 0.05) << what << ": the model must actually respond";
        }
    }
}

TEST (ScalarMatch, Lstm24StaysWithinToleranceOverTenSeconds)
{
    expectMatchOverTenSeconds (model_text::makeDocument ("lstm", 24, 2024), "random LSTM-24");
}

TEST (ScalarMatch, ShippedDriveModelStaysWithinToleranceOverTenSeconds)
{
    const auto text = readFile (std::string (VORKA6_SOURCE_DIR) + "/resources/KESTRAM_DRIVE.json");
    if (text.empty())
        GTEST_SKIP() << "no drive model in resources/";
    const auto doc = nlohmann::json::parse (text, nullptr, false);
    expectMatchOverTenSeconds (doc, "KESTRAM_DRIVE.json");
}

TEST (ScalarMatch, VectorActivationsAreCloseToTheStandardFunctions)
{
#if ZELMARNN_X86
    double worstTanh4 = 0.0, worstSig4 = 0.0, worstTanh8 = 0.0, worstSig8 = 0.0;
    const bool avx2 = detectIsa() == Isa::Avx2Fma;
    // Covers -40 to 40.0007 in steps of 0.0001, eight values at a time. The four-wide functions
    // take lanes 0 to 3 and so see half of these points.
    for (int i = -400000; i <= 400000; i += 8)
    {
        alignas (32) float x[8], t[8], s[8];
        for (int k = 0; k < 8; ++k)
            x[k] = static_cast<float> (i + k) * 1.0e-4f;

        _mm_store_ps (t, ZelmarNN::simd::tanh4 (_mm_load_ps (x)));
        _mm_store_ps (s, ZelmarNN::simd::sigmoid4 (_mm_load_ps (x)));
        for (int k = 0; k < 4; ++k)
        {
            worstTanh4 = std::max (worstTanh4, std::fabs (static_cast<double> (t[k]) - std::tanh (static_cast<double> (x[k]))));
            worstSig4 = std::max (worstSig4, std::fabs (static_cast<double> (s[k]) - 1.0 / (1.0 + std::exp (-static_cast<double> (x[k])))));
        }
 #if ZELMARNN_HAS_AVX2_PATH
        // Being compiled in is not enough: the processor running the test must have AVX2 and FMA
        // too. Otherwise the eight-wide maxima stay 0.
        if (avx2)
        {
            ZelmarNN::simd::tanh8Into (x, t);
            ZelmarNN::simd::sigmoid8Into (x, s);
            for (int k = 0; k < 8; ++k)
            {
                worstTanh8 = std::max (worstTanh8, std::fabs (static_cast<double> (t[k]) - std::tanh (static_cast<double> (x[k]))));
                worstSig8 = std::max (worstSig8, std::fabs (static_cast<double> (s[k]) - 1.0 / (1.0 + std::exp (-static_cast<double> (x[k])))));
            }
        }
 #endif
    }
    EXPECT_LT (worstTanh4, 1e-6);
    EXPECT_LT (worstSig4, 1e-6);
    EXPECT_LT (worstTanh8, 1e-6);
    EXPECT_LT (worstSig8, 1e-6);
#else
    GTEST_SKIP() << "no vector path on this processor";
#endif
}
} // namespace
