// Host state bytes -> Processor::setStateInformation, then getStateInformation and one block.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/Processor.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

// Kept for the whole run, so the processor is prepared once and whatever state one input leaves is
// where the next one starts.
struct Rig
{
    Rig()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        // A quiet sine of amplitude 0.25, with the second channel 7 samples ahead so that the two
        // channels differ.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < blockSize; ++n)
                block.setSample (ch, n, 0.25f * std::sin (0.05f * (float) (n + 7 * ch)));
    }

    Processor processor;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::fixture<Rig>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& rig = fuzz::fixture<Rig>();
    auto& p = rig.processor;
    // The size parameter is an int, so a larger size_t is capped instead of wrapping to a negative
    // number.
    p.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    // processBlock works in place, so each input gets a new copy of the untouched block.
    rig.buffer.makeCopyOf (rig.block, true);
    p.processBlock (rig.buffer, rig.midi);

    fuzz::drainMessages();
    return 0;
}
