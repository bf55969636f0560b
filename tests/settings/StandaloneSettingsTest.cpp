/*
 * Checks how the app's settings object acts on the screen's verdict over a whole run: what it
 * loads, whether it saves to the file, and what it logs. The fixture points the options at a
 * temporary folder, and run plays one session by opening the settings, handing them to a check,
 * changing two values and saving. A test prepares the file, installs a logger, calls run and then
 * looks at the disk and the captured lines, since the settings object is gone by then.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "standalone/ZelmarStandaloneSettings.h"
#include "tests/settings/FileSizeLimit.h"
#include "tests/common/HostileXml.h"

#include <unistd.h>

#include <functional>
#include <optional>

namespace
{
// JUCE keeps a bare pointer to the current logger, so the destructor has to take it back. Create
// this before the settings, or lines logged while they open are missed.
class CapturedLog : public juce::Logger
{
public:
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
};

class StandaloneSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("");
        ASSERT_TRUE (folder.createDirectory());
        options = ZelmarStandaloneSettings::getOptions();
        // An absolute path replaces the usual settings location when JUCE joins the two. The
        // ASSERT below makes sure of it, so that a test cannot reach the user's real settings.
        options.folderName = folder.getFullPathName();
        file = options.getDefaultFile();
        ASSERT_EQ (file, folder.getChildFile ("Vorka6.settings"));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // What the app does with its settings in one run: opens them, changes them, saves them.
    void run (const std::function<void (ZelmarStandaloneSettings&)>& check) const
    {
        ZelmarStandaloneSettings settings (options);
        // Runs before the two values are set, so a check sees what was loaded and nothing of this
        // run.
        check (settings);
        settings.get().setValue ("filterState", "VkMyIRAAAAA");
        settings.get().setValue ("shouldMuteInput", false);
        // Must succeed even when the settings are not tied to the file: having nowhere to save is
        // not reported as a failed save.
        EXPECT_TRUE (settings.saveIfNeeded());
    }

    juce::File folder, file;
    juce::PropertiesFile::Options options;
};

// The file is not JUCE's to read or overwrite: the run starts on defaults, says so, and the
// file is as it was when the run ends.
TEST_F (StandaloneSettings, AFileLeftAsItIsIsNeitherReadNorWritten)
{
    // The value "kept" would show up if the file were read after all. The XML held as text makes
    // the screen want a rewrite, which the last case stops with a limit of 16 bytes.
    const juce::String readable ("<PROPERTIES><VALUE name=\"kept\" val=\"1\"/>"
                                 "<VALUE name=\"xml\" val=\"&lt;DEVICESETUP/&gt;\"/></PROPERTIES>");
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::optional<rlim_t> writeLimit;
    };
    const auto path = file.getFullPathName();
    const Case cases[] = {
        { "folder", [&] { ASSERT_TRUE (file.createDirectory()); }, {} },
        { "read error", [&] { ASSERT_EQ (::symlink ("/proc/self/mem", path.toRawUTF8()), 0); }, {} },
        { "longer than the limit",
          [&] {
              ASSERT_TRUE (file.replaceWithText (readable));
              ASSERT_EQ (::truncate (path.toRawUTF8(), (off_t) ZelmarPropertiesFileScreen::maxFileSize + 1), 0);
          },
          {} },
        { "rewrite fails", [&] { ASSERT_TRUE (file.replaceWithText (readable)); }, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        c.make();
        const auto linked = file.isSymbolicLink();
        const auto size = file.getSize();
        juce::MemoryBlock before;
        // Contents are taken just from a regular file below 65536 bytes. The folder and the link
        // are compared by kind and size, and before stays empty for them.
        if (! linked && file.existsAsFile() && size < 65536)
        {
            ASSERT_TRUE (file.loadFileAsData (before));
        }

        CapturedLog log;
        {
            // Declared outside the if so that a limit, where there is one, lasts for the whole
            // run, saving included.
            std::optional<FileSizeLimit> full;
            if (c.writeLimit)
                full.emplace (*c.writeLimit);

            run ([] (ZelmarStandaloneSettings& settings)
            {
                EXPECT_FALSE (settings.isSavedToFile());
                EXPECT_EQ (settings.get().getAllProperties().size(), 0);
            });
        }

        EXPECT_EQ (log.lines.size(), 1);
        EXPECT_TRUE (log.lines[0].contains (path)) << log.lines[0];
        EXPECT_TRUE (log.lines[0].contains ("default settings")) << log.lines[0];

        // The settings path must be the sole entry, so neither a copy nor a temporary file was
        // left.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (file.isSymbolicLink(), linked);
        EXPECT_EQ (file.getSize(), size);
        if (before.getSize() > 0)
        {
            juce::MemoryBlock after;
            ASSERT_TRUE (file.loadFileAsData (after));
            EXPECT_EQ (after, before);
        }
    }
}

TEST_F (StandaloneSettings, AScreenedFileIsReadAndSaved)
{
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                       "  <VALUE name=\"lastStateFile\" val=\"&lt;none&gt;\"/>\n</PROPERTIES>\n"));
    CapturedLog log;
    run ([] (ZelmarStandaloneSettings& settings)
    {
        EXPECT_TRUE (settings.isSavedToFile());
        EXPECT_EQ (settings.get().getValue ("lastStateFile"), "<none>");
    });
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");

    // A second run has to load from disk: the screen accepts what JUCE saved, the old value
    // survived, and the one set by the first run is there.
    run ([] (ZelmarStandaloneSettings& settings)
    {
        EXPECT_EQ (settings.getScreenResult().outcome, ZelmarPropertiesFileScreen::Outcome::unchanged);
        EXPECT_EQ (settings.get().getValue ("lastStateFile"), "<none>");
        EXPECT_EQ (settings.get().getValue ("filterState"), "VkMyIRAAAAA");
    });
}

TEST_F (StandaloneSettings, ARefusedFileIsLoggedWithItsCopy)
{
    const auto hostile = HostileXml::files().front().bytes;
    ASSERT_TRUE (file.replaceWithData (hostile.getData(), hostile.getSize()));

    CapturedLog log;
    run ([] (ZelmarStandaloneSettings& settings)
    {
        // Unlike a file left in place, a refused one has been replaced by an empty document, so
        // this run starts with no values but may save.
        EXPECT_TRUE (settings.isSavedToFile());
        EXPECT_EQ (settings.get().getAllProperties().size(), 0);
    });

    const auto copy = ZelmarPropertiesFileScreen::getSetAsideFile (file);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains (copy.getFullPathName())) << log.lines[0];
    juce::MemoryBlock kept;
    ASSERT_TRUE (copy.loadFileAsData (kept));
    // Compared after the run has saved, which shows that saving the new settings did not touch the
    // copy.
    EXPECT_EQ (kept, hostile);
}
} // namespace
