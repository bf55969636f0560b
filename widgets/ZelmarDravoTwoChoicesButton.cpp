/*
 * Draws both texts of a two-way toggle at once, each centred in its own half. The toggle state
 * decides which text and half count as selected; that text and the other are then drawn one after
 * the other, each with its own colour choice.
 */
#include "widgets/ZelmarDravoTwoChoicesButton.h"

ZelmarDravoTwoChoicesButton::ZelmarDravoTwoChoicesButton (const juce::String& name,
                                                          const juce::String& first,
                                                          const juce::String& second)
    : FloatPrecisionToggleButton (name), firstChoice (first), secondChoice (second)
{
}

ZelmarDravoTwoChoicesButton::~ZelmarDravoTwoChoicesButton() = default;

void ZelmarDravoTwoChoicesButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setFont (fonts->montserratRegularAlt.withHeight (0.55f * floatHeight));

    const auto halfWidth = 0.5f * floatWidth;
    const juce::Rectangle<float> leftHalf { fracX, fracY, halfWidth, floatHeight };
    // With fracX 10 and floatWidth 80 the halves run from 10 to 50 and from 50 to 90, so they meet
    // without overlap.
    const juce::Rectangle<float> rightHalf { fracX + halfWidth, fracY, halfWidth, floatHeight };

    const auto firstSelected = (bool) getToggleStateValue().getValue();
    const auto& selected = firstSelected ? firstChoice : secondChoice;
    const auto& other = firstSelected ? secondChoice : firstChoice;
    const auto selectedArea = firstSelected ? leftHalf : rightHalf;
    const auto otherArea = firstSelected ? rightHalf : leftHalf;

    if (! isEnabled())
        g.setColour (colours->disabledButtonText);
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (colours->mainText);
    else
        g.setColour (colours->idleText);

    g.drawText (selected, selectedArea, juce::Justification::centred, true);

    // The unselected text rests in disabledButtonText even while the button is enabled, which sets
    // it apart from the selected one.
    if (shouldDrawButtonAsDown)
        g.setColour (colours->mainText);
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (colours->idleText);
    else
        g.setColour (colours->disabledButtonText);

    g.drawText (other, otherArea, juce::Justification::centred, true);
}
