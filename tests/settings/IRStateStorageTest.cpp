/*
 * Checks how audio buffers and their names, folders and rates are stored as attributes of an XML
 * element and restored from it. Data goes from a registry and a buffer through
 * StateAndPresetManager into the element, then back into a buffer and often into a second
 * registry, which proves that the values came from the XML. A numbered slot form and an older form
 * without number or rate are both covered. The last import folder lives in the shared
 * SettingsManager instance, so the fixture resets that instance and its folder around each test.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/ExternalIRProcessorManager.h"
#include "processor/state/IRBufferFunctions.h"
#include "processor/state/SettingsManager.h"
#include "processor/state/StateAndPresetManager.h"
#include "tests/common/BareTestProcessor.h"

namespace
{
// A single integer parameter is enough to build the tree. Its id has to match the entry in the
// fixture's listened list.
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "model", 1 }, "Model", 0, 15, 4));
    return l;
}

class IRStateStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance is dropped before its folder, so the folder isn't deleted under a live
        // object. GoogleTest constructs the fixture's members before SetUp, so this reset also
        // comes after their constructors.
        SettingsManager::deleteInstance();
        SettingsManager::getSettingsFolder().deleteRecursively();
        xml = std::make_unique<juce::XmlElement> ("PARAMETERS");
    }
    void TearDown() override
    {
        SettingsManager::deleteInstance();
        SettingsManager::getSettingsFolder().deleteRecursively();
    }

    // Makes a decaying signal: channel 0 starts at 0.8, 0.72, 0.648 and the others at -0.3. The
    // differing signs reveal which channel was stored.
    static ZelmarBuffer impulse (int channels, int samples)
    {
        ZelmarBuffer b (channels, samples);
        b.clear();
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                b.setSample (ch, i, (ch == 0 ? 0.8f : -0.3f) * std::pow (0.9f, (float) i));
        return b;
    }

    juce::String lastIRDirectory() { return SettingsManager::getInstance()->getStringSettingFor ("Last-IR-Directory"); }

    // Declaration order matters: the tree is built from the processor and the undo manager, and
    // the manager from all of these. Destruction runs in reverse, so the manager goes before what
    // it was given.
    BareTestProcessor processor;
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState tree { processor, &undo, "PARAMETERS", layout() };
    juce::StringArray listened { "model" };
    StateAndPresetManager manager { processor, tree, listened, undo };
    ExternalIRProcessorManager registry;
    std::unique_ptr<juce::XmlElement> xml;
};
} // namespace

TEST_F (IRStateStorage, SlotAttributeNames)
{
    struct Case
    {
        int slot;
        const char* name;
        const char* directory;
        const char* rate;
        const char* buffer;
    };
    // Slot 11 shows that the index is appended as a full decimal number and not as a single digit.
    const Case cases[] = {
        { 0, "irNameID0", "irDirectoryID0", "irSampleRateID0", "irBufferID0" },
        { 2, "irNameID2", "irDirectoryID2", "irSampleRateID2", "irBufferID2" },
        { 11, "irNameID11", "irDirectoryID11", "irSampleRateID11", "irBufferID11" },
    };

    auto ir = impulse (1, 32);
    for (const auto& c : cases)
    {
        // A new element for each slot keeps the count at 4 and lets the attribute positions start
        // from 0 again.
        xml = std::make_unique<juce::XmlElement> ("PARAMETERS");
        // Name, folder and rate are taken from the registry at save time, while the audio comes
        // from the buffer passed in. The registry must therefore be filled first.
        ASSERT_TRUE (registry.setAllIRData (c.slot, 48000.0, "cab", "/irs"));
        ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, c.slot, &ir));
        ASSERT_EQ (xml->getNumAttributes(), 4) << c.slot;
        EXPECT_EQ (xml->getAttributeName (0), c.name);
        EXPECT_EQ (xml->getAttributeName (1), c.directory);
        EXPECT_EQ (xml->getAttributeName (2), c.rate);
        EXPECT_EQ (xml->getAttributeName (3), c.buffer);
        EXPECT_EQ (xml->getStringAttribute (c.name), "cab");
        EXPECT_EQ (xml->getStringAttribute (c.directory), "/irs");
        EXPECT_EQ (xml->getDoubleAttribute (c.rate), 48000.0);
    }
}

TEST_F (IRStateStorage, CustomNamesOnlyForSlotsZeroToThree)
{
    // Custom names are used exactly as given, without an added index: slot 1 is stored under "n1".
    EXPECT_TRUE (manager.setCustomIRStatePrefixes (1, "n1", "d1", "r1", "b1"));
    EXPECT_FALSE (manager.setCustomIRStatePrefixes (4, "n4", "d4", "r4", "b4"));
    EXPECT_FALSE (manager.setCustomIRStatePrefixes (-1, "n", "d", "r", "b"));

    auto ir = impulse (1, 16);
    registry.setAllIRData (1, 44100.0, "one", "/one");
    ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, 1, &ir));
    EXPECT_EQ (xml->getStringAttribute ("n1"), "one");
    EXPECT_EQ (xml->getStringAttribute ("d1"), "/one");
    EXPECT_TRUE (xml->hasAttribute ("b1"));

    // Slots outside the four custom name sets are refused, not read out of bounds.
    const auto before = xml->toString();
    // Once custom names are in use, saving is limited to slots 0 to 3, although slots such as 11
    // work with the default names. The refusal must come before the first attribute is written,
    // hence the comparison with the earlier XML text.
    EXPECT_FALSE (manager.saveIRToXmlWithIRManager (xml, &registry, 4, &ir));
    EXPECT_FALSE (manager.saveIRToXmlWithIRManager (xml, &registry, -1, &ir));
    ZelmarBuffer dest;
    EXPECT_FALSE (manager.loadIRFromXmlWithIRManager (xml, &registry, 7, &dest));
    EXPECT_EQ (xml->toString(), before);
}

TEST_F (IRStateStorage, RoundTripStoresFirstChannelAs16Bit)
{
    auto stereo = impulse (2, 200);
    registry.setAllIRData (0, 44100.0, "room", "/irs/rooms");
    ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, 0, &stereo));

    juce::MemoryBlock wav;
    // The stored text is decoded by hand, so the WAV format itself is checked and not just what
    // the manager's own loader makes of it.
    ASSERT_TRUE (decodeBase64Block (xml->getStringAttribute ("irBufferID0"), wav));
    std::unique_ptr<juce::AudioFormatReader> reader (
        manager.wavFormat.createReaderFor (new juce::MemoryInputStream (wav, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);

    // A separate, empty registry ensures that the name, folder and rate checked below were
    // restored from the XML and not left over from saving.
    ExternalIRProcessorManager other;
    int loadedSlot = -1;
    other.onIRLoaded = [&] (int slot) { loadedSlot = slot; };
    ZelmarBuffer dest;
    ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &other, 0, &dest));
    // The callback receives the slot number. Starting from -1 tells slot 0 apart from no call at
    // all.
    EXPECT_EQ (loadedSlot, 0);
    EXPECT_EQ (other.irNames[0], "room");
    EXPECT_EQ (other.irDirectories[0], "/irs/rooms");
    EXPECT_EQ (other.irSampleRates[0], 44100.0);
    ASSERT_EQ (dest.getNumChannels(), 1);
    ASSERT_EQ (dest.getNumSamples(), 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR (dest.getSample (0, i), stereo.getSample (0, i), 1.0 / 32768.0);
}

TEST_F (IRStateStorage, SlotWithNoRateIsSavedAt44100AndReadsBack)
{
    // The registry has no entry for slot 3: empty name, the last import folder, no rate.
    SettingsManager::getInstance()->setStringSetting ("Last-IR-Directory", "/last");
    auto ir = impulse (1, 100);
    // The fallback rate has to reach both the rate attribute and the WAV header. If they differed,
    // the load below would resample and not return 100 samples.
    ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, 3, &ir));
    EXPECT_EQ (xml->getStringAttribute ("irNameID3"), "");
    EXPECT_EQ (xml->getStringAttribute ("irDirectoryID3"), "/last");
    EXPECT_EQ (xml->getDoubleAttribute ("irSampleRateID3"), 44100.0);

    ZelmarBuffer dest;
    ExternalIRProcessorManager other;
    ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &other, 3, &dest));
    EXPECT_EQ (dest.getNumSamples(), 100);
    EXPECT_EQ (other.irSampleRates[3], 44100.0);
}

TEST_F (IRStateStorage, LoadAtAnotherRateResamples)
{
    auto ir = impulse (1, 48000);
    registry.setAllIRData (0, 48000.0, "long", "/irs");
    ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, 0, &ir));

    // The stored rate is what the slot is read at: a copy at 48000 Hz.
    ZelmarBuffer dest;
    ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &registry, 0, &dest));
    EXPECT_EQ (dest.getNumSamples(), 48000);

    // Through the legacy reader the caller's rate applies: 48 kHz data wanted at 44.1 kHz.
    std::unique_ptr<juce::XmlElement> legacy = std::make_unique<juce::XmlElement> ("PARAMETERS");
    legacy->setAttribute ("irNameID", "long");
    legacy->setAttribute ("irDirectoryID", "/irs");
    // The same stored text is used again, so only the wanted rate differs: 48000 x 44100 / 48000 =
    // 44100 samples.
    legacy->setAttribute ("irBufferID", xml->getStringAttribute ("irBufferID0"));
    juce::String name, dir;
    ZelmarBuffer resampled;
    ASSERT_TRUE (manager.loadIRFromXmlOld (legacy, &name, &dir, &resampled, 44100.0));
    EXPECT_EQ (resampled.getNumSamples(), 44100);
}

TEST_F (IRStateStorage, LegacyForm)
{
    auto ir = impulse (2, 64);
    juce::String name = "old cab", dir = "/old", empty;

    // An empty name or a buffer without samples refuses the whole save. The attribute count stays
    // at 0, so no partial entry is left behind.
    EXPECT_FALSE (manager.saveIRToXmlOld (xml, &empty, &dir, &ir));
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ZelmarBuffer none;
    EXPECT_FALSE (manager.saveIRToXmlOld (xml, &name, &dir, &none));
    EXPECT_EQ (xml->getNumAttributes(), 0);

    ASSERT_TRUE (manager.saveIRToXmlOld (xml, &name, &dir, &ir));
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "irNameID");
    EXPECT_EQ (xml->getAttributeName (1), "irDirectoryID");
    EXPECT_EQ (xml->getAttributeName (2), "irBufferID");

    juce::MemoryBlock wav;
    ASSERT_TRUE (decodeBase64Block (xml->getStringAttribute ("irBufferID"), wav));
    std::unique_ptr<juce::AudioFormatReader> reader (
        manager.wavFormat.createReaderFor (new juce::MemoryInputStream (wav, false), true));
    ASSERT_NE (reader, nullptr);
    // This form has no rate attribute, so the rate is found only in the WAV header, which is
    // written as 44100.
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);

    juce::String gotName, gotDir;
    ZelmarBuffer dest;
    ASSERT_TRUE (manager.loadIRFromXmlOld (xml, &gotName, &gotDir, &dest, 44100.0));
    EXPECT_EQ (gotName, "old cab");
    EXPECT_EQ (gotDir, "/old");
    // The wanted rate equals the header's rate, so the length is unchanged by the round trip.
    EXPECT_EQ (dest.getNumSamples(), 64);

    // Missing folder: the names are still reported, the buffer is left alone.
    xml->removeAttribute ("irDirectoryID");
    ZelmarBuffer untouched (1, 5);
    EXPECT_FALSE (manager.loadIRFromXmlOld (xml, &gotName, &gotDir, &untouched, 44100.0));
    EXPECT_EQ (gotName, "old cab");
    EXPECT_EQ (gotDir, "");
    EXPECT_EQ (untouched.getNumSamples(), 5);
}

TEST_F (IRStateStorage, UnreadableStoredAudioLeavesBufferAndStillRecordsSlot)
{
    // One frame at 768 kHz: no sample at all at 44.1 kHz.
    juce::MemoryBlock oneFrame;
    ASSERT_TRUE (juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/wav/one-frame-768k.wav").loadFileAsData (oneFrame));

    struct Case
    {
        const char* what;
        juce::String audio;
    };
    // The two rows fail at different stages. The first claims 2000000000 bytes with text for just
    // 3, so base-64 decoding refuses it. The second decodes properly, but 1 x 44100 / 768000 =
    // 0.06 rounds to no samples, so the WAV load refuses it.
    const Case cases[] = {
        { "a base-64 count of 2 GB", "2000000000.ABCD" },
        { "a response that is empty once resampled", oneFrame.toBase64Encoding() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        xml->setAttribute ("irNameID0", "evil");
        xml->setAttribute ("irDirectoryID0", "/evil");
        xml->setAttribute ("irSampleRateID0", 44100.0);
        xml->setAttribute ("irBufferID0", c.audio);

        ZelmarBuffer dest (1, 9);
        dest.clear();
        int calls = 0;
        // The handler refers to this pass's counter, so it is replaced in each pass and must not
        // be called after the pass has ended.
        registry.onIRLoaded = [&] (int) { ++calls; };
        // True here doesn't mean that audio was loaded: the slot's name and folder are recorded
        // and the callback fires even though the buffer keeps its 9 samples.
        ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &registry, 0, &dest));
        EXPECT_EQ (dest.getNumSamples(), 9);
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (registry.irNames[0], "evil");
        EXPECT_EQ (lastIRDirectory(), "/evil");

        // The legacy reader at the same rate.
        xml->setAttribute ("irNameID", "evil");
        xml->setAttribute ("irDirectoryID", "/evil");
        xml->setAttribute ("irBufferID", c.audio);
        juce::String name, dir;
        // Unlike the slot loader, the legacy loader reports unreadable audio by returning false.
        EXPECT_FALSE (manager.loadIRFromXmlOld (xml, &name, &dir, &dest, 44100.0));
        EXPECT_EQ (dest.getNumSamples(), 9);
    }
}

TEST_F (IRStateStorage, SlotsLoadedOutOfOrderLandAtTheirIndex)
{
    auto ir = impulse (1, 8);
    for (int slot : { 0, 1, 2 })
    {
        // The rates 44100, 44101 and 44102 differ on purpose, so a rate stored under the wrong
        // slot is noticed.
        registry.setAllIRData (slot, 44100.0 + slot, "ir" + juce::String (slot), "/d" + juce::String (slot));
        ASSERT_TRUE (manager.saveIRToXmlWithIRManager (xml, &registry, slot, &ir));
    }

    ExternalIRProcessorManager fresh;
    ZelmarBuffer dest;
    // Slot 2 comes first, while the registry's lists are still empty. Plain appending would put
    // its data at index 0, so the lists must grow to reach the index and the gaps be filled later.
    for (int slot : { 2, 0, 1 })
        ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &fresh, slot, &dest));

    for (int slot : { 0, 1, 2 })
    {
        EXPECT_EQ (fresh.irNames[slot], "ir" + juce::String (slot));
        EXPECT_EQ (fresh.irDirectories[slot], "/d" + juce::String (slot));
        EXPECT_EQ (fresh.irSampleRates[slot], 44100.0 + slot);
    }

    // A negative slot must be refused without adding an entry, so the count stays at 3.
    EXPECT_FALSE (fresh.setAllIRData (-1, 44100.0, "neg", "/neg"));
    EXPECT_EQ (fresh.irNames.size(), 3);
}

TEST_F (IRStateStorage, RestoreWithoutFolderKeepsLastImportFolder)
{
    SettingsManager::getInstance()->setStringSetting ("Last-IR-Directory", "/kept");
    xml->setAttribute ("irNameID0", "no folder");
    ZelmarBuffer dest;
    // An element with just a name still loads successfully. The absent folder must not overwrite
    // the remembered one with an empty string.
    ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &registry, 0, &dest));
    EXPECT_EQ (lastIRDirectory(), "/kept");
    // With no folder of its own, the slot answers with the last import folder.
    EXPECT_EQ (registry.getIRDirectoryFor (0), "/kept");

    xml->setAttribute ("irDirectoryID0", "/new");
    ASSERT_TRUE (manager.loadIRFromXmlWithIRManager (xml, &registry, 0, &dest));
    // A folder that is present in the XML does replace the remembered one, so restoring state can
    // change where the next import starts.
    EXPECT_EQ (lastIRDirectory(), "/new");
}

TEST_F (IRStateStorage, NullArgumentsAreRefused)
{
    auto ir = impulse (1, 8);
    std::unique_ptr<juce::XmlElement> nothing;
    ZelmarBuffer dest;
    juce::String n = "a", d = "b";
    // Each refused call has one null argument and is otherwise filled in, so the refusal can be
    // traced to that argument.
    EXPECT_FALSE (manager.saveIRToXmlWithIRManager (nothing, &registry, 0, &ir));
    EXPECT_FALSE (manager.saveIRToXmlWithIRManager (xml, nullptr, 0, &ir));
    EXPECT_FALSE (manager.loadIRFromXmlWithIRManager (nothing, &registry, 0, &dest));
    EXPECT_FALSE (manager.loadIRFromXmlWithIRManager (xml, nullptr, 0, &dest));
    EXPECT_FALSE (manager.saveIRToXmlOld (nothing, &n, &d, &ir));
    // The legacy loader writes the name and folder through these pointers, so a null one is
    // refused even when the element exists.
    EXPECT_FALSE (manager.loadIRFromXmlOld (xml, nullptr, &d, &dest, 44100.0));
    EXPECT_FALSE (manager.canSaveIRBuffer (nullptr, &d, &ir));
    // The same arguments with a valid name pointer pass, which shows that the refusal just above
    // was due to the null.
    EXPECT_TRUE (manager.canSaveIRBuffer (&n, &d, &ir));
    EXPECT_TRUE (manager.canLoadIRBuffer (&n, &d));
}
