#pragma once

#include <JuceHeader.h>

// Small per-user settings kept as attributes of the root element of
// <user application data>/Zelmar DSP/Vorka6/Settings.xml.
// A file that exists but does not parse leaves the manager inert, so it is never overwritten.
class SettingsManager : public juce::DeletedAtShutdown
{
public:
    SettingsManager();
    ~SettingsManager() override;

    JUCE_DECLARE_SINGLETON (SettingsManager, false)

    // The folder that holds the settings file on this platform.
    static juce::File getSettingsFolder();
    static juce::File getDefaultSettingsFile();

    bool settingExists (const juce::String& key);
    void removeSetting (const juce::String& key);

    juce::String getStringSettingFor (const juce::String& key);
    double getDoubleSettingFor (const juce::String& key);
    int getIntSettingFor (const juce::String& key);
    bool getBoolSettingFor (const juce::String& key);

    void setStringSetting (const juce::String& key, const juce::String& value);
    void setDoubleSetting (const juce::String& key, double value);
    void setIntSetting (const juce::String& key, int value);
    void setBoolSetting (const juce::String& key, bool value);

    // A longer settings file is not read, and so never overwritten.
    static constexpr juce::int64 maxSettingsFileSize = 1 << 20;

    bool hasParseFailed() const noexcept { return parseFailed; }
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

private:
    // Caller holds fileLock.
    void rewriteFile();

    juce::File settingsFile;
    std::unique_ptr<juce::XmlElement> settingsXml;
    bool parseFailed = true;
    juce::CriticalSection fileLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsManager)
};
