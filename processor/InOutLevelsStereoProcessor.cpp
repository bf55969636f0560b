/*
 * Holds separate left and right peaks for the input and the output, using the clamped channel peak
 * and the raise rule of InOutLevelsProcessor. One shared routine serves both sides of the chain,
 * and each getter takes its pair and restarts it at zero.
 */
#include "processor/InOutLevelsStereoProcessor.h"

#include "processor/InOutLevelsProcessor.h"

void InOutLevelsStereoProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples,
                                          std::atomic<float>& left, std::atomic<float>& right)
{
    // With no channels the held peaks stay as they are. Channels past the second are not measured.
    if (buffer.getNumChannels() < 1)
        return;

    InOutLevelsProcessor::raise (left, InOutLevelsProcessor::channelPeak (buffer, 0, numSamples));

    // A mono block feeds both sides.
    if (buffer.getNumChannels() < 2)
        right.exchange (left.load());
    else
        InOutLevelsProcessor::raise (right, InOutLevelsProcessor::channelPeak (buffer, 1, numSamples));
}

void InOutLevelsStereoProcessor::processInLevels (juce::AudioBuffer<float>& buffer, int numSamples)
{
    process (buffer, numSamples, inputLeftPeak, inputRightPeak);
}

void InOutLevelsStereoProcessor::processOutLevels (juce::AudioBuffer<float>& buffer, int numSamples)
{
    process (buffer, numSamples, outputLeftPeak, outputRightPeak);
}

std::pair<float, float> InOutLevelsStereoProcessor::getInputLevels()
{
    // exchange reads and zeroes in one step, so a held peak is reported once.
    return { inputLeftPeak.exchange (0.0f), inputRightPeak.exchange (0.0f) };
}

std::pair<float, float> InOutLevelsStereoProcessor::getOutputLevels()
{
    return { outputLeftPeak.exchange (0.0f), outputRightPeak.exchange (0.0f) };
}

void InOutLevelsStereoProcessor::zeroOutLevels()
{
    inputLeftPeak.exchange (0.0f);
    inputRightPeak.exchange (0.0f);
    outputLeftPeak.exchange (0.0f);
    outputRightPeak.exchange (0.0f);
}
