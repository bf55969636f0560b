/*
 * Paints a translucent black layer over the exact float rectangle and passes mouse presses to a
 * replaceable callback.
 */
#include "widgets/ZelmarBackgroundVeil.h"

ZelmarBackgroundVeil::ZelmarBackgroundVeil() = default;
ZelmarBackgroundVeil::~ZelmarBackgroundVeil() = default;

void ZelmarBackgroundVeil::mouseDown (const juce::MouseEvent&)
{
    // The callback must stay callable: invoking an empty std::function throws.
    callbackOnMouseDown();
}

void ZelmarBackgroundVeil::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));

    // The radius follows the shorter side: a factor of 0.05 on 400 x 300 gives 15.
    if (roundedCorners)
        g.fillRoundedRectangle (fracX, fracY, floatWidth, floatHeight, cornerFactor * juce::jmin (floatWidth, floatHeight));
    else
        g.fillRect (floatLocalBounds);
}
