#pragma once

#include <JuceHeader.h>

#include "widgets/FloatPrecision.h"

// Small input meter: polls the device manager's input level at 20 Hz and draws its cube root
// through the look-and-feel's drawLevelMeter.
class SimpleDeviceManagerInputLevelMeter : public FloatPrecisionComponent, public juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& manager);
    ~SimpleDeviceManagerInputLevelMeter() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The value handed to drawLevelMeter for a level: its cube root, 0 for 0.
    static float displayValueFor (float level);

    // Repaints only for changes larger than this.
    static constexpr float repaintThreshold = 0.005f;

    juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr levelGetter;
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDeviceManagerInputLevelMeter)
};
