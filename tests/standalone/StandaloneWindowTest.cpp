/*
 * Checks the standalone window's size limits and the settings popup inside its editor, using a
 * running JUCE message loop and, for the size tests, an X server. The size tests change the window
 * from code or through a second X connection, then compare the editor, the window and the
 * published hints. Native events arrive later, so those tests pump the message loop between a
 * change and the checks. The popup tests call the editor's handlers directly and read the results
 * at once.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "WindowManagerProbe.h"
#include "editor/ZelmarLegacyUpdatedEditor.h"
#include "standalone/ZelmarStandaloneFilterWindow.h"

namespace
{
// Null when the window has no content or its content is another kind of component, so the callers
// assert on it before use.
ZelmarLegacyUpdatedEditor* editorOf (juce::ZelmarStandaloneFilterWindow& window)
{
    return dynamic_cast<ZelmarLegacyUpdatedEditor*> (window.getContentComponent());
}

// Runs the message loop for the given number of milliseconds, so events and posted calls waiting
// in the queue are handled. Must be called on the message thread.
void pump (int ms = 100)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Gives 0 while the window has no native peer. The handle comes as a pointer, so it goes through a
// pointer-sized integer to become an X window id.
unsigned long nativeWindowOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// A shown standalone window, its events handled.
std::unique_ptr<juce::ZelmarStandaloneFilterWindow> shownWindow()
{
    auto window = std::make_unique<juce::ZelmarStandaloneFilterWindow> ("Vorka6", juce::Colours::black, nullptr, false);
    window->setVisible (true);
    pump();
    return window;
}
} // namespace

// The window manager gets the editor's limits (1000 x 665 to 4000 x 2660, the window's border
// added), so no window-manager resize can leave them. JUCE writes the hints again on every
// configure event, so the test moves the window as a window manager would first.
TEST (ZelmarStandaloneFilterWindow, WindowManagerGetsTheEditorLimits)
{
    auto window = shownWindow();
    ASSERT_NE (editorOf (*window), nullptr);
    const auto native = nativeWindowOf (*window);
    ASSERT_NE (native, 0u);

    const auto bounds = window->getBounds();
    // Moves by 10 pixels and keeps the size, so the limits are read without a resize having been
    // tried.
    ASSERT_TRUE (moveAndResizeFromOutside (native, bounds.getX() + 10, bounds.getY() + 10, bounds.getWidth(), bounds.getHeight()));
    pump();

    const auto hints = readWindowManagerSizeHints (native);
    ASSERT_TRUE (hints.read);
    EXPECT_TRUE (hints.hasMinimum);
    EXPECT_TRUE (hints.hasMaximum);

    const auto border = window->getContentComponentBorder();
    // The hints describe the whole window, the limits the editor alone: with a border of 2 pixels
    // on both sides, the minimum width would be 1004.
    EXPECT_EQ (hints.minWidth, 1000 + border.getLeftAndRight());
    EXPECT_EQ (hints.minHeight, 665 + border.getTopAndBottom());
    EXPECT_EQ (hints.maxWidth, 4000 + border.getLeftAndRight());
    EXPECT_EQ (hints.maxHeight, 2660 + border.getTopAndBottom());

    window = nullptr;
}

// Resized from code, or by a window manager that ignores the hints, the window holds the
// editor within its limits and at its ratio.
TEST (ZelmarStandaloneFilterWindow, ResizeKeepsTheEditorLimits)
{
    struct Case
    {
        // The request goes through X when true and through setSize when false. Width and height
        // are those of the window, border included, while editorWidth is the expected width of the
        // editor inside it.
        bool fromOutside;
        int width, height, editorWidth;
    };
    const Case cases[] = {
        { false, 300, 200, 1000 },  // far below the minimum
        { false, 150, 100, 1000 },
        { false, 999, 664, 1000 },  // a pixel short
        { false, 900, 1000, 1000 }, // too narrow, tall enough
        { false, 1200, 700, 1200 }, // inside: the height follows the width
        { true, 150, 100, 1000 },
        { true, 1200, 500, 1200 },
        { true, 1100, 900, 1100 },
    };

    auto window = shownWindow();
    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    const auto border = window->getContentComponentBorder();

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.fromOutside ? "outside " : "code ") + juce::String (c.width) + " x " + juce::String (c.height);
        // Passes the window's present position, so the request is meant to change the size alone.
        if (c.fromOutside)
            ASSERT_TRUE (moveAndResizeFromOutside (nativeWindowOf (*window), window->getX(), window->getY(), c.width, c.height));
        else
            window->setSize (c.width, c.height);
        // A resize from outside reaches JUCE as an event, so the window can't have answered it
        // before this.
        pump();

        // The ratio is height over width, since it multiplies the width. The cast drops the
        // fraction.
        const auto expectedHeight = (int) ((float) c.editorWidth * editor->aspectRatio);
        EXPECT_EQ (editor->getWidth(), c.editorWidth) << label;
        EXPECT_EQ (editor->getHeight(), expectedHeight) << label;
        EXPECT_EQ (window->getWidth(), c.editorWidth + border.getLeftAndRight()) << label;
        EXPECT_EQ (window->getHeight(), expectedHeight + border.getTopAndBottom()) << label;
    }

    window = nullptr;
}

TEST (ZelmarStandaloneFilterWindow, EditorGetsTheHolderDeviceManagerAndMuteValue)
{
    // The window is not shown here. Component::isVisible reports a component's own flag, so the
    // popup and veil can be checked all the same.
    auto window = std::make_unique<juce::ZelmarStandaloneFilterWindow> ("Vorka6", juce::Colours::black, nullptr, false);
    ASSERT_NE (window->getPluginHolder(), nullptr);
    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isStandalone);
    EXPECT_EQ (editor->settingsButton.getParentComponent(), editor);
    EXPECT_EQ (editor->settingsWindow.getParentComponent(), editor);
    EXPECT_FALSE (editor->settingsWindow.isVisible());

    // The input starts muted on a first start.
    auto& mute = window->getPluginHolder()->getMuteInputValue();
    EXPECT_TRUE ((bool) mute.getValue());

    // Runs the handler without a mouse event. An unset handler would throw std::bad_function_call.
    editor->settingsButton.onClick();
    auto& popup = editor->settingsWindow;
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (editor->veil.isVisible());
    ASSERT_NE (popup.deviceSelector, nullptr);
    // Compares addresses: the selector has to work on the window's own manager, not on an equal
    // one.
    EXPECT_EQ (&popup.deviceSelector->deviceManager, &window->getDeviceManager());
    EXPECT_EQ (popup.deviceSelector->maxInputChannels, 2);
    EXPECT_EQ (popup.deviceSelector->maxOutputChannels, 2);
    EXPECT_EQ (popup.deviceSelector->midiInputList, nullptr);
    EXPECT_EQ (popup.deviceSelector->midiOutputCombo, nullptr);

    // Placed at the centre: 0.95 H by 0.65 H.
    const auto W = (float) editor->getWidth(), H = (float) editor->getHeight();
    EXPECT_NEAR (popup.floatWidth, 0.95f * H, 0.01f);
    EXPECT_NEAR (popup.floatHeight, 0.65f * H, 0.01f);
    // The position is a whole pixel plus the fraction in fracX. For an editor of 1000 x 665 the
    // popup is 631.75 wide, so its left edge belongs at 500 - 315.875 = 184.125, for example 184
    // and 0.125.
    EXPECT_NEAR ((float) popup.getX() + popup.fracX + popup.floatWidth / 2.0f, W / 2.0f, 0.01f);

    // Mute, both ways.
    EXPECT_TRUE (popup.muteButton.getToggleState());
    // No pump follows in either direction. Value listeners are called asynchronously, so both
    // checks need the button and the holder to read one shared value.
    popup.muteButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) mute.getValue());
    mute.setValue (true);
    EXPECT_TRUE (popup.muteButton.getToggleState());

    // The veil closes it.
    auto* first = popup.deviceSelector.get();
    editor->onVeilClicked();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (editor->veil.isVisible());

    // Each opening builds a new selector.
    editor->openStandaloneSettings();
    EXPECT_TRUE (popup.isVisible());
    EXPECT_NE (popup.deviceSelector.get(), first);

    window = nullptr;
}

TEST (ZelmarStandaloneFilterWindow, WithoutAWindowThePopupOpensWithoutSelector)
{
    auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessorEditor> base (processor->createEditor());
    auto* editor = dynamic_cast<ZelmarLegacyUpdatedEditor*> (base.get());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->isStandalone);

    juce::Value elsewhere (true);
    // Ties the button to a foreign value first, so the check below proves that opening without a
    // holder cuts an old link.
    editor->settingsWindow.muteButton.getToggleStateValue().referTo (elsewhere);

    editor->openStandaloneSettings();
    auto& popup = editor->settingsWindow;
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.deviceSelector, nullptr);
    EXPECT_FALSE (popup.muteButton.getToggleStateValue().refersToSameSourceAs (elsewhere));
    // A width above 0 shows that the popup was laid out even though it has no selector.
    EXPECT_GT (popup.muteButton.getWidth(), 0);

    editor->onVeilClicked();
    EXPECT_FALSE (popup.isVisible());
    // The editor goes before the processor it was created from.
    base.reset();
}
