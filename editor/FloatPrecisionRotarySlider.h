#pragma once

#include <JuceHeader.h>
#include "widgets/FloatPrecision.h"

// Mouse callbacks of a widget; each *Extra runs right after its partner.
class MouseEventsManager
{
public:
    std::function<void()> onRightClick = [] {};
    std::function<void()> onMouseDown = [] {};
    std::function<void()> onMouseDoubleClick = [] {};
    std::function<void()> onMouseUp = [] {};
    std::function<void()> onMouseDrag = [] {};
    std::function<void()> onMouseExit = [] {};
    std::function<void()> onMouseEnter = [] {};
    std::function<void()> onRightClickExtra = [] {};
    std::function<void()> onMouseDownExtra = [] {};
    std::function<void()> onMouseDoubleClickExtra = [] {};
    std::function<void()> onMouseUpExtra = [] {};
    std::function<void()> onMouseDragExtra = [] {};
    std::function<void()> onMouseExitExtra = [] {};
    std::function<void()> onMouseEnterExtra = [] {};

    // When true the slider's own double-click handling (reset to default) is skipped.
    bool suppressSliderDoubleClick = false;
};

// Rotary slider with float placement. The right button never moves it: a right press is
// ignored and a right release becomes onRightClick.
class FloatPrecisionRotarySlider : public juce::Slider,
                                   public FloatPrecision,
                                   public MouseEventsManager
{
public:
    explicit FloatPrecisionRotarySlider (const juce::String& name);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionRotarySlider)
};
