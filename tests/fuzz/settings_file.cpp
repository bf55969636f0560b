// Settings file bytes -> Settings.xml, a new SettingsManager, one getter and one setter.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/state/SettingsManager.h"

namespace
{
const juce::String key { "Last-IR-Directory" };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // No fixture is kept, because each input makes and deletes its own SettingsManager.
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An instance left from before would keep getInstance from building a new one on this input's
    // file.
    SettingsManager::deleteInstance();
    fuzz::writeFile (SettingsManager::getDefaultSettingsFile(), data, size);

    auto* settings = SettingsManager::getInstance();
    // The string is read only if its key exists, while the integer getter below also runs with its
    // key absent.
    if (settings->settingExists (key))
        (void) settings->getStringSettingFor (key);
    (void) settings->getIntSettingFor ("Window-Width");
    settings->setStringSetting (key, "/tmp/impulses");

    SettingsManager::deleteInstance();
    return 0;
}
