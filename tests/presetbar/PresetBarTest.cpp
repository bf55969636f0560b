/*
 * Checks undo, redo and the preset popups through a real Processor and Editor. A case moves
 * "model" with a knob step, a state restore or a preset load, sends key presses to the editor and
 * reads the value back. The popup cases open popups through the editor's preset bar, then click
 * the veil or destroy the editor and look at what is left. The Editor takes the Processor by
 * reference, so it is declared after it and destroyed before it.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/Editor.h"
#include "editor/PresetManagerComponent.h"
#include "processor/Processor.h"
#include "tests/presetbar/PresetBarTestSupport.h"

namespace juce
{
// gtest finds this through argument-dependent lookup, which is why it sits in namespace juce.
// Failed comparisons of a juce::String then print the text in quotes.
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
} // namespace juce

namespace
{
class PresetBar : public PresetFolderTest {};

// A bar in a plain popup parent, registered as the editor base does it.
struct BarRig
{
    explicit BarRig (bool undoRedo = true)
    {
        parent.setSize (1000, 665);
        bar = std::make_unique<PluginPresetManagerComponent> (parent, &processor.stateAndPresetManager, undoRedo);
        processor.stateAndPresetManager.presetManagerComponent = bar.get();
    }

    StateAndPresetManager& manager() { return processor.stateAndPresetManager; }

    Processor processor;
    juce::Component parent;
    std::unique_ptr<PluginPresetManagerComponent> bar;
};

//==============================================================================
struct KeyCase
{
    const char* what;
    juce::KeyPress key;
    bool step;      // one knob step first
    bool undoFirst; // then undo it, so there is something to redo
    // What keyPressed() has to return. It is true for an undo or redo key even when there is
    // nothing to undo or redo.
    bool consumed;
    float modelAfter;
};

TEST_F (PresetBar, KeyPressedTable)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier,
               alt = juce::ModifierKeys::altModifier;

    // A fresh processor stands at 4 and the knob step takes it to 5. For "Ctrl+Y redoes" the row
    // runs 4, 5, back to 4 by the first undo, then 5 again by the key under test. Rows whose key
    // is not consumed must leave the 5 alone.
    const std::vector<KeyCase> table {
        { "Ctrl+Z undoes", juce::KeyPress ('z', ctrl, 'z'), true, false, true, 4.0f },
        { "Ctrl+Z with nothing to undo", juce::KeyPress ('z', ctrl, 'z'), false, false, true, 4.0f },
        { "Ctrl+Shift+Z redoes", juce::KeyPress ('Z', ctrl | shift, 'Z'), true, true, true, 5.0f },
        { "Ctrl+Shift+Z with nothing to redo", juce::KeyPress ('Z', ctrl | shift, 'Z'), true, false, true, 5.0f },
        { "Ctrl+Y redoes", juce::KeyPress ('y', ctrl, 'y'), true, true, true, 5.0f },
        { "Ctrl+Alt+Y redoes", juce::KeyPress ('y', ctrl | alt, 'y'), true, true, true, 5.0f },
        { "Shift+Z is not ours", juce::KeyPress ('Z', shift, 'Z'), true, false, false, 5.0f },
        { "plain Z is not ours", juce::KeyPress ('z'), true, false, false, 5.0f },
        { "Ctrl+X is not ours", juce::KeyPress ('x', ctrl, 'x'), true, false, false, 5.0f },
    };


    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        // A new pair for each row, so that no undo history or value is carried over from the row
        // before.
        Processor p;
        Editor editor (p);
        if (c.step)
            knobStep (p, 5);
        if (c.undoFirst)
        {
            // A failure here ends the test, because a redo row proves nothing unless the undo has
            // really taken the value from 5 to 4.
            ASSERT_TRUE (editor.keyPressed (juce::KeyPress ('z', ctrl, 'z')));
            ASSERT_EQ (model (p), 4.0f);
        }

        EXPECT_EQ (editor.keyPressed (c.key), c.consumed);
        EXPECT_EQ (model (p), c.modelAfter);
    }
}

TEST_F (PresetBar, OneStepInAFreshInstanceIsUndoable)
{
    Processor p;
    Editor editor (p);
    knobStep (p, 5);
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (model (p), 4.0f);
}

TEST_F (PresetBar, UndoAfterARestoreGoesBackToTheRestoredValue)
{
    Processor p;
    Editor editor (p);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<PARAMETERS PresetName="Song" presetWasModified="0"><PARAM id="model" value="7"/></PARAMETERS>)"), state);
    p.setStateInformation (state.getData(), (int) state.getSize());
    // Lets messages queued by the restore run before the knob moves, so the step to 8 is made on a
    // settled state.
    pump();
    knobStep (p, 8);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (model (p), 7.0f);
    // And there is nothing further back than the restore.
    editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z'));
    // Still 7. A 4 here, the value of a fresh processor, would mean that the restore itself had
    // become an undo step.
    EXPECT_EQ (model (p), 7.0f);
}

TEST_F (PresetBar, APresetLoadIsOneUndoStep)
{
    writePreset ("Lead", 9);
    Processor p;
    Editor editor (p);
    knobStep (p, 5);
    knobStep (p, 6);
    // The value runs 4, 5, 6 and then 9. The first undo takes back the whole load and gives 6, the
    // second takes back only the second knob step and gives 5.
    ASSERT_TRUE (p.stateAndPresetManager.loadPreset ("Lead"));
    ASSERT_EQ (model (p), 9.0f);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (model (p), 6.0f);
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (model (p), 5.0f) << "each knob gesture is its own step";
}

//==============================================================================
TEST_F (PresetBar, EditorHoldsTheBarUnseenAndRegistered)
{
    Processor p;
    Editor editor (p);
    ASSERT_NE (editor.presetManager, nullptr);
    EXPECT_EQ (p.stateAndPresetManager.presetManagerComponent, editor.presetManager.get());
    // The editor holds the bar but does not add it as a child, so the bar takes no part in the
    // editor's drawing or mouse handling. The state manager still has to know it through its
    // pointer.
    for (auto* child : editor.getChildren())
        EXPECT_NE (child, editor.presetManager.get());
    EXPECT_EQ (editor.presetManager->getWidth(), 0);
    EXPECT_EQ (editor.presetManager->getHeight(), 0);
}

TEST_F (PresetBar, VeilClosesAnOpenPresetPopupWithoutItsCallback)
{
    Processor p;
    Editor editor (p);
    auto& bar = *editor.presetManager;
    int closes = 0;
    bar.onSavePopupClose = [&] { ++closes; };

    bar.openSavePopup();
    ASSERT_TRUE (bar.savePopupOpen);
    ASSERT_NE (bar.savePopup, nullptr);
    // The popup's parent is the editor and not the bar, which has no size and is not among the
    // editor's children.
    EXPECT_EQ (bar.savePopup->getParentComponent(), &editor);

    // The veil clears both the open flag and the pointer before it returns, so no pump() is needed
    // here. The close callback must stay uncalled, hence the count of 0 below.
    editor.onVeilClicked();
    EXPECT_FALSE (bar.savePopupOpen);
    EXPECT_EQ (bar.savePopup, nullptr);
    EXPECT_EQ (closes, 0);

    bar.openDeletePopup();
    editor.onVeilClicked();
    EXPECT_FALSE (bar.deletePopupOpen);
    EXPECT_EQ (bar.deletePopup, nullptr);
}

TEST_F (PresetBar, EditorClosedWithAPopupOpenDeletesIt)
{
    Processor p;
    // Declared outside the inner scope so that it outlives the editor and can show that the popup
    // was deleted along with it.
    juce::Component::SafePointer<SaveComponent> popup;
    {
        Editor editor (p);
        editor.presetManager->openSavePopup();
        popup = editor.presetManager->savePopup;
        ASSERT_NE (popup, nullptr);
    }
    EXPECT_EQ (popup, nullptr);
    // The processor outlives its editor, so a pointer left in the state manager would refer to a
    // destroyed bar.
    EXPECT_EQ (p.stateAndPresetManager.presetManagerComponent, nullptr);
}
} // namespace
