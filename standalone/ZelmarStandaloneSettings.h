#pragma once

#include "standalone/ZelmarPropertiesFileScreen.h"

#include <JuceHeader.h>

// The standalone app's settings for one run. The settings file is screened first
// (ZelmarPropertiesFileScreen); a juce::PropertiesFile then reads it and saves to it. When the
// screen has left the file as it is, the run keeps its settings in memory, starting on
// defaults, and the file is neither read nor written. A file set aside, values left out or a
// file left as it is make one line in JUCE's log (standard error).
class ZelmarStandaloneSettings
{
public:
    // The app's settings file: ~/.config/Vorka6.settings on Linux.
    static juce::PropertiesFile::Options getOptions();

    explicit ZelmarStandaloneSettings (const juce::PropertiesFile::Options& options = getOptions());

    juce::PropertySet& get() noexcept;
    bool isSavedToFile() const noexcept { return file != nullptr; }
    const ZelmarPropertiesFileScreen::Result& getScreenResult() const noexcept { return screened; }

    // Saves what changed, when there is a file to save to.
    bool saveIfNeeded();

    // The log line for a screen's result on the file; empty when there is nothing to say.
    static juce::String describe (const ZelmarPropertiesFileScreen::Result& result, const juce::File& settingsFile);

private:
    ZelmarPropertiesFileScreen::Result screened;
    std::unique_ptr<juce::PropertiesFile> file;
    juce::PropertySet unsaved;

    JUCE_DECLARE_NON_COPYABLE (ZelmarStandaloneSettings)
};
