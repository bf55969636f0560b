/*
 * Checks the settings singleton against the file behind it: how the file is created, how values
 * are stored and read back, and what happens when it cannot be parsed. A test starts with neither
 * instance nor folder, may write raw content, and then calls getInstance(). The content must be on
 * disk before that call, because the result of parsing belongs to the instance. Deleting the
 * instance makes the next getInstance() read the file again, which is how the tests tell stored
 * values from remembered ones.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/SettingsManager.h"
#include "tests/common/HostileXml.h"

namespace
{
juce::File settingsFile() { return SettingsManager::getDefaultSettingsFile(); }

juce::MemoryBlock fileBytes (const juce::File& f)
{
    // A file that cannot be read leaves the block empty, so a missing file and an empty one look
    // the same here.
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

// Every test starts with no settings manager and no settings folder.
class SettingsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        SettingsManager::deleteInstance();
        // Deletes one level above the settings folder, so the manager has to create both levels
        // again.
        SettingsManager::getSettingsFolder().getParentDirectory().deleteRecursively();
    }

    static void writeRaw (const juce::String& text)
    {
        ASSERT_TRUE (SettingsManager::getSettingsFolder().createDirectory());
        // The null line ending keeps the line breaks of the text as they are, so the test decides
        // the exact bytes.
        ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
    }

    static void writeRaw (const juce::MemoryBlock& bytes)
    {
        ASSERT_TRUE (SettingsManager::getSettingsFolder().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The file did not parse: getters give their defaults and setters leave the file as it is.
    static void expectInertAndFileUntouched()
    {
        // Read before getInstance(), so a change made while loading is caught as well as one made
        // by a setter.
        const auto before = fileBytes (settingsFile());

        auto* s = SettingsManager::getInstance();
        EXPECT_TRUE (s->hasParseFailed());
        EXPECT_FALSE (s->settingExists ("Last-IR-Directory"));
        // Some of the broken files do contain this key with "/x", so the empty result shows that
        // nothing is taken from a partly read file.
        EXPECT_EQ (s->getStringSettingFor ("Last-IR-Directory"), "");

        s->setStringSetting ("Last-IR-Directory", "/y");
        s->setIntSetting ("a", 1);
        s->setBoolSetting ("b", true);
        s->setDoubleSetting ("c", 2.0);
        // Removing also has to leave the file alone; the one comparison below covers all five
        // calls.
        s->removeSetting ("Last-IR-Directory");

        EXPECT_EQ (fileBytes (settingsFile()), before);
    }
};
} // namespace

TEST_F (SettingsManagerTest, FolderIsUnderTheUserConfigFolder)
{
    auto expected = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                        .getChildFile (".config/Zelmar DSP/Vorka6/Settings.xml");
    EXPECT_EQ (settingsFile().getFullPathName(), expected.getFullPathName());
}

TEST_F (SettingsManagerTest, FreshFileIsTheEmptyRootByteForByte)
{
    ASSERT_FALSE (settingsFile().exists());
    auto* settings = SettingsManager::getInstance();
    ASSERT_NE (settings, nullptr);
    EXPECT_FALSE (settings->hasParseFailed());
    EXPECT_FALSE (settings->settingExists ("Last-IR-Directory"));

    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vorka6/>\r\n";
    // getInstance() alone writes this file, before any value is set. The line breaks are CR LF,
    // with an empty line after the declaration.
    EXPECT_EQ (fileBytes (settingsFile()).toString(), expected);
}

TEST_F (SettingsManagerTest, ValueSurvivesDeletingAndRecreatingTheSingleton)
{
    SettingsManager::getInstance()->setStringSetting ("Last-IR-Directory", "/tmp/irs/cabinets");
    // The file is read right after the setter, so the value must be on disk by the time the call
    // returns.
    EXPECT_TRUE (fileBytes (settingsFile()).toString().contains ("Last-IR-Directory=\"/tmp/irs/cabinets\""));

    SettingsManager::deleteInstance();
    // No instance is left in memory, so the value read below can only come from the file.
    EXPECT_EQ (SettingsManager::getInstanceWithoutCreating(), nullptr);

    auto* again = SettingsManager::getInstance();
    EXPECT_TRUE (again->settingExists ("Last-IR-Directory"));
    EXPECT_EQ (again->getStringSettingFor ("Last-IR-Directory"), "/tmp/irs/cabinets");
}

TEST_F (SettingsManagerTest, TypedGettersAndSetters)
{
    auto* s = SettingsManager::getInstance();
    s->setBoolSetting ("flag", true);
    // A bool is stored as the integer 1 or 0, so both getters can read it.
    EXPECT_EQ (s->getIntSettingFor ("flag"), 1);
    EXPECT_TRUE (s->getBoolSettingFor ("flag"));
    s->setBoolSetting ("flag", false);
    EXPECT_EQ (s->getIntSettingFor ("flag"), 0);

    s->setDoubleSetting ("rate", 48000.5);
    EXPECT_DOUBLE_EQ (s->getDoubleSettingFor ("rate"), 48000.5);
    s->setIntSetting ("count", -7);
    EXPECT_EQ (s->getIntSettingFor ("count"), -7);

    // Missing keys give the defaults.
    EXPECT_EQ (s->getStringSettingFor ("nothing"), "");
    EXPECT_EQ (s->getDoubleSettingFor ("nothing"), 0.0);
    EXPECT_EQ (s->getIntSettingFor ("nothing"), 0);
    EXPECT_FALSE (s->getBoolSettingFor ("nothing"));

    s->removeSetting ("count");
    EXPECT_FALSE (s->settingExists ("count"));
    EXPECT_FALSE (fileBytes (settingsFile()).toString().contains ("count"));
}

// The name of the root element is not checked: attributes are read from any well-formed root, and
// child elements do not get in the way.
TEST_F (SettingsManagerTest, RootWithAnotherNameStillWorks)
{
    writeRaw ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other Last-IR-Directory=\"/x\"><child a=\"1\"/></Other>\n");
    auto* s = SettingsManager::getInstance();
    EXPECT_FALSE (s->hasParseFailed());
    EXPECT_EQ (s->getStringSettingFor ("Last-IR-Directory"), "/x");
}

// Adds a text parameter to the fixture, so each broken form runs as a test of its own with its own
// reset.
class CorruptSettingsFile : public SettingsManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P (CorruptSettingsFile, IsLeftUntouchedAndGettersGiveDefaults)
{
    writeRaw (juce::String (GetParam()));
    expectInertAndFileUntouched();
}

INSTANTIATE_TEST_SUITE_P (Forms, CorruptSettingsFile,
                          ::testing::Values ("<Vorka6 Last-IR-Directory=\"/x\"",  // cut off mid-tag
                                             "<Vorka6 Last-IR-Directory=\"/x\">",  // element never closed
                                             "not xml at all",
                                             "\x01\x02\x03\x04"));

TEST_F (SettingsManagerTest, HostileFilesAreRefusedAndLeftUntouched)
{
    for (const auto& text : HostileXml::all())
    {
        SCOPED_TRACE (text.name);
        // SetUp runs once for the whole loop, so the instance and file of the previous round have
        // to be removed here.
        reset();
        writeRaw (text.bytes);
        // A failed ASSERT in writeRaw leaves that helper but not this test, so the content is
        // checked again before going on.
        ASSERT_EQ (fileBytes (settingsFile()), text.bytes);
        expectInertAndFileUntouched();
    }
}

TEST_F (SettingsManagerTest, FileOverTheSizeLimitIsLeftUntouched)
{
    for (const auto extra : { 0, 1 })
    {
        SCOPED_TRACE (extra);
        reset();
        const auto head = juce::String ("<Vorka6 Last-IR-Directory=\"/x\" pad=\"");
        const auto tail = juce::String ("\"/>");
        // The text around the padding takes 36 + 3 = 39 characters, one byte each, so the file has
        // exactly maxSettingsFileSize bytes with extra 0 and one more with extra 1. The limit
        // itself is still accepted.
        const auto padding = (int) SettingsManager::maxSettingsFileSize - head.length() - tail.length() + extra;
        writeRaw (head + juce::String::repeatedString ("a", padding) + tail);
        ASSERT_EQ (settingsFile().getSize(), SettingsManager::maxSettingsFileSize + extra);

        if (extra > 0)
            expectInertAndFileUntouched();
        else
            EXPECT_EQ (SettingsManager::getInstance()->getStringSettingFor ("Last-IR-Directory"), "/x");
    }
}

TEST_F (SettingsManagerTest, ZeroByteFileIsTreatedAsNew)
{
    writeRaw ("");
    ASSERT_EQ (settingsFile().getSize(), 0);

    auto* s = SettingsManager::getInstance();
    // Empty text is not valid XML either, but this case must not count as a failed parse, or the
    // setter below would be ignored.
    EXPECT_FALSE (s->hasParseFailed());
    s->setStringSetting ("Last-IR-Directory", "/z");

    SettingsManager::deleteInstance();
    EXPECT_EQ (SettingsManager::getInstance()->getStringSettingFor ("Last-IR-Directory"), "/z");
}

TEST_F (SettingsManagerTest, ConcurrentSettersLeaveAWellFormedFile)
{
    // The instance is created before the threads start, so they compete in the setters and not in
    // its creation.
    auto* s = SettingsManager::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([s, t] {
            for (int i = 0; i < 25; ++i)
                s->setIntSetting ("k" + juce::String (t), i);
        });
    for (auto& th : threads)
        th.join();

    auto parsed = juce::XmlDocument::parse (settingsFile());
    ASSERT_NE (parsed, nullptr);
    // Each thread has its own key and counts from 0 to 24, so 24 must remain however the 100
    // writes interleave. A write that saved an old copy of another thread's value could leave a
    // smaller number.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (parsed->getIntAttribute ("k" + juce::String (t)), 24);
}
