/*
 * Connects the bar's buttons and list to the state manager and mirrors the manager's state back
 * into them. A choice in the list or an arrow press asks the manager to load a preset, and
 * stateLoadFinished() later brings name, buttons and arrows up to date. Saving and deleting go
 * through popups that the bar creates and attaches to popupParent, with SafePointers tracking
 * their lifetime. The popups are placed by resized(), which needs both the pointer and the
 * matching open flag.
 */
#include "editor/PresetManagerComponent.h"

#include "processor/state/StateAndPresetManager.h"

PresetManagerComponent::PresetManagerComponent (juce::Component& parent, StateAndPresetManager* manager, bool undoRedo)
    : showUndoRedo (undoRedo), popupParent (parent), stateManager (manager)
{
    addAllComponents();
    setInitialButtonState();
    setButtonLamdas();
    // The manager is used without a null check and must outlive the bar, because the destructor
    // unregisters from it.
    stateManager->undoManager.addChangeListener (this);
}

PresetManagerComponent::~PresetManagerComponent()
{
    stateManager->undoManager.removeChangeListener (this);

    // A parent component does not delete its children, so a popup still alive is deleted here. The
    // SafePointer is null if the popup has already gone, which prevents a second delete.
    if (savePopup != nullptr)
    {
        popupParent.removeChildComponent (savePopup);
        delete savePopup.getComponent();
    }
    if (deletePopup != nullptr)
    {
        popupParent.removeChildComponent (deletePopup);
        delete deletePopup.getComponent();
    }

    // The manager's pointer to the bar is cleared under its lock, and only if it still points to
    // this one, so another bar registered in the meantime keeps its place.
    const juce::ScopedLock pl (stateManager->presetLock);
    if (stateManager->presetManagerComponent == this)
        stateManager->presetManagerComponent = nullptr;
}

void PresetManagerComponent::addAllComponents()
{
    addAndMakeVisible (presetList);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (deleteButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    if (showUndoRedo)
    {
        addAndMakeVisible (undoButton);
        addAndMakeVisible (redoButton);
    }
}

void PresetManagerComponent::setInitialButtonState()
{
    saveButton.setEnabled (stateManager->presetWasModified);
    deleteButton.setEnabled (false);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
}

void PresetManagerComponent::setButtonLamdas()
{
    saveButton.onClick = [this] { openSavePopup(); };
    deleteButton.onClick = [this] { openDeletePopup(); };
    previousButton.onClick = [this] { switchPreset (false); };
    nextButton.onClick = [this] { switchPreset (true); };
    if (showUndoRedo)
    {
        undoButton.onClick = [this] { undoClicked(); };
        redoButton.onClick = [this] { redoClicked(); };
    }
    presetList.onChange = [this] { listChanged(); };
    previousButton.onRightClick = [this] { onPreviousPresetRightClick(); };
    nextButton.onRightClick = [this] { onNextPresetRightClick(); };
    presetList.onRightClick = [this] { onCurrentPresetRightClick(); };
}

void PresetManagerComponent::setNeedsTwoRows (bool needs) { needsTwoRows = needs; }

// The buttons stay members after leaving the bar, so code that enables or disables them needs no
// special case.
void PresetManagerComponent::setNoUndoRedo()
{
    removeChildComponent (&undoButton);
    removeChildComponent (&redoButton);
}

void PresetManagerComponent::addUserPresets()
{
    presetList.addUserPresets (stateManager->getUserPresetList(), firstUserItemId);
}

void PresetManagerComponent::addStockPresetsToMenu (juce::StringRef category, juce::StringArray& names, int& nextId)
{
    presetList.addItemListForCategory (juce::String (category) + "_category", names, nextId);
    // Moves past the ids just used: three names starting at 1 take 1 to 3 and leave nextId at 4.
    nextId += names.size();
}

juce::String PresetManagerComponent::getCurrentPresetName() const { return presetList.getText(); }

//==============================================================================
void PresetManagerComponent::updateDeleteButton()
{
    // Nothing to delete for Default, and a marked name names no saved preset.
    const auto name = stateManager->getCurrentPresetName();
    deleteButton.setEnabled (! name.endsWithChar ('*') && ! stateManager->isStockPresetSelected (name));
}

// Rebuilds the list from nothing. Stock presets come first because addStockPresets() may change
// firstUserItemId, which the next line reads. The name is set last: clear() drops the shown text,
// and setText() can select the matching item only once it is in the menu.
void PresetManagerComponent::userPresetsAvailableChanged()
{
    presetList.clear (juce::dontSendNotification);
    addStockPresets();
    presetList.addUserPresets (stateManager->getUserPresetList(), firstUserItemId);
    presetList.setText (stateManager->getCurrentPresetName(), juce::dontSendNotification);
    saveButton.setEnabled (stateManager->presetWasModified);
    updateDeleteButton();
}

void PresetManagerComponent::modifiedCurrentPreset()
{
    // The update runs in a later turn of the message loop, when the bar may be gone, hence the
    // SafePointer. The name is read then too, so it is the latest one and not the one at the time
    // of the call.
    juce::Component::SafePointer<PresetManagerComponent> safe (this);
    juce::MessageManager::callAsync ([safe] {
        if (safe == nullptr)
            return;
        safe->presetList.setText (safe->stateManager->getCurrentPresetName(), juce::dontSendNotification);
        // Flushed before the undo manager is asked what it can do, the same order as in
        // undoClicked() and redoClicked().
        safe->stateManager->flushParameterValues();
        safe->refreshUndoRedoButtons();
        safe->saveButton.setEnabled (true);
        safe->updateDeleteButton();
    });
}

void PresetManagerComponent::enableUndo()
{
    stateManager->flushParameterValues();
    // Enabled without asking canUndo(); the next refreshUndoRedoButtons() sets it from the undo
    // manager.
    undoButton.setEnabled (true);
}

void PresetManagerComponent::presetLoaded (const juce::String& name, bool canDelete)
{
    presetList.setText (name, juce::dontSendNotification);
    saveButton.setEnabled (false);
    deleteButton.setEnabled (canDelete);
}

void PresetManagerComponent::showPresetName (const juce::String& name)
{
    presetList.setText (name, juce::dontSendNotification);
}

void PresetManagerComponent::clearPresetSelection()
{
    // Id 0 means no selection, so the box shows its "Default" text. The delete button still
    // follows the manager's name, not the list.
    presetList.setSelectedId (0, juce::dontSendNotification);
    updateDeleteButton();
}

void PresetManagerComponent::stateLoadFinished()
{
    uiUpdateOnChange();
    presetList.setText (stateManager->getCurrentPresetName(), juce::dontSendNotification);
    saveButton.setEnabled (stateManager->presetWasModified);
    updateDeleteButton();
    refreshUndoRedoButtons();
    // Ends the lock that switchPreset() puts on the arrows while a load is under way.
    previousButton.setEnabled (true);
    nextButton.setEnabled (true);
}

void PresetManagerComponent::listChanged()
{
    // Id 0 is text that matches no item, so there is nothing to load. The two flags keep a restore
    // or a load in progress from starting another load.
    if (presetList.getSelectedId() == 0 || stateManager->restoringHostState || stateManager->loadingPreset)
        return;

    // A refused load leaves the manager's preset in place, so the list returns to that name.
    if (! stateManager->loadPreset (presetList.getText()))
        presetList.setText (stateManager->getCurrentPresetName(), juce::dontSendNotification);
}

void PresetManagerComponent::switchPreset (bool next)
{
    // The id doubles as a 1-based position in the arithmetic below, which holds only while ids run
    // from 1 to count without gaps.
    int n = presetList.getSelectedId();
    const auto text = presetList.getText();
    const int count = presetList.getNumItems();

    // A marked name such as "Lead*" matches no item, so its selected id is 0. The mark is cut off
    // and "Lead" is looked up by text to step from its real place; if it is not found, n stays 0.
    if (text.endsWithChar ('*'))
    {
        const auto name = text.upToLastOccurrenceOf ("*", false, false);
        n = 0;
        for (int i = 0; i < count; ++i)
            if (presetList.getItemText (i) == name)
            {
                n = i + 1;
                break;
            }
    }

    // Wraps at both ends. With three presets, next goes from 3 to 1 and previous from 1 to 3; from
    // 0, next gives 1 and previous gives 3.
    if (next)
        n = n < count ? n + 1 : 1;
    else
        n = n > 1 ? n - 1 : count;

    // Silent, because a notification would make listChanged() load the same preset as well.
    presetList.setSelectedId (n, juce::dontSendNotification);
    // Disabled before the load is requested, so that a stateLoadFinished() arriving during the
    // call is not overridden afterwards.
    previousButton.setEnabled (false);
    nextButton.setEnabled (false);

    if (! stateManager->loadPreset (presetList.getText()))
    {
        // No load follows, so nothing else would give the arrows back.
        presetList.setText (stateManager->getCurrentPresetName(), juce::dontSendNotification);
        previousButton.setEnabled (true);
        nextButton.setEnabled (true);
    }
}

//==============================================================================
void PresetManagerComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Change messages arrive through the message loop, some time after the undo manager has
    // changed.
    refreshUndoRedoButtons();
}

void PresetManagerComponent::refreshUndoRedoButtons()
{
    undoButton.setEnabled (stateManager->undoManager.canUndo());
    redoButton.setEnabled (stateManager->undoManager.canRedo());
}

void PresetManagerComponent::undoClicked()
{
    stateManager->flushParameterValues();
    stateManager->undoManager.undo();
    // Refreshed at once instead of waiting for the undo manager's change message.
    refreshUndoRedoButtons();
}

void PresetManagerComponent::redoClicked()
{
    stateManager->flushParameterValues();
    stateManager->undoManager.redo();
    refreshUndoRedoButtons();
}

//==============================================================================
void PresetManagerComponent::openSavePopup()
{
    // Both are closed first, so at most one popup is open.
    closeSavePopup();
    closeDeletePopup();

    auto* popup = new SaveComponent (this);
    savePopup = popup;
    popup->saveButtonCallback = [this] { savePresetClicked(); };
    popup->cancelButtonCallback = [this] { cancelSavePresetClicked(); };
    popupParent.addAndMakeVisible (popup);
    popupParent.resized();
    // The mark is not part of the name: "Lead 2*" is offered as "Lead 2".
    popup->nameEditor.setText (presetList.getText().upToFirstOccurrenceOf ("*", false, false), true);
    // The editor posts its own change notification for later, so this direct call makes the
    // confirm button fit the prefilled name right away.
    popup->nameEditor.onTextChange();
    popup->nameEditor.grabKeyboardFocus();
    // Must be set before the resized() below, since placement skips a popup whose flag is false.
    // The parent's layout call above comes too early to place it through this bar.
    savePopupOpen = true;
    onSavePopupOpen();
    resized();
}

void PresetManagerComponent::openDeletePopup()
{
    closeSavePopup();
    closeDeletePopup();

    auto* popup = new DeleteComponent (this);
    deletePopup = popup;
    popup->deleteButtonCallback = [this] { deletePresetClicked(); };
    popup->cancelButtonCallback = [this] { cancelDeletePresetClicked(); };
    popupParent.addAndMakeVisible (popup);
    popupParent.resized();
    deletePopupOpen = true;
    onDeletePopupOpen();
    resized();
}

void PresetManagerComponent::savePresetClicked()
{
    if (savePopup == nullptr)
        return;

    const auto name = savePopup->nameEditor.getText();
    if (StateAndPresetManager::checkPresetName (name).failed())
        return;

    // The previous value is kept and put back on both ways out, so a caller that had already
    // suppressed tracking finds it still suppressed.
    const bool wasSuppressed = stateManager->suppressChangeTracking.exchange (true);
    // Cleared before saving and restored on failure. After a success it stays false, which is why
    // the list rebuild below turns SAVE off.
    const bool wasModified = stateManager->presetWasModified.exchange (false);
    const auto result = stateManager->savePreset (name, false);

    if (result.failed())
    {
        // The popup stays open; the mark and the name stay as they were.
        stateManager->presetWasModified = wasModified;
        stateManager->suppressChangeTracking = wasSuppressed;
        return;
    }

    userPresetsAvailableChanged();
    // Only detached, not deleted, because this runs inside the popup's own button or key handler.
    // runPopupCallbackThenCloseIfDetached() sees the missing parent and deletes it later.
    popupParent.removeChildComponent (savePopup);
    savePopupOpen = false;
    onSavePopupClose();
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    stateManager->suppressChangeTracking = wasSuppressed;
}

void PresetManagerComponent::deletePresetClicked()
{
    if (deletePopup == nullptr)
        return;

    // The preset goes before the list is rebuilt, so the rebuild reads the user presets as they
    // are afterwards.
    stateManager->deletePreset();
    userPresetsAvailableChanged();
    popupParent.removeChildComponent (deletePopup);
    deletePopupOpen = false;
    onDeletePopupClose();
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
}

void PresetManagerComponent::cancelSavePresetClicked()
{
    if (savePopup == nullptr)
        return;
    popupParent.removeChildComponent (savePopup);
    savePopupOpen = false;
    onSavePopupClose();
}

void PresetManagerComponent::cancelDeletePresetClicked()
{
    if (deletePopup == nullptr)
        return;
    popupParent.removeChildComponent (deletePopup);
    deletePopupOpen = false;
    onDeletePopupClose();
}

// Deletes the popup immediately, so it must not be called from that popup's own callbacks, whose
// object would vanish under them. The cancel handlers detach instead.
void PresetManagerComponent::closeSavePopup()
{
    if (savePopup != nullptr)
    {
        popupParent.removeChildComponent (savePopup);
        delete savePopup.getComponent();
    }
    savePopupOpen = false;
}

void PresetManagerComponent::closeDeletePopup()
{
    if (deletePopup != nullptr)
    {
        popupParent.removeChildComponent (deletePopup);
        delete deletePopup.getComponent();
    }
    deletePopupOpen = false;
}

//==============================================================================
void PresetManagerComponent::resized()
{
    placeMainPresetManagerComponents();
    placePresetPopupsForDesktop();
}

void PresetManagerComponent::placeMainPresetManagerComponents() { placeMainPresetManagerComponentsForDravo(); }

// Works outwards from the list, which is centred on centreX. For a height of 100 and centreX 1500,
// rowH is 99 and gap 25: the list starts at 1064.4 and is 871.2 wide, the arrows sit at 940.4 and
// 1960.6, DELETE at 596 and SAVE at 333.4, UNDO at 2097.1 and REDO at 2359.7.
void PresetManagerComponent::placeMainPresetManagerComponentsForDravo()
{
    const auto h = floatHeight;
    const auto rowH = 0.99f * h, gap = 0.25f * h;
    const auto y = (h - rowH) * 0.5f + fracY;
    const auto listW = 8.8f * rowH, listX = centreX - listW * 0.5f;
    const auto prevX = listX - gap - rowH, nextX = listX + listW + gap;
    const auto deleteX = prevX - 1.5f * gap - 3.1f * rowH;
    const auto undoX = nextX + rowH + 1.5f * gap;

    presetList.setBoundsFloat (listX, y, listW, rowH);
    previousButton.setBoundsFloat (prevX, y, rowH, rowH);
    nextButton.setBoundsFloat (nextX, y, rowH, rowH);
    saveButton.setBoundsFloat (deleteX - gap - 2.4f * rowH, y, 2.4f * rowH, rowH);
    deleteButton.setBoundsFloat (deleteX, y, 3.1f * rowH, rowH);
    undoButton.setBoundsFloat (undoX, y, 2.4f * rowH, rowH);
    redoButton.setBoundsFloat (undoX + 2.4f * rowH + gap, y, 2.4f * rowH, rowH);
}

void PresetManagerComponent::placePresetPopups() { placePresetPopupsForDesktop(); }

void PresetManagerComponent::placePresetPopupsForDesktop()
{
    // The bar's own size serves only until it has a grandparent to measure.
    float W = floatWidth, H = floatHeight;
    if (auto* parent = getParentComponent())
        if (auto* grandParent = parent->getParentComponent())
        {
            // The longer side counts as width and the shorter as height. A grandparent of 1200 by
            // 800 gives a save popup of 440 by 272 at (380, 264) and a delete popup of 440 by 216
            // at (380, 292).
            W = (float) juce::jmax (grandParent->getWidth(), grandParent->getHeight());
            H = (float) juce::jmin (grandParent->getWidth(), grandParent->getHeight());
        }

    const auto popupW = 0.55f * H;
    if (savePopupOpen && savePopup != nullptr)
    {
        const auto popupH = 0.34f * H;
        savePopup->setBoundsFloat (W * 0.5f - popupW * 0.5f, H * 0.5f - popupH * 0.5f, popupW, popupH);
    }
    if (deletePopupOpen && deletePopup != nullptr)
    {
        const auto popupH = 0.27f * H;
        deletePopup->setBoundsFloat (W * 0.5f - popupW * 0.5f, H * 0.5f - popupH * 0.5f, popupW, popupH);
    }
}

//==============================================================================
PluginPresetManagerComponent::PluginPresetManagerComponent (juce::Component& parent, StateAndPresetManager* manager, bool undoRedo)
    : PresetManagerComponent (parent, manager, undoRedo)
{
    // Has to run in this constructor: during the base constructor a virtual call would reach the
    // base's empty addStockPresets().
    userPresetsAvailableChanged();
    setInitialButtonState();
}

PluginPresetManagerComponent::~PluginPresetManagerComponent() = default;

// Nothing is put in front of the user presets, so their ids must start at 1 to equal their
// positions, as switchPreset() expects.
void PluginPresetManagerComponent::addStockPresets() { firstUserItemId = 1; }
