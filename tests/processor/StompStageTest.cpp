#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "processor/Processor.h"
#include "tests/fixtures/CabinetResponse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
void setModel (Processor& p, int value)
{
    auto* param = p.valueTreeState.getParameter (MODEL.id);
    param->setValueNotifyingHost (param->convertTo0to1 ((float) value));
    // A failed ASSERT leaves only this function, not the calling test, and gtest allows it only in
    // functions that return void.
    ASSERT_EQ (p.valueTreeState.getRawParameterValue (MODEL.id)->load(), (float) value);
}

float conditioningTarget (Processor& p, int channel = 0)
{
    // Reads where the smoother is heading, not where it stands, so the result is right even in the
    // middle of a ramp.
    return p.stompStage.drive.gainStage.conditioningSmoothers[(size_t) channel].getTargetValue();
}

void processSilence (Processor& p, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

// The cabinet response as the convolution holds it at 44.1 kHz: trimmed below -80 dB.
std::vector<double> trimmedCabinetResponse()
{
    juce::WavAudioFormat wav;
    // The stream reads the embedded data in place, without a copy. The last argument of
    // createReaderFor has the stream deleted if no reader can be made; otherwise the reader owns
    // it.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (BinaryData::KESTRAM_CAB_wav,
                                                          (size_t) BinaryData::KESTRAM_CAB_wavSize, false),
                             true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> ir (1, (int) reader->lengthInSamples);
    // Reads the left channel only, into a single-channel buffer.
    reader->read (&ir, 0, ir.getNumSamples(), 0, true, false);

    // -80 dB is a gain of 0.0001. Only samples before the first and after the last one that
    // reaches it are dropped, so quiet samples in between stay. A response that is silent
    // throughout gives an empty vector.
    const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
    int first = 0, last = ir.getNumSamples() - 1;
    while (first <= last && std::abs (ir.getSample (0, first)) < threshold) ++first;
    while (last >= first && std::abs (ir.getSample (0, last)) < threshold) --last;

    std::vector<double> result;
    for (int i = first; i <= last; ++i)
        result.push_back (ir.getSample (0, i));
    return result;
}
} // namespace

TEST (StompStage, ConditioningIsModelOverFifteenOnEveryPath)
{
    Processor p;

    struct Step { bool prepare; int model; float target; };
    // The steps run in order on one processor, and the first has to prepare it. A changed model
    // reaches the smoothers either through a prepare or through the next block, and both ways must
    // give the same float: 4 / 15 is 0.26666668 in the first and in the third step.
    const Step steps[] = {
        { true, 4, 0.26666668f },  // after a prepare
        { false, 5, 0.33333334f }, // "model" moved between blocks
        { false, 4, 0.26666668f },
        { true, 15, 1.0f },
        { false, 14, 14.0f / 15.0f },
        { false, 15, 1.0f },       // never above 1
        { true, 0, 0.0f },
        { false, 9, 0.6f },
        { true, 9, 0.6f },         // the same knob position, before and after a reload
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE ((s.prepare ? "prepare at " : "block at ") + juce::String (s.model));
        setModel (p, s.model);
        if (s.prepare)
            p.prepareToPlay (44100.0, 64);
        else
            processSilence (p, 64);

        EXPECT_EQ (conditioningTarget (p, 0), s.target);
        EXPECT_EQ (conditioningTarget (p, 1), s.target);
        // Checks the table itself, so a wrongly typed target cannot go unnoticed.
        EXPECT_EQ (s.target, (float) s.model / 15.0f);
    }
}

TEST (StompStage, DriveGainStagingWithPassThroughRuntime)
{
    // No model loaded: the neural runtime passes audio through.
    ZelmarNNDistortionFullGain drive;
    drive.prepare ({ 44100.0, 256, 1 });
    ASSERT_FALSE (drive.gainStage.hasLoadedModel());

    constexpr int n = 256;
    juce::AudioBuffer<float> buffer (1, n);

    // A constant -20 dB from the first block on: no ramp after construction.
    // 0.5 is below the compressor's 0 dB threshold.
    for (int block = 0; block < 4; ++block)
    {
        // The buffer is processed in place, so it is filled again for each block. -20 dB is a
        // factor of 0.1, and 0.5 becomes 0.05.
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, n);
        drive.processBuffer (buffer);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), 0.05f, 1.0e-7f) << block << ":" << i;
    }
}

TEST (StompStage, CabinetSizeAfterPrepare)
{
    Processor p;
    struct Case { double rate; int size; };
    // The response is resampled to the processing rate, so its length grows with the rate. A
    // length of 441 at 44.1 kHz, for example, would become 480 at 48 kHz.
    const Case cases[] = {
        { 44100.0, cabinet_response::trimmedLength },
        { 48000.0, juce::roundToInt (cabinet_response::trimmedLength * 48000.0 / 44100.0) },
        { 96000.0, juce::roundToInt (cabinet_response::trimmedLength * 96000.0 / 44100.0) },
    };
    for (const auto& c : cases)
    {
        p.prepareToPlay (c.rate, 128);
        // A response that failed to load would be a one-sample unit impulse.
        EXPECT_EQ (p.stompStage.convolution.getCurrentIRSize(), c.size) << c.rate;
    }
}

TEST (StompStage, ImpulseRingsOutAcrossSilentBlocks)
{
    Processor p;
    constexpr int n = 64;
    p.prepareToPlay (44100.0, n);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    buffer.setSample (0, 0, 0.9f);
    buffer.setSample (1, 0, 0.9f);
    p.processBlock (buffer, midi);

    // The host hands over blocks flagged silent: the tail must still come out.
    const auto tailBlocks = cabinet_response::trimmedLength / n - 2;
    for (int b = 0; b < tailBlocks; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        ASSERT_GT (buffer.getMagnitude (0, 0, n), 0.0f) << "block " << b;
    }

    // reset clears the tail.
    p.reset();
    buffer.clear();
    p.processBlock (buffer, midi);
    // Exactly zero, not just quiet: a single sample left from the old tail would show.
    EXPECT_EQ (buffer.getMagnitude (0, n), 0.0f);
}

TEST (StompStage, OutputIsTheDirectConvolutionWhenTheRuntimePassesThrough)
{
    const auto ir = trimmedCabinetResponse();
    // Also catches a response that could not be read, since the helper then returns an empty
    // vector.
    ASSERT_EQ ((int) ir.size(), cabinet_response::trimmedLength);

    Processor p;
    constexpr int n = 256;
    constexpr int blocks = 12;
    p.prepareToPlay (44100.0, n);
    p.stompStage.drive.gainStage.modelLoading = true; // the runtime now passes blocks through

    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    juce::Random random (7);
    std::vector<double> input ((size_t) (n * blocks)), output ((size_t) (n * blocks));
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, n);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto x = random.nextFloat() * 1.6f - 0.8f; // below the compressor's 0 dB threshold
            input[(size_t) (b * n + i)] = x;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            output[(size_t) (b * n + i)] = buffer.getSample (0, i);
            // Both channels got the same input, so any difference would mean that their state or
            // gains had drifted apart.
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
        }
    }

    // What enters the convolution: the input at -20 dB from the first sample on.
    std::vector<double> driven (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        driven[i] = input[i] * 0.1;

    for (size_t i = 0; i < output.size(); ++i)
    {
        // Convolution by definition, y[i] = sum of ir[k] * driven[i - k]. The sum stops at k = i
        // because there is no input before sample 0. Output and result are compared at the same
        // index, so the chain may not add any latency.
        double y = 0.0;
        for (size_t k = 0; k < ir.size() && k <= i; ++k)
            y += ir[k] * driven[i - k];
        ASSERT_NEAR (output[i], y * 0.17782794, 1.0e-4) << "sample " << i;
    }
}

TEST (StompStage, RePrepareAtOtherRatesStaysFinite)
{
    Processor p;
    juce::Random random (3);
    juce::MidiBuffer midi;

    // The same processor is prepared again and again, up and then down in rate, so buffers and
    // filter state from the previous rate must not upset the next one.
    for (auto rate : { 44100.0, 96000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        p.prepareToPlay (rate, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        float peak = 0.0f;
        for (int b = 0; b < 40; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin ((float) (b * 512 + i) * 0.14f) + 0.1f * random.nextFloat());
            p.processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer));
            peak = juce::jmax (peak, buffer.getMagnitude (0, 512));
        }
        // Silence is finite too, so the peak makes sure that signal really came through at this
        // rate.
        EXPECT_GT (peak, 1.0e-4f);
    }
}

TEST (StompStage, MonoMainBufferRunsOneChannel)
{
    Processor p;
    p.valueTreeState.getParameter (PLUGIN_MONO_ID)->setValueNotifyingHost (1.0f);
    p.prepareToPlay (48000.0, 128);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 128);
    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < 128; ++i)
        {
            buffer.setSample (0, i, 0.4f * std::sin ((float) (b * 128 + i) * 0.1f));
            // The right input differs from the left one, so equal outputs can only come from the
            // fold to a single channel.
            buffer.setSample (1, i, -0.2f);
        }
        p.processBlock (buffer, midi);
        ASSERT_EQ (p.mainBuffer.getNumChannels(), 1);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
    }
    EXPECT_GT (buffer.getMagnitude (0, 128), 0.0f);
}

namespace
{
constexpr float minus12dBFS = 0.25118864f;

// A 220 Hz tone at -12 dBFS on both channels, from sample `offset` of the tone on.
void fillTone (juce::AudioBuffer<float>& buffer, double rate, long long offset)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The phase comes from the absolute position in double precision and is not summed up
        // block by block. Splitting the tone differently therefore gives the same samples.
        const auto v = minus12dBFS * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) (offset + i) / rate);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, v);
    }
}

// Runs `length` samples of the tone through p in blocks whose sizes cycle through `sizes`.
std::vector<float> runTone (Processor& p, double rate, int length, const std::vector<int>& sizes, long long offset = 0)
{
    std::vector<float> out;
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int pos = 0; pos < length;)
    {
        // The last block is cut to what is left. 11025 samples in blocks of 1000 make eleven full
        // blocks and one of 25.
        const int n = std::min (sizes[next++ % sizes.size()], length - pos);
        juce::AudioBuffer<float> buffer (2, n);
        fillTone (buffer, rate, offset + pos);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
            out.push_back (buffer.getSample (0, i));
        }
        pos += n;
    }
    return out;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Different lengths are reported as a failure, but the common part is still compared.
    EXPECT_EQ (a.size(), b.size());
    float worst = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (StompStage, OutputDoesNotDependOnBlockSize)
{
    // Hosts split blocks at automation points, down to single samples.
    constexpr double rate = 44100.0;
    const int length = (int) (0.25 * rate);
    struct Case { const char* name; std::vector<int> sizes; };
    const Case cases[] = {
        { "1", { 1 } }, { "2", { 2 } }, { "3", { 3 } }, { "64", { 64 } }, { "127", { 127 } },
        { "1000", { 1000 } }, { "1024", { 1024 } }, { "uneven", { 1, 100, 7, 1024, 33, 2 } },
    };

    // One run in blocks of 128, a size not in the table, serves as the yardstick for all the
    // others. Each case gets a new processor, so the only difference is how the 11025 samples are
    // split.
    Processor reference;
    reference.prepareToPlay (rate, 1024);
    const auto expected = runTone (reference, rate, length, { 128 });

    for (const auto& c : cases)
    {
        Processor p;
        p.prepareToPlay (rate, 1024);
        EXPECT_LE (largestDifference (runTone (p, rate, length, c.sizes), expected), 1.0e-5f) << "blocks of " << c.name;
    }
}

TEST (StompStage, FirstBlockAfterConstructionIsNotHot)
{
    // The first block meets the same -20 dB as every later one: it matches a run in which
    // a block has already gone by (at step 0, where the conditioning starts at its value anyway).
    constexpr double rate = 44100.0;
    Processor fresh, used;
    for (auto* p : { &fresh, &used })
    {
        setModel (*p, 0);
        p->prepareToPlay (rate, 1023);
    }
    // Gives this processor a past of one block. The prepare that follows puts both back at the
    // start, so a gain that was still ramping in on the very first block would show only in fresh.
    runTone (used, rate, 1023, { 1023 });
    used.prepareToPlay (rate, 1023);

    const auto a = runTone (fresh, rate, 4 * 1023, { 1023 });
    const auto b = runTone (used, rate, 4 * 1023, { 1023 });
    EXPECT_LE (largestDifference (a, b), 1.0e-6f);
}

TEST (StompStage, PrepareStartsAtTheKnobValue)
{
    // Right after prepare the conditioning stands at "model" / 15 and the networks were warmed
    // up there: the first blocks match a chain whose smoothers already stood at that value.
    struct Case { int step; double rate; };
    const Case cases[] = { { 15, 44100.0 }, { 15, 48000.0 }, { 9, 48000.0 }, { 0, 44100.0 } };
    constexpr int n = 256;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("step " + juce::String (c.step) + " at " + juce::String (c.rate));
        Processor cold, steady;
        setModel (cold, c.step);
        setModel (steady, c.step);

        cold.prepareToPlay (c.rate, n);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto& s = cold.stompStage.drive.gainStage.conditioningSmoothers[ch];
            // No ramp may be pending after a prepare. For step 9 the smoother already stands at
            // 0.6.
            EXPECT_FALSE (s.isSmoothing());
            EXPECT_EQ (s.getCurrentValue(), (float) c.step / 15.0f);
        }

        steady.prepareToPlay (c.rate, n);
        // 0.3 seconds is longer than the smoothing time, 13230 samples at 44.1 kHz against a ramp
        // of 8820.
        runTone (steady, c.rate, (int) (0.3 * c.rate), { n }); // long past any ramp
        // Clears what is left of the tone, so that the two runs differ only in the past of their
        // smoothers and networks.
        steady.prepareToPlay (c.rate, n);

        const auto a = runTone (cold, c.rate, 8 * n, { n });
        const auto b = runTone (steady, c.rate, 8 * n, { n });
        EXPECT_LE (largestDifference (a, b), 1.0e-6f);
    }
}

TEST (StompStage, ChangeAfterPrepareStillRamps)
{
    constexpr double rate = 44100.0;
    constexpr int n = 256;
    // Rounded down, the way JUCE's SmoothedValue turns a ramp time into a number of steps.
    const int rampSteps = (int) std::floor (rate * (double) GainStageFullMLProc::smoothingSeconds); // 8820
    Processor p;
    setModel (p, 15);
    p.prepareToPlay (rate, n);
    runTone (p, rate, n, { n });

    setModel (p, 14);
    // A reference, so the checks below see the live smoother after each block.
    const auto& s = p.stompStage.drive.gainStage.conditioningSmoothers[0];
    int processed = 0;
    // Stops before the block that would complete the ramp. 34 blocks make 8704 samples, still
    // short of 8820, and the 35th reaches 8960. Until then the value lies strictly between the old
    // 1.0 and the new 14 / 15.
    while (processed + n < rampSteps)
    {
        runTone (p, rate, n, { n }, processed);
        processed += n;
        ASSERT_TRUE (s.isSmoothing()) << processed;
        ASSERT_LT (s.getCurrentValue(), 1.0f);
        ASSERT_GT (s.getCurrentValue(), 14.0f / 15.0f);
    }
    runTone (p, rate, n, { n }, processed);
    EXPECT_FALSE (s.isSmoothing());
    // Equality can be exact because the smoother is set to its target on the last step and does
    // not merely come close to it.
    EXPECT_EQ (s.getCurrentValue(), 14.0f / 15.0f);
}

TEST (StompStage, ResetSoundsLikeAFreshPrepare)
{
    // A host stop (reset) in the middle of a tone and of a knob ramp: the next start matches a
    // chain prepared at the new knob value, warmed up there, with nothing left of the old tone.
    constexpr double rate = 48000.0;
    constexpr int n = 128;
    Processor stopped, fresh;
    setModel (stopped, 4);
    stopped.prepareToPlay (rate, n);
    runTone (stopped, rate, 9000, { n });
    setModel (stopped, 12);
    // The ramp takes 9600 samples at 48 kHz, so after 3000 the conditioning is still on its way
    // from 4 / 15 to 12 / 15 when reset() comes.
    runTone (stopped, rate, 3000, { n }, 9000);
    stopped.reset();

    setModel (fresh, 12);
    fresh.prepareToPlay (rate, n);

    // The tone starts again at position 0 for both. The reset processor is not prepared again, so
    // reset() alone has to finish the ramp, clear the tail and bring the networks to the same
    // state.
    const auto a = runTone (stopped, rate, 8 * n, { n });
    const auto b = runTone (fresh, rate, 8 * n, { n });
    EXPECT_LE (largestDifference (a, b), 1.0e-6f);
}

//==============================================================================
// Edge cases measured as a host sees them: 48 kHz, blocks of 128, the same signal on both sides.
namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 128;

int samplesOf (double seconds) { return (int) std::lround (seconds * hostRate); }

std::vector<float> toneSignal (double seconds)
{
    std::vector<float> x ((size_t) samplesOf (seconds));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = minus12dBFS * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) n / hostRate);
    return x;
}

// A plucked 110 Hz string: decaying harmonics after a 2 ms attack, -12 dBFS peak.
std::vector<float> pluckSignal (double seconds)
{
    std::vector<float> x ((size_t) samplesOf (seconds));
    float peak = 0.0f;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = (double) n / hostRate;
        double v = 0.0;
        for (int k = 1; k <= 12; ++k)
            v += std::abs (std::sin (juce::MathConstants<double>::pi * k * 0.18)) / k * std::exp (-(2.0 + 0.6 * k) * t)
                 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * k * t);
        x[n] = (float) (v * std::min (1.0, t / 0.002));
        peak = std::max (peak, std::abs (x[n]));
    }
    for (auto& v : x)
        v *= minus12dBFS / peak;
    return x;
}

std::vector<float> joined (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> x;
    for (const auto& p : parts)
        x.insert (x.end(), p.begin(), p.end());
    return x;
}

// x on both channels through p in blocks of n; beforeBlock (position) runs before each block.
std::vector<float> render (Processor& p, const std::vector<float>& x, int n = hostBlock,
                           const std::function<void (int)>& beforeBlock = nullptr)
{
    std::vector<float> out;
    out.reserve (x.size());
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, n);
    for (int pos = 0; pos < (int) x.size(); pos += n)
    {
        if (beforeBlock != nullptr)
            beforeBlock (pos);
        const auto count = std::min (n, (int) x.size() - pos);
        buffer.setSize (2, count, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, x.data() + pos, count);
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + count);
    }
    return out;
}

std::unique_ptr<Processor> preparedAt (int step)
{
    auto p = std::make_unique<Processor>();
    setModel (*p, step);
    p->prepareToPlay (hostRate, hostBlock);
    return p;
}

double dBFS (double value) { return juce::Decibels::gainToDecibels (value, -400.0); }

float peakOf (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    float worst = 0.0f;
    for (int n = from; n < to; ++n)
        worst = std::max (worst, std::abs (a[(size_t) n] - (b.empty() ? 0.0f : b[(size_t) n])));
    return worst;
}

// RMS of (a - b) over [from, to) against the RMS of b there, in dB.
double differenceReSignal (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    double e = 0.0, s = 0.0;
    for (int n = from; n < to; ++n)
    {
        e += std::pow ((double) a[(size_t) n] - b[(size_t) n], 2.0);
        s += std::pow ((double) b[(size_t) n], 2.0);
    }
    return 10.0 * std::log10 (std::max (e, 1.0e-300) / s);
}
} // namespace

TEST (StompStage, BadSamplesLeaveNoLastingTrace)
{
    // What a misbehaving plug-in before this one or a host bug may send, into a 220 Hz tone:
    // the output stays finite and comes back to the clean render. A non-finite sample counts
    // as silence; a huge finite one is a peak the compressor meets, and its envelope takes
    // about 2 s (84 release time constants of 24 ms) to fall from 10^36 back to the threshold.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; float value; int at; int length; double withinSeconds; };
    const Case cases[] = {
        { "one NaN", nan, samplesOf (0.5), 1, 0.5 }, // on a zero crossing of the tone
        { "one NaN", nan, samplesOf (0.5) + 31, 1, 0.5 },
        { "one +Inf", inf, samplesOf (0.7) + 55, 1, 0.5 },
        { "one -Inf", -inf, samplesOf (0.5) + 77, 1, 0.5 },
        { "a block of NaN", nan, samplesOf (0.5), hostBlock, 0.5 },
        { "one FLT_MAX", std::numeric_limits<float>::max(), samplesOf (0.5) + 31, 1, 2.5 },
        { "a block of -1e30", -1.0e30f, samplesOf (0.5), hostBlock, 2.5 },
    };
    const auto tone = toneSignal (3.3);
    const float recovered = 1.0e-4f; // -80 dBFS, 66 to 70 dB under the render's peak

    for (const int step : { 0, 8, 15 })
    {
        const auto clean = render (*preparedAt (step), tone);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.at) + ", step " + juce::String (step));
            auto x = tone;
            std::fill (x.begin() + c.at, x.begin() + c.at + c.length, c.value);
            const auto out = render (*preparedAt (step), x);

            ASSERT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v); }));
            int last = c.at;
            for (int n = c.at; n < (int) out.size(); ++n)
                if (std::abs (out[(size_t) n] - clean[(size_t) n]) > recovered)
                    last = n;
            const auto seconds = (double) (last - c.at) / hostRate;
            if (last + 1 == (int) out.size())
                std::printf ("%-16s at %5d, step %2d: still off the clean render %.1f s later; last second's peak %.1f dBFS\n",
                             c.name, c.at, step, seconds, dBFS (peakOf (out, {}, (int) out.size() - samplesOf (1.0), (int) out.size())));
            else
                std::printf ("%-16s at %5d, step %2d: back to the clean render (within -80 dBFS) after %.3f s\n",
                             c.name, c.at, step, seconds);
            EXPECT_LT (seconds, c.withinSeconds);
        }
    }
}

TEST (StompStage, FirstNoteAfterPrepareOrResetHasNoThump)
{
    // The same note after a prepare, after a reset (a host stop) and after an earlier burst
    // and a long silence: all three start alike.
    const auto burst = toneSignal (0.2);
    const auto silence = std::vector<float> ((size_t) samplesOf (1.5), 0.0f);
    const auto note = pluckSignal (0.3);

    for (const int step : { 0, 8, 15 })
    {
        auto settled = preparedAt (step);
        render (*settled, joined ({ burst, silence }));
        const auto expected = render (*settled, note);

        auto prepared = preparedAt (step);
        auto stopped = preparedAt (step);
        render (*stopped, burst);
        stopped->reset();

        for (auto* p : { prepared.get(), stopped.get() })
        {
            const auto thump = dBFS (peakOf (render (*p, note), expected, 0, (int) note.size()));
            const auto* start = p == prepared.get() ? "prepare" : "reset";
            std::printf ("step %2d, first note after %-7s: differs by %.1f dBFS peak\n", step, start, thump);
            EXPECT_LT (thump, -110.0) << "step " << step << " after " << start;
        }
    }
}

TEST (StompStage, KnobMovedInSilenceIsInFullEffectAtTheNextNote)
{
    // A note, 1.5 s of silence with the knob moved 0.5 s into it, the next note: that note
    // sounds as in a render that stood at the new step all along, and the move itself adds
    // nothing audible to the silence.
    struct Signal { const char* name; std::vector<float> note; };
    const Signal signals[] = { { "tone", toneSignal (0.5) }, { "pluck", pluckSignal (0.5) } };
    const int noteLength = samplesOf (0.5), silenceLength = samplesOf (1.5);
    const int moveAt = (noteLength + samplesOf (0.5)) / hostBlock * hostBlock; // a block start
    const int nextNote = noteLength + silenceLength;
    const int first50ms = samplesOf (0.05);

    for (const auto& s : signals)
        for (const auto& [from, to] : { std::pair { 0, 15 }, std::pair { 15, 0 } })
        {
            SCOPED_TRACE (juce::String (s.name) + " " + juce::String (from) + " -> " + juce::String (to));
            const auto x = joined ({ s.note, std::vector<float> ((size_t) silenceLength, 0.0f), s.note });

            const auto moveKnob = [from = from, to = to, moveAt] (Processor& p)
            {
                return [&p, from, to, moveAt] (int pos) { setModel (p, pos < moveAt ? from : to); };
            };
            auto p = preparedAt (from);
            const auto moved = render (*p, x, hostBlock, moveKnob (*p));
            const auto standing = render (*preparedAt (to), x);
            const auto unmoved = render (*preparedAt (from), x);

            const auto difference = differenceReSignal (moved, standing, nextNote, nextNote + first50ms);
            const auto added = dBFS (peakOf (moved, unmoved, moveAt, nextNote));
            std::printf ("%-5s %2d -> %2d in silence: first 50 ms of the next note %.1f dB re signal; the move adds %s to the silence\n",
                         s.name, from, to, difference, added <= -400.0 ? "nothing" : (juce::String (added, 1) + " dBFS").toRawUTF8());
            EXPECT_LT (difference, -80.0);
            EXPECT_LT (added, -110.0);

            // sample by sample as in blocks (the move falls on a block start in both)
            auto single = preparedAt (from);
            EXPECT_LE (largestDifference (render (*single, x, 1, moveKnob (*single)), moved), 2.0e-7f);
        }
}
