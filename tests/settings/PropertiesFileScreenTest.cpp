/*
 * Puts settings files of many kinds before the screen that looks at them ahead of JUCE's
 * PropertiesFile, then checks the outcome it returns and what it leaves on disk. The fixture gives
 * a test its own temporary folder with one settings path in it. A test writes that file, calls
 * screen, then compares bytes, the folder's listing and what JUCE reads back. Tables of cases
 * share one folder, so several loops empty it before the next case, while the loop over hostile
 * texts counts on the copies that earlier rounds left there.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "standalone/ZelmarPropertiesFileScreen.h"
#include "tests/settings/FileSizeLimit.h"
#include "tests/common/HostileXml.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace
{
using Outcome = ZelmarPropertiesFileScreen::Outcome;

// The path starts at the source directory macro and not at the working directory, so the fixtures
// are found wherever the test is started from.
juce::File fixtureFolder()
{
    return juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/settings");
}

// EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns void.
// A failed read is recorded as a test failure and the block is returned as it stands.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

// The byte count leaves out the terminating null, so the block equals a file that holds just this
// text.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// An audio set-up whose XML nests the given number of elements.
juce::XmlElement nestedSetup (int levels)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    auto* e = &setup;
    // Starts at 1 because the root is the first level: 33 levels are DEVICESETUP and 32 LEVEL
    // elements inside one another. For 0 or 1 the loop does not run and the root stands alone.
    for (int i = 1; i < levels; ++i)
        e = e->createNewChildElement ("LEVEL");
    // Goes on the innermost element, so a reader that dropped the deepest level would fail the
    // comparison with the original.
    e->setAttribute ("depth", levels);
    return setup;
}

class PropertiesFileScreen : public ::testing::Test
{
protected:
    // createTempFile picks a name that is not in use but makes nothing, hence createDirectory. If
    // that fails, the ASSERT keeps the test body from running. The settings file itself is not
    // made here, so a test starts with an empty folder.
    void SetUp() override
    {
        folder = juce::File::createTempFile ("");
        ASSERT_TRUE (folder.createDirectory());
        file = folder.getChildFile ("Vorka6.settings");
    }

    void TearDown() override { folder.deleteRecursively(); }

    // As the standalone app's settings: XML, saved only when asked.
    std::unique_ptr<juce::PropertiesFile> open() const
    {
        juce::PropertiesFile::Options options;
        // A negative delay turns off JUCE's timed saving, so no write can come between a screening
        // and the checks on the file.
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }

    // A file as PropertiesFile writes it, holding the values set by fill.
    juce::MemoryBlock writeWithJuce (const std::function<void (juce::PropertiesFile&)>& fill) const
    {
        // PropertiesFile loads what is at its path when constructed, so an old file has to go
        // first or its values would be saved along with the new ones.
        file.deleteFile();
        auto props = open();
        fill (*props);
        EXPECT_TRUE (props->save());
        // Read after save, so the result is what JUCE really put on disk, to be compared with the
        // file after screening.
        return bytesOf (file);
    }

    // Writes the bytes untouched. The ASSERT returns from this helper alone: the failure is
    // recorded, but the calling test carries on.
    void write (const juce::MemoryBlock& bytes) const { ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())); }
    // Goes out as UTF-8 without a byte order mark, and with line breaks as "\r\n". A test that
    // needs the exact bytes of a text with line breaks should read the file back and not convert
    // the string.
    void write (const juce::String& text) const { ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n")); }

    // Number 1 is the settings file's name with ".refused" added, number 2 the same with
    // ".refused-2".
    juce::File copy (int n) const { return ZelmarPropertiesFileScreen::getSetAsideFile (file, n); }

    // Names in the folder, so that no temporary file or stray copy goes unseen.
    juce::StringArray names() const
    {
        juce::StringArray found;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            found.add (entry.getFile().getFileName());
        // Directory order is not fixed, so the names are sorted (false: case counts) to compare
        // with a list written in order.
        found.sort (false);
        return found;
    }

    // The file as the screen leaves it after setting it aside: an empty PROPERTIES.
    void expectEmptyProperties() const
    {
        // The bytes must match JUCE's own default output, header and line breaks included, and
        // JUCE must find no values in them. The second check alone would also pass for a file that
        // JUCE cannot parse.
        EXPECT_EQ (bytesOf (file), bytesOf (juce::XmlElement ("PROPERTIES").toString()));
        EXPECT_EQ (open()->getAllProperties().size(), 0);
    }

    // file is a path directly inside folder. It stays valid when a test deletes the folder and
    // makes it again, as the name does not change.
    juce::File folder, file;
};

// A missing file is a first start, not an error: the screen reports it and must not create
// anything, which leaves the first save to JUCE.
TEST_F (PropertiesFileScreen, NoFileIsLeftForJuceToMake)
{
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::noFile);
    EXPECT_FALSE (file.exists());
}

TEST_F (PropertiesFileScreen, WhatJuceWroteIsLeftAsItIs)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    // Quotes, an ampersand and angle brackets have to be escaped in the file, so this value shows
    // that escapes written by JUCE do not count as a reason to rewrite.
    setup.setAttribute ("audioOutputDeviceName", "Card \"1\" & <2>");
    const auto written = writeWithJuce ([&setup] (juce::PropertiesFile& props)
    {
        props.setValue ("filterState", juce::String ("VkMyIRAAAAA8P3htbCB2ZXJzaW9u"));
        props.setValue ("audioSetup", &setup);
        props.setValue ("shouldMuteInput", true);
        props.setValue ("note", "a < b");
    });

    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::unchanged);
    EXPECT_EQ (bytesOf (file), written);

    auto props = open();
    EXPECT_EQ (props->getValue ("filterState"), "VkMyIRAAAAA8P3htbCB2ZXJzaW9u");
    EXPECT_TRUE (props->getBoolValue ("shouldMuteInput"));
    EXPECT_EQ (props->getValue ("note"), "a < b");
    auto readBack = props->getXmlValue ("audioSetup");
    ASSERT_NE (readBack, nullptr);
    // The false makes the order of attributes count too, so this is the strict comparison.
    EXPECT_TRUE (readBack->isEquivalentTo (&setup, false));
}

// Values PropertiesFile stores as text although they start with '<' (its parser gives up on
// them), and XML as deep as the reader takes a document, PROPERTIES and VALUE around it.
TEST_F (PropertiesFileScreen, FilesJuceWritesPassAsTheyAre)
{
    struct Case
    {
        // levels chooses the kind of value: 0 stores text under key, a higher number stores a
        // nested set-up of that depth and leaves text unused. In the file PROPERTIES and VALUE add
        // two levels, so 31 becomes 33 and 32 becomes 34.
        const char* name;
        juce::String key, text;
        int levels;
    };
    const Case cases[] = {
        { "none", "lastStateFile", "<none>", 0 },
        { "spaced", "deviceName", "  << none >>", 0 },
        { "words", "deviceName", "<Card 1 (hw:0,0) & more>", 0 },
        { "named references", "deviceName", "<a> &amp; &lt;b&gt;", 0 },
        { "33 levels in the file", "audioSetup", {}, 31 },
        { "34 levels in the file", "audioSetup", {}, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears what the previous case left, so that the listing below speaks for this case
        // alone.
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        const auto setup = nestedSetup (c.levels);
        const auto written = writeWithJuce ([&] (juce::PropertiesFile& props)
        {
            props.setValue ("shouldMuteInput", true);
            if (c.levels > 0)
                props.setValue (c.key, &setup);
            else
                props.setValue (c.key, c.text);
        });

        const auto result = ZelmarPropertiesFileScreen::screen (file);
        EXPECT_EQ (result.outcome, Outcome::unchanged);
        EXPECT_EQ (bytesOf (file), written);
        // An unchanged file must leave no trace beside it, neither a copy nor a temporary file.
        EXPECT_EQ (names(), juce::StringArray { "Vorka6.settings" });

        auto props = open();
        EXPECT_TRUE (props->getBoolValue ("shouldMuteInput"));
        if (c.levels > 0)
        {
            auto readBack = props->getXmlValue (c.key);
            ASSERT_NE (readBack, nullptr);
            EXPECT_TRUE (readBack->isEquivalentTo (&setup, false));
        }
        else
        {
            EXPECT_EQ (props->getValue (c.key), c.text);
        }
    }

    // The same as files: "<none>" and friends, and a value 31 levels deep (33 in the file).
    for (const auto* name : { "angle-bracket-values.settings", "value-33-levels-deep.settings" })
    {
        SCOPED_TRACE (name);
        const auto bytes = bytesOf (fixtureFolder().getChildFile (name));
        write (bytes);
        EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::unchanged);
        EXPECT_EQ (bytesOf (file), bytes);
        // Guards against a fixture that passes because JUCE finds nothing in it: at least two
        // values must come out.
        EXPECT_GE (open()->getAllProperties().size(), 2);
    }
}

TEST_F (PropertiesFileScreen, XmlDeeperThanTheReaderTakesIsSetAsideWhole)
{
    // One level more than the deepest set-up that passes: 33 here, and 35 in the file with
    // PROPERTIES and VALUE. JUCE saves the set-up as elements inside VALUE, so the document itself
    // is too deep and is refused whole, where a single bad value would just be left out.
    const auto setup = nestedSetup (33);
    const auto written = writeWithJuce ([&setup] (juce::PropertiesFile& props) { props.setValue ("audioSetup", &setup); });

    const auto result = ZelmarPropertiesFileScreen::screen (file);
    EXPECT_EQ (result.outcome, Outcome::setAside);
    EXPECT_EQ (result.copy, copy (1));
    EXPECT_EQ (bytesOf (copy (1)), written);
    expectEmptyProperties();
}

TEST_F (PropertiesFileScreen, HostileFilesAreSetAside)
{
    // The folder is not emptied between texts, so the copies pile up and the n-th text must land
    // in copy n. Emptying it here would break the count.
    int n = 0;
    for (const auto& text : HostileXml::all())
    {
        SCOPED_TRACE (text.name);
        write (text.bytes);

        const auto result = ZelmarPropertiesFileScreen::screen (file);
        EXPECT_EQ (result.outcome, Outcome::setAside);
        EXPECT_TRUE (result.reason.isNotEmpty());
        EXPECT_EQ (result.copy, copy (++n));
        // The copy must hold the refused bytes exactly, so nothing the user had is lost when the
        // settings file becomes an empty document.
        EXPECT_EQ (bytesOf (result.copy), text.bytes);
        expectEmptyProperties();
    }

    // Another root, or a binary properties file, is not ours to keep either.
    write (juce::String ("<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>"));
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::setAside);
    {
        // Laid out as JUCE's binary form: the mark PROP, the number of values, then name and value
        // as strings. The single value is itself broken XML, which JUCE would parse if it were
        // allowed to load this file.
        juce::MemoryOutputStream binary;
        binary.writeInt ((int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));
        binary.writeInt (1);
        binary.writeString ("audioSetup");
        binary.writeString ("<P><?x ?>a");
        write (binary.getMemoryBlock());
    }
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::setAside);
    expectEmptyProperties();
}

TEST_F (PropertiesFileScreen, ASecondRefusalKeepsTheFirstCopy)
{
    const auto texts = HostileXml::files();
    // Fatal, because the lines below index the first two texts.
    ASSERT_GE (texts.size(), 2u);

    write (texts[0].bytes);
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::setAside);
    // Overwrites the empty document that the first screening left, so the second one meets a fresh
    // refused file while the first copy still holds its name.
    write (texts[1].bytes);
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::setAside);

    EXPECT_EQ (bytesOf (copy (1)), texts[0].bytes);
    EXPECT_EQ (bytesOf (copy (2)), texts[1].bytes);
    EXPECT_EQ (names(), (juce::StringArray { "Vorka6.settings", "Vorka6.settings.refused", "Vorka6.settings.refused-2" }));
}

// Whatever already has a copy's name stays as it is: the copy takes the next free name.
TEST_F (PropertiesFileScreen, CopiesNeverReplaceWhatHasTheirName)
{
    // make puts something at the first copy's name before the screening. The dangling link is the
    // subtle one: File::exists follows links and answers false for it, so a test by exists alone
    // would take the name for free.
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };
    const Case cases[] = {
        { "folder with a file", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory() && f.getChildFile ("keep").replaceWithText ("x")); } },
        { "file", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("an earlier copy")); } },
        { "link to nowhere", [] (const juce::File& f) { ASSERT_EQ (::symlink ("nowhere", f.getFullPathName().toRawUTF8()), 0); } },
    };

    const auto hostile = HostileXml::files().front().bytes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        c.make (copy (1));
        write (hostile);
        // Taken after both the obstacle and the settings file are in place. Once the new copy's
        // name is removed from the later listing, the two must be equal, so an extra file or a
        // vanished obstacle shows up.
        const auto before = names();

        const auto result = ZelmarPropertiesFileScreen::screen (file);
        EXPECT_EQ (result.outcome, Outcome::setAside);
        EXPECT_EQ (result.copy, copy (2));
        EXPECT_EQ (bytesOf (copy (2)), hostile);
        expectEmptyProperties();

        auto after = names();
        after.removeString (copy (2).getFileName());
        EXPECT_EQ (after, before);
    }

    // Relies on the link being the last case, since the folder is not emptied after the loop.
    // Names 1 and 2 are both taken by now, so the next copy must be number 3.
    EXPECT_TRUE (copy (1).isSymbolicLink());
    write (hostile);
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).copy, copy (3));
}

TEST_F (PropertiesFileScreen, ValuesJucesParserCannotTakeAreLeftOut)
{
    // Values that JUCE's parser would spin on, read past or read as something else, stored
    // as attribute text.
    juce::XmlElement doc ("PROPERTIES");
    // Goes through setAttribute so that the markup is escaped into val, which makes the document
    // itself well-formed however broken the value is.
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
    addValue ("none", "<none>");
    addValue ("unquoted", "<a b=c>");
    addValue ("open", "<a");
    // Gives 33 unclosed opening tags run together, then one closing bracket.
    addValue ("deep", juce::String::repeatedString ("<a", 33) + ">");
    addValue ("", "nameless");
    doc.createNewChildElement ("STRAY")->setAttribute ("name", "stray");
    write (doc.toString());
    const auto original = bytesOf (file);

    const auto result = ZelmarPropertiesFileScreen::screen (file);
    EXPECT_EQ (result.outcome, Outcome::rewritten);
    // Matches the five named values missing from the list of keys below: audioSetup, other,
    // unquoted, open and deep. The VALUE with an empty name and the STRAY element are not read by
    // JUCE either, yet they do not add to the count.
    EXPECT_EQ (result.valuesLeftOut, 5);
    EXPECT_EQ (result.copy, copy (1));
    EXPECT_EQ (bytesOf (copy (1)), original);

    auto props = open();
    // The keys are compared in order, so the rewrite must also keep the values in the order of the
    // document.
    EXPECT_EQ (props->getAllProperties().getAllKeys(), (juce::StringArray { "keep", "xml", "none" }));
    EXPECT_EQ (props->getValue ("keep"), "1");
    EXPECT_EQ (props->getValue ("none"), "<none>");
    EXPECT_EQ (props->getXmlValue ("audioSetup"), nullptr);
    auto setup = props->getXmlValue ("xml");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");

    // What the screen wrote passes it as it is, and so does what JUCE saves from it (saving
    // parses every value with JUCE's parser again).
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::unchanged);
    props->setValue ("shouldMuteInput", false);
    EXPECT_TRUE (props->save());
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::unchanged);
    // One copy, from the first screening: the two later ones found nothing to change and so made
    // none.
    EXPECT_EQ (names(), (juce::StringArray { "Vorka6.settings", "Vorka6.settings.refused" }));
}

// JUCE's parser reads every value's XML at start-up, so the values share the file's limit on
// different names: three values of 400 new names each cannot all pass (the third is left out).
TEST_F (PropertiesFileScreen, ValuesShareTheFilesLimitOnNames)
{
    // Makes names n0 to n399 for 0, n400 to n799 for 400 and n800 to n1199 for 800, in four PART
    // elements of 100 attributes. No number comes up twice, so the values cannot share names.
    auto setupWithNames = [] (int first)
    {
        juce::XmlElement setup ("DEVICESETUP");
        for (int i = first; i < first + 400; i += 100)
        {
            auto* part = setup.createNewChildElement ("PART");
            for (int j = i; j < i + 100; ++j)
                part->setAttribute ("n" + juce::String (j), "");
        }
        return setup.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    };

    juce::XmlElement doc ("PROPERTIES");
    for (int v = 0; v < 3; ++v)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", "setup" + juce::String (v));
        e->setAttribute ("val", setupWithNames (400 * v));
    }
    write (doc.toString());

    const auto result = ZelmarPropertiesFileScreen::screen (file);
    EXPECT_EQ (result.outcome, Outcome::rewritten);
    // Values count in document order: the 800 names of the first two fit, and the third, which
    // would make 1200, is dropped. The last line shows that the rewritten file is within the limit
    // as a whole.
    EXPECT_EQ (result.valuesLeftOut, 1);
    EXPECT_EQ (open()->getAllProperties().getAllKeys(), (juce::StringArray { "setup0", "setup1" }));
    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::unchanged);
}

// PropertiesFile reads a value's XML by writing it on one line, where JUCE's writer follows a
// null pointer at an element after a text that has a child element or a second attribute.
TEST_F (PropertiesFileScreen, XmlJuceCannotWriteOnOneLineIsLeftOut)
{
    // kept is false where an element that follows a text has a child element or two attributes. In
    // "text after elements" b has both, but it comes before the text and so is kept.
    struct Case
    {
        const char* name;
        const char* xml;
        bool kept;
    };
    const Case cases[] = {
        { "child after a text", "<DEVICESETUP>G<MIDIINPUT><A/></MIDIINPUT></DEVICESETUP>", false },
        { "two attributes after a text", "<a>t<b x=\"1\" y=\"2\"/></a>", false },
        { "deep inside", "<a><b><c>t<d>u<e/>v</d></c></b></a>", false },
        { "text around elements", "<p>Hello <b>world</b>, <i x=\"1\">again</i>!</p>", true },
        { "text after elements", "<a><b x=\"1\" y=\"2\"><c/></b>t</a>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());

        // The XML as a value's child, and as a value's text.
        juce::XmlElement asText ("VALUE");
        asText.setAttribute ("name", "text");
        asText.setAttribute ("val", c.xml);
        write ("<PROPERTIES><VALUE name=\"child\">" + juce::String (c.xml) + "</VALUE>"
               + asText.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) + "</PROPERTIES>");

        const auto result = ZelmarPropertiesFileScreen::screen (file);
        // The same XML stands in two values, so a refused one counts twice. A copy is made when
        // values are lost; where both are kept, the result names no copy even if the file had to
        // be rewritten.
        EXPECT_EQ (result.valuesLeftOut, c.kept ? 0 : 2);
        EXPECT_EQ (result.copy, c.kept ? juce::File() : copy (1));

        auto props = open();
        EXPECT_EQ (props->getAllProperties().size(), c.kept ? 2 : 0);
        // Both forms must read as the same string. If they were left out, both are empty and this
        // holds by itself, so the size above is what tells the cases apart.
        EXPECT_EQ (props->getValue ("child"), props->getValue ("text"));
    }

    const auto bytes = bytesOf (fixtureFolder().getChildFile ("text-before-nested-element.settings"));
    write (bytes);
    const auto result = ZelmarPropertiesFileScreen::screen (file);
    EXPECT_EQ (result.outcome, Outcome::rewritten);
    EXPECT_EQ (result.valuesLeftOut, 1);
    EXPECT_EQ (bytesOf (result.copy), bytes);
    EXPECT_EQ (open()->getAllProperties().getAllKeys(), juce::StringArray { "shouldMuteInput" });
}

// Nothing is copied, moved or read by JUCE; the app starts on defaults (see the app's settings).
TEST_F (PropertiesFileScreen, FilesThatCannotBeCheckedAreLeftAsTheyAre)
{
    // make puts something at the settings path that cannot be checked as a file, and check
    // confirms that it is still there unharmed. A FIFO would block a plain open for reading until
    // a writer came, and reading /proc/self/mem from its start fails although opening it works.
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> check;
    };
    const auto path = file.getFullPathName();
    const Case cases[] = {
        { "FIFO",
          [&] { ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0); },
          [&] { struct stat info; ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0); EXPECT_TRUE (S_ISFIFO (info.st_mode)); } },
        { "empty folder",
          [&] { ASSERT_TRUE (file.createDirectory()); },
          [&] { EXPECT_TRUE (file.isDirectory()); } },
        { "folder with a file",
          [&] { ASSERT_TRUE (file.createDirectory() && file.getChildFile ("inside").replaceWithText ("x")); },
          [&] { EXPECT_EQ (file.getChildFile ("inside").loadFileAsString(), "x"); } },
        { "read error",
          [&] { ASSERT_EQ (::symlink ("/proc/self/mem", path.toRawUTF8()), 0); },
          [&] { EXPECT_EQ (file.getLinkedTarget(), juce::File ("/proc/self/mem")); } },
        { "longer than the limit",
          [&] {
              write (juce::String ("<PROPERTIES/>"));
              // Grows the file with zero bytes to one more than the limit, which takes no real
              // disk space. It still begins with a valid document, so a reader that stopped at the
              // limit would see a harmless start.
              ASSERT_EQ (::truncate (path.toRawUTF8(), (off_t) ZelmarPropertiesFileScreen::maxFileSize + 1), 0);
          },
          [&] { EXPECT_EQ (file.getSize(), (juce::int64) ZelmarPropertiesFileScreen::maxFileSize + 1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        c.make();

        const auto result = ZelmarPropertiesFileScreen::screen (file);
        EXPECT_EQ (result.outcome, Outcome::leftInPlace);
        // The caller relies on this answer to keep JUCE away from the path, for reading as well as
        // for saving.
        EXPECT_FALSE (result.isFileForJuce());
        EXPECT_TRUE (result.reason.isNotEmpty());
        EXPECT_EQ (names(), juce::StringArray { "Vorka6.settings" });
        c.check();
    }
}

TEST_F (PropertiesFileScreen, AFileThatCannotBeReadIsLeftAsItIs)
{
    // Permission bits do not hold root back, so the file would be readable and the case could not
    // arise.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";

    write (HostileXml::files().front().bytes);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    EXPECT_EQ (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::leftInPlace);
    EXPECT_EQ (names(), juce::StringArray { "Vorka6.settings" });
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);
}

// A full disk, whether it stops the rewrite or the copy, leaves the file as it was.
TEST_F (PropertiesFileScreen, FailedWritesLeaveTheFileAsItIs)
{
    // Makes the two files that need a copy longer than their limit of 1000 bytes, while the short
    // document that would replace them fits. So it is the copy that fails, and the screen must not
    // go on to replace the file without it.
    const auto padding = juce::String::repeatedString ("x", 4000);
    const auto refused = "<PROPERTIES><VALUE name=\"a\" val=\"" + padding + "\"/><?x ?>a";
    // XML held as attribute text, which the screen rewrites without losing a value. No copy is
    // needed then, so 16 bytes is set to stop the rewrite itself.
    const auto needsRewrite = "<PROPERTIES><VALUE name=\"xml\" val=\"&lt;DEVICESETUP/&gt;\"/></PROPERTIES>";
    const auto loses = "<PROPERTIES><VALUE name=\"other\" val=\"&lt;a&gt;&amp;#x" + padding + "\"/></PROPERTIES>";

    struct Case
    {
        const char* name;
        juce::String text;
        rlim_t limit;
    };
    const Case cases[] = {
        { "rewrite of a file that loses nothing", needsRewrite, 16 },
        { "copy of a refused file", refused, 1000 },
        { "copy of a file that loses a value", loses, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Written as bytes before the limit applies, so the comparison below is exact and the
        // set-up cannot fail for lack of room.
        write (bytesOf (c.text));

        ZelmarPropertiesFileScreen::Result result;
        {
            // The inner scope ends the limit before the file is read back and screened again;
            // result is declared outside to outlive it.
            const FileSizeLimit full (c.limit);
            result = ZelmarPropertiesFileScreen::screen (file);
        }
        EXPECT_EQ (result.outcome, Outcome::leftInPlace);
        EXPECT_TRUE (result.reason.isNotEmpty());
        EXPECT_EQ (bytesOf (file), bytesOf (c.text));
        EXPECT_EQ (names(), juce::StringArray { "Vorka6.settings" });

        // Once there is room, the file is dealt with.
        EXPECT_NE (ZelmarPropertiesFileScreen::screen (file).outcome, Outcome::leftInPlace);
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
    }
}
} // namespace
