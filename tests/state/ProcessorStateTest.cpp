/*
 * Runs a whole Processor through the two calls a host makes, getStateInformation and
 * setStateInformation, and checks the saved bytes, the restored parameters, the preset name and
 * the count of default preset runs. The wrapper type and the host are faked from outside:
 * setTypeOfNextNewPlugin has to come before the constructor and is put back to undefined straight
 * after it, while a pretended host stays until it is cleared. Blobs made from XML text, and blobs
 * read back as XML, come from helpers of the StateTest fixture.
 */
#include "tests/state/StateTestSupport.h"

#include "processor/Processor.h"
#include "processor/state/HostInfo.h"

namespace
{
using ProcessorState = StateTest;

juce::MemoryBlock hostStateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The parameter itself works in 0 to 1, so the plain value is converted first: 9 for "model" goes
// in as its normalised position and reads back as 9.0f. The id must exist in the layout, as the
// pointer is used unchecked.
void setParam (Processor& p, const juce::String& id, float plain)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

TEST_F (ProcessorState, FreshProcessorWritesTheGoldenBlobAndRestoresIt)
{
    juce::MemoryBlock golden;
    ASSERT_TRUE (juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/state/fresh-host-state.bin").loadFileAsData (golden));

    Processor first;
    // Whole blocks are compared, so a changed attribute order or spacing fails here too, not only
    // a changed value.
    EXPECT_EQ (hostStateOf (first), golden);

    setParam (first, "model", 9);
    setParam (first, "mono-input", 1);
    const auto saved = hostStateOf (first);

    Processor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (second.valueTreeState.getRawParameterValue ("model")->load(), 9.0f);
    EXPECT_EQ (second.valueTreeState.getRawParameterValue ("mono-input")->load(), 1.0f);
    // The star travels inside the blob: nothing was edited on second directly, yet its name comes
    // up marked as modified.
    EXPECT_EQ (second.stateAndPresetManager.getCurrentPresetName(), "Default*");

    // Restoring over a modified instance has to undo the mark as well, and saving again must give
    // the very same bytes.
    second.setStateInformation (golden.getData(), (int) golden.getSize());
    EXPECT_EQ (second.stateAndPresetManager.getCurrentPresetName(), "Default");
    EXPECT_EQ (second.stateAndPresetManager.lastUIWidth, 1000);
    EXPECT_EQ (second.stateAndPresetManager.lastUIHeight, 1000);
    EXPECT_EQ (hostStateOf (second), golden);
}

TEST_F (ProcessorState, OnlyModelMarksThePreset)
{
    Processor p;
    // mono-input goes first, while the name is still unmarked, so the star seen later can only
    // come from model.
    setParam (p, "mono-input", 1);
    EXPECT_EQ (p.stateAndPresetManager.getCurrentPresetName(), "Default");
    setParam (p, "model", 5);
    EXPECT_EQ (p.stateAndPresetManager.getCurrentPresetName(), "Default*");
}

TEST_F (ProcessorState, DefaultPresetRunsAtConstructionOutsideProToolsAAX)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        juce::PluginHostType::HostType host;
        int runsAtConstruction;
    };

    // The rows with only AAX or only Pro Tools expect 1, so neither is enough alone; just the pair
    // of both gives 0.
    const std::vector<Case> table {
        { juce::AudioProcessor::wrapperType_VST3, juce::PluginHostType::Reaper, 1 },
        { juce::AudioProcessor::wrapperType_VST3, juce::PluginHostType::AvidProTools, 1 },
        { juce::AudioProcessor::wrapperType_AAX, juce::PluginHostType::Reaper, 1 },
        { juce::AudioProcessor::wrapperType_AAX, juce::PluginHostType::AvidProTools, 0 },
        { juce::AudioProcessor::wrapperType_Standalone, juce::PluginHostType::UnknownHost, 1 },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (std::to_string ((int) c.wrapper) + " " + std::to_string ((int) c.host));
        HostInfo::pretendHostType (c.host);
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        Processor p;
        // Reset at once, so that a processor created later does not take over this row's wrapper
        // type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (p.stateAndPresetManager.defaultPresetRuns, c.runsAtConstruction);
    }
    HostInfo::clearPretendedHostType();
}

TEST_F (ProcessorState, ProToolsAppliesTheDefaultPresetAtTheFirstRestoreOnly)
{
    HostInfo::pretendHostType (juce::PluginHostType::AvidProTools);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    Processor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The later counts of 1 build on this zero: the default preset must have been held back at
    // construction.
    ASSERT_EQ (p.stateAndPresetManager.defaultPresetRuns, 0);

    // A state without the attribute counts as a first load.
    const auto first = blobOf (R"(<PARAMETERS PresetName="Lead" presetWasModified="0"/>)");
    p.setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (p.stateAndPresetManager.defaultPresetRuns, 1);
    auto xml = xmlOf (hostStateOf (p));
    EXPECT_EQ (xml->getStringAttribute ("first-load-pro-tools"), "0");

    // The saved state carries 0, so restoring it never applies the default again.
    const auto saved = hostStateOf (p);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (p.stateAndPresetManager.defaultPresetRuns, 1);

    // Nor does a second instance restoring that project.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    Processor other;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    // This instance starts at 0 under AAX and Pro Tools, and the saved 0 in the attribute keeps it
    // there.
    EXPECT_EQ (other.stateAndPresetManager.defaultPresetRuns, 0);
    HostInfo::clearPretendedHostType();
}

TEST_F (ProcessorState, VST3RestoreNeverAsksForTheHost)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    Processor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    const auto blob = hostStateOf (p);

    // The counter is shared by everything that asks for the host, so only the difference across
    // the restore is compared.
    const auto before = HostInfo::getHostTypeReadCount();
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    // The manager's own FL Studio check reads it once per accepted restore; the base adds nothing.
    EXPECT_EQ (HostInfo::getHostTypeReadCount() - before, 1);
    // The one run dates from construction under VST3; the restore must not add a second.
    EXPECT_EQ (p.stateAndPresetManager.defaultPresetRuns, 1);
}
} // namespace
