/*
 * Tests the two knobs on their own, without an editor or a processor. The model knob shows one of
 * 16 frames cut from a tall image strip; its index changes by vertical dragging and is reported
 * through onValueChange. The drive slider runs callbacks around the usual JUCE mouse handling and
 * treats the right button separately. Mouse events are built by helpers and passed straight to the
 * handlers, so no window or message loop is needed. The model knob loads its strip only when
 * getAsset is called, which lets the tests cover it with and without an image.
 */
#include "editor/FloatPrecisionRotarySlider.h"
#include "editor/InfinityRotarySlider.h"
#include "tests/editor/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
// Compares a frame with the part of the strip that starts at row top. The size must be exactly 199
// x 278; after that a grid of pixels, every fifth column and seventh row, is enough.
bool sameFrame (const juce::Image& frame, const juce::Image& strip, int top)
{
    if (frame.getWidth() != 199 || frame.getHeight() != 278)
        return false;
    for (int y = 0; y < 278; y += 7)
        for (int x = 0; x < 199; x += 5)
            if (frame.getPixelAt (x, y) != strip.getPixelAt (x, top + y))
                return false;
    return true;
}

// Paints the component on a transparent image and looks for a pixel that is not fully transparent.
// Only the first 100 x 100 px are seen, so the knobs tested here are kept smaller.
bool paintsNothing (juce::Component& c)
{
    juce::Image canvas (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (canvas);
        c.paintEntireComponent (g, true);
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (ModelKnob, FreshKnobSitsAtFourAndDrawsNothingWithoutItsStrip)
{
    InfinityRotarySlider knob ("Model knob");
    EXPECT_EQ (knob.getName(), "Model knob");
    EXPECT_EQ (knob.currentIndex, 4);
    knob.setBoundsFloat (0, 0, 66.3f, 92.6f);
    EXPECT_FALSE (knob.frame.isValid());
    EXPECT_TRUE (paintsNothing (knob));
}

TEST (ModelKnob, FramesAreCutFromTheBottomOfTheStripUp)
{
    InfinityRotarySlider knob ("Model knob");
    knob.getAsset();
    ASSERT_EQ (knob.strip.getWidth(), 199);
    // 16 frames of 278 px each.
    ASSERT_EQ (knob.strip.getHeight(), 4448);

    // The top row is 278 * (15 - index): index 9 gives 278 * 6 = 1668, and index 15 is the topmost
    // frame.
    const std::pair<int, int> cases[] = { { 9, 1668 }, { 0, 4170 }, { 15, 0 }, { 4, 3058 } };
    for (auto [index, top] : cases)
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (knob.frameTopFor (index), top);
        knob.currentIndex = index;
        // Setting currentIndex directly does not renew the frame, so it is cut by hand.
        knob.cutFrame();
        EXPECT_TRUE (sameFrame (knob.frame, knob.strip, top));
    }
}

TEST (ModelKnob, ResizedCutsTheFrameOnceTheStripIsThere)
{
    InfinityRotarySlider knob ("Model knob");
    knob.getAsset();
    knob.currentIndex = 9;
    // Nothing else cuts the frame here: the resize must do it from the strip already loaded.
    knob.setBoundsFloat (0, 0, 50, 70);
    EXPECT_TRUE (sameFrame (knob.frame, knob.strip, 1668));
    EXPECT_FALSE (paintsNothing (knob));
}

TEST (ModelKnob, OutOfRangeIndexIsClampedWhenCut)
{
    InfinityRotarySlider knob ("Model knob");
    knob.getAsset();
    // An index written from outside is limited to the ends, unlike a drag, which wraps around.
    knob.currentIndex = 40;
    knob.cutFrame();
    EXPECT_EQ (knob.currentIndex, 15);
    knob.currentIndex = -3;
    knob.cutFrame();
    EXPECT_EQ (knob.currentIndex, 0);
}

// One press, then one drag event dy pixels from the press point (positive is downwards).
TEST (ModelKnob, VerticalDragStepsEvery24PixelsAndWraps)
{
    struct Case
    {
        int start, dy, expected;
        std::vector<float> calls;
    };

    // The distance is divided by 24 and truncated towards zero, so 23 px do nothing and 47 px are
    // one step in either direction. Upwards raises the index. From 3, five steps down give -2,
    // which wraps to 14. Sixteen steps in one event end on the starting index, so no call is made.
    const Case cases[] = {
        { 4, -23, 4, {} },
        { 4, 23, 4, {} },
        { 4, -24, 5, { 5 } },
        { 4, 24, 3, { 3 } },
        { 4, -47, 5, { 5 } },
        { 4, 47, 3, { 3 } },
        { 4, -48, 6, { 6 } },
        { 4, 48, 2, { 2 } },
        { 15, -24, 0, { 0 } },
        { 0, 24, 15, { 15 } },
        { 0, -24 * 16, 0, {} },
        { 3, 24 * 5, 14, { 14 } },
    };

    // Stepping and calls must not depend on the image being loaded.
    for (bool withStrip : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.start) + " by " + juce::String (c.dy) + (withStrip ? " strip" : " no strip"));
            InfinityRotarySlider knob ("Model knob");
            if (withStrip)
                knob.getAsset();
            knob.currentIndex = c.start;
            knob.setBoundsFloat (0, 0, 50, 70);

            std::vector<float> calls;
            knob.onValueChange = [&] (float v) { calls.push_back (v); };

            knob.mouseDown (pressAt (knob, 25, 35));
            knob.mouseDrag (dragBy (knob, 25, 35, c.dy));

            EXPECT_EQ (knob.currentIndex, c.expected);
            EXPECT_EQ (calls, c.calls);
            if (withStrip)
            {
                EXPECT_TRUE (sameFrame (knob.frame, knob.strip, knob.frameTopFor (c.expected)));
            }
        }
    }
}

TEST (ModelKnob, DragCountsFromItsStartSoMovingBackRetracesTheSteps)
{
    InfinityRotarySlider knob ("Model knob");
    std::vector<float> calls;
    knob.onValueChange = [&] (float v) { calls.push_back (v); };

    knob.mouseDown (pressAt (knob, 10, 10));
    // Distances count from the press, not from the last event. From 4 they give 4, 5, 5, 6, 5, 4
    // and 3, and only a changed index is reported, which leaves five calls.
    for (int dy : { -10, -24, -30, -60, -24, 0, 30 })
        knob.mouseDrag (dragBy (knob, 10, 10, dy));

    EXPECT_EQ (calls, (std::vector<float> { 5, 6, 5, 4, 3 }));

    // A whole turn upwards in steps ends where it started, calling once per position.
    calls.clear();
    knob.mouseDown (pressAt (knob, 10, 10));
    for (int step = 1; step <= 16; ++step)
        knob.mouseDrag (dragBy (knob, 10, 10, -24 * step));
    // This press starts at 3, and each event moves one step, so all 16 positions are reported,
    // ending on 3 again. A single jump of the same length would report none.
    ASSERT_EQ (calls.size(), 16u);
    EXPECT_EQ (calls.back(), 3.0f);
    EXPECT_EQ (knob.currentIndex, 3);
}

TEST (ModelKnob, HorizontalMovementIsIgnored)
{
    InfinityRotarySlider knob ("Model knob");
    int calls = 0;
    knob.onValueChange = [&] (float) { ++calls; };
    knob.mouseDown (pressAt (knob, 10, 10));
    // Moves 290 px to the right at the same height as the press.
    knob.mouseDrag (mouseEventOn (knob, { 300, 10 }, { 10, 10 }, leftButton, 1, true));
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (knob.currentIndex, 4);
}

//==============================================================================
TEST (RotarySlider, IsARotaryDragSliderWithoutTextBox)
{
    FloatPrecisionRotarySlider slider ("Drive knob");
    EXPECT_EQ (slider.getName(), "Drive knob");
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST (RotarySlider, RightButtonNeverMovesItAndReleaseIsARightClick)
{
    FloatPrecisionRotarySlider slider ("Drive knob");
    slider.setRange (0.0, 10.0);
    slider.setValue (5.0);
    slider.setBounds (0, 0, 100, 100);

    juce::StringArray calls;
    slider.onRightClick = [&] { calls.add ("right"); };
    slider.onRightClickExtra = [&] { calls.add ("rightExtra"); };
    slider.onMouseDown = [&] { calls.add ("down"); };
    slider.onMouseDrag = [&] { calls.add ("drag"); };
    slider.onMouseUp = [&] { calls.add ("up"); };

    slider.mouseDown (pressAt (slider, 50, 50, rightButton));
    // With the left button an 80 px drag could move the value; with the right one neither the
    // value nor the drag callback may react.
    slider.mouseDrag (dragBy (slider, 50, 50, -80, rightButton));
    slider.mouseUp (dragBy (slider, 50, 50, -80, rightButton));

    // Both right-click callbacks belong to the release, and the ordinary down, drag and up
    // callbacks stay silent.
    EXPECT_EQ (calls.joinIntoString (","), "right,rightExtra");
    EXPECT_DOUBLE_EQ (slider.getValue(), 5.0);
}

TEST (RotarySlider, LeftButtonRunsEachCallbackThenItsExtra)
{
    FloatPrecisionRotarySlider slider ("Drive knob");
    slider.setBounds (0, 0, 100, 100);
    juce::StringArray calls;
    slider.onMouseEnter = [&] { calls.add ("enter"); };
    slider.onMouseEnterExtra = [&] { calls.add ("enterExtra"); };
    slider.onMouseDown = [&] { calls.add ("down"); };
    slider.onMouseDownExtra = [&] { calls.add ("downExtra"); };
    slider.onMouseDrag = [&] { calls.add ("drag"); };
    slider.onMouseDragExtra = [&] { calls.add ("dragExtra"); };
    slider.onMouseUp = [&] { calls.add ("up"); };
    slider.onMouseUpExtra = [&] { calls.add ("upExtra"); };
    slider.onMouseExit = [&] { calls.add ("exit"); };
    slider.onMouseExitExtra = [&] { calls.add ("exitExtra"); };

    slider.mouseEnter (pressAt (slider, 50, 50, {}));
    slider.mouseDown (pressAt (slider, 50, 50));
    slider.mouseDrag (dragBy (slider, 50, 50, -10));
    slider.mouseUp (dragBy (slider, 50, 50, -10));
    slider.mouseExit (pressAt (slider, 150, 50, {}));

    // Joining the calls into one string checks the order as well: each extra runs directly after
    // its main callback.
    EXPECT_EQ (calls.joinIntoString (","), "enter,enterExtra,down,downExtra,drag,dragExtra,up,upExtra,exit,exitExtra");
}

TEST (RotarySlider, SuppressedDoubleClickKeepsTheValueButStillCallsBack)
{
    for (bool suppress : { false, true })
    {
        SCOPED_TRACE (suppress);
        FloatPrecisionRotarySlider slider ("Drive knob");
        slider.setRange (0.0, 10.0);
        // A double click normally returns the slider to 2.0, which makes suppression visible: the
        // value then stays at 7.0.
        slider.setDoubleClickReturnValue (true, 2.0);
        slider.setValue (7.0);
        slider.suppressSliderDoubleClick = suppress;

        int calls = 0;
        slider.onMouseDoubleClick = [&] { ++calls; };
        // Adding 10 here and 1 above makes 11 the sum when each callback has run once.
        slider.onMouseDoubleClickExtra = [&] { calls += 10; };
        slider.mouseDoubleClick (pressAt (slider, 5, 5));

        EXPECT_EQ (calls, 11);
        EXPECT_DOUBLE_EQ (slider.getValue(), suppress ? 7.0 : 2.0);
    }
}
