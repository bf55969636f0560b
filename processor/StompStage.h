#pragma once

#include <JuceHeader.h>

#include "processor/ParameterConnectedProcessor.h"
#include "processor/ZelmarBuffer.h"
#include "processor/ZelmarConvolution.h"
#include "processor/ZelmarNNDistortionFullGain.h"
#include "processor/ZelmarSpec.h"

#include <atomic>

// The pedal: drive, cabinet convolution, -15 dB. Turns "model" into the drive's conditioning.
class StompStage : public ParameterConnectedProcessor
{
public:
    explicit StompStage (juce::AudioProcessorValueTreeState& state);
    ~StompStage() override;

    // This and process have empty bodies; the work goes through prepareWithZelmarSpec and
    // processBuffer.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    virtual void prepareWithZelmarSpec (const ZelmarSpec& spec);
    virtual void connectAllParameters();
    virtual void updateAllParameters();
    virtual void updateParametersAsNeeded();

    void processBuffer (ZelmarBuffer& buffer);

    // Samples the prepared chain's output goes on for once its input is silent.
    int getTailSamples() const noexcept;

    // -15 dB, the float nearest 10^(-15/20).
    static constexpr float outputGain = 0.17782794f;

    double sampleRate = 44100.0;
    ZelmarNNDistortionFullGain drive;
    ZelmarConvolution convolution;
    // Stays null if the tree has no such parameter, and the update methods then return early.
    std::atomic<float>* modelParameter = nullptr;
    // The last knob value applied, compared per block to skip unchanged settings.
    float modelValue = 0.0f;
    juce::String modelParameterID;

private:
    void setConditioningTarget (float value);

    // Zero until prepared, which makes processBuffer return without touching the audio.
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StompStage)
};
