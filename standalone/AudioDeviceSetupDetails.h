#pragma once

#include <JuceHeader.h>

// The device manager and channel limits handed through the device selector to its panel
// and channel lists.
struct AudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minInputChannels = 0, maxInputChannels = 0, minOutputChannels = 0, maxOutputChannels = 0;
    bool useStereoPairs = false;
};
