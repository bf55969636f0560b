#pragma once

#include <JuceHeader.h>

// The processor's audio settings: sample rate, block size, channel count. Handed to every DSP
// stage's prepare.
struct ZelmarSpec
{
    juce::dsp::ProcessSpec spec { 44100.0, 128, 2 };

    operator const juce::dsp::ProcessSpec&() const noexcept { return spec; }
};
