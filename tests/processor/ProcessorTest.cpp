#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/Processor.h"

#include <cmath>
#include <vector>

namespace
{
// Runs `input` (two channels) through the processor in blocks of `blockSize`; returns channel 0.
std::vector<float> runInBlocks (Processor& p, const juce::AudioBuffer<float>& input, int blockSize)
{
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> block (2, n);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        p.processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
    }
    return out;
}

// `burst` samples of loud noise or of a low sine stopped mid-cycle, then `silence` samples of silence.
juce::AudioBuffer<float> burstThenSilence (bool noise, int burst, int silence)
{
    juce::Random random (3);
    juce::AudioBuffer<float> buffer (2, burst + silence);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burst; ++i)
            buffer.setSample (ch, i, noise ? 0.9f * (random.nextFloat() * 2.0f - 1.0f) : 0.5f * std::sin (0.0157f * (float) i));
    return buffer;
}
} // namespace

// A host may stop processing once the input is silent and the tail has passed. The tail must
// cover the ring-out of a burst down to -100 dB under its peak, and the output must be
// exactly zero soon after it (the last transforms' rounding aside); it must not be much longer
// than the output itself lasts.
TEST (Processor, TailCoversTheRingOutOfABurst)
{
    struct Case { double rate; int blockSize; };
    const Case cases[] = { { 44100.0, 128 }, { 48000.0, 128 }, { 96000.0, 512 }, { 48000.0, 7 } };

    for (const auto noise : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (noise ? "noise" : "sine") + ", " + juce::String (c.rate) + " Hz, blocks of "
                          + juce::String (c.blockSize));
            Processor p;
            EXPECT_EQ (p.getTailLengthSeconds(), 0.0) << "before any prepare";
            p.prepareToPlay (c.rate, c.blockSize);
            const auto tail = p.getTailLengthSeconds();
            const auto tailSamples = juce::roundToInt (tail * c.rate);

            const auto burst = (int) (0.1 * c.rate);
            const auto out = runInBlocks (p, burstThenSilence (noise, burst, (int) (0.6 * c.rate)), c.blockSize);

            float peak = 0.0f;
            for (auto v : out)
                peak = std::max (peak, std::abs (v));
            ASSERT_GT (peak, 0.1f);

            int lastAbove = -1, lastNonZero = -1;
            for (int i = 0; i < (int) out.size(); ++i)
            {
                if (std::abs (out[(size_t) i]) > peak * 1.0e-5f)
                    lastAbove = i;
                if (out[(size_t) i] != 0.0f)
                    lastNonZero = i;
            }
            const auto ringOut = lastAbove + 1 - burst;
            const auto untilZero = lastNonZero + 1 - burst;

            EXPECT_LE (ringOut, tailSamples) << "to -100 dB; tail " << tail << " s";
            EXPECT_LE (untilZero, tailSamples + p.stompStage.convolution.getFFTSize()) << "to zero; tail " << tail << " s";
            EXPECT_GT (untilZero, 0.9 * tailSamples) << "the output stops long before the tail; tail " << tail << " s";
        }
}

// A host that sends more samples than it prepared for (against the contract) gets what the
// same samples give when each such block is sent as blocks of the prepared size and a rest,
// sample for sample.
TEST (Processor, BlockLongerThanPreparedSoundsAsPreparedBlocks)
{
    struct Case { int prepared; int longBlock; bool mono; };
    const Case cases[] = {
        { 128, 256, false }, { 128, 4096, false }, { 128, 129, false }, { 128, 1000, true }, { 7, 100, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("prepared for " + juce::String (c.prepared) + ", blocks of " + juce::String (c.longBlock)
                      + (c.mono ? ", mono" : ""));
        juce::Random random (5);
        juce::AudioBuffer<float> input (2, 3 * c.longBlock);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        juce::AudioBuffer<float> outputs[2];
        for (int run = 0; run < 2; ++run)
        {
            Processor p;
            p.valueTreeState.getParameter (PLUGIN_MONO_ID)->setValueNotifyingHost (c.mono ? 1.0f : 0.0f);
            p.prepareToPlay (48000.0, c.prepared);

            auto& out = outputs[run];
            out.makeCopyOf (input);
            juce::MidiBuffer midi;
            for (int start = 0; start < out.getNumSamples(); start += c.longBlock)
            {
                const auto end = juce::jmin (start + c.longBlock, out.getNumSamples());
                const auto blockSize = run == 0 ? c.longBlock : c.prepared;
                for (int b = start; b < end; b += blockSize)
                {
                    juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, b, juce::jmin (blockSize, end - b));
                    p.processBlock (block, midi);
                }
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (outputs[0].getSample (ch, i), outputs[1].getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}
