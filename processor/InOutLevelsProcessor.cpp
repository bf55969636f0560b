/*
 * Measures the loudest sample of a block across its channels and holds the maximum in one atomic
 * per side until it is read. The getters take the value and restart the hold at zero.
 */
#include "processor/InOutLevelsProcessor.h"

float InOutLevelsProcessor::channelPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples)
{
    // A cleared buffer is known to be silent, so the scan is skipped.
    if (buffer.hasBeenCleared() || channel >= buffer.getNumChannels())
        return 0.0f;

    // Clamped to the buffer: 600 requested of 512 samples reads 512, and a negative count reads
    // none.
    numSamples = juce::jlimit (0, buffer.getNumSamples(), numSamples);
    return buffer.getMagnitude (channel, 0, numSamples);
}

float InOutLevelsProcessor::blockPeak (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, channelPeak (buffer, ch, numSamples));
    return peak;
}

void InOutLevelsProcessor::raise (std::atomic<float>& peak, float value)
{
    if (value > peak.load())
        peak.exchange (value);
}

void InOutLevelsProcessor::processInLevels (juce::AudioBuffer<float>& buffer, int numSamples)
{
    raise (inputPeak, blockPeak (buffer, numSamples));
}

void InOutLevelsProcessor::processOutLevels (juce::AudioBuffer<float>& buffer, int numSamples)
{
    raise (outputPeak, blockPeak (buffer, numSamples));
}

float InOutLevelsProcessor::getInputPeak()
{
    return inputPeak.exchange (0.0f);
}

float InOutLevelsProcessor::getOutputPeak()
{
    return outputPeak.exchange (0.0f);
}

void InOutLevelsProcessor::zeroOutLevels()
{
    inputPeak.exchange (0.0f);
    outputPeak.exchange (0.0f);
}
