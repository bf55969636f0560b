/*
 * Moves an IR slot's name, directory, sample rate and audio between an ExternalIRProcessorManager
 * and XML attributes, with the audio held as a base64 WAV. The overloads that take no attribute
 * names look them up by slot, then hand over to the overloads that do the work. Saving and loading
 * share that look-up, so custom names must be set before either and be the same for both. The Old
 * pair works without a manager, on the caller's strings and a single unnumbered set of attributes
 * that has no rate.
 */
#include "processor/state/StateAndPresetManager.h"
#include "processor/state/ExternalIRProcessorManager.h"
#include "processor/state/IRBufferFunctions.h"

namespace
{
struct IRAttributeNames
{
    juce::String name, directory, sampleRate, buffer;
};

// The slot's attribute names, custom or "<prefix><slot>". False for a slot that has none.
bool attributeNamesFor (const StateAndPresetManager& m, int slot, IRAttributeNames& names)
{
    // Refused in both naming modes: the index is cast to size_t below, where -1 would become a
    // huge number.
    if (slot < 0)
        return false;

    // The flag holds for the whole manager, not for one slot. Once it is set, the numbered names
    // are out of use and slots from numCustomIRSlots up have no names.
    if (m.customIRStatePrefixes)
    {
        if (slot >= StateAndPresetManager::numCustomIRSlots)
            return false;

        const auto i = (size_t) slot;
        names = { m.irNameIDs[i], m.irDirectoryIDs[i], m.irSampleRateIDs[i], m.irBufferIDs[i] };
        return true;
    }

    const juce::String n (slot);
    // Slot 2 gives "irNameID2", "irDirectoryID2" and so on. Slot 0 gives "irNameID0", which stays
    // distinct from the bare "irNameID" of the Old pair.
    names = { "irNameID" + n, "irDirectoryID" + n, "irSampleRateID" + n, "irBufferID" + n };
    return true;
}

double usableRate (double rate)
{
    // NaN fails the first comparison and infinity the second test, so the result is a finite rate
    // above zero as long as the fallback is one.
    return (rate > 0.0 && std::isfinite (rate)) ? rate : IRLimits::fallbackSampleRate;
}

bool hasSamples (const juce::AudioBuffer<float>* buffer)
{
    return buffer != nullptr && buffer->getNumChannels() > 0 && buffer->getNumSamples() > 0;
}
} // namespace

// Stricter than canLoadIRBuffer by one condition: saving needs audio that exists, while a load is
// what produces it.
bool StateAndPresetManager::canSaveIRBuffer (juce::String* name, juce::String* directory, juce::AudioBuffer<float>* buffer)
{
    return canLoadIRBuffer (name, directory) && hasSamples (buffer);
}

bool StateAndPresetManager::canLoadIRBuffer (juce::String* name, juce::String* directory)
{
    return name != nullptr && directory != nullptr && name->isNotEmpty() && directory->isNotEmpty();
}

// One call switches every slot to the custom arrays, so each slot in use needs its own call. A
// slot out of range changes nothing, not even the flag.
bool StateAndPresetManager::setCustomIRStatePrefixes (int slot, juce::String nameID, juce::String directoryID,
                                                      juce::String sampleRateID, juce::String bufferID)
{
    if (slot < 0 || slot >= StateAndPresetManager::numCustomIRSlots)
        return false;

    customIRStatePrefixes = true;
    const auto i = (size_t) slot;
    irNameIDs[i] = nameID;
    irDirectoryIDs[i] = directoryID;
    irSampleRateIDs[i] = sampleRateID;
    irBufferIDs[i] = bufferID;
    return true;
}

bool StateAndPresetManager::saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                      ExternalIRProcessorManager* manager, int slot,
                                                      juce::AudioBuffer<float>* buffer)
{
    IRAttributeNames names;
    if (! attributeNamesFor (*this, slot, names))
        return false;

    return saveIRToXmlWithIRManager (xml, manager, slot, buffer, names.name, names.directory, names.sampleRate,
                                     names.buffer);
}

bool StateAndPresetManager::saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                      ExternalIRProcessorManager* manager, int slot,
                                                      juce::AudioBuffer<float>* buffer, juce::String nameID,
                                                      juce::String directoryID, juce::String sampleRateID,
                                                      juce::String bufferID)
{
    // Checked before the manager's per-slot data is indexed and before any attribute is written,
    // so a refused save leaves the XML as it was.
    if (xml == nullptr || manager == nullptr || slot < 0)
        return false;

    // A slot with no rate is stored at 44100 Hz, in the attribute and in the WAV alike,
    // so that the reader accepts it again.
    const auto rate = usableRate (manager->irSampleRates[slot]);

    juce::MemoryBlock block;
    // With a null or empty buffer the block stays empty, but the slot still counts as saved: its
    // four attributes are written, replacing older values under the same names.
    if (hasSamples (buffer))
        saveBufferToMemoryBlock (*buffer, block, rate, wavFormat);

    xml->setAttribute (nameID, manager->irNames[slot]);
    xml->setAttribute (directoryID, manager->getIRDirectoryFor (slot));
    xml->setAttribute (sampleRateID, rate);
    xml->setAttribute (bufferID, block.toBase64Encoding());
    return true;
}

bool StateAndPresetManager::loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                        ExternalIRProcessorManager* manager, int slot,
                                                        ZelmarBuffer* buffer)
{
    IRAttributeNames names;
    if (! attributeNamesFor (*this, slot, names))
        return false;

    return loadIRFromXmlWithIRManager (xml, manager, slot, buffer, names.name, names.directory, names.sampleRate,
                                       names.buffer);
}

bool StateAndPresetManager::loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                        ExternalIRProcessorManager* manager, int slot,
                                                        ZelmarBuffer* buffer, juce::String nameID,
                                                        juce::String directoryID, juce::String sampleRateID,
                                                        juce::String bufferID)
{
    if (xml == nullptr || manager == nullptr || slot < 0)
        return false;

    // The default covers a missing attribute and usableRate covers a stored 0 or negative number.
    // The rate is settled first because both the audio and the manager are given it.
    const auto rate = usableRate (xml->getDoubleAttribute (sampleRateID, IRLimits::fallbackSampleRate));

    juce::MemoryBlock block;
    if (buffer != nullptr && decodeBase64Block (xml->getStringAttribute (bufferID), block))
        loadDataToBuffer (block.getData(), block.getSize(), *buffer, rate, wavFormat, 0);

    // The slot is recorded whether or not its audio could be read.
    manager->setAllIRData (slot, rate, xml->getStringAttribute (nameID), xml->getStringAttribute (directoryID));

    // The callback is optional. It runs last, when the buffer has been handled and the manager has
    // been given the slot's new data.
    if (manager->onIRLoaded)
        manager->onIRLoaded (slot);

    return true;
}

bool StateAndPresetManager::saveIRToXmlOld (std::unique_ptr<juce::XmlElement>& xml, juce::String* name,
                                            juce::String* directory, juce::AudioBuffer<float>* buffer)
{
    if (xml == nullptr || ! canSaveIRBuffer (name, directory, buffer))
        return false;

    juce::MemoryBlock block;
    // This format has no attribute for the rate, so the WAV is written at the fallback rate and
    // loadIRFromXmlOld takes a rate from its caller.
    saveBufferToMemoryBlock (*buffer, block, IRLimits::fallbackSampleRate, wavFormat);

    xml->setAttribute ("irNameID", *name);
    xml->setAttribute ("irDirectoryID", *directory);
    xml->setAttribute ("irBufferID", block.toBase64Encoding());
    return true;
}

bool StateAndPresetManager::loadIRFromXmlOld (std::unique_ptr<juce::XmlElement>& xml, juce::String* name,
                                              juce::String* directory, ZelmarBuffer* buffer, double sampleRate)
{
    if (xml == nullptr || name == nullptr || directory == nullptr)
        return false;

    *name = xml->getStringAttribute ("irNameID");
    *directory = xml->getStringAttribute ("irDirectoryID");

    // Tested after the assignments, so the caller's strings have changed even when this returns
    // false; XML without the two attributes leaves both empty.
    if (! canLoadIRBuffer (name, directory) || buffer == nullptr)
        return false;

    juce::MemoryBlock block;
    if (! decodeBase64Block (xml->getStringAttribute ("irBufferID"), block))
        return false;

    // Unlike the manager version, this one reports whether the audio itself was read.
    return loadDataToBuffer (block.getData(), block.getSize(), *buffer, sampleRate, wavFormat, 0);
}
