/*
 * Gives each mouse event to the slider first, then to the matching callback and last to its Extra
 * partner, so handlers run after the slider has dealt with the event. A callback must hold a
 * callable, since invoking an empty std::function throws.
 */
#include "editor/FloatPrecisionRotarySlider.h"

FloatPrecisionRotarySlider::FloatPrecisionRotarySlider (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
}

void FloatPrecisionRotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    onMouseEnter();
    onMouseEnterExtra();
}

void FloatPrecisionRotarySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    onMouseExit();
    onMouseExitExtra();
}

void FloatPrecisionRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDown (e);
    onMouseDown();
    onMouseDownExtra();
}

void FloatPrecisionRotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDrag (e);
    onMouseDrag();
    onMouseDragExtra();
}

void FloatPrecisionRotarySlider::mouseUp (const juce::MouseEvent& e)
{
    // On release the modifiers still name the button that was let go, which is how a right click
    // is told apart here.
    if (e.mods.isRightButtonDown())
    {
        onRightClick();
        onRightClickExtra();
        return;
    }

    juce::Slider::mouseUp (e);
    onMouseUp();
    onMouseUpExtra();
}

void FloatPrecisionRotarySlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only the slider's own reaction is suppressed; both callbacks still run.
    if (! suppressSliderDoubleClick)
        juce::Slider::mouseDoubleClick (e);

    onMouseDoubleClick();
    onMouseDoubleClickExtra();
}
