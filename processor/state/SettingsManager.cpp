/*
 * Keeps the settings as attributes of one XML root element, loaded once at construction and then
 * served from memory. Getters read that element, while each accepted change is written straight
 * back to the file. One lock covers both the element and the file, and a failed load turns getters
 * into defaults and setters into no-ops.
 */
#include "processor/state/SettingsManager.h"

#include "processor/state/ZelmarXmlReader.h"

JUCE_IMPLEMENT_SINGLETON (SettingsManager)

namespace
{
const char* const rootTag = "Vorka6";
}

juce::File SettingsManager::getSettingsFolder()
{
    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #if JUCE_MAC
    // On macOS JUCE returns the user's Library folder, so the usual subfolder has to be added.
    base = base.getChildFile ("Application Support");
   #endif
    return base.getChildFile ("Zelmar DSP").getChildFile ("Vorka6");
}

juce::File SettingsManager::getDefaultSettingsFile()
{
    return getSettingsFolder().getChildFile ("Settings.xml");
}

SettingsManager::SettingsManager()
    : settingsFile (getDefaultSettingsFile())
{
    const juce::ScopedLock sl (fileLock);

    auto folder = settingsFile.getParentDirectory();
    if (! folder.isDirectory())
        folder.createDirectory();

    // A zero-byte file is what a crash between create and write leaves: treat it as new.
    if (! settingsFile.existsAsFile() || settingsFile.getSize() == 0)
    {
        settingsFile.create();
        // Writes a bare root element so that the read below finds a well-formed document on a
        // first run.
        juce::XmlElement (rootTag).writeTo (settingsFile, {});
    }

    // Anything the reader refuses (not well-formed, cut off, too big, hostile) leaves the
    // manager inert, so that the file is left as it is.
    ZelmarXmlReader::Limits limits;
    limits.maxBytes = (size_t) maxSettingsFileSize;
    settingsXml = ZelmarXmlReader (limits).readFile (settingsFile);
    // While this is false settingsXml is non-null; the other methods test the flag before they
    // dereference the pointer.
    parseFailed = settingsXml == nullptr;
}

SettingsManager::~SettingsManager()
{
    // Clears the singleton's static pointer so that it does not keep the address of a destroyed
    // object.
    clearSingletonInstance();
    const juce::ScopedLock sl (fileLock);
    settingsXml.reset();
}

// Writes the whole document, not just the changed key. The caller must hold fileLock and have
// checked parseFailed, because settingsXml is dereferenced unchecked.
void SettingsManager::rewriteFile()
{
    settingsXml->writeTo (settingsFile, {});
}

bool SettingsManager::settingExists (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    return ! parseFailed && settingsXml->hasAttribute (key);
}

void SettingsManager::removeSetting (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    // An absent key returns early, which spares a file write that would change nothing.
    if (parseFailed || ! settingsXml->hasAttribute (key))
        return;

    settingsXml->removeAttribute (key);
    rewriteFile();
}

juce::String SettingsManager::getStringSettingFor (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    // A missing key also gives an empty string; settingExists tells it apart from a stored empty
    // value.
    return parseFailed ? juce::String() : settingsXml->getStringAttribute (key);
}

double SettingsManager::getDoubleSettingFor (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    // Zero is the answer for a missing key as well as for a failed load.
    return parseFailed ? 0.0 : settingsXml->getDoubleAttribute (key, 0.0);
}

int SettingsManager::getIntSettingFor (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    return parseFailed ? 0 : settingsXml->getIntAttribute (key, 0);
}

bool SettingsManager::getBoolSettingFor (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock);
    return parseFailed ? false : settingsXml->getBoolAttribute (key, false);
}

void SettingsManager::setStringSetting (const juce::String& key, const juce::String& value)
{
    // The lock spans both the change and the write, so another thread cannot alter the element
    // while it is being saved.
    const juce::ScopedLock sl (fileLock);
    if (parseFailed)
        return;

    settingsXml->setAttribute (key, value);
    rewriteFile();
}

void SettingsManager::setDoubleSetting (const juce::String& key, double value)
{
    const juce::ScopedLock sl (fileLock);
    if (parseFailed)
        return;

    settingsXml->setAttribute (key, value);
    rewriteFile();
}

void SettingsManager::setIntSetting (const juce::String& key, int value)
{
    const juce::ScopedLock sl (fileLock);
    if (parseFailed)
        return;

    settingsXml->setAttribute (key, value);
    rewriteFile();
}

void SettingsManager::setBoolSetting (const juce::String& key, bool value)
{
    const juce::ScopedLock sl (fileLock);
    if (parseFailed)
        return;

    // Stored as 1 or 0, which getBoolAttribute reads back as true or false.
    settingsXml->setAttribute (key, value ? 1 : 0);
    rewriteFile();
}
