/*
 * Drives the save and delete popups the way their owner would: it sets callbacks, lays the popups
 * out and calls the buttons' onClick and key handlers directly. A popup is created with new and
 * followed through a SafePointer, which turns null once the component is deleted. That deletion
 * happens later, from the message loop, so a test has to call pump() before it checks whether the
 * popup is gone.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PresetPopups.h"

namespace
{
// Runs the message loop for ms milliseconds so that queued work, such as the deletion of a popup
// after a SAVE click, gets done.
void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// The popups as an owner uses them: a parent inside a grandparent, callbacks that detach.
struct PopupRig
{
    PopupRig()
    {
        grand.setSize (600, 800); // reference length 600
        grand.addAndMakeVisible (parent);
        parent.setSize (600, 800);
    }
    ~PopupRig() { grand.removeChildComponent (&parent); }

    juce::Component grand, parent;
};

TEST (PresetPopups, SaveFieldAndButtons)
{
    PopupRig rig;
    juce::Component::SafePointer<SaveComponent> popup (new SaveComponent (nullptr));
    int saves = 0, cancels = 0;
    // Detaching the popup is what lets it go. The cancel callback below detaches nothing, and the
    // popup stays alive after it.
    popup->saveButtonCallback = [&] { ++saves; rig.parent.removeChildComponent (popup); };
    popup->cancelButtonCallback = [&] { ++cancels; };
    rig.parent.addAndMakeVisible (popup);
    popup->setBoundsFloat (0, 0, 330, 204);

    EXPECT_FALSE (popup->quitButton.isVisible());
    EXPECT_NEAR (popup->titleLabel.floatHeight, 24.0f, 0.01f);
    EXPECT_NEAR (popup->confirmButton.floatHeight, 25.8f, 0.01f);
    EXPECT_NEAR (popup->confirmButton.floatWidth, 103.2f, 0.01f);
    EXPECT_NEAR (popup->nameEditor.floatHeight, 30.6f, 0.01f);

    // At most 35 characters.
    popup->nameEditor.setText ({});
    // 36 characters go in and 35 stay, so the limit holds for text inserted at the caret.
    popup->nameEditor.insertTextAtCaret (juce::String::repeatedString ("a", 36));
    EXPECT_EQ (popup->nameEditor.getText().length(), 35);

    // Empty: SAVE off, Return ignored.
    popup->nameEditor.setText ({}, true);
    popup->nameEditor.onTextChange();
    EXPECT_FALSE (popup->confirmButton.isEnabled());
    popup->nameEditor.onReturnKey();
    EXPECT_EQ (saves, 0);

    // Escape does not close it.
    EXPECT_FALSE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pump();
    ASSERT_NE (popup, nullptr);

    // A cancel handler that keeps the popup attached leaves it open.
    popup->cancelButton.onClick();
    pump();
    EXPECT_EQ (cancels, 1);
    ASSERT_NE (popup, nullptr);

    // SAVE runs its callback once; the popup goes after the handler has returned.
    popup->nameEditor.setText ("Lead", true);
    popup->nameEditor.onTextChange();
    EXPECT_TRUE (popup->confirmButton.isEnabled());
    popup->confirmButton.onClick();
    EXPECT_EQ (saves, 1);
    // The callback has already detached the popup, but the handler that ran it belongs to the
    // popup's own button, so the object has to outlive the call.
    EXPECT_NE (popup, nullptr) << "not deleted inside its own handler";
    pump();
    EXPECT_EQ (popup, nullptr);
}

TEST (PresetPopups, DeleteRunsItsCallbackOnceThenGoes)
{
    PopupRig rig;
    juce::Component::SafePointer<DeleteComponent> popup (new DeleteComponent (nullptr));
    int deletes = 0;
    popup->deleteButtonCallback = [&] { ++deletes; rig.parent.removeChildComponent (popup); };
    rig.parent.addAndMakeVisible (popup);
    popup->setBoundsFloat (0, 0, 330, 162);
    EXPECT_NEAR (popup->confirmButton.floatHeight, 27.0f, 0.01f);
    EXPECT_EQ (popup->confirmButton.getName(), "REMOVE");
    EXPECT_TRUE (popup->confirmButton.getButtonText().isEmpty());

    popup->confirmButton.onClick();
    EXPECT_EQ (deletes, 1);
    pump();
    EXPECT_EQ (popup, nullptr);
}
} // namespace
