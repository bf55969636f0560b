// The whole plug-in chain at every model step: a guitar-like phrase and a 220 Hz tone,
// both at -12 dBFS peak, through compressor, drive model, cabinet and output attenuation.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/Processor.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float inputPeak = 0.25118864f; // -12 dBFS

// Takes x by value and scales it so that its largest absolute sample equals peak. The input needs
// at least one non-zero sample, because m is the divisor.
std::vector<float> normalised (std::vector<float> x, float peak)
{
    float m = 0.0f;
    for (auto v : x)
        m = std::max (m, std::abs (v));
    for (auto& v : x)
        v *= peak / m;
    return x;
}

// A strummed E chord, then single notes, as decaying harmonic series.
std::vector<float> guitarPhrase()
{
    const double chord[] { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
    const double notes[] { 110.0, 146.83, 196.0, 220.0, 261.63, 329.63, 392.0, 440.0 };
    std::vector<float> x ((size_t) (sampleRate * 4.0), 0.0f);

    // Adds one note into x, so overlapping notes sum. The onset must lie inside the buffer, since
    // x.size() - start is unsigned.
    auto pluck = [&x] (double f0, double onset, double length, double gain)
    {
        const auto start = (size_t) (onset * sampleRate);
        const auto count = std::min ((size_t) (length * sampleRate), x.size() - start);
        // At 440 Hz, the highest note used here, the 20th partial is 8800 Hz, so the partial count
        // ends the loop. The 10 kHz limit takes effect from 500 Hz up.
        for (int k = 1; k <= 20 && f0 * k < 10000.0; ++k)
        {
            // The sine factor weakens partials near multiples of 1 / 0.18, as on a string plucked
            // at 0.18 of its length: for k = 11 it is sin (1.98 pi), almost zero.
            const double amp = gain * std::abs (std::sin (juce::MathConstants<double>::pi * k * 0.18)) / k;
            // Higher partials die away faster: the rate is 1.9 per second for k = 1 and 9.5 for k
            // = 20.
            const double decay = 1.5 + 0.4 * k;
            for (size_t n = 0; n < count; ++n)
            {
                const double t = (double) n / sampleRate;
                // The last factor ramps the note in over 2 ms, so that it does not start with a
                // click.
                x[start + n] += (float) (amp * std::exp (-decay * t) * std::sin (2.0 * juce::MathConstants<double>::pi * f0 * k * t)
                                         * std::min (1.0, t / 0.002));
            }
        }
    };

    for (int s = 0; s < 6; ++s)
        pluck (chord[s], 0.01 + 0.012 * s, 2.0, 1.0);
    // A note starts every 0.25 s and lasts 0.6 s, so neighbours overlap. The last one starts at
    // 3.75 s and pluck cuts it at the end of the buffer.
    for (int i = 0; i < 8; ++i)
        pluck (notes[i], 2.0 + 0.25 * i, 0.6, 0.8);
    return normalised (std::move (x), inputPeak);
}

std::vector<float> tone220()
{
    std::vector<float> x ((size_t) (sampleRate * 2.0));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = inputPeak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) n / sampleRate);
    return x;
}

void setModel (Processor& p, int step)
{
    // A failed assertion leaves only this helper; the calling test runs on.
    auto* param = p.valueTreeState.getParameter ("model");
    ASSERT_NE (param, nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 ((float) step));
}

// Runs x through a freshly prepared chain at `step` (stereo, the same signal on both sides).
std::vector<float> runChain (int step, const std::vector<float>& x)
{
    // A new processor for each run keeps state left by one step out of the next measurement.
    auto p = std::make_unique<Processor>();
    setModel (*p, step);
    p->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    std::vector<float> out;
    out.reserve (x.size());
    for (size_t pos = 0; pos < x.size(); pos += blockSize)
    {
        // The last block is usually shorter: 176400 phrase samples make 344 full blocks and one of
        // 272. The buffer shrinks with it, so no stale samples are processed.
        const auto n = (int) std::min ((size_t) blockSize, x.size() - pos);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, x.data() + pos, n);
        p->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    p->releaseResources();
    return out;
}

// Skips the first `from` samples. Silence gives -200 dB instead of minus infinity.
double peakDb (const std::vector<float>& y, size_t from)
{
    float m = 0.0f;
    for (size_t n = from; n < y.size(); ++n)
        m = std::max (m, std::abs (y[n]));
    return juce::Decibels::gainToDecibels ((double) m, -200.0);
}

// Peak over RMS in dB: about 3.01 for a pure sine and 0 for a square wave, so a flattened tone
// reads lower. y must be longer than `from`.
double crestFactorDb (const std::vector<float>& y, size_t from)
{
    double m = 0.0, e = 0.0;
    for (size_t n = from; n < y.size(); ++n)
    {
        m = std::max (m, (double) std::abs (y[n]));
        e += (double) y[n] * y[n];
    }
    return 20.0 * std::log10 (m / std::sqrt (e / (double) (y.size() - from)));
}

// THD of a 220 Hz tone over the last second (whole periods), harmonics 2 to 10.
double thd (const std::vector<float>& y)
{
    const size_t count = (size_t) sampleRate; // 220 whole periods
    const size_t from = y.size() - count;
    // Correlates the last second with a cosine and a sine at f. Whole periods keep one harmonic
    // from leaking into another, and the missing scale factor cancels in the final ratio.
    auto magnitude = [&] (double f)
    {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < count; ++n)
        {
            const double w = 2.0 * juce::MathConstants<double>::pi * f * (double) n / sampleRate;
            re += y[from + n] * std::cos (w);
            im += y[from + n] * std::sin (w);
        }
        return std::sqrt (re * re + im * im);
    };
    double harmonics = 0.0;
    for (int h = 2; h <= 10; ++h)
        harmonics += std::pow (magnitude (220.0 * h), 2.0);
    return std::sqrt (harmonics) / magnitude (220.0);
}
} // namespace

TEST (WholeChain, LevelsAndSaturationAtEveryStep)
{
    const auto phrase = guitarPhrase();
    const auto tone = tone220();
    const auto settle = (size_t) (0.05 * sampleRate);

    std::vector<double> thds, crests;
    std::printf ("step  phrase peak dBFS  tone peak dBFS  tone crest dB  tone THD %%\n");
    for (int step = 0; step < 16; ++step)
    {
        const auto y = runChain (step, phrase);
        const auto t = runChain (step, tone);
        const auto peak = peakDb (y, settle);
        thds.push_back (thd (t));
        crests.push_back (crestFactorDb (t, t.size() - (size_t) sampleRate));
        std::printf ("%4d  %16.1f  %14.1f  %13.2f  %10.1f\n", step, peak, peakDb (t, settle), crests.back(), 100.0 * thds.back());

        SCOPED_TRACE ("step " + std::to_string (step));
        // With the input at -12 dBFS, the chain may lower the phrase peak by at most 6 dB and
        // raise it by at most 9 dB.
        EXPECT_GE (peak, -18.0);
        EXPECT_LE (peak, -3.0);
    }
    // Step 15 is clearly more saturated than step 0.
    EXPECT_GT (thds.back(), 3.0 * thds.front());
}
