#pragma once

#include <JuceHeader.h>

// Registry of imported impulse-response slots: name, folder and sample rate per slot.
// Remembers the last import folder in the settings file.
class ExternalIRProcessorManager
{
public:
    ExternalIRProcessorManager() = default;
    virtual ~ExternalIRProcessorManager() = default;

    // Called with the slot number after a slot was loaded from a state.
    std::function<void (int)> onIRLoaded = [] (int) {};

    juce::StringArray irNames;
    juce::StringArray irDirectories;
    juce::Array<double> irSampleRates;

    static constexpr const char* lastIRDirectoryKey = "Last-IR-Directory";

    // The slot's folder, else the last import folder from the settings, else empty.
    juce::String getIRDirectoryFor (int slot) const;

    // Records one slot at index slot (the lists grow to reach it). Negative slots are refused.
    // The last import folder is written only when directory is not empty.
    bool setAllIRData (int slot, double sampleRate, juce::StringRef name, juce::StringRef directory);

    juce::String getIRNameFor (int slot) const { return irNames[slot]; }
    double getIRSampleRateFor (int slot) const { return irSampleRates[slot]; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalIRProcessorManager)
};
