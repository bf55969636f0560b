#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/Processor.h"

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
