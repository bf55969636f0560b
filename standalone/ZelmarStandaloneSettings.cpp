/*
 * Chooses where a run's settings live. The constructor screens the file, opens it only if the
 * result allows, and logs what happened. From then on the other methods go by whether a file
 * object exists, with the in-memory set as the fallback.
 */
#include "standalone/ZelmarStandaloneSettings.h"

juce::PropertiesFile::Options ZelmarStandaloneSettings::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options;
}

ZelmarStandaloneSettings::ZelmarStandaloneSettings (const juce::PropertiesFile::Options& options)
    : screened (ZelmarPropertiesFileScreen::screen (options.getDefaultFile()))
{
    // PropertiesFile loads when constructed and may save later, so leaving it null is what keeps a
    // refused file untouched.
    if (screened.isFileForJuce())
        file = std::make_unique<juce::PropertiesFile> (options);

    const auto message = describe (screened, options.getDefaultFile());
    if (message.isNotEmpty())
        juce::Logger::writeToLog (message);
}

juce::PropertySet& ZelmarStandaloneSettings::get() noexcept
{
    // The choice is fixed at construction, so callers can keep the address for this object's
    // lifetime.
    if (file != nullptr)
        return *file;
    return unsaved;
}

bool ZelmarStandaloneSettings::saveIfNeeded()
{
    // With no file this reports success; false means a write failed.
    return file == nullptr || file->saveIfNeeded();
}

juce::String ZelmarStandaloneSettings::describe (const ZelmarPropertiesFileScreen::Result& result,
                                                 const juce::File& settingsFile)
{
    using Outcome = ZelmarPropertiesFileScreen::Outcome;
    const auto start = "Vorka6: settings file " + settingsFile.getFullPathName();
    const auto copy = result.copy.getFullPathName();

    switch (result.outcome)
    {
        case Outcome::setAside:
            return start + " refused (" + result.reason + "); the file as it was is kept as " + copy
                   + "; starting on default settings.";
        case Outcome::rewritten:
            // A rewrite that dropped nothing is silent; a count of 1 gives "1 value", 3 gives "3
            // values".
            if (result.valuesLeftOut == 0)
                return {};
            return start + ": " + juce::String (result.valuesLeftOut) + (result.valuesLeftOut == 1 ? " value" : " values")
                   + " left out, which JUCE could not read or write safely; the file as it was is kept as " + copy + ".";
        case Outcome::leftInPlace:
            // A copy may not exist here, so its path is mentioned only when there is one.
            return start + " left as it is (" + result.reason + (copy.isNotEmpty() ? "; a copy is at " + copy : juce::String())
                   + "); this run starts on default settings and does not save them.";
        case Outcome::noFile:
        case Outcome::unchanged:
            break;
    }

    return {};
}
