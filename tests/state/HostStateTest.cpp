/*
 * Drives a processor's state save and restore from end to end and checks bytes, parameters, preset
 * name, window size and the calls sent to the preset bar. Most tests make a fresh processor,
 * change it, feed it a blob and compare snapshots from stateOf. Blobs come from fixture files,
 * from XML literals or are assembled by hand when the header itself must be wrong. A RecordingBar
 * logs what reaches the bar, so where it is created decides which calls it sees. Tests that
 * restore on another thread join it first and then pump messages, because posted calls arrive only
 * when the message loop runs.
 */
#include "tests/state/StateTestSupport.h"

#include "processor/state/ExternalIRProcessorManager.h"
#include "processor/state/HostInfo.h"

#include <thread>

namespace
{
// Builds the path from the source folder fixed at build time, so the result does not depend on the
// directory the tests are started from.
juce::File fixture (const char* name)
{
    return juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/state").getChildFile (name);
}

using HostState = StateTest;

// Pins the saved form byte for byte. A change to an attribute, its order or the spacing of a fresh
// state fails here, and so would alter what existing sessions are compared with.
TEST_F (HostState, FreshInstanceWritesTheGoldenBlob)
{
    StateTestProcessor p;
    const auto blob = stateOf (p);

    juce::MemoryBlock expected;
    // With no fixture to load, the actual blob is written to the build folder and the assertion
    // below still fails, so a missing fixture can't pass unnoticed.
    if (! fixture ("fresh-host-state.bin").loadFileAsData (expected))
        juce::File (VORKA6_BINARY_DIR).getChildFile ("fresh-host-state.bin").replaceWithData (blob.getData(), blob.getSize());
    ASSERT_GT (expected.getSize(), 0u) << "fixture missing; the actual blob is in the build folder";
    EXPECT_EQ (blob, expected) << "got: " << blob.toString().toStdString();

    // The header: magic, text length (size - 9), then the text and one zero byte.
    ASSERT_GT (blob.getSize(), 9u);
    // The magic is stored low byte first, 56 43 32 21. The length that follows leaves out 9 bytes:
    // 4 of magic, 4 of length and the closing zero. A 209-byte blob would therefore declare 200.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4), blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);
}

// The processor is first moved away from the golden values, to model 9, mono on and width 1500.
// Otherwise a restore that did nothing would pass. Saving again must then give the same bytes.
TEST_F (HostState, GoldenBlobRestoresIntoASecondInstance)
{
    juce::MemoryBlock golden;
    ASSERT_TRUE (fixture ("fresh-host-state.bin").loadFileAsData (golden));

    StateTestProcessor first;
    first.setModel (9);
    first.setMono (true);
    first.manager.lastUIWidth = 1500;

    first.setStateInformation (golden.getData(), (int) golden.getSize());
    EXPECT_EQ (first.model(), 4.0f);
    EXPECT_FALSE (first.mono());
    EXPECT_EQ (first.manager.getCurrentPresetName(), "Default");
    EXPECT_FALSE (first.manager.presetWasModified);
    EXPECT_EQ (first.manager.lastUIWidth, 1000);
    EXPECT_EQ (first.manager.lastUIHeight, 1000);
    EXPECT_EQ (stateOf (first), golden);
}

// Covers the values a fresh state can't show. The star on the name comes back through the modified
// flag, which setModel raised before the save, and the two sizes differ so that a swap of width
// and height would show.
TEST_F (HostState, SavedValuesRestoreIntoASecondInstance)
{
    StateTestProcessor first;
    first.setModel (11);
    first.setMono (true);
    first.manager.lastUIWidth = 1333;
    first.manager.lastUIHeight = 887;
    const auto blob = stateOf (first);

    StateTestProcessor second;
    second.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (second.model(), 11.0f);
    EXPECT_TRUE (second.mono()) << "a host state carries mono-input";
    EXPECT_EQ (second.manager.getCurrentPresetName(), "Default*");
    EXPECT_TRUE (second.manager.presetWasModified);
    EXPECT_EQ (second.manager.lastUIWidth, 1333);
    EXPECT_EQ (second.manager.lastUIHeight, 887);
}

TEST_F (HostState, NewManagerHasTheProductDefaults)
{
    StateTestProcessor p;
    EXPECT_TRUE (p.manager.stockPresetNames.isEmpty());
    EXPECT_EQ (p.manager.defaultUIWidth, 1000);
    EXPECT_EQ (p.manager.lastUIWidth, 1000);
    EXPECT_EQ (p.manager.defaultUIHeight, 1000);
    EXPECT_EQ (p.manager.lastUIHeight, 1000);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default");
}

struct CorruptBlob
{
    // Names the row in failure output through SCOPED_TRACE.
    const char* what;
    // Builds the blob when the row runs. Lambdas that capture by reference use goodText, so they
    // must be called while the test's locals are alive.
    std::function<juce::MemoryBlock()> make;
};

// Writes the same layout as a real state, but takes the declared length as given instead of
// measuring the text. That lets a row pair sound XML with a length of 0 or -1.
juce::MemoryBlock headerWith (juce::uint32 magic, juce::int32 length, const char* text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (length);
    out.write (text, strlen (text));
    out.writeByte (0);
    return out.getMemoryBlock();
}

TEST_F (HostState, CorruptBlobsChangeNothingAndReEnableTheArrows)
{
    // This text would set a name, a width and a model if it were applied, so a row that gets past
    // the checks shows up in the comparisons below.
    const char* goodText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS PresetName=\"Evil\" lastUIWidth=\"2000\">"
                           "<PARAM id=\"model\" value=\"12.0\"/></PARAMETERS>";
    // Each row breaks one stage. The 8-byte blob is a bare header that declares 16 bytes of text
    // and has none. The truncated one keeps 60 characters: 39 go to the XML declaration and its
    // space, and the other 21 end inside the attribute name PresetName. Cutting it to 68 bytes
    // also drops the closing zero.
    const std::vector<CorruptBlob> table {
        { "empty", [] { return juce::MemoryBlock(); } },
        { "8 bytes", [] { return juce::MemoryBlock ("\x56\x43\x32\x21\x10\x00\x00\x00", 8); } },
        { "wrong magic", [&] { return headerWith (0x21324357u, (int) strlen (goodText), goodText); } },
        { "length 0", [&] { return headerWith (0x21324356u, 0, goodText); } },
        { "length -1", [&] { return headerWith (0x21324356u, -1, goodText); } },
        { "truncated xml", [&] { auto b = headerWith (0x21324356u, 60, goodText); b.setSize (8 + 60); return b; } },
        { "wrong root", [] { return headerWith (0x21324356u, 70, "<STATE PresetName=\"Evil\"><PARAM id=\"model\" value=\"12.0\"/></STATE>"); } },
        { "not xml", [] { return headerWith (0x21324356u, 12, "hello world!"); } },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        StateTestProcessor p;
        p.setModel (6); // marks Default*
        p.manager.lastUIWidth = 1200;
        // Created after the edits, so the log doesn't hold their "modified" call and the
        // comparison below sees just what the refused restore sends.
        RecordingBar bar (p.manager);
        const auto before = stateOf (p);

        const auto blob = c.make();
        EXPECT_FALSE (p.manager.setStateInformation (blob.getData(), (int) blob.getSize(), true));

        EXPECT_EQ (stateOf (p), before);
        EXPECT_EQ (p.model(), 6.0f);
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
        EXPECT_EQ (p.manager.lastUIWidth, 1200);
        // Both flags must be down again on the refusing path as well, and "finished" must still be
        // sent, or the bar would wait for a restore that has already ended.
        EXPECT_FALSE (p.manager.restoringHostState);
        EXPECT_FALSE (p.manager.loadingPreset);
        EXPECT_EQ (bar.calls(), (RecordingBar::Log { "finished" }));
    }

    // A null pointer with a size is refused too.
    StateTestProcessor p;
    // A size of 100 is enough for a header and some text, so a check on the size alone would let
    // this through to a null read.
    EXPECT_FALSE (p.manager.setStateInformation (nullptr, 100, true));
}

// Unlike the corrupt blobs, these are accepted: setStateInformation returns true and each bad
// attribute is dealt with on its own.
TEST_F (HostState, MissingAndOddAttributesTakeSafeValues)
{
    struct Case
    {
        const char* xml;
        const char* name;
        int width, height;
        float model;
    };

    // Each row starts from a fresh processor, whose model is 4.0 and whose sizes are 1000, so
    // those numbers mean that nothing usable was found. A number out of range goes to the nearest
    // limit instead: width 100000 becomes 4000, height -5 becomes 665, height 3000 becomes 2660
    // and model 99 becomes 15. Text such as "abc" is no number, so it gives the default 1000 and
    // not the lower limit.
    const std::vector<Case> table {
        // No presetWasModified: restores as modified.
        { R"(<PARAMETERS PresetName="Lead"><PARAM id="model" value="7.0"/></PARAMETERS>)", "Lead*", 1000, 1000, 7.0f },
        { R"(<PARAMETERS PresetName="" presetWasModified="0"/>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"/>)", "Default", 1000, 1000, 4.0f },
        // Sizes are held to the editor's limits.
        { R"(<PARAMETERS presetWasModified="0" lastUIWidth="100000" lastUIHeight="-5"/>)", "Default", 4000, 665, 4.0f },
        { R"(<PARAMETERS presetWasModified="0" lastUIWidth="abc" lastUIHeight="3000"/>)", "Default", 1000, 2660, 4.0f },
        // Values that are not finite numbers are skipped; out-of-range ones are held to the range.
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" value="nan"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" value="inf"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" value="1e999"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" value="seven"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" value="99"/></PARAMETERS>)", "Default", 1000, 1000, 15.0f },
        // Unknown ids are ignored.
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="gain" value="3"/><PARAM id="model" value="2"/></PARAMETERS>)", "Default", 1000, 1000, 2.0f },
        // "base64:" attributes are not decoded, whatever byte count they claim.
        { R"(<PARAMETERS presetWasModified="0" base64:a="-1."><PARAM id="model" value="7" base64:b="2000000000.AB"/></PARAMETERS>)", "Default", 1000, 1000, 7.0f },
        { R"(<PARAMETERS presetWasModified="0"><PARAM id="model" base64:value="4.AAAAAA"/></PARAMETERS>)", "Default", 1000, 1000, 4.0f },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.xml);
        StateTestProcessor p;
        const auto blob = blobOf (c.xml);
        EXPECT_TRUE (p.manager.setStateInformation (blob.getData(), (int) blob.getSize(), true));
        EXPECT_EQ (p.manager.getCurrentPresetName(), c.name);
        EXPECT_EQ (p.manager.lastUIWidth, c.width);
        EXPECT_EQ (p.manager.lastUIHeight, c.height);
        EXPECT_EQ (p.model(), c.model);
    }
}

// The name in a state comes from outside and may later become a file name, so it must pass the
// rules for saving or give way to Default. The modified flag and the other values are kept either
// way.
TEST_F (HostState, PresetNameThatASaveWouldRefuseRestoresAsDefault)
{
    // A failed load leaves the block empty, which the size assertion in the loop catches. These
    // fixtures share the loop's expectations, so they must carry model 9, mono on and sizes 1200
    // by 800.
    const auto hostile = [] (const char* name)
    {
        juce::MemoryBlock block;
        juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/state").getChildFile (name).loadFileAsData (block);
        return block;
    };
    // Sets the name on a parsed element instead of pasting it into the text, so the XML writer
    // does any escaping a name needs.
    const auto withName = [] (const juce::String& name, bool modified)
    {
        auto xml = juce::parseXML (R"(<PARAMETERS lastUIWidth="1200" lastUIHeight="800" first-load-pro-tools="0">)"
                                   R"(<PARAM id="model" value="9.0"/><PARAM id="mono-input" value="1.0"/></PARAMETERS>)");
        xml->setAttribute ("PresetName", name);
        xml->setAttribute ("presetWasModified", modified ? 1 : 0);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    };

    // One character that takes four bytes in UTF-8. 64 of them plus ".xml" make 64 * 4 + 4 = 260
    // bytes, and 59 make 240, which puts the two rows on either side of the 255 bytes that common
    // Linux file systems allow for a name.
    const juce::String guitar (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"));
    const juce::String hugeName = juce::String::repeatedString ("n", 100 * 1024);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        juce::String restored;
    };
    const std::vector<Case> table {
        { "64 four-byte characters, 260 bytes of file name", hostile ("presetname-64-guitars.bin"), "Default" },
        { "59 four-byte characters, 240 bytes of file name", hostile ("presetname-59-guitars.bin"),
          juce::String::repeatedString (guitar, 59) },
        { "a name of 100 KB", withName (hugeName, false), "Default" },
        { "a name of 100 KB, modified", withName (hugeName, true), "Default*" },
        { "a path", withName ("../../escape", false), "Default" },
        { "a character file names cannot hold", withName ("What?", false), "Default" },
        { "a name a save takes", withName ("Lead", true), "Lead*" },
        { "a preset file made by hand", withName ("Hand: made", false), "Hand: made" },
    };

    // Must come before the loop: the last row expects its name, colon included, to be kept while a
    // preset file of that name exists.
    writePresetFile ("Hand: made.xml", blobOf (R"(<PARAMETERS PresetName="Hand: made"/>)"));
    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        // Stops on a fixture that could not be read, which would otherwise look like a refused
        // state.
        ASSERT_GT (c.blob.getSize(), 100u);
        StateTestProcessor p;
        ASSERT_TRUE (p.manager.setStateInformation (c.blob.getData(), (int) c.blob.getSize(), true));

        EXPECT_EQ (p.manager.getCurrentPresetName(), c.restored);
        EXPECT_EQ (p.model(), 9.0f) << "the rest of the state restores";
        EXPECT_TRUE (p.mono());
        EXPECT_EQ (p.manager.lastUIWidth, 1200);
        EXPECT_EQ (p.manager.lastUIHeight, 800);

        // What is restored is written back, and no more.
        const auto saved = stateOf (p);
        // A name of 102400 characters that survived anywhere in the state would push the saved
        // size far past this bound.
        EXPECT_LT (saved.getSize(), 1024u);
        // The saved attribute holds the bare name and the flag is separate, so the star is put
        // back before comparing with the displayed form.
        EXPECT_EQ (xmlOf (saved)->getStringAttribute ("PresetName") + (p.manager.presetWasModified ? "*" : ""), c.restored);

        // A restored name is one that a save can write.
        if (! p.manager.isStockPresetSelected (c.restored))
        {
            p.manager.presetWasModified = false;
            // Drops the modified mark: "Lead*" gives "Lead", and a name without a star is returned
            // whole.
            const auto name = c.restored.upToLastOccurrenceOf ("*", false, false);
            // Names that the save rules refuse are left out here, since a restore may also keep
            // the name of a file already on disk.
            if (StateAndPresetManager::checkPresetName (name).wasOk())
            {
                const auto result = p.manager.savePreset (name, false);
                EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
                EXPECT_TRUE (presetFolder().getChildFile (name + ".xml").existsAsFile());
            }
        }
    }
}

// Follows one manager through edits, a restore and suppression. The order matters, because each
// step starts from the name and flag that the step before left.
TEST_F (HostState, ModifiedMarkSequence)
{
    StateTestProcessor p;
    RecordingBar bar (p.manager);

    p.setMono (true);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default") << "mono-input never marks";
    EXPECT_TRUE (bar.calls().empty());

    p.setModel (5);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
    EXPECT_TRUE (p.manager.presetWasModified);

    p.setModel (6);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*") << "one mark only";
    // Two edits give one "modified" and one "undo on". The second edit finds the preset already
    // marked and sends nothing more.
    EXPECT_EQ (bar.calls(), (RecordingBar::Log { "modified", "undo on" }));

    // The state carries the name without its mark, and the flag.
    auto xml = xmlOf (stateOf (p));
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("presetWasModified"), "1");

    // Values applied by a restore never mark, whatever suppressChangeTracking holds.
    p.manager.suppressChangeTracking = false;
    const auto blob = blobOf (R"(<PARAMETERS PresetName="Clean" presetWasModified="0"><PARAM id="model" value="1"/></PARAMETERS>)");
    p.manager.setStateInformation (blob.getData(), (int) blob.getSize(), true);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Clean");
    EXPECT_FALSE (p.manager.presetWasModified);

    // While suppressed, nothing marks.
    p.manager.suppressChangeTracking = true;
    p.setModel (3);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Clean");
    p.manager.suppressChangeTracking = false;
}

// The answer depends on the argument, with one trailing star ignored and case respected. "Default"
// counts as stock even though the list of stock names starts empty.
TEST_F (HostState, IsStockPresetSelectedLooksAtItsArgument)
{
    StateTestProcessor p;

    EXPECT_TRUE (p.manager.isStockPresetSelected ("Default"));
    EXPECT_TRUE (p.manager.isStockPresetSelected ("Default*"));
    EXPECT_FALSE (p.manager.isStockPresetSelected ("Lead")) << "the current name is Default, the argument is not";
    EXPECT_FALSE (p.manager.isStockPresetSelected ("default"));

    p.manager.stockPresetNames.add ("Crunch");
    EXPECT_TRUE (p.manager.isStockPresetSelected ("Crunch"));
    EXPECT_TRUE (p.manager.isStockPresetSelected ("Crunch*"));
}

TEST_F (HostState, FLStudioShowsTheRestoredNameWithoutReloading)
{
    const auto blob = blobOf (R"(<PARAMETERS PresetName="Lead" presetWasModified="0"><PARAM id="model" value="7"/></PARAMETERS>)");

    for (const auto host : { juce::PluginHostType::FruityLoops, juce::PluginHostType::Reaper })
    {
        // The pretended host is shared by the whole process, so it is set before the processor is
        // made and cleared after the loop. EXPECT is used in between because an ASSERT would
        // return early and leave the last host in force for later tests.
        HostInfo::pretendHostType (host);
        StateTestProcessor p;
        RecordingBar bar (p.manager);
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        if (host == juce::PluginHostType::FruityLoops)
            EXPECT_EQ (bar.calls(), (RecordingBar::Log { "show Lead", "finished" }));
        else
            EXPECT_EQ (bar.calls(), (RecordingBar::Log { "finished" }));
    }
    HostInfo::clearPretendedHostType();
}

// The values and the name must be in place as soon as the host's call returns, while the bar hears
// of it later. The log is certain to be empty after the join because this thread hasn't pumped
// messages yet.
TEST_F (HostState, RestoreOnAHostThreadPostsBarCallsToTheMessageThread)
{
    StateTestProcessor p;
    RecordingBar bar (p.manager);
    const auto blob = blobOf (R"(<PARAMETERS PresetName="Lead" presetWasModified="0"><PARAM id="model" value="7"/></PARAMETERS>)");

    std::thread host ([&] { p.setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();

    EXPECT_EQ (p.model(), 7.0f);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Lead");
    EXPECT_TRUE (bar.calls().empty()) << "nothing reaches the bar off the message thread";

    pumpMessages();
    EXPECT_EQ (bar.calls(), (RecordingBar::Log { "finished" }));
    EXPECT_TRUE (bar.allOnMessageThread);
}

TEST_F (HostState, PostsAfterTheBarOrManagerWentDoNothing)
{
    const auto blob = blobOf (R"(<PARAMETERS PresetName="Lead" presetWasModified="0"/>)");
    // Shared with the bar so that the log can still be read after the bar is destroyed.
    auto log = std::make_shared<RecordingBar::Log>();

    {
        StateTestProcessor p;
        auto bar = std::make_unique<RecordingBar> (p.manager, log);
        std::thread host ([&] { p.setStateInformation (blob.getData(), (int) blob.getSize()); });
        host.join();
        // Destroyed between the post and its delivery, which is the moment under test: the queued
        // call must find the bar gone and do nothing.
        bar.reset();
        pumpMessages();
    }
    EXPECT_TRUE (log->empty());

    {
        auto p = std::make_unique<StateTestProcessor>();
        RecordingBar::Log unused;
        std::thread host ([&] {
            p->setStateInformation (blob.getData(), (int) blob.getSize());
            p->setModel (9); // automation: consumed by the manager's timer
        });
        host.join();
        // The same moment for the manager, which now goes with its processor while calls and a
        // timer mark are still outstanding. Passing means getting through the pump without a
        // crash.
        p.reset();
        pumpMessages(); // the posted calls find no manager
    }
    SUCCEED();
}

// An edit off the message thread may not touch the name or the bar there. It leaves a note that
// the manager's timer picks up, so two quick edits end in one "modified". Running with and without
// a bar shows that the mark itself doesn't need one.
TEST_F (HostState, AutomationOffTheMessageThreadMarksThroughTheTimer)
{
    for (const bool withBar : { false, true })
    {
        SCOPED_TRACE (withBar ? "with bar" : "without bar");
        StateTestProcessor p;
        std::unique_ptr<RecordingBar> bar;
        if (withBar)
            bar = std::make_unique<RecordingBar> (p.manager);

        std::thread audio ([&] { p.setModel (8); p.setModel (9); });
        audio.join();
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Default") << "not marked on the audio thread";

        pumpMessages (150);
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
        if (bar != nullptr)
        {
            EXPECT_EQ (bar->calls(), (RecordingBar::Log { "modified" }));
            EXPECT_TRUE (bar->allOnMessageThread);
        }
    }
}

// One thread restores two states in turn while this one keeps reading. Its worth lies in the
// overlap, and it tells most under a thread sanitizer.
TEST_F (HostState, NameAndSizesAreSafeToReadDuringARestore)
{
    StateTestProcessor p;
    const auto a = blobOf (R"(<PARAMETERS PresetName="Alpha" presetWasModified="0" lastUIWidth="1200" lastUIHeight="800"/>)");
    const auto b = blobOf (R"(<PARAMETERS PresetName="Beta" presetWasModified="1" lastUIWidth="2400" lastUIHeight="1600"/>)");

    std::atomic<bool> stop { false };
    std::thread host ([&] {
        for (int i = 0; i < 2000; ++i)
        {
            const auto& blob = (i % 2) == 0 ? a : b;
            p.setStateInformation (blob.getData(), (int) blob.getSize());
        }
        stop = true;
    });

    // "Beta" without its star is allowed, as a reader may come between the name and the mark.
    // "Alpha*" is absent on purpose: the new name must never be seen with the flag of the state
    // before it.
    const juce::StringArray seen { "Default", "Alpha", "Beta*", "Beta" };
    while (! stop)
    {
        const auto name = p.manager.getCurrentPresetName();
        EXPECT_TRUE (seen.contains (name)) << name;
        const int w = p.manager.lastUIWidth;
        EXPECT_TRUE (w == 1000 || w == 1200 || w == 2400) << w;
    }
    host.join();
    // Delivers the calls that the restores posted while the processor is still alive.
    pumpMessages (1);
}

TEST_F (HostState, PresetFormLeavesOutHostOnlyAttributesAndMonoInput)
{
    StateTestProcessor p;
    // Turned on first, so that its absence from the preset form can't be put down to a default
    // value.
    p.setMono (true);
    auto xml = xmlOf (stateOf (p, false));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "Default");
    EXPECT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "model");
}

// A failed lookup must change nothing and print the name it searched for. Spaces become
// underscores, a leading digit gets an underscore in front, and punctuation other than the dot is
// dropped. In the third name the spaces on both sides of the removed "&" leave two underscores
// together.
TEST_F (HostState, StockLookupFindsNothingAndSaysSo)
{
    struct Case
    {
        const char* name;
        const char* printed;
    };
    const std::vector<Case> table {
        { "Clean Drive", "Error, can't get file - Clean_Drive\n" },
        { "1 Up", "Error, can't get file - _1_Up\n" },
        { "Rock & \"Roll\", it's-on", "Error, can't get file - Rock__Roll_itson\n" },
        { "KESTRAM DRIVE.json", "Error, can't get file - KESTRAM_DRIVE.json\n" },
    };

    for (const auto& c : table)
    {
        StateTestProcessor p;
        const auto before = stateOf (p);
        testing::internal::CaptureStdout();
        EXPECT_FALSE (p.manager.loadStockPresetFromBinary (c.name));
        EXPECT_EQ (testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ (stateOf (p), before);
    }
}

// The largest state the product writes holds an impulse response in each custom slot, each as
// long as the reader takes back. Written here by the product's own functions with short
// responses: only the audio attributes grow with the length.
TEST_F (HostState, TheSizeLimitHoldsTheLargestStateTheProductWrites)
{
    StateTestProcessor p;
    auto xml = xmlOf (stateOf (p));
    ASSERT_NE (xml, nullptr);

    juce::AudioBuffer<float> response (1, 1000);
    // A new AudioBuffer holds undefined samples, so it is cleared before being written out.
    response.clear();
    juce::MemoryBlock wav;
    saveBufferToMemoryBlock (response, wav, 48000.0, p.manager.wavFormat);

    ExternalIRProcessorManager registry;
    for (int slot = 0; slot < StateAndPresetManager::numCustomIRSlots; ++slot)
    {
        const juce::String n (slot);
        // The slot number in each attribute name keeps the slots from overwriting one another, so
        // all of them count towards the size.
        ASSERT_TRUE (p.manager.setCustomIRStatePrefixes (slot, "cabName" + n, "cabFolder" + n, "cabRate" + n, "cabAudio" + n));
        ASSERT_TRUE (registry.setAllIRData (slot, 48000.0, "Cabinet " + n, "/home/user/Impulse responses/Cabinets"));
        ASSERT_TRUE (p.manager.saveIRToXmlWithIRManager (xml, &registry, slot, &response));
        // Checks the length formula against a real attribute, since the estimate below rests on
        // it.
        ASSERT_EQ ((juce::int64) xml->getStringAttribute ("cabAudio" + n).length(), base64TextLength ((juce::int64) wav.getSize()));
    }

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    const auto growth = base64TextLength ((juce::int64) IRLimits::maxBase64Bytes) - base64TextLength ((juce::int64) wav.getSize());
    // Takes the real text, which is the blob less its 9 bytes of framing, and adds for each slot
    // the difference between the longest and the short audio text. The limit must hold that sum,
    // yet exceed it by less than 1 MiB, so raising the longest response or the slot count calls
    // for a new limit.
    const auto largest = (juce::int64) blob.getSize() - 9 + StateAndPresetManager::numCustomIRSlots * growth;
    EXPECT_LE (largest, StateAndPresetManager::maxStateTextSize);
    EXPECT_GT (largest, StateAndPresetManager::maxStateTextSize - (1 << 20));

    // The length at the longest response, as JUCE writes it.
    EXPECT_EQ ((juce::int64) juce::MemoryBlock (IRLimits::maxBase64Bytes, true).toBase64Encoding().length(),
               base64TextLength ((juce::int64) IRLimits::maxBase64Bytes));
}

// A state whose text is one byte over the limit is refused unread and changes nothing.
TEST_F (HostState, StateTextOverTheSizeLimitIsRefused)
{
    const std::string head = R"(<PARAMETERS PresetName="Big" presetWasModified="0" pad=")";
    const std::string tail = R"("><PARAM id="model" value="12"/></PARAMETERS>)";
    const auto length = (size_t) StateAndPresetManager::maxStateTextSize + 1;
    // Both header fields are put in little-endian order whatever the machine, as the reader
    // expects.
    const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
    const auto declared = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);

    juce::MemoryBlock blob (8 + length + 1);
    auto* bytes = static_cast<char*> (blob.getData());
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &declared, 4);
    std::memcpy (bytes + 8, head.data(), head.size());
    // The padding makes the text exactly one byte longer than the limit while the XML stays well
    // formed with its closing tags in place. Size is then the one reason to refuse it, and a model
    // of 12 would show that it was read.
    std::memset (bytes + 8 + head.size(), 'a', length - head.size() - tail.size());
    std::memcpy (bytes + 8 + length - tail.size(), tail.data(), tail.size());

    StateTestProcessor p;
    p.setModel (6);
    RecordingBar bar (p.manager);
    const auto before = stateOf (p);
    EXPECT_FALSE (p.manager.setStateInformation (blob.getData(), (int) blob.getSize(), true));
    EXPECT_EQ (stateOf (p), before);
    EXPECT_EQ (p.model(), 6.0f);
    EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
    EXPECT_EQ (bar.calls(), (RecordingBar::Log { "finished" }));
}
} // namespace
