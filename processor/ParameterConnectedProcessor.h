#pragma once

#include <JuceHeader.h>

// A DSP stage that reads its settings from the processor's parameter tree.
class ParameterConnectedProcessor : public juce::dsp::ProcessorBase
{
public:
    explicit ParameterConnectedProcessor (juce::AudioProcessorValueTreeState& state)
        : valueTreeState (state) {}

protected:
    juce::AudioProcessorValueTreeState& valueTreeState;
};
