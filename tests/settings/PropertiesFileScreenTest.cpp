/*
 * Runs the screening step on a properties file and then lets JUCE's PropertiesFile open what is
 * left. The tests cover the outcomes for a missing file, one that is kept byte for byte, one that
 * is moved aside whole, and one that is rewritten without some of its values. Each test has its
 * own temporary folder. Screening has to come before open(), because PropertiesFile reads the file
 * as it is constructed.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "standalone/ZelmarPropertiesFileScreen.h"
#include "tests/common/HostileXml.h"

namespace
{
using Outcome = ZelmarPropertiesFileScreen::Outcome;

class PropertiesFileScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile() only picks an unused path; the folder exists once createDirectory() has
        // made it.
        folder = juce::File::createTempFile ("");
        ASSERT_TRUE (folder.createDirectory());
        file = folder.getChildFile ("Vorka6.settings");
    }

    void TearDown() override { folder.deleteRecursively(); }

    // As the standalone app's settings: XML, saved only when asked.
    std::unique_ptr<juce::PropertiesFile> open() const
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }

    void write (const juce::MemoryBlock& bytes) const { ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())); }
    void write (const juce::String& text) const { ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n")); }

    juce::File folder, file;
};

TEST_F (PropertiesFileScreen, NoFileIsLeftForJuceToMake)
{
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::noFile);
    EXPECT_FALSE (file.exists());
}

TEST_F (PropertiesFileScreen, WhatJuceWroteIsLeftAsItIs)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", "Card \"1\" & <2>");
    {
        // The scope closes the properties object before the bytes are read, so nothing can write
        // to the file between the two reads.
        auto props = open();
        props->setValue ("filterState", juce::String ("VkMyIRAAAAA8P3htbCB2ZXJzaW9u"));
        props->setValue ("audioSetup", &setup);
        props->setValue ("shouldMuteInput", true);
        props->setValue ("note", "a < b");
        ASSERT_TRUE (props->save());
    }
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));

    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::unchanged);

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    // The bytes are compared, not the parsed values, so rewriting the file with equal content
    // would fail here.
    EXPECT_EQ (after, written);

    auto props = open();
    EXPECT_EQ (props->getValue ("filterState"), "VkMyIRAAAAA8P3htbCB2ZXJzaW9u");
    EXPECT_TRUE (props->getBoolValue ("shouldMuteInput"));
    EXPECT_EQ (props->getValue ("note"), "a < b");
    auto readBack = props->getXmlValue ("audioSetup");
    ASSERT_NE (readBack, nullptr);
    // The false flag makes the order of the attributes count as well.
    EXPECT_TRUE (readBack->isEquivalentTo (&setup, false));
}

TEST_F (PropertiesFileScreen, HostileFilesAreSetAside)
{
    for (const auto& text : HostileXml::all())
    {
        SCOPED_TRACE (text.name);
        write (text.bytes);

        EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::setAside);
        EXPECT_FALSE (file.exists());
        juce::MemoryBlock setAside;
        EXPECT_TRUE (ZelmarPropertiesFileScreen::getSetAsideFile (file).loadFileAsData (setAside));
        // The file set aside must hold this round's bytes in full, not those of an earlier round.
        EXPECT_EQ (setAside, text.bytes);

        // With the file moved away, JUCE starts from an empty set.
        auto props = open();
        EXPECT_EQ (props->getAllProperties().size(), 0);
    }

    // Another root, or a binary properties file, is not ours to keep either.
    write (juce::String ("<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>"));
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::setAside);
    {
        juce::MemoryOutputStream binary;
        // makeInt puts 'P' in the lowest byte and writeInt writes the lowest byte first, so the
        // file begins with PROP. After that come a count of one, a key and its value.
        binary.writeInt ((int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));
        binary.writeInt (1);
        binary.writeString ("audioSetup");
        binary.writeString ("<P><?x ?>a");
        write (binary.getMemoryBlock());
    }
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::setAside);
    EXPECT_FALSE (file.exists());
}

TEST_F (PropertiesFileScreen, ValuesJucesParserCannotTakeAreLeftOut)
{
    // Values that JUCE's parser would spin on or read past, stored as attribute text.
    juce::XmlElement doc ("PROPERTIES");
    // Adds one entry in the layout JUCE uses, escaping the value when the document is written. The
    // bad markup is therefore inside an attribute, and the file around it is well formed.
    auto addValue = [&doc] (const char* name, const juce::String& value)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", name);
        e->setAttribute ("val", value);
    };
    addValue ("audioSetup", "<PARAMETERS><PARAM id=\"model\" value=\"12\"/><?x ?>a");
    addValue ("other", " <a>&#x");
    addValue ("keep", "1");
    addValue ("xml", "<DEVICESETUP deviceType=\"ALSA\"/>");
    // A value without a name and an element that is not a VALUE are dropped as well, without the
    // whole file being set aside.
    addValue ("", "nameless");
    doc.createNewChildElement ("STRAY")->setAttribute ("name", "stray");
    write (doc.toString());

    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::rewritten);

    auto props = open();
    // Two of the six children remain, in their original order.
    EXPECT_EQ (props->getAllProperties().getAllKeys(), (juce::StringArray { "keep", "xml" }));
    EXPECT_EQ (props->getValue ("keep"), "1");
    EXPECT_EQ (props->getXmlValue ("audioSetup"), nullptr);
    auto setup = props->getXmlValue ("xml");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");

    // Saving parses every value with JUCE's parser again.
    props->setValue ("shouldMuteInput", false);
    EXPECT_TRUE (props->save());
    // Screening what JUCE saved after a rewrite changes nothing more, so the cleanup does not
    // repeat at each start.
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file), Outcome::unchanged);
}
} // namespace
