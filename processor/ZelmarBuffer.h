#pragma once

#include <JuceHeader.h>

// The processor's main buffer: the chain runs in it.
class ZelmarBuffer : public juce::AudioBuffer<float>
{
public:
    using juce::AudioBuffer<float>::AudioBuffer;

    // -6 dB, the float nearest 10^(-6/20).
    static constexpr float monoFoldGain = 0.5011872f;

    // Channel 0 = 0.5011872 * (source 0 + source 1). Scales the source in place.
    void makeMonoFromStereo (juce::AudioBuffer<float>& source);

    // Copies source channel 0, and channel 1 when this buffer has two channels.
    void copyAdaptiveFrom (juce::AudioBuffer<float>& source);
};

// Writes the processed buffer back for any mono or stereo destination:
// a mono result is duplicated, a stereo result summed into a one-channel destination.
void copyBufferForAllChannelConfigsFromTo (juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& to);
