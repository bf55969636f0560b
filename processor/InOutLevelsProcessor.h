#pragma once

#include <JuceHeader.h>

#include <atomic>

// Max-hold peaks of the signal entering the chain and leaving the processor.
// Written on the audio thread; a read takes the peak and resets it.
class InOutLevelsProcessor
{
public:
    void processInLevels (juce::AudioBuffer<float>& buffer, int numSamples);
    void processOutLevels (juce::AudioBuffer<float>& buffer, int numSamples);

    float getInputPeak();
    float getOutputPeak();

    void zeroOutLevels();

    // Largest channel magnitude over the first numSamples samples; 0 when flagged clear.
    static float blockPeak (const juce::AudioBuffer<float>& buffer, int numSamples);
    static float channelPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples);
    // Raises peak to value when value is strictly greater (a NaN never is).
    static void raise (std::atomic<float>& peak, float value);

private:
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
};
