#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// Toggle that shows both choices side by side: firstChoice in the left half,
// secondChoice in the right; the selected one (first when on) is the brighter.
class ZelmarDravoTwoChoicesButton : public FloatPrecisionToggleButton
{
public:
    ZelmarDravoTwoChoicesButton (const juce::String& name, const juce::String& firstChoice, const juce::String& secondChoice);
    ~ZelmarDravoTwoChoicesButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::String firstChoice;
    juce::String secondChoice;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDravoTwoChoicesButton)
};
