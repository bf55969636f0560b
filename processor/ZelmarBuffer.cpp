/*
 * Copies audio between mono and stereo buffers. The destination sets the sample count, and a
 * source that is too short or lacks channels leaves it untouched.
 */
#include "processor/ZelmarBuffer.h"

void ZelmarBuffer::makeMonoFromStereo (juce::AudioBuffer<float>& source)
{
    const auto n = getNumSamples();
    if (getNumChannels() < 1 || source.getNumChannels() < 2 || source.getNumSamples() < n)
        return;

    // The gain goes on before the sum: 0.8 and 0.4 become about 0.401 and 0.200, giving 0.601. The
    // source keeps the reduced level.
    if (! source.hasBeenCleared())
        source.applyGain (monoFoldGain);

    copyFrom (0, 0, source, 0, 0, n);
    addFrom (0, 0, source, 1, 0, n);
}

void ZelmarBuffer::copyAdaptiveFrom (juce::AudioBuffer<float>& source)
{
    const auto n = getNumSamples();
    if (getNumChannels() < 1 || source.getNumChannels() < 1 || source.getNumSamples() < n)
        return;

    copyFrom (0, 0, source, 0, 0, n);
    if (getNumChannels() >= 2 && source.getNumChannels() >= 2)
        copyFrom (1, 0, source, 1, 0, n);
}

void copyBufferForAllChannelConfigsFromTo (juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& to)
{
    const auto n = to.getNumSamples();
    if (to.getNumChannels() < 1 || from.getNumChannels() < 1 || from.getNumSamples() < n)
        return;

    to.copyFrom (0, 0, from, 0, 0, n);

    // A mono source fills both channels. The stereo to mono sum has no fold gain, so 0.3 and 0.4
    // give 0.7.
    if (to.getNumChannels() >= 2)
        to.copyFrom (1, 0, from, from.getNumChannels() >= 2 ? 1 : 0, 0, n);
    else if (from.getNumChannels() >= 2)
        to.addFrom (0, 0, from, 1, 0, n);
}
