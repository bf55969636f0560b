#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// Link-style text button: draws linkText (never its JUCE button text), underlined
// and brighter under the mouse. Built with a name only it is an invisible click area.
class ZelmarHyperLinkButton : public FloatPrecisionTextButton
{
public:
    ZelmarHyperLinkButton (const juce::String& name, const juce::String& text);
    explicit ZelmarHyperLinkButton (const juce::String& name);
    ~ZelmarHyperLinkButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::String linkText;
    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarHyperLinkButton)
};
