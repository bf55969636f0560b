/*
 * Checks the size the editor opens at, how it corrects sizes set from outside, how host types are
 * recognised and when it takes keyboard focus. Expected opening sizes depend on the machine's
 * display, so the helpers work them out from its user area instead of using fixed numbers. Each
 * test builds a processor for a chosen wrapper type, then an editor on it, and usually stops the
 * editor's timer so that only the calls in the test act on it. Sizes are compared both on the
 * editor and in the width and height stored in the processor's state, where the next editor finds
 * them.
 */
#include "editor/Editor.h"
#include "processor/Processor.h"
#include "tests/editor/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
// Gives an empty rectangle when there is no display; the callers then skip the screen limits.
juce::Rectangle<int> primaryUserArea()
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

// One pass of the editor's resize limit on this machine's primary display: the size it asks
// for, or the size itself when that is within a pixel.
std::pair<int, int> limited (std::pair<int, int> size)
{
    const auto area = primaryUserArea();
    float w = (float) size.first;
    // Too tall a size is turned into the width that fits 95 % of the height. For a user area 1000
    // px high that is 950 / 0.665, so a width of 1428.
    if (area.getHeight() > 0 && (float) size.second > 0.95f * (float) area.getHeight())
        w = 0.95f * (float) area.getHeight() / 0.665f;
    if (area.getWidth() > 0)
        w = juce::jmin (w, 0.95f * (float) area.getWidth());
    const std::pair<int, int> asked { (int) w, (int) (w * 0.665f) };
    // A pixel of rounding counts as no change, which lets the loop in expectedOpeningSize come to
    // rest.
    if (std::abs (asked.first - size.first) <= 1 && std::abs (asked.second - size.second) <= 1)
        return size;
    return asked;
}

// The size the editor opens at for a stored width, on this machine's primary display.
std::pair<int, int> expectedOpeningSize (int stored)
{
    // Stored widths of 0 and -50 become 1000, and 999999 becomes 4000. The screen limit comes
    // afterwards, so on a small display the result can be below 1000.
    int width = juce::jlimit (1000, 4000, stored);
    const auto area = primaryUserArea();
    if (area.getWidth() > 0)
        width = juce::jmin (width, (int) (0.95 * area.getWidth()));

    std::pair<int, int> size { width, (int) ((float) width * 0.665f) };
    // A corrected size is itself checked again, so the limit is applied until it asks for nothing
    // new.
    for (auto next = limited (size); next != size; next = limited (size))
        size = next;
    return size;
}

std::unique_ptr<Processor> makeProcessor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
{
    // The AudioProcessor constructor picks up this type, so it has to be set before the processor
    // is built. It is put back afterwards so that later processors do not inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<Processor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace

TEST (EditorSizing, OpensAtTheStoredWidthClampedToLimitsAndScreen)
{
    for (int stored : { 1000, 1200, 3000, 0, -50, 999999 })
    {
        SCOPED_TRACE (stored);
        auto processor = makeProcessor();
        processor->stateAndPresetManager.lastUIWidth = stored;
        Editor editor (*processor);
        editor.stopTimer();

        const auto expected = expectedOpeningSize (stored);
        EXPECT_EQ (editor.getWidth(), expected.first);
        EXPECT_EQ (editor.getHeight(), expected.second);
        // The size actually used replaces the stored one, so an out-of-range width does not
        // survive the opening.
        EXPECT_EQ (processor->stateAndPresetManager.lastUIWidth.load(), editor.getWidth());
        EXPECT_EQ (processor->stateAndPresetManager.lastUIHeight.load(), editor.getHeight());
    }
}

TEST (EditorSizing, ResizeLimitsAndRatio)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    auto* constrainer = editor.getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 1000);
    EXPECT_EQ (constrainer->getMinimumHeight(), 665);
    EXPECT_EQ (constrainer->getMaximumWidth(), 4000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2660);
    EXPECT_TRUE (editor.isResizable());
    EXPECT_FLOAT_EQ (editor.aspectRatio, 0.665f);
    EXPECT_FLOAT_EQ (editor.topBarHeightMultiplier, 0.028f);
}

TEST (EditorSizing, ResizeToZeroWidthIsIgnored)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    const int storedWidth = processor->stateAndPresetManager.lastUIWidth;
    editor.setSize (0, 0);
    // If the zero were stored, the next editor would open at the minimum width instead of the
    // user's last one.
    EXPECT_EQ (processor->stateAndPresetManager.lastUIWidth.load(), storedWidth);
}

TEST (EditorSizing, StandaloneResizeRestoresTheRatioFromTheWidth)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Editor editor (*processor);
    editor.stopTimer();
    // Staying 40 px below the opening width keeps the new size inside the display limits, so only
    // the ratio is corrected.
    const int width = editor.getWidth() - 40;

    editor.setSize (width, 200);
    EXPECT_EQ (editor.getWidth(), width);
    EXPECT_EQ (editor.getHeight(), (int) ((float) width * 0.665f));
    EXPECT_EQ (processor->stateAndPresetManager.lastUIHeight.load(), editor.getHeight());
}

TEST (EditorSizing, SizeWithinAPixelOfTheRatioIsLeftAsItIs)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Editor editor (*processor);
    editor.stopTimer();
    const int width = editor.getWidth() - 40;
    const int height = (int) ((float) width * 0.665f) + 1;

    struct Counter : juce::ComponentListener
    {
        // The listener is also called for moves, so only calls that report a resize are counted.
        void componentMovedOrResized (juce::Component&, bool, bool resized) override { count += resized ? 1 : 0; }
        int count = 0;
    } counter;
    editor.addComponentListener (&counter);
    editor.setSize (width, height);
    // The counter is destroyed before the editor, so it has to be unregistered first.
    editor.removeComponentListener (&counter);

    EXPECT_EQ (counter.count, 1); // no correcting resize
    EXPECT_EQ (editor.getHeight(), height);
}

TEST (EditorSizing, TallerThanTheDisplayShrinksToItsHeightKeepingTheRatio)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Editor editor (*processor);
    editor.stopTimer();

    // Uses the display the editor is on, which need not be the primary one the helpers look at.
    auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;

    // Filling the whole user area breaks the 95 % limits. On 1920 x 1080 the height decides: 0.95
    // * 1080 / 0.665 gives 1542, below the width limit of 1824.
    editor.setSize (area.getWidth(), area.getHeight());
    float w = 0.95f * (float) area.getHeight() / 0.665f;
    w = juce::jmin (w, 0.95f * (float) area.getWidth());
    EXPECT_EQ (editor.getWidth(), (int) w);
    EXPECT_NEAR (editor.getHeight(), w * 0.665f, 1.0f);
}

TEST (EditorSizing, InAbletonAnEditorTallerThanItsParentShrinksToIt)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    editor.stopTimer();
    editor.isAbleton = true;

    juce::Component host;
    host.setSize (600, 300);
    host.addAndMakeVisible (editor);

    // 600 x 399 already has the right ratio, so only the parent's height of 300 forces a change.
    // The width becomes 300 / 0.665 = 451, whose height truncates to 299, hence the tolerance of
    // one pixel.
    editor.setSize (600, 399);
    const int expected = (int) (300.0f / 0.665f);
    EXPECT_EQ (editor.getWidth(), expected);
    EXPECT_NEAR (editor.getHeight(), 300, 1);
    host.removeChildComponent (&editor);
}

TEST (EditorSizing, HostTypesAreMatchedByName)
{
    using H = juce::PluginHostType;
    // Each row holds a host, then whether it counts as Ableton and as Cubase. Nuendo must not pass
    // as Cubase.
    const std::tuple<H::HostType, bool, bool> cases[] = {
        { H::AbletonLive6, true, false },
        { H::AbletonLive11, true, false },
        { H::AbletonLiveGeneric, true, false },
        { H::SteinbergCubase4, false, true },
        { H::SteinbergCubase10_5, false, true },
        { H::SteinbergCubaseGeneric, false, true },
        { H::SteinbergNuendo5, false, false },
        { H::Reaper, false, false },
        { H::UnknownHost, false, false },
    };
    for (auto [type, ableton, cubase] : cases)
    {
        SCOPED_TRACE ((int) type);
        EXPECT_EQ (ZelmarLegacyUpdatedEditor::isAbletonHost (type), ableton);
        EXPECT_EQ (ZelmarLegacyUpdatedEditor::isCubaseHost (type), cubase);
    }
}

// In a window on the desktop, as a host shows it, the editor takes keyboard focus when the
// window is shown, and takes it back from another window when it is clicked.
TEST (EditorFocus, TakesKeyboardFocusWhenShownOrClicked)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    editor.stopTimer();
    ASSERT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_TRUE (editor.getMouseClickGrabsKeyboardFocus());

    juce::Component window;
    window.setSize (editor.getWidth(), editor.getHeight());
    window.addAndMakeVisible (editor);
    window.addToDesktop (0);
    window.setVisible (true);
    // Focus changes arrive through the message queue, so the loop has to run before they can be
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (editor.hasKeyboardFocus (true));

    juce::TextEditor other;
    other.setBounds (0, 0, 200, 40);
    other.addToDesktop (0);
    other.setVisible (true);
    other.grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // Without this the click below would prove nothing, as the editor might never have lost the
    // focus.
    ASSERT_TRUE (other.hasKeyboardFocus (false));
    EXPECT_FALSE (editor.hasKeyboardFocus (true));

    // Calling mouseDown directly bypasses JUCE's own focus on click, so the editor's handler has
    // to take the focus itself.
    editor.mouseDown (pressAt (editor, 10.0f, 300.0f));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (editor.hasKeyboardFocus (true));
    EXPECT_FALSE (other.hasKeyboardFocus (false));
}
