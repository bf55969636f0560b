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

// 16-bit audio of 32 channels at 8 kHz, 87500 frames: 5.6 MB, well-formed, and 96 times as long
// once read for 768 kHz (2.15 GB of floats).
inline juce::MemoryBlock manyChannelsAt8kWav()
{
    constexpr int channels = 32, frames = 87500;
    juce::AudioBuffer<float> source (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            source.setSample (ch, i, 0.5f * (float) std::sin (0.01 * i + ch));
    return wavBytes (source, 8000.0, channels);
}
