/*
 * Turns vertical drag into a wrapped position and shows that position's frame from the strip. A
 * press stores the starting position, each drag recomputes from it, and cutFrame() picks the image
 * that paint() stretches over the float bounds.
 */
#include "editor/InfinityRotarySlider.h"
#include "widgets/RawData.h"

InfinityRotarySlider::InfinityRotarySlider (const juce::String& name)
{
    setName (name);
}

void InfinityRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::mouseDown (e);
    indexAtMouseDown = currentIndex;
}

void InfinityRotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    juce::Component::mouseDrag (e);

    // A drag with no recorded press starts from the current position.
    if (indexAtMouseDown < 0)
        indexAtMouseDown = currentIndex;

    const int dy = e.getDistanceFromDragStartY();
    // Dragging up 60 px gives -60 / -24 = 2 steps; from position 15 that is 17 % 16 = 1.
    const int steps = dy / -pixelsPerStep; // truncates toward zero
    int newIndex = (indexAtMouseDown + steps) % frameCount;
    // C++ keeps the sign in %, so -2 becomes 14.
    if (newIndex < 0)
        newIndex += frameCount;

    if (newIndex == currentIndex)
        return;

    currentIndex = newIndex;
    if (strip.isValid())
    {
        cutFrame();
        repaint();
    }
    onValueChange ((float) currentIndex);
}

void InfinityRotarySlider::paint (juce::Graphics& g)
{
    if (frame.isValid())
        g.drawImage (frame, { fracX, fracY, floatWidth, floatHeight }, juce::RectanglePlacement::stretchToFit);

    if (! isEnabled())
        paintWhenDisabled (g);
}

void InfinityRotarySlider::resized()
{
    if (! strip.isValid())
        return;

    cutFrame();
    repaint();
}

void InfinityRotarySlider::getAsset()
{
    strip = getImageAsset ("vorka_6_knob");
}

int InfinityRotarySlider::frameTopFor (int index) const
{
    // Position 4 starts at 278 * 11 = 3058.
    return (int) ((double) frameHeight * (double) (frameCount - 1 - index));
}

void InfinityRotarySlider::cutFrame()
{
    currentIndex = juce::jlimit (0, frameCount - 1, currentIndex);
    frame = strip.getClippedImage ({ 0, frameTopFor (currentIndex), frameWidth, frameHeight });
}
