#pragma once

#include <JuceHeader.h>

#include "standalone/ZelmarDeviceSelector.h"
#include "standalone/ZelmarStandaloneLookAndFeel.h"
#include "widgets/ZelmarPopupWindow.h"

// Audio-device settings popup of the standalone app: a mute row over the device selector.
// The owner puts a new selector in at each opening and binds the mute toggle.
class ZelmarStandaloneSettingsWindow : public ZelmarPopupWindow
{
public:
    explicit ZelmarStandaloneSettingsWindow (juce::AudioProcessorValueTreeState& state);
    ~ZelmarStandaloneSettingsWindow() override;

    void placeComponents() override;

    float rowHeight = 1.0f;
    // Holders of its own, besides the base's (same names).
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::SharedResourcePointer<ZelmarColors> colours;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    ZelmarStandaloneLookAndFeel lookAndFeel;
    std::unique_ptr<ZelmarDeviceSelector> deviceSelector;
    juce::Label muteLabel { "muteLabel", "Mute:" };
    juce::ToggleButton muteButton { "M U T E" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarStandaloneSettingsWindow)
};
