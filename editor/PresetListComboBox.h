#pragma once

#include "widgets/FloatPrecision.h"

// The preset bar's list: user presets in one sub-menu, a right press as its own action.
class PresetListComboBox : public FloatPrecisionComboBox
{
public:
    explicit PresetListComboBox (const juce::String& name);
    ~PresetListComboBox() override;

    void addUserPresets (juce::StringArray names, int firstId);
    void addItemListForCategory (juce::String title, juce::StringArray names, int firstId);
    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onRightClick = [] {};
    juce::PopupMenu userPresetsMenu;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComboBox)
};
