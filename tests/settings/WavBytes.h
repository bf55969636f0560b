#pragma once

#include <JuceHeader.h>

// The WAV file JUCE's writer makes of source: channels channels, bits bits (32 is float), no
// metadata. Empty when JUCE makes no writer for that format.
inline juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& source, double rate, int channels, int bits = 16)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> w (
            wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate, (unsigned) channels, bits, {}, 0));
        if (w == nullptr)
            return {};
        w->writeFromAudioSampleBuffer (source, 0, source.getNumSamples());
    }
    return block;
}
