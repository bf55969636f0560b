/*
 * Paints a button as text alone. paintButton takes font and colour from the shared sets, then
 * calls the virtual paintText, so a subclass can replace the content and keep the state colours.
 */
#include "widgets/ZelmarDravoTopButton.h"

ZelmarDravoTopButton::ZelmarDravoTopButton (const juce::String& name, const juce::String& buttonText)
    : FloatPrecisionTextButton (name)
{
    setButtonText (buttonText);
}

ZelmarDravoTopButton::~ZelmarDravoTopButton() = default;

void ZelmarDravoTopButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setFont (fonts->montserratRegularAlt.withHeight (0.55f * floatHeight));

    // Disabled wins over every mouse state, and a press wins over hover.
    if (! isEnabled())
        g.setColour (colours->disabledButtonText);
    else if (shouldDrawButtonAsDown)
        g.setColour (colours->mainText);
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (colours->secondaryText);
    else
        g.setColour (colours->idleText);

    paintText (g);
}

void ZelmarDravoTopButton::paintText (juce::Graphics& g)
{
    g.drawText (getButtonText(), floatLocalBounds, juce::Justification::centred, true);
}
