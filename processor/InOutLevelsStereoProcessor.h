/*
 * Declares a stereo level meter in which the block methods feed four held peaks and the getters
 * return them as left and right pairs.
 */
#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <utility>

// Per-channel variant of InOutLevelsProcessor: left and right peaks kept apart.
class InOutLevelsStereoProcessor
{
public:
    void processInLevels (juce::AudioBuffer<float>& buffer, int numSamples);
    void processOutLevels (juce::AudioBuffer<float>& buffer, int numSamples);

    std::pair<float, float> getInputLevels();
    std::pair<float, float> getOutputLevels();

    void zeroOutLevels();

private:
    // Static, so the caller chooses which pair of peaks the block updates.
    static void process (juce::AudioBuffer<float>& buffer, int numSamples,
                         std::atomic<float>& left, std::atomic<float>& right);

    // Atomic because writing and reading may happen on different threads.
    std::atomic<float> inputLeftPeak { 0.0f };
    std::atomic<float> inputRightPeak { 0.0f };
    std::atomic<float> outputLeftPeak { 0.0f };
    std::atomic<float> outputRightPeak { 0.0f };
};
