/*
 * Draws the preset bar's buttons as plain strokes or text, with no background. Both kinds take
 * their colour from presetButtonColour, so they react alike to the mouse and to being disabled.
 * Arrow geometry is computed in resized() and kept until the next size change, while painting just
 * strokes it. Sizes are fractions of floatHeight, so the drawing scales with the button.
 */
#include "editor/ZelmarDravoPresetButtons.h"

// The order of the tests is the priority: disabled beats down, and down beats highlighted, since a
// pressed button is usually highlighted too.
juce::Colour presetButtonColour (const juce::Button& button, const ZelmarColors& colours, bool highlighted, bool down)
{
    if (! button.isEnabled())
        return colours.disabledButtonText;
    if (down)
        return colours.mainText;
    if (highlighted)
        return colours.secondaryText;
    return colours.idleText;
}

ZelmarDravoPreviousNextButton::ZelmarDravoPreviousNextButton (bool next)
    : FloatPrecisionTextButton (juce::String()), isNext (next)
{
    arrowPath.preallocateSpace (20);
}

ZelmarDravoPreviousNextButton::~ZelmarDravoPreviousNextButton() = default;

void ZelmarDravoPreviousNextButton::resized()
{
    // At floatHeight 40 the chevron is 22 high and 13.2 wide, centred on the button, and the
    // stroke is 1.8 thick.
    const auto s = 0.55f * floatHeight;
    const auto halfW = 0.6f * s * 0.5f;
    const auto left = centreX - halfW, right = centreX + halfW;
    const auto top = centreY - s * 0.5f, bottom = centreY + s * 0.5f;

    arrowPath.clear();
    if (isNext)
    {
        arrowPath.startNewSubPath (left, top);
        arrowPath.lineTo (right, centreY);
        arrowPath.lineTo (left, bottom);
    }
    else
    {
        arrowPath.startNewSubPath (right, top);
        arrowPath.lineTo (left, centreY);
        arrowPath.lineTo (right, bottom);
    }
}

void ZelmarDravoPreviousNextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (presetButtonColour (*this, *colours, highlighted, down));
    g.strokePath (arrowPath, juce::PathStrokeType (0.045f * floatHeight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

ZelmarDravoSmallPresetButton::ZelmarDravoSmallPresetButton (juce::String name, juce::String shownText)
    : FloatPrecisionTextButton (name), displayText (std::move (shownText))
{
}

ZelmarDravoSmallPresetButton::~ZelmarDravoSmallPresetButton() = default;

void ZelmarDravoSmallPresetButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (presetButtonColour (*this, *colours, highlighted, down));
    g.setFont (fonts->montserratRegularAlt.withHeight (0.55f * floatHeight));
    g.drawText (displayText, floatLocalBounds, juce::Justification::centred, true);
}
