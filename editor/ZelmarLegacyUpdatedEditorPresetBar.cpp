/*
 * Gives the editor its preset bar, popup veil handling and undo and redo shortcuts. The editor
 * owns the bar, while the state manager holds only a raw pointer to it. The bar's popup callbacks
 * raise and drop the veil, and the veil click handler closes whichever popup is open. Placement,
 * veil clicks and key presses do nothing while the bar is null.
 */
#include "editor/ZelmarLegacyUpdatedEditor.h"

// The editor base's preset bar: created and registered with the state manager,
// wired to the veil and the refresh, never added to the window.

void ZelmarLegacyUpdatedEditor::addPresetManager()
{
    auto& manager = processor.stateAndPresetManager;
    auto bar = std::make_unique<PluginPresetManagerComponent> (*this, &manager, true);
    // Registered before the move, because bar is null afterwards.
    manager.presetManagerComponent = bar.get();
    presetManager = std::move (bar);

    presetManager->onSavePopupOpen = [this] { showVeil(); };
    presetManager->onDeletePopupOpen = [this] { showVeil(); };
    presetManager->onSavePopupClose = [this] { hideVeil(); };
    presetManager->onDeletePopupClose = [this] { hideVeil(); };
    presetManager->uiUpdateOnChange = [this] { refreshUI(); };
}

void ZelmarLegacyUpdatedEditor::closePresetPopupsOnVeilClick()
{
    if (presetManager == nullptr)
        return;

    if (presetManager->savePopupOpen)
    {
        hideVeil();
        presetManager->closeSavePopup();
    }
    if (presetManager->deletePopupOpen)
    {
        hideVeil();
        presetManager->closeDeletePopup();
    }
}

void ZelmarLegacyUpdatedEditor::deletePresetManager()
{
    presetManager.reset();
}

void ZelmarLegacyUpdatedEditor::placePresetStateComponents()
{
    if (presetManager == nullptr)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    // Centred at 45% of the width: with W = 1000 the bar is 450 wide and starts at 500 - 225 =
    // 275.
    presetManager->setBoundsFloat (W / 2.0f - 0.45f * W / 2.0f, 0.005f * H, 0.45f * W, 0.029f * H);
}

bool ZelmarLegacyUpdatedEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || presetManager == nullptr)
        return false;

    // Folded to upper case so that a key code of either z or Z matches.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    const bool redo = (code == 'Z' && mods.isShiftDown()) || code == 'Y';
    const bool undo = code == 'Z' && ! mods.isShiftDown();

    if (redo)
    {
        if (presetManager->redoButton.isEnabled())
            presetManager->redoClicked();
        // The shortcut counts as handled even when the button is disabled, so it travels no
        // further.
        return true;
    }
    if (undo)
    {
        // The last change may not have reached the undo manager yet.
        processor.stateAndPresetManager.flushParameterValues();
        // The flush can add an undo step while the button is still disabled; enabling it here lets
        // the check below pass.
        if (processor.stateAndPresetManager.undoManager.canUndo())
            presetManager->undoButton.setEnabled (true);
        if (presetManager->undoButton.isEnabled())
            presetManager->undoClicked();
        return true;
    }
    return false;
}
