/*
 * Checks the DC blocker against JUCE's state-variable high-pass at the same cutoff: first sample
 * for sample from rest, then after settleAt has put one channel into the state that a long
 * constant input would leave. Seeded noise around an offset feeds both filters, so runs repeat
 * exactly.
 */
#include "processor/neural/DcBlocker.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Samples stay within 0.25 of the offset on either side.
std::vector<float> noiseWithOffset (int length, float offset, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = offset + 0.5f * (random.nextFloat() - 0.5f);
    return x;
}

// Prepared for two channels, and before the cutoff is set, since the filter's coefficients depend
// on the sample rate.
juce::dsp::StateVariableTPTFilter<float> juceHighPass (double rate)
{
    juce::dsp::StateVariableTPTFilter<float> f;
    f.prepare ({ rate, 512, 2 });
    f.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    f.setCutoffFrequency (DcBlocker::cutoffHz);
    return f;
}
} // namespace

TEST (DcBlocker, SoundsLikeJucesHighPassSampleForSample)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        DcBlocker blocker;
        blocker.prepare (rate);
        auto reference = juceHighPass (rate);
        for (int ch = 0; ch < 2; ++ch)
        {
            // Each channel gets its own offset and seed, so state shared between channels would
            // show up.
            const auto x = noiseWithOffset (20000, ch == 0 ? -0.0017f : 0.3f, ch + 1);
            // Exact equality, without a tolerance: even a difference in rounding fails.
            for (size_t n = 0; n < x.size(); ++n)
                ASSERT_EQ (blocker.processSample (ch, x[n]), reference.processSample (ch, x[n])) << rate << " Hz, channel " << ch << ", sample " << n;
        }
    }
}

TEST (DcBlocker, SettledOnAnOffsetPassesItAsZeroAndWhatFollowsAsIfItHadAlwaysBeenThere)
{
    constexpr double rate = 48000.0;
    // the drive network's silent outputs lie between about -0.002 and 0
    const float offsets[] = { -0.0017f, -0.0003f, 0.0f, 0.002f };
    for (const auto offset : offsets)
    {
        DcBlocker settled;
        settled.prepare (rate);
        // Settles channel 1 only; channel 0 stays at rest for the check at the end.
        settled.settleAt (1, offset);
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ (settled.processSample (1, offset), 0.0f) << offset;

        // against a filter that has seen the offset for 10 s (450 of its time constants)
        auto reference = juceHighPass (rate);
        for (int n = 0; n < (int) (10.0 * rate); ++n)
            reference.processSample (1, offset);

        const auto x = noiseWithOffset (4800, offset, 5);
        float worst = 0.0f;
        for (const auto v : x)
            worst = std::max (worst, std::abs (settled.processSample (1, v) - reference.processSample (1, v)));
        EXPECT_LT (worst, 1.0e-7f) << offset; // the float reference's own rounding

        // the other channel was left at rest
        DcBlocker fresh;
        fresh.prepare (rate);
        for (const auto v : x)
            ASSERT_EQ (settled.processSample (0, v), fresh.processSample (0, v));
    }
}
