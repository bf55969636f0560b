/*
 * Paints a list background in two layers: the whole area in the popup colour, then the cut shape
 * in the list colour, so the first shows through at the two missing corners.
 */
#include "standalone/ZelmarListBox.h"

ZelmarListBox::ZelmarListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : FloatPrecisionListBox (name, listModel)
{
}

ZelmarListBox::~ZelmarListBox() = default;

juce::Path ZelmarListBox::backgroundShape() const
{
    // The cut corners need cornerSize to be no larger than the width or height.
    const auto x0 = fracX, y0 = fracY, w = floatWidth, h = floatHeight, c = cornerSize;
    juce::Path p;
    p.preallocateSpace (21);
    p.startNewSubPath (x0 + c, y0);
    p.lineTo (x0 + w, y0);
    p.lineTo (x0 + w, y0 + h - c);
    p.lineTo (x0 + w - c, y0 + h);
    p.lineTo (x0, y0 + h);
    p.lineTo (x0, y0 + c);
    p.closeSubPath();
    return p;
}

void ZelmarListBox::paint (juce::Graphics& g)
{
    g.setColour (colours->popupBackground);
    g.fillRect (0, 0, getWidth(), getHeight());
    g.setColour (colours->listBackground);
    g.fillPath (backgroundShape());
}
