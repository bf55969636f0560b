/*
 * Builds the save and delete popups and defines how they close. A button or the Return key runs
 * the callback installed by the preset bar; the bar detaches the popup when it is done with it,
 * and the helper below then deletes it. A popup that is still attached, as after a failed save,
 * stays open. Both share one panel painter and one layout for title and buttons, scaled from the
 * surrounding window.
 */
#include "editor/PresetPopups.h"

#include "editor/PresetManagerComponent.h"
#include "processor/state/StateAndPresetManager.h"

// The popup must be heap-allocated, since it may be deleted here. The SafePointer covers a
// callback that deletes the popup itself.
void runPopupCallbackThenCloseIfDetached (juce::Component& popup, const std::function<void()>& callback)
{
    juce::Component::SafePointer<juce::Component> safe (&popup);
    callback();

    // Having no parent is the sign that the popup was closed. The delete waits for the message
    // loop because the popup's own handler is still on the stack.
    if (safe != nullptr && safe->getParentComponent() == nullptr)
        juce::MessageManager::callAsync ([safe] { delete safe.getComponent(); });
}

namespace
{
// Shorter side of the popup's grandparent, so text and buttons scale with the window; a popup
// without one uses the fallback, its own height.
float referenceLength (const juce::Component& popup, float fallback)
{
    if (auto* parent = popup.getParentComponent())
        if (auto* grandParent = parent->getParentComponent())
            return (float) juce::jmin (grandParent->getWidth(), grandParent->getHeight());
    return fallback;
}

void paintPopupPanel (ZelmarPopupWindow& popup, juce::Graphics& g)
{
    g.setColour (popup.colours->popupBackground);
    g.fillRoundedRectangle (popup.fracX, popup.fracY, popup.floatWidth, popup.floatHeight, popup.cornerRadius);
}

// The title across 0.8 of the width, centred on titleY; CONFIRM and CANCEL, four times as wide
// as high, on one row from buttonY, each a third of the free width in from its side.
template <typename Popup>
void placeTitleAndButtons (Popup& popup, float R, float titleY, float buttonHeight, float buttonY)
{
    const auto X = popup.fracX, W = popup.floatWidth, CX = popup.centreX;

    popup.titleLabel.setBoundsFloat (CX - 0.4f * W, titleY - 0.02f * R, 0.8f * W, 0.04f * R);
    // Reads the label's height, so the bounds must be set first.
    popup.titleLabel.setFont (popup.fonts->zelmarMedium.withHeight (popup.titleLabel.floatHeight));

    // With W 440 and h 34.4, w is 137.6 and gap 54.4; CANCEL then starts 248 from the left edge,
    // leaving 56 between the buttons.
    const auto h = buttonHeight, w = 4.0f * h, gap = 0.33f * (W - 2.0f * w);
    popup.confirmButton.setBoundsFloat (X + gap, buttonY, w, h);
    popup.cancelButton.setBoundsFloat (X + W - gap - w, buttonY, w, h);
}
} // namespace

//==============================================================================
SaveComponent::SaveComponent (PresetManagerComponent* bar) : presetManagerComponent (bar)
{
    quitButton.setVisible (false);

    nameEditor.onTextChange = [this] { updateConfirmButton(); };
    // Return does not pass through the button, so its enabled state is checked by hand.
    nameEditor.onReturnKey = [this] {
        if (confirmButton.isEnabled())
            confirm();
    };
    confirmButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { runPopupCallbackThenCloseIfDetached (*this, cancelButtonCallback); };

    nameEditor.setJustification (juce::Justification::centred);
    nameEditor.setTextToShowWhenEmpty ("Preset Name", colours->idleText);

    confirmButton.useCustomColour = true;
    confirmButton.customColour = colours->saveAccent;
    confirmButton.repaint();
    titleLabel.setColour (juce::Label::textColourId, colours->secondaryText);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (nameEditor);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // The name starts empty, so the button's state is worked out once before any typing.
    updateConfirmButton();
}

SaveComponent::~SaveComponent() = default;

void SaveComponent::updateConfirmButton()
{
    confirmButton.setEnabled (StateAndPresetManager::checkPresetName (nameEditor.getText()).wasOk());
}

void SaveComponent::confirm()
{
    // The name is checked again on confirming, whatever state the button is in.
    if (StateAndPresetManager::checkPresetName (nameEditor.getText()).failed())
        return;
    runPopupCallbackThenCloseIfDetached (*this, saveButtonCallback);
}

void SaveComponent::paint (juce::Graphics& g) { paintPopupPanel (*this, g); }

void SaveComponent::placeComponents() { placeComponentsStandard(); }

void SaveComponent::placeComponentsStandard()
{
    const auto Y = fracY, W = floatWidth, H = floatHeight, CX = centreX;
    const auto R = referenceLength (*this, H);
    placeTitleAndButtons (*this, R, Y + 0.2f * H, 0.043f * R, Y + 0.72f * H);

    // For H 272 the field is 40.8 high with 22.4 high text, and starts 115.6 below the popup's
    // top.
    const auto e = 0.15f * H;
    nameEditor.applyFontToAllText (fonts->zelmarLight.withHeight (0.55f * e), true);
    nameEditor.setBoundsFloat (CX - 0.4f * W, Y + 0.5f * H - 0.5f * e, 0.8f * W, e);
}

//==============================================================================
DeleteComponent::DeleteComponent (PresetManagerComponent* bar) : presetManagerComponent (bar)
{
    quitButton.setVisible (false);

    // Deleting takes no input, so unlike saving it runs the callback without a check.
    confirmButton.onClick = [this] { runPopupCallbackThenCloseIfDetached (*this, deleteButtonCallback); };
    cancelButton.onClick = [this] { runPopupCallbackThenCloseIfDetached (*this, cancelButtonCallback); };

    confirmButton.useCustomColour = true;
    confirmButton.customColour = colours->deleteAccent;
    confirmButton.repaint();
    titleLabel.setColour (juce::Label::textColourId, colours->secondaryText);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
}

DeleteComponent::~DeleteComponent() = default;

void DeleteComponent::paint (juce::Graphics& g) { paintPopupPanel (*this, g); }

void DeleteComponent::placeComponents() { placeComponentsStandard(); }

void DeleteComponent::placeComponentsStandard()
{
    const auto Y = fracY, H = floatHeight;
    const auto R = referenceLength (*this, H);
    // Title and buttons sit nearer the middle than in the save popup, as there is no name field
    // between them.
    placeTitleAndButtons (*this, R, Y + 0.3f * H, 0.045f * R, Y + 0.65f * H);
}
