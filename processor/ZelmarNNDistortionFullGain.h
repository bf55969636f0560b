#pragma once

#include <JuceHeader.h>

#include "processor/neural/GainStageFullMLProc.h"

// The drive: compressor, input gain, neural drive, output gain.
class ZelmarNNDistortionFullGain : public juce::dsp::ProcessorBase
{
public:
    ZelmarNNDistortionFullGain();
    ~ZelmarNNDistortionFullGain() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Compressor, gain ramps and neural drive over at most the prepared channels, in place.
    void processBuffer (juce::AudioBuffer<float>& buffer);

    // Compressor set-up shared with the stomp stage's prepare.
    void prepareCompressor (const juce::dsp::ProcessSpec& spec);

    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float compressorThresholdDb = 0.0f;
    float modelDivisor = 1.0f;
    float previousInputGainDb = 0.0f;
    float previousOutputGainDb = 0.0f;

    juce::dsp::Compressor<float> compressor;
    GainStageFullMLProc gainStage;

private:
    static void applyGainRamp (juce::AudioBuffer<float>& buffer, int numChannels, float fromDb, float toDb);

    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarNNDistortionFullGain)
};
