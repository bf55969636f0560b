/*
 * Draws linkText centred in the button. Hover and press share one active look, which switches
 * colour and underline together.
 */
#include "widgets/ZelmarHyperLinkButton.h"

ZelmarHyperLinkButton::ZelmarHyperLinkButton (const juce::String& name, const juce::String& shownText)
    : FloatPrecisionTextButton (name), linkText (shownText)
{
}

ZelmarHyperLinkButton::ZelmarHyperLinkButton (const juce::String& name)
    : ZelmarHyperLinkButton (name, {})
{
}

ZelmarHyperLinkButton::~ZelmarHyperLinkButton() = default;

void ZelmarHyperLinkButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto active = shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown;

    g.setColour (active ? colours->mainText : colours->secondaryText);
    // withHeight() returns a new font, so the shared one stays unchanged; a button 20 high gets
    // text 12 high.
    g.setFont ((active ? fonts->latoLightUnderlined : fonts->latoLight).withHeight (0.6f * floatHeight));
    g.drawText (linkText, floatLocalBounds, juce::Justification::centred, true);
}
