/*
 * Runs the preset manager against real files: listing, name checks, saving, loading, deleting, and
 * what two instances in one process see of each other. The helpers write state blobs to disk or
 * save through a processor, and the tests then compare the folder, the manager's list, the current
 * name with its star and the calls a RecordingBar logged. Order matters: an instance scans the
 * folder when it is built, so files written before that are listed, while later changes on disk
 * stay out of the list until something scans again. Bars are made or cleared just before the step
 * under test, to keep setup calls out of the log.
 */
#include "tests/state/StateTestSupport.h"

namespace
{
using PresetFiles = StateTest;

// The preset bar clears the mark before it saves; so do these tests.
juce::Result saveAs (StateTestProcessor& p, const juce::String& name)
{
    // savePreset refuses while this flag is set, so a test that changed a value must clear it
    // first. Clearing it does not touch the shown name: after a refused save the name still has
    // its star.
    p.manager.presetWasModified = false;
    return p.manager.savePreset (name, false);
}

// Builds a preset file's bytes without going through the manager, so a test can choose an inner
// name that differs from the file name. presetBlob ("Lead", 7) holds a PARAMETERS element named
// Lead with one PARAM, model = 7, in JUCE's binary form. The name is pasted in unescaped, so it
// must not hold quotes, '&' or '<'. withMono adds a mono-input of 0, which a load has to ignore.
juce::MemoryBlock presetBlob (const juce::String& innerName, int model, bool withMono = false)
{
    juce::String xml;
    xml << "<PARAMETERS PresetName=\"" << innerName << "\"><PARAM id=\"model\" value=\"" << model << "\"/>";
    if (withMono)
        xml << "<PARAM id=\"mono-input\" value=\"0.0\"/>";
    xml << "</PARAMETERS>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

// Reads the model straight from disk, so a wrong list or a stale value in the manager can't mask a
// bad file. A file that isn't a state blob, or has no model in it, gives -1, which no test uses as
// a model.
float modelIn (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (xml == nullptr)
        return -1.0f;
    auto* param = xml->getChildByAttribute ("id", "model");
    return param == nullptr ? -1.0f : (float) param->getDoubleAttribute ("value");
}
} // namespace

namespace
{
TEST_F (PresetFiles, ListingTakesVisiblePresetFilesSorted)
{
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("outside.xml");
    // The models tell the files apart: 2 here, 3 in the folder's files, 4 in a fresh processor.
    // Had the save at the end followed the link, this file would read 4.
    const auto outsideBlob = presetBlob ("Outside", 2);
    outside.replaceWithData (outsideBlob.getData(), outsideBlob.getSize());

    const auto blob = presetBlob ("x", 3);
    for (const auto* name : { "b.xml", "a.xml", "C.xml", "Two.dots.xml", "notes.txt", "Loud.XML", ".hidden.xml", "noextension" })
        writePresetFile (name, blob);
    // A folder with a preset's name is neither listed nor searched, so "Sub" and "inner" must both
    // be missing from the list.
    presetFolder().getChildFile ("Sub.xml").createDirectory();
    presetFolder().getChildFile ("Sub.xml").getChildFile ("inner.xml").replaceWithText ("x");
    // createSymbolicLink is called on the target and takes the link's path. This target is never
    // created, so Gone.xml dangles and is left out, while Linked.xml points to a real file and is
    // listed.
    ASSERT_TRUE (presetFolder().getChildFile ("missing-target").createSymbolicLink (presetFolder().getChildFile ("Gone.xml"), true));
    ASSERT_TRUE (outside.createSymbolicLink (presetFolder().getChildFile ("Linked.xml"), true));

    StateTestProcessor p;
    // The order ignores case: plain byte order would put "C" before "a". The extension does not,
    // so Loud.XML is missing. Only the last extension is cut off, which turns Two.dots.xml into
    // "Two.dots".
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "a", "b", "C", "Linked", "Two.dots" }));
    EXPECT_EQ (p.manager.findUserPresetFile ("Two.dots").getFileName(), "Two.dots.xml");
    EXPECT_EQ (p.manager.findUserPresetFile ("c"), juce::File()) << "lookups are exact";

    // Saving over a linked preset replaces the link, never the file it points to.
    ASSERT_TRUE (saveAs (p, "Linked").wasOk());
    EXPECT_FALSE (presetFolder().getChildFile ("Linked.xml").isSymbolicLink());
    EXPECT_EQ (modelIn (outside), 2.0f);
}

TEST_F (PresetFiles, MissingOrEmptyFolderListsNothing)
{
    presetFolder().deleteRecursively();
    {
        StateTestProcessor p;
        EXPECT_TRUE (p.manager.getUserPresetList().isEmpty());
        EXPECT_TRUE (presetFolder().isDirectory()) << "the manager makes its folder";
    }
    // The first instance left an empty folder behind, so this one covers the empty case and the
    // block above the missing one.
    StateTestProcessor p;
    EXPECT_TRUE (p.manager.getUserPresetList().isEmpty());
}

// Puts each name through checkPresetName and through a real save, which must agree. Two limits
// apply, 64 characters and the bytes of the file name: 62 guitars make 62 * 4 + 4 = 252 bytes and
// pass, 63 make 256 and fail although 63 characters would be allowed. "Default" is refused in any
// case, but only as the whole name, so "Default 2" passes.
TEST_F (PresetFiles, NameCheckTable)
{
    struct Case
    {
        juce::String name;
        bool ok;
        const char* file; // the file the save makes, or null
    };

    // Four bytes of UTF-8 each: 59 of them and ".xml" make 240 bytes of file name, 63 make 256.
    const juce::String guitar (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"));
    const auto guitars = [&] (int n) { return juce::String::repeatedString (guitar, n); };
    const auto guitarFile = [&] (int n) { return std::string ((guitars (n) + ".xml").toRawUTF8()); };
    // The table keeps bare pointers into these strings, so they need names and must outlive it.
    // Calling c_str() on the result of guitarFile directly would leave a dangling pointer.
    const auto file59 = guitarFile (59), file62 = guitarFile (62);

    const std::vector<Case> table {
        { "Lead", true, "Lead.xml" },
        { guitars (59), true, file59.c_str() },
        { guitars (62), true, file62.c_str() },
        { guitars (63), false, nullptr },
        { guitars (64), false, nullptr },
        { "nn" + guitars (62), true, nullptr },   // 64 characters, 254 bytes with ".xml"
        { "n" + guitars (63), false, nullptr },   // 64 characters, 257 bytes
        { "  Lead 2  ", true, "Lead 2.xml" },
        { juce::String::repeatedString ("n", 64), true, nullptr },
        { juce::String::repeatedString ("n", 65), false, nullptr },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9"), true, nullptr },
        { "", false, nullptr },
        { "   ", false, nullptr },
        { "a/b", false, nullptr },
        { "../escape", false, nullptr },
        { "..\\escape", false, nullptr },
        { "/tmp/abs", false, nullptr },
        { "x:y", false, nullptr },
        { "star*", false, nullptr },
        { "what?", false, nullptr },
        { "\"quoted\"", false, nullptr },
        { "<tag>", false, nullptr },
        { "a|b", false, nullptr },
        { "tab\tname", false, nullptr },
        { juce::String::charToString (1) + "ctl", false, nullptr },
        { "line\nbreak", false, nullptr },
        { ".hidden", false, nullptr },
        { "~backup", false, nullptr },
        { "Default", false, nullptr },
        { "DEFAULT", false, nullptr },
        { "default", false, nullptr },
        { "Default 2", true, "Default 2.xml" },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.name.toStdString());
        EXPECT_EQ (StateAndPresetManager::checkPresetName (c.name).wasOk(), c.ok);

        presetFolder().deleteRecursively();
        // An empty folder for each row lets the checks below count files: exactly one after a good
        // save, none after a refusal.
        presetFolder().createDirectory();
        StateTestProcessor p;
        p.setModel (7);
        const auto result = saveAs (p, c.name);
        EXPECT_EQ (result.wasOk(), c.ok) << result.getErrorMessage();

        const auto listing = folderListing();
        if (c.ok)
        {
            ASSERT_EQ (listing.size(), 1) << listing.joinIntoString (", ");
            // A null file in an accepted row only skips the comparison of the file name; the count
            // above still applies.
            if (c.file != nullptr)
            {
                EXPECT_EQ (listing[0], c.file);
            }
            // The manager keeps the trimmed name, so "  Lead 2  " is shown as "Lead 2".
            EXPECT_EQ (p.manager.getCurrentPresetName(), c.name.trim());
        }
        else
        {
            EXPECT_TRUE (listing.isEmpty()) << listing.joinIntoString (", ");
            EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
        }

        // Nothing is ever written beside the preset folder.
        const auto vendor = presetFolder().getParentDirectory();
        // The one entry in the first count is the preset folder itself, in the second the folder
        // that holds it. A save that followed "../escape" would raise the first to 2.
        EXPECT_EQ (vendor.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (vendor.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

TEST_F (PresetFiles, NameTooLongForAFileNameGetsTheLengthMessage)
{
    // 63 characters, within the character limit, but a file name of 256 bytes.
    const auto name = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"), 63);
    // 63 characters are within the character limit, so this message can only come from the byte
    // count. The 65 letters below make just 69 bytes with ".xml" and fail on characters instead.
    EXPECT_EQ (StateAndPresetManager::checkPresetName (name).getErrorMessage(), "The name is too long.");
    EXPECT_EQ (StateAndPresetManager::checkPresetName (juce::String::repeatedString ("n", 65)).getErrorMessage(),
               "The name is too long.");
}

TEST_F (PresetFiles, SaveNewThenOverwrite)
{
    StateTestProcessor p;
    RecordingBar bar (p.manager);
    // Switched on so that the check on the file further down means something: a changed mono-input
    // must still not be saved.
    p.setMono (true);
    p.setModel (7);
    bar.clear();

    ASSERT_TRUE (saveAs (p, "Lead").wasOk());
    const auto file = presetFolder().getChildFile ("Lead.xml");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (modelIn (file), 7.0f);
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Lead" }));
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Lead");
    EXPECT_FALSE (p.manager.presetWasModified);
    // The bar is told to rebuild because the list gained a name. The overwrite at the end leaves
    // the list as it was and so must send nothing.
    EXPECT_EQ (bar.calls(), (RecordingBar::Log { "rebuild" }));

    // The file is the preset form: PresetName and model only.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    auto xml = xmlOf (data);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "Lead");
    // The one child is the model's PARAM; mono-input has no entry.
    EXPECT_EQ (xml->getNumChildElements(), 1);

    // A second save under a new name lands in sorted order.
    ASSERT_TRUE (saveAs (p, "Clean").wasOk());
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Clean", "Lead" }));

    // Overwrite: the file changes, the list does not.
    p.setModel (12);
    bar.clear();
    ASSERT_TRUE (saveAs (p, "Lead").wasOk());
    EXPECT_EQ (modelIn (file), 12.0f);
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Clean", "Lead" }));
    EXPECT_TRUE (bar.calls().empty());
    EXPECT_EQ (folderListing(), (juce::StringArray { "Clean.xml", "Lead.xml" })) << "no temporary files left";
}

TEST_F (PresetFiles, SaveWhileMarkedDoesNothing)
{
    StateTestProcessor p;
    p.setModel (7);
    // Calls savePreset directly, since saveAs would clear the mark that has to cause the refusal.
    EXPECT_TRUE (p.manager.savePreset ("Lead", false).failed());
    EXPECT_TRUE (folderListing().isEmpty());
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
}
} // namespace

namespace
{
// Breaks the folder in two ways after a first good save, then checks that the failed save left the
// name, the list and any older preset alone. The first save writes model 4 and the model is then
// set to 9, so an Old.xml written again by mistake would show up as 9.
TEST_F (PresetFiles, FailingSaveChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> breakFolder;
    };

    const std::vector<Case> table {
        { "folder path is a regular file",
          [] {
              presetFolder().deleteRecursively();
              presetFolder().replaceWithText ("not a folder");
          } },
        { "a folder stands where the file goes",
          [] { presetFolder().getChildFile ("Lead.xml").createDirectory(); } },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();

        StateTestProcessor p;
        ASSERT_TRUE (saveAs (p, "Old").wasOk());
        RecordingBar bar (p.manager);
        p.setModel (9);
        // The folder is broken only now because building the processor and saving "Old" need a
        // working one.
        c.breakFolder();
        bar.clear();

        const auto result = saveAs (p, "Lead");
        EXPECT_TRUE (result.failed());
        p.manager.presetWasModified = true; // what the bar puts back on a failure

        EXPECT_EQ (p.manager.getCurrentPresetName(), "Old*");
        // In the first case Old.xml is already gone from the disk. The list still names it, as a
        // failed save doesn't drop entries.
        EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Old" }));
        EXPECT_TRUE (bar.calls().empty());
        if (presetFolder().isDirectory())
        {
            // The listing counts folders too, so Lead.xml here is the blocking folder. A partly
            // written file left behind would be a third entry.
            EXPECT_EQ (folderListing(), (juce::StringArray { "Lead.xml", "Old.xml" }));
            EXPECT_TRUE (presetFolder().getChildFile ("Lead.xml").isDirectory());
            EXPECT_EQ (modelIn (presetFolder().getChildFile ("Old.xml")), 4.0f) << "the old preset is intact";
        }
        else
        {
            EXPECT_EQ (presetFolder().loadFileAsString(), "not a folder");
        }
    }
}

TEST_F (PresetFiles, LoadingAPresetNeverWritesAndUsesTheFileName)
{
    // The blob carries mono-input 0 while the processor is set to mono below, so a load that
    // applied it would be noticed. Its inner name "Other" must lose to the file name.
    writePresetFile ("Crunch.xml", presetBlob ("Other", 9, true));
    writePresetFile ("Sneaky.xml", presetBlob ("../../escape", 3));
    writePresetFile ("Slash.xml", presetBlob ("a/b", 2));

    StateTestProcessor p;
    RecordingBar bar (p.manager);
    p.setMono (true);
    p.setModel (6);
    bar.clear();

    ASSERT_TRUE (p.manager.loadPreset ("Crunch"));
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Crunch");
    EXPECT_FALSE (p.manager.presetWasModified);
    EXPECT_EQ (p.model(), 9.0f);
    EXPECT_TRUE (p.mono()) << "a preset never changes mono-input";
    // A successful load reports the preset first and "finished" last.
    EXPECT_EQ (bar.calls(), (RecordingBar::Log { "loaded Crunch delete on", "finished" }));

    ASSERT_TRUE (p.manager.loadPreset ("Sneaky"));
    ASSERT_TRUE (p.manager.loadPreset ("Slash"));
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Slash");
    EXPECT_EQ (p.model(), 2.0f);
    EXPECT_EQ (folderListing(), (juce::StringArray { "Crunch.xml", "Slash.xml", "Sneaky.xml" }));
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Crunch", "Slash", "Sneaky" }));
    EXPECT_FALSE (presetFolder().getParentDirectory().getParentDirectory().getParentDirectory()
                      .getChildFile ("escape.xml").exists());

    // The first change after a load marks the loaded preset.
    p.setModel (1);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Slash*");
}

// Each file fails at a different step: no binary header, no bytes at all, bare XML without the
// header, a good header around the wrong root, half a blob, and finally a name with no file. All
// but the last are on disk before the processor scans, so they are listed and the load really
// opens them.
TEST_F (PresetFiles, UnreadablePresetsChangeNothing)
{
    writePresetFile ("Good.xml", presetBlob ("Good", 2));
    const char garbage[] = "\x01\x02\x03 not a state";
    // The size leaves out the literal's closing zero, which is not part of the file.
    writePresetFile ("Garbage.xml", juce::MemoryBlock (garbage, sizeof (garbage) - 1));
    writePresetFile ("Empty.xml", {});
    juce::MemoryBlock plain;
    plain.append ("<PARAMETERS PresetName=\"Plain\"/>", 32);
    writePresetFile ("Plain.xml", plain);
    {
        juce::MemoryBlock wrongRoot;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("STATE"), wrongRoot);
        writePresetFile ("WrongRoot.xml", wrongRoot);
    }
    auto truncated = presetBlob ("Cut", 8);
    // The header still states the full length, but half of the bytes behind it are gone.
    truncated.setSize (truncated.getSize() / 2);
    writePresetFile ("Truncated.xml", truncated);

    StateTestProcessor p;
    ASSERT_TRUE (p.manager.loadPreset ("Good"));
    // Moves the state away from the loaded preset: a failed load must keep "Good*" and 6, and
    // neither fall back to the preset's 2 nor drop the star.
    p.setModel (6);
    RecordingBar bar (p.manager);

    for (const auto* name : { "Garbage", "Empty", "Plain", "WrongRoot", "Truncated", "NotListed" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (p.manager.loadPreset (name));
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Good*");
        EXPECT_TRUE (p.manager.presetWasModified);
        EXPECT_EQ (p.model(), 6.0f);
        EXPECT_TRUE (bar.calls().empty()) << "no loaded look on a failure";
    }
}

TEST_F (PresetFiles, VanishedPresetFileLoadsNothing)
{
    StateTestProcessor p;
    p.setModel (7);
    ASSERT_TRUE (saveAs (p, "Lead").wasOk());
    p.setModel (3);
    // Removed behind the manager's back, so "Lead" is still listed and the load gets as far as
    // opening the file.
    presetFolder().getChildFile ("Lead.xml").deleteFile();

    EXPECT_FALSE (p.manager.loadPreset ("Lead"));
    EXPECT_EQ (p.model(), 3.0f);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Lead*");
}

// Only the current user preset can be deleted, and only while its name has no star. A file that is
// already gone counts as deleted, since the list still has to lose the name. "Default" is refused
// even when a user preset file has that name.
TEST_F (PresetFiles, DeleteTable)
{
    struct Case
    {
        const char* what;
        std::function<void (StateTestProcessor&)> prepare;
        bool deletes;
    };

    const std::vector<Case> table {
        { "current user preset", [] (StateTestProcessor& p) { p.manager.loadPreset ("Lead"); }, true },
        { "vanished file",
          [] (StateTestProcessor& p) {
              // The load has to come first: once the file is gone it would fail, and "Lead" would
              // not be the current preset.
              p.manager.loadPreset ("Lead");
              presetFolder().getChildFile ("Lead.xml").deleteFile();
          },
          true },
        { "marked name", [] (StateTestProcessor& p) { p.manager.loadPreset ("Lead"); p.setModel (2); }, false },
        { "Default", [] (StateTestProcessor&) {}, false },
        { "Default with a user preset named Default",
          [] (StateTestProcessor& p) {
              writePresetFile ("Default.xml", presetBlob ("Default", 1));
              // The file was written after the processor's own scan, so it needs this one to be
              // listed.
              p.manager.rescanPresets();
          },
          false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();
        writePresetFile ("Lead.xml", presetBlob ("Lead", 7));
        writePresetFile ("Clean.xml", presetBlob ("Clean", 1));

        StateTestProcessor p;
        c.prepare (p);
        // Made after prepare, so the loads and scans done there stay out of the log.
        RecordingBar bar (p.manager);
        const auto nameBefore = p.manager.getCurrentPresetName();
        const auto listBefore = p.manager.getUserPresetList();
        const auto modelBefore = p.model();

        const auto result = p.manager.deletePreset();
        EXPECT_EQ (result.wasOk(), c.deletes);
        EXPECT_EQ (p.model(), modelBefore) << "deleting never changes values";

        if (c.deletes)
        {
            EXPECT_FALSE (presetFolder().getChildFile ("Lead.xml").exists());
            EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Clean" }));
            // The name falls back to "Default" without a star, although the model is still the 7
            // of the deleted preset.
            EXPECT_EQ (p.manager.getCurrentPresetName(), "Default");
            EXPECT_EQ (bar.calls(), (RecordingBar::Log { "rebuild", "clear selection" }));
        }
        else
        {
            EXPECT_EQ (p.manager.getCurrentPresetName(), nameBefore);
            EXPECT_EQ (p.manager.getUserPresetList(), listBefore);
            EXPECT_TRUE (presetFolder().getChildFile ("Lead.xml").existsAsFile());
            EXPECT_TRUE (bar.calls().empty());
        }
    }
}

TEST_F (PresetFiles, TwoInstancesShareOneList)
{
    StateTestProcessor a;
    RecordingBar barA (a.manager);

    // A file added by hand shows when a new instance scans, and in the old one too.
    writePresetFile ("Hand.xml", presetBlob ("Hand", 5));
    // Building b scans the folder, and that alone must update a's list and rebuild a's bar.
    StateTestProcessor b;
    RecordingBar barB (b.manager);
    EXPECT_EQ (b.manager.getUserPresetList(), (juce::StringArray { "Hand" }));
    EXPECT_EQ (a.manager.getUserPresetList(), (juce::StringArray { "Hand" }));
    EXPECT_EQ (barA.calls(), (RecordingBar::Log { "rebuild" }));

    // A save in one instance refreshes the other.
    barA.clear();
    ASSERT_TRUE (saveAs (a, "Lead").wasOk());
    EXPECT_EQ (b.manager.getUserPresetList(), (juce::StringArray { "Hand", "Lead" }));
    EXPECT_EQ (barB.calls(), (RecordingBar::Log { "rebuild" }));

    // A delete in the other refreshes the first; the first's name is left alone.
    ASSERT_TRUE (b.manager.loadPreset ("Lead"));
    barA.clear();
    ASSERT_TRUE (b.manager.deletePreset().wasOk());
    EXPECT_EQ (a.manager.getUserPresetList(), (juce::StringArray { "Hand" }));
    EXPECT_EQ (barA.calls(), (RecordingBar::Log { "rebuild" }));
    EXPECT_EQ (a.manager.getCurrentPresetName(), "Lead");
    EXPECT_EQ (b.manager.getCurrentPresetName(), "Default");

    // A load changes only the instance that loads.
    writePresetFile ("Hand.xml", presetBlob ("Hand", 11));
    // Nothing has scanned since the file was rewritten, so getting 11 and not the earlier 5 shows
    // that a load reads the file afresh.
    ASSERT_TRUE (a.manager.loadPreset ("Hand"));
    EXPECT_EQ (a.model(), 11.0f);
    EXPECT_NE (b.model(), 11.0f);
}

// Managers register when built and must leave when destroyed. The counts are compared with the one
// at the start, so the test doesn't rely on the registry being empty.
TEST_F (PresetFiles, ManagersLeaveTheRegistry)
{
    const auto before = StateAndPresetManager::getNumRegisteredManagers();
    {
        StateTestProcessor a, b;
        EXPECT_EQ (StateAndPresetManager::getNumRegisteredManagers(), before + 2);
    }
    EXPECT_EQ (StateAndPresetManager::getNumRegisteredManagers(), before);
}
} // namespace
