#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// The rounded SAVE, REMOVE and CANCEL buttons of the preset popups; they show their name.
class ZelmarPresetStateManagerPopupWindowButton : public FloatPrecisionTextButton
{
public:
    explicit ZelmarPresetStateManagerPopupWindowButton (const juce::String& name);
    ~ZelmarPresetStateManagerPopupWindowButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;
    bool useCustomColour = false;
    juce::Colour customColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarPresetStateManagerPopupWindowButton)
};
