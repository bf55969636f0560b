/*
 * Feeds every hostile XML text to the state code twice, once as a host state blob and once as a
 * preset file, and checks that the refusal leaves values, name, flags and folder as they were.
 * Each text gets a fresh processor with known values, so a leak from one case can't hide in the
 * next.
 */
#include "tests/common/HostileXml.h"
#include "tests/state/StateTestSupport.h"

namespace
{
using HostileXmlState = StateTest;

TEST_F (HostileXmlState, TheFixtureFolderHoldsEveryKnownCase)
{
    juce::StringArray names;
    for (const auto& t : HostileXml::files())
        names.add (t.name);

    // The loops below pass without checking anything when they get no texts, so a few names are
    // pinned here.
    for (const auto* expected : { "pi-in-content.xml", "doctype-entity-ampersand.xml",
                                  "trailing-utf8-lead-byte.xml", "unterminated-char-reference.xml",
                                  "distinct-names.xml", "repeated-attribute-among-256.xml" })
        EXPECT_TRUE (names.contains (expected)) << expected;
}

TEST_F (HostileXmlState, HostStateIsRefusedAndChangesNothing)
{
    for (const auto& text : HostileXml::all())
    {
        SCOPED_TRACE (text.name);
        StateTestProcessor p;
        p.setModel (6);
        p.setMono (true);
        p.manager.lastUIWidth = 1200;
        // Made after the values are set, so the log holds only what the refused restore sends.
        RecordingBar bar (p.manager);
        const auto before = stateOf (p);

        const auto blob = HostileXml::asStateBlob (text.bytes);
        EXPECT_FALSE (p.manager.setStateInformation (blob.getData(), (int) blob.getSize(), true));

        EXPECT_EQ (stateOf (p), before);
        EXPECT_EQ (p.model(), 6.0f);
        EXPECT_TRUE (p.mono());
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
        EXPECT_EQ (p.manager.lastUIWidth, 1200);
        EXPECT_FALSE (p.manager.restoringHostState);
        EXPECT_FALSE (p.manager.loadingPreset);
        // A refused host state still ends with "finished"; a refused preset load, tested below,
        // sends nothing at all.
        EXPECT_EQ (bar.calls(), (RecordingBar::Log { "finished" }));
    }
}

TEST_F (HostileXmlState, PresetFileIsRefusedAndChangesNothing)
{
    for (const auto& text : HostileXml::all())
    {
        SCOPED_TRACE (text.name);
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();
        const auto blob = HostileXml::asStateBlob (text.bytes);
        const auto file = writePresetFile ("Hostile.xml", blob);

        StateTestProcessor p;
        // Shows that the scan found the file. Without this, loadPreset could fail just because the
        // name isn't listed, and the contents would go untested.
        ASSERT_EQ (p.manager.getUserPresetList(), juce::StringArray { "Hostile" });
        p.setModel (6);
        RecordingBar bar (p.manager);
        const auto before = stateOf (p);

        EXPECT_FALSE (p.manager.loadPreset ("Hostile"));

        EXPECT_EQ (stateOf (p), before);
        EXPECT_EQ (p.model(), 6.0f);
        EXPECT_EQ (p.manager.getCurrentPresetName(), "Default*");
        EXPECT_TRUE (p.manager.presetWasModified);
        EXPECT_TRUE (bar.calls().empty());
        EXPECT_EQ (folderListing(), juce::StringArray { "Hostile.xml" });

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (after, blob) << "the file is left as it is";
    }
}
} // namespace
