#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// Top-bar text button: its text in the shared palette and font, no background.
class ZelmarDravoTopButton : public FloatPrecisionTextButton
{
public:
    ZelmarDravoTopButton (const juce::String& name, const juce::String& text);
    ~ZelmarDravoTopButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Draws the content in the colour and font paintButton has set.
    virtual void paintText (juce::Graphics& g);

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDravoTopButton)
};
