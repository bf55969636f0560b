/*
 * Fills the root menu with sub-menus of numbered presets and keeps right presses away from the
 * base class, so they do not open the list.
 */
#include "editor/PresetListComboBox.h"

PresetListComboBox::PresetListComboBox (const juce::String& name) : FloatPrecisionComboBox (name)
{
    setJustificationType (juce::Justification::centred);
    setTextWhenNoChoicesAvailable ("No Presets");
    setTextWhenNothingSelected ("Default");
}

PresetListComboBox::~PresetListComboBox() = default;

void PresetListComboBox::addUserPresets (juce::StringArray names, int firstId)
{
    // Emptied because the member survives between calls. The root menu is not emptied here, so
    // callers rebuilding the list must clear it first.
    userPresetsMenu.clear();
    // With firstId 1, three names get ids 1, 2 and 3.
    int id = firstId;
    for (const auto& name : names)
        userPresetsMenu.addItem (id++, name, true, false);

    getRootMenu()->addSubMenu (names.isEmpty() ? "User" : "User_category", userPresetsMenu, true);
}

void PresetListComboBox::addItemListForCategory (juce::String title, juce::StringArray names, int firstId)
{
    juce::PopupMenu menu;
    int id = firstId;
    for (const auto& name : names)
        menu.addItem (id++, name, true, false);

    getRootMenu()->addSubMenu (title, menu, true);
}

void PresetListComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        onRightClick();
        return;
    }
    juce::ComboBox::mouseDown (e);
}
