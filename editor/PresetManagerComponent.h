/*
 * Declares a preset bar that is both a component and the view the state manager reports to, plus
 * the variant that decides which ids user presets get. User actions go from the widgets through
 * private handlers to the manager, and results come back through the PresetBarView overrides. The
 * bar holds the manager and the popup parent without owning either, so both must outlive it.
 */
#pragma once

#include "editor/PresetListComboBox.h"
#include "editor/PresetPopups.h"
#include "editor/ZelmarDravoPresetButtons.h"
#include "processor/state/PresetBarView.h"
#include "processor/state/PluginPresets.h"
#include "widgets/FloatPrecision.h"

class StateAndPresetManager;

// The preset bar: the list with its arrows, SAVE, DELETE, UNDO and REDO. A view of
// the state and preset manager, which calls back into it on the message thread.
// Every programmatic change of the list's text is made without a change
// notification, so only a user's choice loads a preset.
class PresetManagerComponent : public FloatPrecisionComponent,
                               public PresetBarView,
                               private juce::ChangeListener
{
public:
    PresetManagerComponent (juce::Component& popupParent, StateAndPresetManager* manager, bool showUndoRedo);
    ~PresetManagerComponent() override;

    // Hooks for the owner. They start as empty lambdas and are called unchecked, so replace them
    // with another callable, never with nullptr.
    std::function<void()> onSavePopupOpen = [] {};
    std::function<void()> onDeletePopupOpen = [] {};
    std::function<void()> onSavePopupClose = [] {};
    std::function<void()> onDeletePopupClose = [] {};
    std::function<void()> uiUpdateOnChange = [] {};
    std::function<void()> onPreviousPresetRightClick = [] {};
    std::function<void()> onNextPresetRightClick = [] {};
    std::function<void()> onCurrentPresetRightClick = [] {};

    // Id of the first user preset. addStockPresets() may change it, so it has to run before user
    // presets are added.
    int firstUserItemId = 2;
    // Decides at construction whether the undo and redo buttons are shown and wired; the button
    // objects exist either way.
    bool showUndoRedo;
    // Placement looks at this flag as well as the pointer, because a closed popup can live on for
    // a moment until its deferred delete.
    bool savePopupOpen = false;
    bool deletePopupOpen = false;
    bool needsTwoRows = false;
    juce::Component& popupParent;
    // Not owned and used without null checks, from the constructor to the destructor.
    StateAndPresetManager* stateManager;

    PresetListComboBox presetList { "presets" };
    ZelmarDravoPreviousNextButton previousButton { false };
    ZelmarDravoPreviousNextButton nextButton { true };
    ZelmarDravoSmallPresetButton saveButton { "save", "S A V E" };
    ZelmarDravoSmallPresetButton deleteButton { "delete", "D E L E T E" };
    ZelmarDravoSmallPresetButton undoButton { "undo", "U N D O" };
    ZelmarDravoSmallPresetButton redoButton { "redo", "R E D O" };
    // Becomes null by itself when the popup is deleted, including by the popup's own deferred
    // delete.
    juce::Component::SafePointer<SaveComponent> savePopup;
    juce::Component::SafePointer<DeleteComponent> deletePopup;

    void addAllComponents();
    void setInitialButtonState();
    void setButtonLamdas();
    void setNeedsTwoRows (bool);
    void setNoUndoRedo();
    void addUserPresets();
    // Takes nextId as the first id and advances it by the number of names, so consecutive
    // categories get unbroken ids.
    void addStockPresetsToMenu (juce::StringRef category, juce::StringArray& names, int& nextId);
    // Called on each list rebuild, after the list is cleared and before user presets go in.
    virtual void addStockPresets() {}

    void openSavePopup();
    void openDeletePopup();
    void savePresetClicked();
    void deletePresetClicked();
    void cancelSavePresetClicked();
    void cancelDeletePresetClicked();
    void closeSavePopup();
    void closeDeletePopup();
    void undoClicked();
    void redoClicked();
    void refreshUndoRedoButtons();
    juce::String getCurrentPresetName() const;

    void resized() override;
    virtual void placeMainPresetManagerComponents();
    void placeMainPresetManagerComponentsForDravo();
    void placePresetPopupsForDesktop();
    void placePresetPopups();

    // What the state and preset manager calls.
    void userPresetsAvailableChanged() override;
    void modifiedCurrentPreset() override;
    void enableUndo() override;
    void presetLoaded (const juce::String& name, bool canDelete) override;
    void showPresetName (const juce::String& name) override;
    void clearPresetSelection() override;
    void stateLoadFinished() override;
    // Steps to the neighbouring preset, wrapping at the ends; the arrows stay off until the load
    // finishes or is refused.
    void switchPreset (bool next) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void listChanged();
    void updateDeleteButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerComponent)
};

// The product's preset bar: no stock presets, so user presets are ids 1 to N.
class PluginPresetManagerComponent : public PresetManagerComponent
{
public:
    PluginPresetManagerComponent (juce::Component& popupParent, StateAndPresetManager* manager, bool showUndoRedo);
    ~PluginPresetManagerComponent() override;

    void addStockPresets() override;

    // All holders in the process share one instance, which lives until the last holder is gone.
    juce::SharedResourcePointer<PluginPresets> pluginPresets;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginPresetManagerComponent)
};
