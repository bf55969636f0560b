#pragma once

#include "editor/ZelmarPresetStateManagerPopupWindowButton.h"
#include "editor/ZelmarTextEditor.h"
#include "widgets/ZelmarLabel.h"
#include "widgets/ZelmarPopupWindow.h"

class PresetManagerComponent;

// Asks for a preset name. SAVE and Return run saveButtonCallback, CANCEL runs
// cancelButtonCallback. A callback that takes the popup off its parent closes it:
// the popup then deletes itself once the callback has returned. SAVE is enabled
// only for a name the state manager would accept.
class SaveComponent : public ZelmarPopupWindow
{
public:
    explicit SaveComponent (PresetManagerComponent* bar);
    ~SaveComponent() override;

    void paint (juce::Graphics& g) override;
    void placeComponents() override;
    void placeComponentsStandard();

    std::function<void()> saveButtonCallback = [] {};
    std::function<void()> cancelButtonCallback = [] {};
    juce::Component::SafePointer<PresetManagerComponent> presetManagerComponent;
    ZelmarCentredLabel titleLabel { "S A V E   P R E S E T" };
    ZelmarTextEditor nameEditor { "preset name text editor", false };
    ZelmarPresetStateManagerPopupWindowButton confirmButton { "SAVE" };
    ZelmarPresetStateManagerPopupWindowButton cancelButton { "CANCEL" };

private:
    void confirm();
    void updateConfirmButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveComponent)
};

// Asks to confirm the removal of the current preset.
class DeleteComponent : public ZelmarPopupWindow
{
public:
    explicit DeleteComponent (PresetManagerComponent* bar);
    ~DeleteComponent() override;

    void paint (juce::Graphics& g) override;
    void placeComponents() override;
    void placeComponentsStandard();

    std::function<void()> deleteButtonCallback = [] {};
    std::function<void()> cancelButtonCallback = [] {};
    juce::Component::SafePointer<PresetManagerComponent> presetManagerComponent;
    ZelmarCentredLabel titleLabel { "R E M O V E   P R E S E T ?" };
    ZelmarPresetStateManagerPopupWindowButton confirmButton { "REMOVE" };
    ZelmarPresetStateManagerPopupWindowButton cancelButton { "CANCEL" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteComponent)
};

// Runs a popup's callback; when that took the popup off its parent, deletes the
// popup later on the message thread, never inside the handler.
void runPopupCallbackThenCloseIfDetached (juce::Component& popup, const std::function<void()>& callback);
