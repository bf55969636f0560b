#pragma once

#include <JuceHeader.h>

// Bus layouts for tests: 0 channels is a disabled bus, 1 mono, 2 stereo, more discrete.
namespace bus_layouts
{
inline juce::AudioChannelSet channelSet (int channels)
{
    switch (channels)
    {
        case 0: return juce::AudioChannelSet::disabled();
        case 1: return juce::AudioChannelSet::mono();
        case 2: return juce::AudioChannelSet::stereo();
        default: return juce::AudioChannelSet::discreteChannels (channels);
    }
}

// One main input bus and one main output bus.
inline juce::AudioProcessor::BusesLayout layoutOf (int ins, int outs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (ins));
    layout.outputBuses.add (channelSet (outs));
    return layout;
}
} // namespace bus_layouts
