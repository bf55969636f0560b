/*
 * Records each slot at the same index in three parallel lists and also keeps one folder that all
 * slots share through the settings. Recording a slot with a folder updates that shared setting,
 * and a folder lookup falls back to it.
 */
#include "processor/state/ExternalIRProcessorManager.h"
#include "processor/state/SettingsManager.h"

juce::String ExternalIRProcessorManager::getIRDirectoryFor (int slot) const
{
    // An index outside the list yields an empty string here, so an unrecorded slot takes the same
    // fallback as one recorded without a folder.
    auto directory = irDirectories[slot];
    if (directory.isNotEmpty())
        return directory;

    auto* settings = SettingsManager::getInstance();
    if (settings != nullptr && settings->settingExists (lastIRDirectoryKey))
        return settings->getStringSettingFor (lastIRDirectoryKey);

    return {};
}

bool ExternalIRProcessorManager::setAllIRData (int slot, double sampleRate, juce::StringRef name, juce::StringRef directory)
{
    if (slot < 0)
        return false;

    // Fill the gap so that slot n lands at index n even when earlier slots are not loaded yet.
    while (irNames.size() < slot)
        irNames.add ({});
    while (irDirectories.size() < slot)
        irDirectories.add ({});
    while (irSampleRates.size() < slot)
        irSampleRates.add (0.0);

    // Each list now holds at least slot entries, so set replaces index slot or appends exactly
    // there: with one entry and slot 2, one blank is added and set appends at index 2.
    irNames.set (slot, juce::String (name));
    irDirectories.set (slot, juce::String (directory));
    irSampleRates.set (slot, sampleRate);

    if (directory.isNotEmpty())
        if (auto* settings = SettingsManager::getInstance())
            settings->setStringSetting (lastIRDirectoryKey, juce::String (directory));

    return true;
}
