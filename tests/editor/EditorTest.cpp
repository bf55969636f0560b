/*
 * Drives a whole editor on a real processor and checks its page, model knob, mono toggle, top bar,
 * About popup and shared palette. Changes enter through a parameter, a new bus layout or a
 * simulated mouse event, and the tests then look at the components or at what was written back to
 * the parameter. Work handed to the message thread shows only after runMessageLoop, while work
 * done by the timer is triggered by calling timerCallback directly. The processor is declared
 * before its editor, so that it outlives it. Members are read directly to compare fractional
 * positions and image frames that the public component interface does not show.
 */
#include "editor/Editor.h"
#include "processor/Processor.h"
#include "tests/editor/MouseEvents.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// One input gives a mono bus and two give a stereo bus; the output stays stereo in both cases.
juce::AudioProcessor::BusesLayout layoutWithInputs (int inputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

void prepareWithInputs (Processor& processor, int inputs)
{
    // The bus layout has to be in place before prepareToPlay. If it is refused, the assertion
    // leaves this helper and the processor stays unprepared.
    ASSERT_TRUE (processor.setBusesLayout (layoutWithInputs (inputs)));
    processor.prepareToPlay (44100.0, 512);
}

// The parameter keeps its value between 0 and 1; this turns it back into a step from 0 to 15.
float modelValue (Processor& processor)
{
    auto* model = processor.valueTreeState.getParameter ("model");
    return model->convertFrom0to1 (model->getValue());
}

void setModel (Processor& processor, float value)
{
    auto* model = processor.valueTreeState.getParameter ("model");
    model->setValueNotifyingHost (model->convertTo0to1 (value));
}

void setMono (Processor& processor, bool on)
{
    processor.valueTreeState.getParameter ("mono-input")->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// True when the knob is at index and its frame matches the strip at that place. Every ninth pixel
// in each direction is compared, which tells frames apart without reading the whole image.
bool showsFrame (InfinityRotarySlider& knob, int index)
{
    // Frames are 278 px high and stacked from the bottom up: index 15 starts at row 0, index 4 at
    // 278 * 11 = 3058.
    const int top = 278 * (15 - index);
    if (knob.currentIndex != index || ! knob.frame.isValid())
        return false;
    for (int y = 0; y < 278; y += 9)
        for (int x = 0; x < 199; x += 9)
            if (knob.frame.getPixelAt (x, y) != knob.strip.getPixelAt (x, top + y))
                return false;
    return true;
}

// Runs the message loop for ms milliseconds, so that updates posted to the message thread reach
// the components.
void runMessageLoop (int ms = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Builds the processor as the given plug-in wrapper would.
std::unique_ptr<Processor> makeProcessor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
{
    // The processor's constructor reads this type. It is reset below so that the next processor
    // does not start with it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<Processor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// Records every size the editor takes.
struct SizeRecorder : juce::ComponentListener
{
    // Registers itself here and unregisters in the destructor, so the component must outlive the
    // recorder. Sizes taken before this point, such as those of the editor's construction, are not
    // in the list.
    explicit SizeRecorder (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~SizeRecorder() override { component.removeComponentListener (this); }
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            sizes.push_back ({ c.getWidth(), c.getHeight() });
    }
    juce::Component& component;
    std::vector<std::pair<int, int>> sizes;
};

// Writes a parameter's callbacks as a list of words, such as "begin", "value 5 in", "end". A value
// outside begin and end is marked "out", so one joined string checks order, values and gestures
// together.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float newValue) override
    {
        // newValue arrives between 0 and 1 and is written as a whole step: 5 / 15 becomes "value
        // 5".
        events.add ("value " + juce::String (parameter.getNormalisableRange().convertFrom0to1 (newValue), 0) + (inGesture ? " in" : " out"));
    }
    void parameterGestureChanged (int, bool starting) override
    {
        inGesture = starting;
        events.add (starting ? "begin" : "end");
    }
    juce::RangedAudioParameter& parameter;
    bool inGesture = false;
    juce::StringArray events;
};
} // namespace

TEST (Editor, ComesFromTheProcessor)
{
    auto processor = makeProcessor();
    EXPECT_TRUE (processor->hasEditor());
    // The caller owns the editor that createEditor returns. Declared after the processor, it is
    // destroyed first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
}

TEST (Editor, BuildsItsPageWithTheKnobAndTheHiddenDriveKnob)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    auto& stomp = editor.mainSection.stompSection;

    // Index 0 is the back of the drawing order, so the page lies behind the buttons and popups.
    EXPECT_EQ (editor.getIndexOfChildComponent (&editor.mainSection), 0);
    EXPECT_EQ (editor.sections.size(), 1);
    EXPECT_EQ (stomp.getParentComponent(), &editor.mainSection);
    EXPECT_EQ (stomp.referenceHeight, 1997);
    EXPECT_TRUE (stomp.assetsLoaded);
    EXPECT_TRUE (stomp.background.isValid());
    EXPECT_EQ (stomp.background.getWidth(), 3000);
    EXPECT_EQ (stomp.assetFutures.size(), 2u);

    // The drive knob lies below the model knob, has no size and carries the attachment.
    EXPECT_LT (stomp.getIndexOfChildComponent (&stomp.driveKnob), stomp.getIndexOfChildComponent (&stomp.modelKnob));
    EXPECT_TRUE (stomp.driveKnob.getBounds().isEmpty());
    EXPECT_NE (stomp.driveKnobAttachment, nullptr);
    // The attachment gives the drive knob the model parameter's value, and the visible knob must
    // show the frame for the same step.
    EXPECT_DOUBLE_EQ (stomp.driveKnob.getValue(), 4.0);
    EXPECT_TRUE (showsFrame (stomp.modelKnob, 4));

    // A second init refresh starts no further task.
    editor.refreshUIOnInit();
    EXPECT_EQ (stomp.assetFutures.size(), 2u);
}

TEST (Editor, KnobFillsItsPlaceOnThePictureAtTheSmallestSize)
{
    auto processor = makeProcessor();
    StompSection stomp (processor->valueTreeState);
    stomp.setBoundsFloat (0, 0, 1000, 665);
    const auto& knob = stomp.modelKnob;
    // A component's own bounds are whole pixels; the rest of the position is in fracX and fracY.
    // Only their sum gives the place on the picture.
    EXPECT_NEAR ((float) knob.getX() + knob.fracX, 254.4f, 0.05f);
    EXPECT_NEAR ((float) knob.getY() + knob.fracY, 383.6f, 0.05f);
    EXPECT_NEAR (knob.floatWidth, 66.3f, 0.05f);
    EXPECT_NEAR (knob.floatHeight, 92.6f, 0.05f);
}

TEST (Editor, OpensOnTheModelsFrame)
{
    auto processor = makeProcessor();
    // Set before the editor exists, so the knob has to read the current value while it is built
    // and cannot rely on a change message.
    setModel (*processor, 9.0f);
    Editor editor (*processor);
    EXPECT_TRUE (showsFrame (editor.mainSection.stompSection.modelKnob, 9));
}

TEST (Editor, KnobFollowsAModelChangeFromAnotherThread)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    auto& knob = editor.mainSection.stompSection.modelKnob;

    // Stands in for host automation. After the join the parameter has its new value, but the knob
    // is redrawn on the message thread, so the loop has to run.
    std::thread automation ([&] { setModel (*processor, 12.0f); });
    automation.join();
    runMessageLoop();

    EXPECT_TRUE (showsFrame (knob, 12));
}

TEST (Editor, KnobDragWritesTheModelOneGesturePerStep)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    auto& knob = editor.mainSection.stompSection.modelKnob;
    GestureRecorder recorder (*processor->valueTreeState.getParameter ("model"));

    knob.mouseDown (pressAt (knob, 10, 10));
    // The knob starts at 4 and steps every 24 px: -24 gives 5, -30 is still the first step and
    // writes nothing, -48 gives 6.
    knob.mouseDrag (dragBy (knob, 10, 10, -24));
    knob.mouseDrag (dragBy (knob, 10, 10, -30));
    knob.mouseDrag (dragBy (knob, 10, 10, -48));

    // Each step is a complete gesture of its own; the whole drag is not wrapped in one.
    EXPECT_EQ (recorder.events.joinIntoString (","), "begin,value 5 in,end,begin,value 6 in,end");
    EXPECT_FLOAT_EQ (modelValue (*processor), 6.0f);
    EXPECT_TRUE (showsFrame (knob, 6));
}

TEST (Editor, WrongIndexFromTheParameterIsRoundedAndClamped)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    auto& stomp = editor.mainSection.stompSection;

    // Normalised values times 15 give the index: 9 / 15 is 9, and 0.5 falls on 7.5 and must come
    // out as 8.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 1.0f, 15 }, { 9.0f / 15.0f, 9 }, { 0.5f, 8 } };
    for (auto [normalised, expected] : cases)
    {
        SCOPED_TRACE (normalised);
        processor->valueTreeState.getParameter ("model")->setValueNotifyingHost (normalised);
        stomp.refreshUI();
        EXPECT_EQ (stomp.modelKnob.currentIndex, expected);
    }
}

//==============================================================================
TEST (Editor, MonoToggleHiddenAndOffWithOneInputShownAfterATickWithTwo)
{
    auto processor = makeProcessor();
    prepareWithInputs (*processor, 1);
    Editor editor (*processor);
    editor.stopTimer();

    EXPECT_EQ (editor.monoButton.getParentComponent(), &editor);
    EXPECT_FALSE (editor.monoButton.isVisible());
    EXPECT_FALSE (editor.monoButton.getToggleState());

    prepareWithInputs (*processor, 2);
    EXPECT_FALSE (editor.monoButton.isVisible()); // not before the timer has run
    // The timer was stopped above, so its tick is made by hand; it is what notices the new number
    // of inputs.
    editor.timerCallback();
    EXPECT_TRUE (editor.monoButton.isVisible());

    // The top bar is laid out from the editor's height, and the toggle is placed from the right
    // edge. At 1000 x 665, bh is 19.3, the toggle 108 wide and the margin 15.3, so its left edge
    // is at 876.7.
    const auto H = (float) editor.getHeight();
    const auto W = (float) editor.getWidth();
    const float bh = 0.029f * H;
    EXPECT_NEAR ((float) editor.monoButton.getX() + editor.monoButton.fracX, W - 0.023f * H - 5.6f * bh, 1.0e-3f);
    EXPECT_NEAR (editor.monoButton.floatWidth, 5.6f * bh, 1.0e-3f);
    EXPECT_NEAR (editor.monoButton.floatHeight, bh, 1.0e-3f);
}

TEST (Editor, MonoToggleShownAgainShowsTheParameter)
{
    auto processor = makeProcessor();
    prepareWithInputs (*processor, 2);
    Editor editor (*processor);
    editor.stopTimer();

    setMono (*processor, true);
    runMessageLoop();
    EXPECT_TRUE (editor.monoButton.getToggleState());

    prepareWithInputs (*processor, 1);
    // With one input the toggle is hidden and shown as off, although the parameter stays on. That
    // is why it can come back in the right state when the second input returns.
    editor.timerCallback();
    EXPECT_FALSE (editor.monoButton.isVisible());
    EXPECT_FALSE (editor.monoButton.getToggleState());
    EXPECT_GE (processor->valueTreeState.getRawParameterValue ("mono-input")->load(), 0.5f); // left alone

    prepareWithInputs (*processor, 2);
    editor.timerCallback();
    EXPECT_TRUE (editor.monoButton.isVisible());
    EXPECT_TRUE (editor.monoButton.getToggleState());
}

TEST (Editor, PrepareAfterTheEditorClosedCallsOnlyTheRestoredCallback)
{
    auto processor = makeProcessor();
    {
        // The inner scope destroys the editor while the processor lives on.
        Editor editor (*processor);
    }
    prepareWithInputs (*processor, 2);
    prepareWithInputs (*processor, 1);
    // There is no value to compare: the test passes when both prepares return without reaching
    // into the destroyed editor.
    SUCCEED();
}

//==============================================================================
TEST (Editor, PluginBuildHasNoSettingsButtonAndNoTrademarkLine)
{
    auto processor = makeProcessor();
    Editor editor (*processor);
    EXPECT_FALSE (editor.isVST3);
    EXPECT_FALSE (editor.isStandalone);
    // A null parent means that the button was never added, not that it is merely hidden.
    EXPECT_EQ (editor.settingsButton.getParentComponent(), nullptr);
    EXPECT_EQ (editor.aboutButton.getParentComponent(), &editor);
    EXPECT_TRUE (editor.aboutButton.isVisible());
    EXPECT_FALSE (editor.aboutWindow.showVSTTrademark);
    EXPECT_EQ (editor.aboutWindow.vstTrademarkLabel.getParentComponent(), nullptr);
}

TEST (Editor, StandaloneBuildShowsTheSettingsButtonAndKeepsAFreeConstrainer)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Editor editor (*processor);
    EXPECT_TRUE (editor.isStandalone);
    EXPECT_EQ (editor.settingsButton.getParentComponent(), &editor);
    EXPECT_TRUE (editor.settingsButton.isVisible());
    // A ratio of 0 means that the constrainer does not enforce one. In the standalone build the
    // editor restores the ratio itself when it is resized.
    EXPECT_DOUBLE_EQ (editor.getConstrainer()->getFixedAspectRatio(), 0.0);
}

TEST (Editor, Vst3BuildShowsTheTrademarkAndNudgesItsSizeOnce)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    Editor editor (*processor);
    editor.stopTimer();
    ASSERT_TRUE (editor.isVST3);
    EXPECT_TRUE (editor.aboutWindow.showVSTTrademark);
    EXPECT_EQ (editor.aboutWindow.vstTrademarkLabel.getParentComponent(), &editor.aboutWindow);
    EXPECT_TRUE (editor.aboutWindow.vstTrademarkLabel.isVisible());
    // JUCE expects width over height, the inverse of the editor's 0.665, so about 1.504.
    EXPECT_NEAR (editor.getConstrainer()->getFixedAspectRatio(), 1.0 / 0.665, 1.0e-6);

    const int w = editor.getWidth();
    SizeRecorder recorder (editor);
    editor.timerCallback();
    // The first tick goes one pixel wider, one narrower and back. From a width of 1200 it passes
    // through 1201 x 798 and 1199 x 797, so each step is a real resize and the size ends where it
    // began.
    const std::vector<std::pair<int, int>> expected {
        { w + 1, (int) ((float) (w + 1) * 0.665f) },
        { w - 1, (int) ((float) (w - 1) * 0.665f) },
        { w, (int) ((float) w * 0.665f) },
    };
    EXPECT_EQ (recorder.sizes, expected);

    recorder.sizes.clear();
    // Later ticks must leave the size alone, otherwise the window would keep twitching.
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_TRUE (recorder.sizes.empty());
}

TEST (Editor, VeilClickClosesTheAboutPopup)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    Editor editor (*processor);
    const auto H = (float) editor.getHeight();

    editor.aboutButton.triggerClick();
    // triggerClick posts the click as a message, so the popup opens only once the loop has run.
    runMessageLoop (20);
    ASSERT_TRUE (editor.aboutWindow.isVisible());
    EXPECT_TRUE (editor.veil.isVisible());
    // For a height of 665 the popup is 478.8 wide and 349.1 high; the extra 0.075 H adds to the
    // height only.
    EXPECT_NEAR (editor.aboutWindow.floatWidth, 0.45f * H * 1.6f, 1.0e-2f);
    EXPECT_NEAR (editor.aboutWindow.floatHeight, 0.45f * H + 0.075f * H, 1.0e-2f);
    // The veil covers the whole editor, so a click anywhere beside the popup lands on it.
    EXPECT_EQ (editor.veil.getBounds(), editor.getLocalBounds());

    // Veil, then About above it, above everything else.
    EXPECT_GT (editor.getIndexOfChildComponent (&editor.veil), editor.getIndexOfChildComponent (&editor.monoButton));
    EXPECT_GT (editor.getIndexOfChildComponent (&editor.aboutWindow), editor.getIndexOfChildComponent (&editor.veil));

    editor.veil.mouseDown (pressAt (editor.veil, 5, 5));
    EXPECT_FALSE (editor.aboutWindow.isVisible());
    EXPECT_FALSE (editor.veil.isVisible());
}

TEST (Editor, TwoEditorsShareOnePaletteAndFontSetAndEachSwitchesItToLight)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    Editor a (*first);
    // Made dark before the second editor is built, so the light text colour found below can only
    // come from building b.
    a.setDarkModeForLegacyComponents (true);
    Editor b (*second);

    // Compares the addresses of the objects held, not their contents: both editors must use the
    // same palette and the same fonts.
    EXPECT_EQ (&*a.colours, &*b.colours);
    EXPECT_EQ (&*a.fonts, &*b.fonts);
    EXPECT_EQ (a.colours->mainText, a.colours->mainTextLight);

    a.setDarkModeForLegacyComponents (true);
    EXPECT_EQ (b.colours->mainText, b.colours->mainTextDark);
}

TEST (Editor, TopBarButtonsSitAtTheirFractions)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Editor editor (*processor);
    const auto H = (float) editor.getHeight();
    const float bh = 0.029f * H;
    const float margin = 0.023f * H;
    EXPECT_NEAR ((float) editor.aboutButton.getX() + editor.aboutButton.fracX, margin, 1.0e-3f);
    EXPECT_NEAR ((float) editor.aboutButton.getY() + editor.aboutButton.fracY, 0.005f * H, 1.0e-3f);
    EXPECT_NEAR (editor.aboutButton.floatWidth, 2.7f * bh, 1.0e-3f);
    // Settings follows About, with one margin before About and one between them. At a height of
    // 665 that is 52.1 + 30.6 = 82.7.
    EXPECT_NEAR ((float) editor.settingsButton.getX() + editor.settingsButton.fracX, 2.7f * bh + 2.0f * margin, 1.0e-3f);
    EXPECT_NEAR (editor.settingsButton.floatWidth, 3.6f * bh, 1.0e-3f);
}

namespace
{
// A page on a machine that cannot start another thread.
class NoThreadStompSection : public StompSection
{
public:
    using StompSection::StompSection;
    int attempts = 0;

protected:
    std::future<void> startAssetTask (std::function<void()>) override
    {
        ++attempts;
        // The same error std::async throws when no thread can be started. The attempt is counted
        // first, so failed starts show up in attempts.
        throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
    }
};
} // namespace

TEST (Editor, ImagesAreDecodedHereWhenNoTaskCanBeStarted)
{
    auto processor = makeProcessor();
    NoThreadStompSection stomp (processor->valueTreeState);
    // Called once the object is complete, so that the virtual startAssetTask reaches the override
    // above.
    EXPECT_NO_THROW (stomp.getAssets (true));
    // The background and the knob strip each try a task of their own. One failure must not stop
    // the other image from being tried, and both must be there when getAssets returns.
    EXPECT_EQ (stomp.attempts, 2);
    EXPECT_TRUE (stomp.assetFutures.empty());
    EXPECT_TRUE (stomp.background.isValid());
    EXPECT_TRUE (stomp.modelKnob.strip.isValid());
}
