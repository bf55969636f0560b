/*
 * Drives the preset bar together with a real Processor and a preset folder on disk, and checks
 * button states, shown text, the manager's name and the files left behind. The Bar fixture does
 * not build anything by itself: a test writes its presets first and then calls make(), and the
 * table tests do this once per row. Parameter changes reach the bar through posted messages, so
 * tests call pump() before they read it, whereas clicks are made by calling the handlers directly
 * and can often be checked at once.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PresetManagerComponent.h"
#include "processor/Processor.h"
#include "tests/presetbar/PresetBarTestSupport.h"

namespace
{
// Compares the four states in one expectation, so a failure shows the whole picture and not just
// the first wrong button.
struct Buttons
{
    bool save, del, undo, redo;
    bool operator== (const Buttons& o) const { return save == o.save && del == o.del && undo == o.undo && redo == o.redo; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Buttons;
// without it a failure would print raw bytes.
void PrintTo (const Buttons& b, std::ostream* os)
{
    *os << "save " << b.save << " delete " << b.del << " undo " << b.undo << " redo " << b.redo;
}

class Bar : public PresetFolderTest
{
protected:
    // The bar goes first because it was given a pointer to the manager that lives inside the
    // processor. This also runs after a failed ASSERT in the middle of a test.
    void TearDown() override
    {
        bar.reset();
        processor.reset();
        PresetFolderTest::TearDown();
    }

    // Before a second call in the same test, reset bar and then processor. The assignment to
    // processor would otherwise destroy the old one while the old bar still points to its manager.
    void make()
    {
        processor = std::make_unique<Processor>();
        parent.setSize (1000, 665);
        bar = std::make_unique<PluginPresetManagerComponent> (parent, &processor->stateAndPresetManager, true);
        // Building the bar directly bypasses the manager's factory, so it is registered by hand
        // here.
        processor->stateAndPresetManager.presetManagerComponent = bar.get();
    }

    StateAndPresetManager& manager() { return processor->stateAndPresetManager; }
    Buttons buttons() const
    {
        return { bar->saveButton.isEnabled(), bar->deleteButton.isEnabled(), bar->undoButton.isEnabled(), bar->redoButton.isEnabled() };
    }

    std::unique_ptr<Processor> processor;
    juce::Component parent;
    std::unique_ptr<PluginPresetManagerComponent> bar;
};

TEST_F (Bar, EnablementThroughOneSession)
{
    // Written before make(), so the preset is already in the folder when the bar is constructed.
    writePreset ("Lead", 9);
    make();
    EXPECT_EQ (buttons(), (Buttons { false, false, false, false })) << "construction";
    EXPECT_EQ (bar->firstUserItemId, 1);

    knobStep (*processor, 5);
    pump();
    EXPECT_EQ (bar->presetList.getText(), "Default*");
    EXPECT_EQ (buttons(), (Buttons { true, false, true, false })) << "first tracked change";

    bar->undoClicked();
    // Undoing the change does not take the mark off the name: save stays enabled, and just undo
    // and redo swap.
    EXPECT_EQ (buttons(), (Buttons { true, false, false, true })) << "undo";
    bar->redoClicked();
    EXPECT_EQ (buttons(), (Buttons { true, false, true, false })) << "redo";

    ASSERT_TRUE (manager().loadPreset ("Lead"));
    pump();
    EXPECT_EQ (bar->presetList.getText(), "Lead");
    EXPECT_FALSE (bar->saveButton.isEnabled()) << "preset loaded";
    EXPECT_TRUE (bar->deleteButton.isEnabled());

    knobStep (*processor, 3);
    pump();
    EXPECT_EQ (bar->presetList.getText(), "Lead*");
    EXPECT_TRUE (bar->saveButton.isEnabled());
    EXPECT_FALSE (bar->deleteButton.isEnabled()) << "a marked name names no saved preset";

    bar->openSavePopup();
    // The popup proposes the name without its mark, so confirming overwrites Lead and does not
    // create "Lead*".
    EXPECT_EQ (bar->savePopup->nameEditor.getText(), "Lead");
    bar->savePopup->confirmButton.onClick();
    pump();
    EXPECT_EQ (bar->savePopup, nullptr) << "the popup deleted itself after its handler";
    EXPECT_EQ (bar->presetList.getText(), "Lead");
    EXPECT_EQ (buttons(), (Buttons { false, true, false, false })) << "save confirmed";
}

TEST_F (Bar, MarkSequenceAndAPostAfterTheBarWentDoesNothing)
{
    make();
    knobStep (*processor, 5);
    knobStep (*processor, 6);
    // The manager's name changes at once, but the bar's text is checked after pump(), when the
    // posted mark has arrived.
    EXPECT_EQ (manager().getCurrentPresetName(), "Default*");
    pump();
    EXPECT_EQ (bar->presetList.getText(), "Default*");
    // The marked text matches no item of the list, and a ComboBox reports that as ID 0.
    EXPECT_EQ (bar->presetList.getSelectedId(), 0);

    knobStep (*processor, 7); // posts nothing new: only UNDO
    {
        // The mark is posted; the bar goes before it arrives.
        Processor other;
        juce::Component otherParent;
        auto otherBar = std::make_unique<PluginPresetManagerComponent> (otherParent, &other.stateAndPresetManager, true);
        other.stateAndPresetManager.presetManagerComponent = otherBar.get();
        knobStep (other, 9);
        otherBar.reset();
        EXPECT_EQ (other.stateAndPresetManager.presetManagerComponent, nullptr);
        // Delivers the pending mark while the other processor is still alive but its bar is gone.
        // A fault would show as a crash, which is why the test ends in a plain SUCCEED().
        pump();
    }
    SUCCEED();
}

struct SwitchCase
{
    const char* what;
    juce::String current; // loaded, or marked by a change after loading
    bool next;
    juce::String shown;
};

// The user presets form a ring, A, B, C and back to A. Default stands outside it: next leads to A
// and previous to C. A marked name counts as its base name, so B* steps to C or A just as B would.
TEST_F (Bar, SwitchPresetTable)
{
    const std::vector<SwitchCase> table {
        { "B next", "B", true, "C" },
        { "C next wraps", "C", true, "A" },
        { "A previous wraps", "A", false, "C" },
        { "B* next", "B*", true, "C" },
        { "B* previous", "B*", false, "A" },
        { "Default next", "Default", true, "A" },
        { "Default previous", "Default", false, "C" },
        { "Default* next", "Default*", true, "A" },
    };

    writePreset ("A", 1);
    writePreset ("B", 2);
    writePreset ("C", 3);
    const std::map<juce::String, float> values { { "A", 1.0f }, { "B", 2.0f }, { "C", 3.0f } };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        make();
        // Gives the whole string when there is no asterisk, so both "B" and "B*" become "B".
        const auto base = c.current.upToLastOccurrenceOf ("*", false, false);
        // Default needs no loading: it is what a new processor starts with, and there is no file
        // for it.
        if (base != "Default")
        {
            ASSERT_TRUE (manager().loadPreset (base));
        }
        // 12 differs from the preset values 1, 2 and 3, so the value check after the switch proves
        // that a preset was loaded.
        if (c.current.endsWithChar ('*'))
            knobStep (*processor, 12);
        pump();

        bar->switchPreset (c.next);
        EXPECT_EQ (bar->presetList.getText(), c.shown);
        EXPECT_EQ (manager().getCurrentPresetName(), c.shown);
        EXPECT_EQ (model (*processor), values.at (c.shown));
        EXPECT_TRUE (bar->previousButton.isEnabled() && bar->nextButton.isEnabled());

        // No list notification follows, so the preset is not loaded a second time.
        knobStep (*processor, 14);
        // A reload still in the queue would run here and put the value back to 1, 2 or 3 in place
        // of 14.
        pump();
        EXPECT_EQ (model (*processor), 14.0f);
        bar.reset();
        processor.reset();
    }
}

TEST_F (Bar, SwitchWithNoPresetsGivesTheArrowsBack)
{
    make();
    // With an empty folder there is nothing to step to, but the arrows must not be left disabled
    // and Default must stay.
    bar->switchPreset (true);
    EXPECT_TRUE (bar->previousButton.isEnabled());
    EXPECT_TRUE (bar->nextButton.isEnabled());
    EXPECT_EQ (manager().getCurrentPresetName(), "Default");
    EXPECT_EQ (bar->presetList.getText(), "Default");
}

TEST_F (Bar, RebuildNeverReloadsFromDisk)
{
    writePreset ("Lead", 9);
    make();
    // A project that names the preset but holds its own value.
    juce::MemoryBlock state;
    // The file holds 9 and the project state 3, so the value tells which of them won: reading 9 at
    // the end would mean that rebuilding the list had loaded the preset again.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<PARAMETERS PresetName="Lead" presetWasModified="0"><PARAM id="model" value="3"/></PARAMETERS>)"), state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    bar->userPresetsAvailableChanged(); // another instance saved, say
    pump (100);
    EXPECT_EQ (model (*processor), 3.0f);
    EXPECT_EQ (bar->presetList.getSelectedId(), 1);
    EXPECT_EQ (bar->presetList.getText(), "Lead");
}

struct SaveCase
{
    const char* what;
    juce::String typed;
    bool accepted;
};

TEST_F (Bar, SavePopupTable)
{
    const std::vector<SaveCase> table {
        { "new name", "Lead", true },
        { "existing name overwrites", "Old", true },
        { "empty", "", false },
        { "separator", "a/b", false },
        { "Default", "default", false },
        { "leading dot", ".x", false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        // Accepted rows leave files behind, and the counts below assume a folder with nothing but
        // Old.xml.
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();
        writePreset ("Old", 1);
        make();
        // Marks the name as Default*, which a refused save must leave as it is.
        knobStep (*processor, 11);
        pump();

        bar->openSavePopup();
        auto popup = bar->savePopup;
        ASSERT_NE (popup, nullptr);
        popup->nameEditor.setText (c.typed, true);
        // Calls the handler directly, so the button is up to date without waiting for the editor's
        // own notification.
        popup->nameEditor.onTextChange();
        EXPECT_EQ (popup->confirmButton.isEnabled(), c.accepted);
        // Return does not pass through the confirm button, so its disabled state is no protection
        // and the handler has to check the name itself.
        popup->nameEditor.onReturnKey();
        pump();

        if (c.accepted)
        {
            EXPECT_EQ (popup, nullptr);
            EXPECT_FALSE (bar->savePopupOpen);
            EXPECT_EQ (manager().getCurrentPresetName(), c.typed);
            EXPECT_TRUE (presetFolder().getChildFile (c.typed + ".xml").existsAsFile());
            // Saving over Old leaves one preset; saving Lead adds a second.
            EXPECT_EQ (manager().getUserPresetList().size(), c.typed == "Old" ? 1 : 2);
        }
        else
        {
            EXPECT_NE (popup, nullptr) << "Return is ignored for a name the manager refuses";
            EXPECT_TRUE (bar->savePopupOpen);
            EXPECT_EQ (manager().getCurrentPresetName(), "Default*");
            // Counts files and directories of any kind, so a temporary file left by a refused save
            // would show too.
            EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        }
        bar.reset();
        processor.reset();
    }
}

TEST_F (Bar, FailingSaveKeepsThePopupOpenAndTheMark)
{
    make();
    knobStep (*processor, 11);
    pump();
    // An ordinary file takes the place of the folder, so nothing can be created below it and the
    // save has to fail.
    presetFolder().deleteRecursively();
    presetFolder().replaceWithText ("not a folder");

    bar->openSavePopup();
    bar->savePopup->nameEditor.setText ("Lead", true);
    bar->savePopup->confirmButton.onClick();
    pump();

    EXPECT_NE (bar->savePopup, nullptr);
    EXPECT_TRUE (bar->savePopupOpen);
    EXPECT_EQ (manager().getCurrentPresetName(), "Default*");
    EXPECT_TRUE (manager().presetWasModified);
    EXPECT_FALSE (manager().suppressChangeTracking);
    EXPECT_EQ (presetFolder().loadFileAsString(), "not a folder");
    // Frees the path again, so that it can be used as a folder later.
    presetFolder().deleteFile();
}

TEST_F (Bar, DeleteTable)
{
    struct Case
    {
        const char* what;
        bool load, mark;
        bool deletes;
    };
    const std::vector<Case> table {
        { "Default", false, false, false },
        { "loaded user preset", true, false, true },
        { "marked name", true, true, false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.what);
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();
        writePreset ("Lead", 9);
        make();
        if (c.load)
        {
            ASSERT_TRUE (manager().loadPreset ("Lead"));
        }
        if (c.mark)
            knobStep (*processor, 2);
        pump();

        // Opens the popup by calling the method, which works even where the button is disabled.
        // For Default and for a marked name it is therefore the confirm handler that must leave
        // Lead.xml alone.
        bar->openDeletePopup();
        auto popup = bar->deletePopup;
        popup->confirmButton.onClick();
        pump();

        EXPECT_EQ (popup, nullptr);
        EXPECT_FALSE (bar->deletePopupOpen);
        EXPECT_EQ (presetFolder().getChildFile ("Lead.xml").existsAsFile(), ! c.deletes);
        if (c.deletes)
        {
            EXPECT_EQ (manager().getCurrentPresetName(), "Default");
        }
        EXPECT_FALSE (bar->deleteButton.isEnabled());
        bar.reset();
        processor.reset();
    }
}

TEST_F (Bar, OpeningAPopupClosesTheOtherAndCancelWritesNothing)
{
    make();
    bar->openSavePopup();
    // A SafePointer becomes null when its component is deleted. There is no pump() before the
    // check, so opening the second popup must delete the first one immediately.
    juce::Component::SafePointer<SaveComponent> first = bar->savePopup;
    bar->openDeletePopup();
    EXPECT_EQ (first, nullptr);
    EXPECT_FALSE (bar->savePopupOpen);
    EXPECT_TRUE (bar->deletePopupOpen);

    int closes = 0;
    bar->onDeletePopupClose = [&] { ++closes; };
    bar->deletePopup->cancelButton.onClick();
    pump();
    // Cancelling must report the close exactly once, not again when the popup is destroyed.
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (bar->deletePopup, nullptr);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (Bar, LayoutOfABarTenHigh)
{
    make();
    juce::Component grand;
    grand.setSize (1000, 500);
    grand.addChildComponent (parent);
    parent.addChildComponent (*bar);
    bar->setBoundsFloat (0, 0, 400, 10);

    // A component's position is split into JUCE's whole-pixel getX() and a fractional rest in
    // FloatPrecision, so the exact x is their sum. The same component is passed twice, once as
    // each of its two bases.
    auto x = [] (FloatPrecision& f, juce::Component& c) { return (float) c.getX() + f.fracX; };
    // The list is centred in the bar of 400: 156.44 + 87.12 / 2 = 200.
    EXPECT_NEAR (x (bar->presetList, bar->presetList), 156.44f, 0.01f);
    EXPECT_NEAR (bar->presetList.floatWidth, 87.12f, 0.01f);
    EXPECT_NEAR (x (bar->previousButton, bar->previousButton), 144.04f, 0.01f);
    EXPECT_NEAR (x (bar->nextButton, bar->nextButton), 246.06f, 0.01f);
    EXPECT_NEAR (x (bar->deleteButton, bar->deleteButton), 109.60f, 0.01f);
    EXPECT_NEAR (x (bar->saveButton, bar->saveButton), 83.34f, 0.01f);
    EXPECT_NEAR (x (bar->undoButton, bar->undoButton), 259.71f, 0.01f);
    EXPECT_NEAR (x (bar->redoButton, bar->redoButton), 285.97f, 0.01f);

    bar->openSavePopup();
    EXPECT_NEAR (bar->savePopup->floatWidth, 275.0f, 0.01f);
    EXPECT_NEAR (bar->savePopup->floatHeight, 170.0f, 0.01f);
    // The popup is centred on the width of 1000, not on the bar: 362.5 + 275 / 2 = 500.
    EXPECT_NEAR ((float) bar->savePopup->getX() + bar->savePopup->fracX, 362.5f, 0.01f);
    // grand ends with this test while parent and bar live on as members of the fixture, so the
    // tree is taken apart first.
    parent.removeChildComponent (bar.get());
    grand.removeChildComponent (&parent);
}
} // namespace

namespace
{
TEST_F (Bar, FactoryHookMakesTheProductBarAndRegistersIt)
{
    // Does not use make(), which registers the bar by hand and would hide whether the factory does
    // so.
    processor = std::make_unique<Processor>();
    std::unique_ptr<PresetManagerComponent> made (manager().createPresetManagerComponent (parent, false));
    EXPECT_NE (dynamic_cast<PluginPresetManagerComponent*> (made.get()), nullptr);
    EXPECT_EQ (manager().presetManagerComponent, made.get());
    EXPECT_EQ (made->undoButton.getParentComponent(), nullptr) << "no UNDO and REDO without showUndoRedo";
    // Destroying the bar must clear the manager's pointer, or later notifications would reach a
    // deleted component.
    made.reset();
    EXPECT_EQ (manager().presetManagerComponent, nullptr);
}
} // namespace
