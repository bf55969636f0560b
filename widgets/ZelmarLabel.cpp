/*
 * Sets up labels as passive text: the base constructor applies justification and turns off editing
 * and mouse handling, and the centred variant only fixes the justification.
 */
#include "widgets/ZelmarLabel.h"

ZelmarLabel::ZelmarLabel (const juce::String& text, juce::Justification textJustification)
    : FloatPrecisionLabel (text.toLowerCase() + "_label", text)
{
    setJustificationType (textJustification);
    setEditable (false, false, false);
    // The second false extends this to child components.
    setInterceptsMouseClicks (false, false);
}

ZelmarLabel::~ZelmarLabel() = default;

ZelmarCentredLabel::ZelmarCentredLabel (const juce::String& text)
    : ZelmarLabel (text, juce::Justification::centred)
{
}

ZelmarCentredLabel::~ZelmarCentredLabel() = default;
