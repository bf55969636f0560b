/*
 * Tests the standalone audio settings popup against a fake audio backend: pixel layout, device and
 * channel choice, test tone, level meter and custom drawing. A panel test initialises a
 * FakeDeviceManager, wraps it in a PopupRig, then reads widget bounds or drives a control and
 * checks what reached the manager or the fake device. The manager comes first because the controls
 * present depend on its types and on whether a device is open. Layout numbers assume a 500 x 400
 * popup in an 800 x 600 parent. Controls are driven synchronously, so only the alert and menu
 * tests pump the message loop.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "FakeAudioDevice.h"
#include "standalone/ChannelSelectorListBox.h"
#include "standalone/SimpleDeviceManagerInputLevelMeter.h"
#include "standalone/ZelmarDeviceSelector.h"
#include "standalone/ZelmarStandaloneLookAndFeel.h"
#include "standalone/ZelmarStandaloneSettingsWindow.h"
#include "tests/common/BareTestProcessor.h"

namespace
{
// Builds a fresh layout on each call, because a ParameterLayout owns its parameters and is moved
// into the tree that takes it.
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mono-input", 1 }, "Mono Input", false));
    return l;
}

// Sets the name and leaves the other fields at the spec's defaults. Tests that need special
// channels, buffer sizes or failures change the returned copy before handing it to a device type.
FakeDeviceSpec device (const juce::String& name)
{
    FakeDeviceSpec s;
    s.name = name;
    return s;
}

// A popup of 500 x 400 at the origin of an 800 x 600 parent, holding a selector on the manager.
struct PopupRig
{
    // Order matters: the popup gets its parent and its selector before its bounds are set, so the
    // layout that follows sees both. Every test here uses the default limits of two inputs and two
    // outputs, without pairs.
    explicit PopupRig (juce::AudioDeviceManager& m, int maxIns = 2, int maxOuts = 2, bool pairs = false)
    {
        parent.setSize (800, 600);
        parent.addAndMakeVisible (popup);
        popup.deviceSelector = std::make_unique<ZelmarDeviceSelector> (m, 0, maxIns, 0, maxOuts, false, false, pairs, false);
        popup.addAndMakeVisible (*popup.deviceSelector);
        popup.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    }

    ZelmarDeviceSelector& selector() { return *popup.deviceSelector; }
    AudioDeviceSettingsPanel& panel() { return *popup.deviceSelector->settingsPanel; }

    // Members are destroyed in reverse order, so the popup goes first, while the parent, the tree
    // it was built on and the processor behind that tree still exist.
    BareTestProcessor processor;
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "PARAMETERS", layout() };
    juce::Component parent;
    ZelmarStandaloneSettingsWindow popup { tree };
};

// A missing component yields an empty rectangle, so a comparison fails with readable values
// instead of crashing.
juce::Rectangle<int> boundsOf (const juce::Component* c)
{
    return c != nullptr ? c->getBounds() : juce::Rectangle<int>();
}

// Rebuilds the exact position from the integer bounds plus the fraction kept in FloatPrecision.
// For example, a selector at integer y 43 with fracY 0.15 gives 43.15. A null component, or one
// without FloatPrecision, gives an empty rectangle.
juce::Rectangle<float> floatBoundsOf (juce::Component* c)
{
    auto* f = dynamic_cast<FloatPrecision*> (c);
    if (c == nullptr || f == nullptr)
        return {};
    return { (float) c->getX() + f->fracX, (float) c->getY() + f->fracY, f->floatWidth, f->floatHeight };
}

// The tolerance of 0.02 covers expected values rounded to two decimals, such as 66.78 for three
// item heights of 22.2615, which is 66.7845.
void expectNear (juce::Rectangle<float> got, juce::Rectangle<float> want, float tol = 0.02f)
{
    EXPECT_NEAR (got.getX(), want.getX(), tol);
    EXPECT_NEAR (got.getY(), want.getY(), tol);
    EXPECT_NEAR (got.getWidth(), want.getWidth(), tol);
    EXPECT_NEAR (got.getHeight(), want.getHeight(), tol);
}

// Runs the message loop for a fixed time, so that posted work such as showing or closing a window
// gets done before the test goes on.
void pumpMessages (int ms = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace

TEST (StandaloneSettingsPopup, MuteRowAndSelectorMetricsOnTheWorkedExample)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Fake Device") }) });
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");
    PopupRig rig (manager);

    // The row height is 0.045 * 510 = 22.95, and integer bounds drop the fraction, hence a button
    // height of 22. The label is centred on the row: 10 + (22.95 - 14.28) / 2 = 14.3, so its y is
    // 14.
    EXPECT_NEAR (rig.popup.rowHeight, 22.95f, 1e-3f);
    EXPECT_EQ (rig.popup.muteButton.getBounds(), juce::Rectangle<int> (125, 10, 100, 22));
    EXPECT_EQ (rig.popup.muteLabel.getBounds(), juce::Rectangle<int> (50, 14, 70, 14));
    EXPECT_NEAR (rig.popup.muteLabel.getFont().getHeight(), 14.28f, 1e-3f);

    auto& s = rig.selector();
    // An item is 0.97 of the popup's row height: 0.97 * 22.95 = 22.2615.
    EXPECT_NEAR (s.itemHeight, 22.2615f, 1e-3f);
    EXPECT_NEAR (s.labelHeight, 14.28f, 1e-3f);
    EXPECT_NEAR (s.labelWidth, 100.0f, 1e-3f);
    EXPECT_NEAR (s.gap, 10.0f, 1e-3f);
    EXPECT_NEAR (s.comboX, 125.0f, 1e-3f);
    EXPECT_NEAR (s.labelX, 20.0f, 1e-3f);
    // The selector's bottom edge is 43.15 + 346.85 = 390, one gap of 10 above the popup's bottom
    // at 400.
    expectNear (floatBoundsOf (&s), { 0.0f, 43.15f, 500.0f, 346.85f });
}

// The popup keeps the same 500 x 400 bounds throughout, so a changed row height can only come from
// its surroundings. This also requires setBoundsFloat to lay out again when the bounds are
// unchanged.
TEST (StandaloneSettingsPopup, ParentTallerThanWideAndNoParent)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Fake Device") }) });
    manager.initialise (2, 2, nullptr, true);
    PopupRig rig (manager);

    rig.parent.setSize (400, 700);
    rig.popup.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    EXPECT_NEAR (rig.popup.rowHeight, 0.045f * 540.0f, 1e-3f);

    // With no parent the popup's own height is the reference: 0.045 * 400 = 18.
    rig.parent.removeChildComponent (&rig.popup);
    rig.popup.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    EXPECT_NEAR (rig.popup.rowHeight, 0.045f * 400.0f, 1e-3f);
}

// The popup has to cope with a null deviceSelector during layout, and its mute button must land
// where it does when a selector is present.
TEST (StandaloneSettingsPopup, LayoutWithoutSelectorPlacesOnlyTheMuteRow)
{
    BareTestProcessor processor;
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "PARAMETERS", layout() };
    juce::Component parent;
    parent.setSize (800, 600);
    ZelmarStandaloneSettingsWindow popup (tree);
    parent.addAndMakeVisible (popup);
    popup.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    EXPECT_EQ (popup.muteButton.getBounds(), juce::Rectangle<int> (125, 10, 100, 22));
    EXPECT_EQ (popup.deviceSelector, nullptr);
}

// Without a control panel button the rows fill the panel with ten item heights and five gaps: four
// combos of one item and two lists of three. The gap is (336.85 - 222.615) / 5 = 22.847, so row
// tops fall at 0.15, 45.26, 90.37, 180.0, 269.63 and 314.74.
TEST (DeviceSettingsPanel, WorkedExampleWithoutControlPanel)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Fake Device") }) });
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");
    PopupRig rig (manager);

    auto& s = rig.selector();
    EXPECT_EQ (s.deviceTypeCombo, nullptr);
    EXPECT_EQ (s.deviceTypeLabel, nullptr);
    ASSERT_NE (s.settingsPanel, nullptr);

    auto& p = rig.panel();
    // The panel sits at the selector's top and ends one gap above its bottom.
    expectNear (floatBoundsOf (&p), { 0.0f, 0.15f, 500.0f, 336.85f });
    // Both buttons depend on the device having a control panel, which the default spec lacks.
    EXPECT_EQ (p.controlPanelButton, nullptr);
    EXPECT_EQ (p.resetDeviceButton, nullptr);

    // Integer bounds are truncated, not rounded: a top of 269.63 becomes 269 and a width of 257.5
    // becomes 257. The lists are compared as floats and keep their fractions.
    EXPECT_EQ (boundsOf (p.inputDeviceCombo.get()), juce::Rectangle<int> (125, 0, 257, 22));
    EXPECT_EQ (boundsOf (p.outputDeviceCombo.get()), juce::Rectangle<int> (125, 45, 257, 22));
    EXPECT_EQ (boundsOf (p.sampleRateCombo.get()), juce::Rectangle<int> (125, 269, 257, 22));
    EXPECT_EQ (boundsOf (p.bufferSizeCombo.get()), juce::Rectangle<int> (125, 314, 257, 22));
    expectNear (floatBoundsOf (p.inputChannelList.get()), { 125.0f, 90.37f, 257.5f, 66.78f });
    expectNear (floatBoundsOf (p.outputChannelList.get()), { 125.0f, 180.0f, 257.5f, 66.78f });

    // Each label is centred on the first item height of its row, an offset of (22.2615 - 14.28) /
    // 2 = 3.99. The output channels label is therefore at 180.0 + 3.99, truncated to 183, and not
    // at the middle of its list.
    const std::pair<juce::Label*, int> labels[] = {
        { p.inputDeviceLabel.get(), 4 },    { p.outputDeviceLabel.get(), 49 }, { p.inputChannelsLabel.get(), 94 },
        { p.outputChannelsLabel.get(), 183 }, { p.sampleRateLabel.get(), 273 }, { p.bufferSizeLabel.get(), 318 },
    };
    for (auto [label, y] : labels)
    {
        ASSERT_NE (label, nullptr) << y;
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (20, y, 100, 14)) << label->getText();
    }
    EXPECT_EQ (p.inputDeviceLabel->getText(), "Input:");
    EXPECT_EQ (p.outputDeviceLabel->getText(), "Output:");
    EXPECT_EQ (p.inputChannelsLabel->getText(), "Input channels:");
    EXPECT_EQ (p.outputChannelsLabel->getText(), "Output channels:");
    EXPECT_EQ (p.sampleRateLabel->getText(), "Sample rate:");
    EXPECT_EQ (p.bufferSizeLabel->getText(), "Audio buffer size:");

    // The meter takes 0.95 of an item height, 21.15, and is centred beside the input combo: 0.15 +
    // (22.26 - 21.15) / 2 = 0.71.
    expectNear (floatBoundsOf (p.inputLevelMeter.get()), { 390.0f, 0.71f, 90.0f, 21.15f });
    EXPECT_EQ (boundsOf (p.testButton.get()), juce::Rectangle<int> (390, 45, 84, 22));
    EXPECT_EQ (p.testButton->getButtonText(), "T E S T");
    EXPECT_EQ (p.testButton->getTooltip(), "Plays a test tone");
}

// With device types known but nothing open, controls that describe an open device are absent. The
// test button still exists but is disabled, so code using it must check its state and not just the
// pointer.
TEST (DeviceSettingsPanel, NoDeviceShowsOnlyChoosersAndMeter)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("A"), device ("B") }) });
    manager.getAvailableDeviceTypes(); // creates the types; no device is opened
    PopupRig rig (manager);

    auto& p = rig.panel();
    ASSERT_NE (p.outputDeviceCombo, nullptr);
    ASSERT_NE (p.inputDeviceCombo, nullptr);
    EXPECT_NE (p.inputLevelMeter, nullptr);
    EXPECT_EQ (p.sampleRateCombo, nullptr);
    EXPECT_EQ (p.bufferSizeCombo, nullptr);
    EXPECT_EQ (p.inputChannelList, nullptr);
    EXPECT_EQ (p.outputChannelList, nullptr);
    EXPECT_EQ (p.controlPanelButton, nullptr);
    EXPECT_EQ (p.resetDeviceButton, nullptr);
    ASSERT_NE (p.testButton, nullptr);
    EXPECT_FALSE (p.testButton->isEnabled());

    auto& combo = *p.outputDeviceCombo;
    // Device ids are the index plus one, because a JUCE combo box reserves 0 for no selection. The
    // extra entry uses -1, which cannot collide with a device, and it is the selected one while no
    // device is open.
    ASSERT_EQ (combo.getNumItems(), 3);
    EXPECT_EQ (combo.getItemText (0), "A");
    EXPECT_EQ (combo.getItemId (0), 1);
    EXPECT_EQ (combo.getItemText (1), "B");
    EXPECT_EQ (combo.getItemId (1), 2);
    EXPECT_EQ (combo.getItemText (2), "<< none >>");
    EXPECT_EQ (combo.getItemId (2), -1);
    EXPECT_EQ (combo.getSelectedId(), -1);
}

// A type chooser appears only when there is a choice to make; with a single type both the combo
// and its label stay null. The chooser takes the first row, which pushes the panel down.
TEST (DeviceSelector, TwoTypesGetACombo)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("First", { device ("F") }),
                                 new FakeAudioDeviceType ("Second", { device ("S") }) });
    manager.initialise (2, 2, nullptr, true);
    PopupRig rig (manager);

    auto& s = rig.selector();
    ASSERT_NE (s.deviceTypeCombo, nullptr);
    ASSERT_EQ (s.deviceTypeCombo->getNumItems(), 2);
    EXPECT_EQ (s.deviceTypeCombo->getItemText (0), "First");
    EXPECT_EQ (s.deviceTypeCombo->getItemId (0), 1);
    EXPECT_EQ (s.deviceTypeCombo->getItemText (1), "Second");
    EXPECT_EQ (s.deviceTypeCombo->getItemId (1), 2);
    EXPECT_EQ (s.deviceTypeCombo->getText(), "First");
    EXPECT_EQ (s.deviceTypeLabel->getText(), "Audio device type:");
    EXPECT_EQ (s.deviceTypeCombo->getBounds(), juce::Rectangle<int> (125, 0, 257, 22));

    const auto panelTop = floatBoundsOf (s.settingsPanel.get()).getY();
    // The panel starts one item and one gap below the selector's top, 0.15 + 22.2615 + 10 = 32.41,
    // and still ends one gap above the bottom. That is why its height loses two gaps.
    EXPECT_NEAR (panelTop, s.fracY + s.itemHeight + s.gap, 1e-3f);
    EXPECT_NEAR (floatBoundsOf (s.settingsPanel.get()).getHeight(), s.floatHeight - s.itemHeight - 2.0f * s.gap, 1e-3f);
}

// The selector's timer must not replace the panel while the type is the same, since that would
// discard controls the user may be working with. A new type does need a new panel, because a panel
// refers to one device type.
TEST (DeviceSelector, PanelKeptAcrossTicksAndRebuiltOnTypeChange)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("First", { device ("F") }),
                                 new FakeAudioDeviceType ("Second", { device ("S") }) });
    manager.initialise (2, 2, nullptr, true);
    PopupRig rig (manager);

    auto& s = rig.selector();
    auto* before = s.settingsPanel.get();
    s.timerCallback();
    s.timerCallback();
    EXPECT_EQ (s.settingsPanel.get(), before);
    EXPECT_EQ (&s.settingsPanel->deviceType, manager.getAvailableDeviceTypes()[0]);

    // The synchronous notification runs the change handler before returning, so the manager and
    // the panel can be checked at once. The new panel is recognised by its deviceType, as its
    // address might match the freed one.
    s.deviceTypeCombo->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "Second");
    ASSERT_NE (s.settingsPanel, nullptr);
    EXPECT_EQ (&s.settingsPanel->deviceType, manager.getAvailableDeviceTypes()[1]);
    EXPECT_EQ (s.settingsPanelTypeName, "Second");
}

// The setup is passed explicitly because the expected texts depend on the rate: 256 samples at
// 44100 Hz last 256 / 44100 * 1000 = 5.8 ms.
TEST (DeviceSettingsPanel, RateAndBufferSizeItems)
{
    auto spec = device ("Fake Device");
    spec.bufferSizes = { 256, 512 };
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { spec }) });
    juce::AudioDeviceManager::AudioDeviceSetup wanted;
    wanted.outputDeviceName = wanted.inputDeviceName = "Fake Device";
    wanted.sampleRate = 44100.0;
    wanted.bufferSize = 256;
    ASSERT_EQ (manager.initialise (2, 2, nullptr, false, {}, &wanted), "");
    PopupRig rig (manager);

    // Item ids are the rates and sizes themselves, not indices, so selecting id 48000 asks for
    // 48000 Hz.
    auto& rates = *rig.panel().sampleRateCombo;
    ASSERT_EQ (rates.getNumItems(), 2);
    EXPECT_EQ (rates.getItemText (0), "44100 Hz");
    EXPECT_EQ (rates.getItemId (0), 44100);
    EXPECT_EQ (rates.getItemText (1), "48000 Hz");
    EXPECT_EQ (rates.getItemId (1), 48000);
    EXPECT_EQ (rates.getText(), "44100 Hz");

    auto& sizes = *rig.panel().bufferSizeCombo;
    ASSERT_EQ (sizes.getNumItems(), 2);
    EXPECT_EQ (sizes.getItemText (0), "256 samples (5.8 ms)");
    EXPECT_EQ (sizes.getItemId (0), 256);
    EXPECT_EQ (sizes.getItemText (1), "512 samples (11.6 ms)");
    EXPECT_EQ (sizes.getSelectedId(), 256);

    // Times are rounded to one decimal: 64 samples at 96000 Hz last 0.667 ms, shown as 0.7. A rate
    // of 0 is treated as 48000, which turns 480 samples into 10.0 ms and avoids a division by
    // zero.
    const std::tuple<int, double, const char*> texts[] = {
        { 480, 48000.0, "480 samples (10.0 ms)" },
        { 256, 48000.0, "256 samples (5.3 ms)" },
        { 480, 0.0, "480 samples (10.0 ms)" },
        { 64, 96000.0, "64 samples (0.7 ms)" },
    };
    for (auto [size, rate, text] : texts)
        EXPECT_EQ (AudioDeviceSettingsPanel::bufferSizeText (size, rate), text);

    // Choosing 48000 Hz in the combo reaches the device.
    rates.setSelectedId (48000, juce::sendNotificationSync);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    // This combo was looked up before the rate change, so the test also relies on the panel
    // keeping the same combo object across it.
    sizes.setSelectedId (512, juce::sendNotificationSync);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
}

// Runs twice, because the result of showing the control panel decides what follows: true makes the
// device reopen once, false leaves it as it is.
TEST (DeviceSettingsPanel, ControlPanelAndResetButtons)
{
    for (bool panelResult : { true, false })
    {
        auto spec = device ("Panel Device");
        spec.hasControlPanel = true;
        spec.controlPanelResult = panelResult;
        // The pointer is kept so that the counters can be read after the type has been handed to
        // the manager.
        auto* type = new FakeAudioDeviceType ("Fake", { spec });
        FakeDeviceManager manager ({ type });
        ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");
        PopupRig rig (manager);

        auto& p = rig.panel();
        ASSERT_NE (p.controlPanelButton, nullptr);
        ASSERT_NE (p.resetDeviceButton, nullptr);
        EXPECT_EQ (p.controlPanelButton->getButtonText(), "C O N T R O L   P A N E L");
        EXPECT_EQ (p.resetDeviceButton->getButtonText(), "R E S E T   D E V I C E");

        // Eleven item heights and six gaps fill the panel; the reset button sits right of it.
        const auto IH = rig.selector().itemHeight;
        // The extra button row shrinks the gap to (336.85 - 244.88) / 6 = 15.33. Ten items and six
        // gaps then lie above the button, so its top is still 314.74, truncated to 314.
        const auto R = (p.floatHeight - 11.0f * IH) / 6.0f;
        const auto r6 = p.fracY + 10.0f * IH + 6.0f * R;
        EXPECT_EQ (p.controlPanelButton->getY(), (int) r6);
        EXPECT_EQ (p.resetDeviceButton->getX(), (int) (125.0f + 5.2f * IH + 0.04f * 500.0f));

        const auto opensBefore = type->counters.opens;
        // Calls the handler directly, which needs no mouse event or message loop.
        p.controlPanelButton->onClick();
        EXPECT_EQ (type->counters.controlPanelShown, 1);
        EXPECT_EQ (type->counters.opens, opensBefore + (panelResult ? 1 : 0)) << panelResult;

        const auto opensBeforeReset = type->counters.opens;
        const auto closesBeforeReset = type->counters.closes;
        // The panel is fetched again through the rig, so the click goes to the one the selector
        // holds after a possible reopen. A reset must close the device once and open it once.
        rig.panel().resetDeviceButton->onClick();
        EXPECT_EQ (type->counters.opens, opensBeforeReset + 1);
        EXPECT_EQ (type->counters.closes, closesBeforeReset + 1);
    }
}

namespace
{
// JUCE asks the look-and-feel to create alert windows, so overriding that call captures the texts.
// The base class still builds the real window, which means the test has to dismiss it.
struct AlertRecorder : public juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& b1, const juce::String& b2, const juce::String& b3,
                                          juce::MessageBoxIconType icon, int numButtons,
                                          juce::Component* associated) override
    {
        titles.add (title);
        messages.add (message);
        return juce::LookAndFeel_V4::createAlertWindow (title, message, b1, b2, b3, icon, numButtons, associated);
    }

    juce::StringArray titles, messages;
};
} // namespace

TEST (DeviceSettingsPanel, RefusedOpenShowsTheAlert)
{
    auto bad = device ("Busy Device");
    bad.openError = "device is busy";
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Good Device"), bad }) });
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");
    PopupRig rig (manager);

    AlertRecorder recorder;
    // Has to be installed before the failing choice, since the alert is created through the
    // default look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (&recorder);

    // Id 2 is the second device, the one whose open fails. The alert is expected once the message
    // loop has run.
    rig.panel().outputDeviceCombo->setSelectedId (2, juce::sendNotificationSync);
    pumpMessages();

    ASSERT_EQ (recorder.titles.size(), 1);
    EXPECT_EQ (recorder.titles[0], "Error when trying to open audio device!");
    EXPECT_EQ (recorder.messages[0], "device is busy");

    // Ends the modal state of every open alert. Counting down keeps the remaining indices valid if
    // a window leaves the desktop list on the way. The next pump lets the windows finish closing
    // while the recorder is still alive.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            alert->exitModalState (0);
    pumpMessages();
    // Null restores JUCE's built-in default, so later tests do not reach the recorder, which is a
    // local object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// Rate and block size are fixed because the expected samples are computed from 44100 Hz and blocks
// of 256.
TEST (DeviceSettingsPanel, TestToneSamples)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Fake Device") }) });
    juce::AudioDeviceManager::AudioDeviceSetup wanted;
    wanted.outputDeviceName = wanted.inputDeviceName = "Fake Device";
    wanted.sampleRate = 44100.0;
    wanted.bufferSize = 256;
    ASSERT_EQ (manager.initialise (2, 2, nullptr, false, {}, &wanted), "");
    PopupRig rig (manager);

    ASSERT_TRUE (rig.panel().testButton->isEnabled());
    rig.panel().testButton->onClick();

    auto* fake = manager.currentFake();
    ASSERT_NE (fake, nullptr);
    // 440 Hz at 0.5, faded in over the first tenth of a second.
    const int length = 44100;
    // Four blocks cover samples 0 to 1023, all within the fade of 4410 samples. Counting n across
    // blocks makes a restarted phase or fade at a block edge fail.
    for (int block = 0; block < 4; ++block)
    {
        auto out = fake->runBlock (0.0f);
        for (int i = 0; i < 256; ++i)
        {
            const int n = block * 256 + i;
            const double fade = (double) n / (length / 10);
            // Near the first crest, at n = 25, the sine is about 1 and the fade is 25 / 4410 =
            // 0.00567, so the expected sample is about 0.0028. Both channels must carry the same
            // signal.
            const double want = 0.5 * std::sin (n * juce::MathConstants<double>::twoPi * 440.0 / 44100.0) * fade;
            ASSERT_NEAR (out.getSample (0, i), want, 1e-4) << n;
            ASSERT_NEAR (out.getSample (1, i), want, 1e-4) << n;
        }
    }
}

//==============================================================================
TEST (ChannelSelectorListBox, PairNames)
{
    // A beginning shared by both names is written once, but a number is never split: "Input 11"
    // and "Input 12" share "Input 1", yet the result ends in "12", not "2". The leading space in "
    // Out 3 " leaves no shared beginning, so both names appear in full, trimmed.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "Input 1", "Input 2", "Input 1 + 2" },
        { "Input 11", "Input 12", "Input 11 + 12" },
        { "Left", "Right", "Left + Right" },
        { " Out 3 ", "Out 4", "Out 3 + Out 4" },
        { "", "", " + " },
    };
    for (auto [a, b, want] : cases)
        EXPECT_EQ (AudioDeviceSettingsPanel::ChannelSelectorListBox::getNameForChannelPair (a, b), want) << a;
}

// flipBit changes the bits in place and keeps the number of set bits within minN and maxN. Turning
// one on at the maximum evicts another from the far end: with 0 and 1 on and a maximum of 2,
// adding 3 drops 0, while adding 0 to 1 and 2 drops 2.
TEST (ChannelSelectorListBox, FlipBitTable)
{
    struct Case
    {
        const char* name;
        std::vector<int> on;
        int bit, minN, maxN;
        std::vector<int> want;
    };
    const Case cases[] = {
        { "max reached, bit above lowest: lowest off", { 0, 1 }, 3, 0, 2, { 1, 3 } },
        { "max reached, bit below lowest: highest off", { 1, 2 }, 0, 0, 2, { 0, 1 } },
        { "room left: just on", { 0 }, 2, 0, 2, { 0, 2 } },
        { "min 1 keeps the only channel", { 0 }, 0, 1, 2, { 0 } },
        { "min 0 lets the last go", { 0 }, 0, 0, 2, {} },
        { "nothing on, max 0: nothing happens", {}, 1, 0, 0, {} },
        { "nothing on, max 1: on", {}, 1, 0, 1, { 1 } },
    };
    for (const auto& c : cases)
    {
        juce::BigInteger bits;
        for (int b : c.on)
            bits.setBit (b);
        AudioDeviceSettingsPanel::ChannelSelectorListBox::flipBit (bits, c.bit, c.minN, c.maxN);
        juce::BigInteger want;
        for (int b : c.want)
            want.setBit (b);
        EXPECT_EQ (bits, want) << c.name;
    }
}

namespace
{
// Lists the set channels in ascending order, such as "1,3", or an empty string for none. Eight
// bits are enough for the six outputs and five inputs used below.
juce::String activeList (const juce::BigInteger& b)
{
    juce::StringArray s;
    for (int i = 0; i < 8; ++i)
        if (b[i])
            s.add (juce::String (i));
    return s.joinIntoString (",");
}
} // namespace

TEST (ChannelSelectorListBox, TicksThroughTheDeviceManager)
{
    auto spec = device ("Eight");
    spec.outputs = { "Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6" };
    spec.inputs = { "In 1", "In 2", "In 3", "In 4", "In 5" };
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { spec }) });
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");

    using List = AudioDeviceSettingsPanel::ChannelSelectorListBox;

    // Single channels, limits (0, 2): outputs 0 and 1 start on.
    List outputs ({ &manager, 0, 2, 0, 2, false }, List::output, "(none)");
    ASSERT_EQ (outputs.items.size(), 6);
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().outputChannels), "0,1");
    outputs.flipEnablement (3);
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().outputChannels), "1,3");
    EXPECT_TRUE (outputs.isRowActive (3));
    EXPECT_FALSE (outputs.isRowActive (0));
    outputs.flipEnablement (99); // outside the rows: nothing
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().outputChannels), "1,3");

    // Pairs with limits (1, 3): pair limits (0, 1), so a second pair replaces the first.
    {
        // The single-channel flips left 1 and 3 on, which straddles two pairs, so the pair test
        // starts again from channels 0 and 1.
        auto first = manager.getAudioDeviceSetup();
        first.outputChannels.clear();
        first.outputChannels.setRange (0, 2, true);
        ASSERT_EQ (manager.setAudioDeviceSetup (first, true), "");
    }
    List pairs ({ &manager, 0, 2, 1, 3, true }, List::output, "(none)");
    ASSERT_EQ (pairs.items.size(), 3);
    EXPECT_EQ (pairs.items[0], "Out 1 + 2");
    // Row 2 stands for channels 4 and 5. Halving the limits with integer division gives a maximum
    // of 3 / 2 = 1 pair, so channels 0 and 1 are switched off.
    pairs.flipEnablement (2);
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().outputChannels), "4,5");
    EXPECT_TRUE (pairs.isRowActive (2));

    // Odd input count: the last input is listed alone.
    List inputPairs ({ &manager, 0, 2, 0, 2, true }, List::input, "(none)");
    // Five inputs make two full pairs and one single row, so the row count rounds up to 3.
    ASSERT_EQ (inputPairs.items.size(), 3);
    EXPECT_EQ (inputPairs.items[2], "In 5");

    // Pairs, no input on, limits giving a pair maximum of 0: turning a pair on changes nothing.
    auto config = manager.getAudioDeviceSetup();
    // Without this the manager would choose its default inputs again and the cleared mask would
    // have no effect.
    config.useDefaultInputChannels = false;
    config.inputChannels.clear();
    ASSERT_EQ (manager.setAudioDeviceSetup (config, true), "");
    // A limit of one channel halves to 1 / 2 = 0 pairs, so no pair can be turned on.
    List noRoom ({ &manager, 0, 1, 0, 2, true }, List::input, "(none)");
    noRoom.flipEnablement (1);
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().inputChannels), "");
    // With room for one pair it turns on both channels of the pair.
    List room ({ &manager, 0, 2, 0, 2, true }, List::input, "(none)");
    room.flipEnablement (1);
    EXPECT_EQ (activeList (manager.getAudioDeviceSetup().inputChannels), "2,3");
}

// Covers two separate rules: a channel list has no rows while no device is open, and painting a
// list box must not ask its model for the row count.
TEST (ChannelSelectorListBox, EmptyWithoutDeviceAndNoRebuildWhilePainting)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("A") }) });
    manager.getAvailableDeviceTypes();
    using List = AudioDeviceSettingsPanel::ChannelSelectorListBox;
    List list ({ &manager, 0, 2, 0, 2, false }, List::output, "(none)");
    EXPECT_EQ (list.getNumRows(), 0);

    // A list whose content changed but was not told keeps its rows through a paint.
    struct CountingModel : juce::ListBoxModel
    {
        int rows = 3, asked = 0;
        int getNumRows() override { ++asked; return rows; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    } model;
    ZelmarListBox box ({}, &model);
    box.setBounds (0, 0, 100, 100);
    // Setting the bounds may already have asked for rows, so the counter starts again here. The
    // row count then changes without the box being told, and any query during the paint would show
    // up in the counter.
    model.asked = 0;
    model.rows = 10;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    box.paintEntireComponent (g, true);
    EXPECT_EQ (model.asked, 0);
}

//==============================================================================
namespace
{
// Records the level handed to the drawing code and then draws as usual, so the test sees the value
// after its conversion for display.
struct MeterRecorder : public ZelmarStandaloneLookAndFeel
{
    void drawLevelMeter (juce::Graphics& g, int w, int h, float level) override
    {
        drawn.push_back (level);
        ZelmarStandaloneLookAndFeel::drawLevelMeter (g, w, h, level);
    }
    std::vector<float> drawn;
};
} // namespace

TEST (SimpleDeviceManagerInputLevelMeter, ThresholdAndCubeRoot)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("Fake", { device ("Fake Device") }) });
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");
    auto* fake = manager.currentFake();
    ASSERT_NE (fake, nullptr);

    MeterRecorder lf;
    SimpleDeviceManagerInputLevelMeter meter (manager);
    meter.setLookAndFeel (&lf);
    meter.setBounds (0, 0, 90, 20);
    // The meter must really be showing, since its timer callback resets the level to 0 otherwise.
    // A component without a parent shows only when it is on the desktop.
    meter.addToDesktop (0);
    meter.setVisible (true);
    ASSERT_TRUE (meter.isShowing());

    // The manager's meter holds the block's peak, decaying slightly over the block.
    fake->runBlock (0.125f);
    meter.timerCallback();
    EXPECT_NEAR (meter.level, 0.125f, 1e-4f);
    // The display value is the cube root of the level: 0.5 * 0.5 * 0.5 = 0.125, so 0.125 is drawn
    // at half length and quiet input stays visible.
    EXPECT_NEAR (SimpleDeviceManagerInputLevelMeter::displayValueFor (0.125f), 0.5f, 1e-6f);
    const auto shown = meter.level;
    EXPECT_EQ (SimpleDeviceManagerInputLevelMeter::displayValueFor (0.0f), 0.0f);

    // A change this small keeps the old level, which avoids needless repaints.
    fake->runBlock (0.129f); // moved by 0.004: no change
    meter.timerCallback();
    EXPECT_EQ (meter.level, shown);
    // The comparison is with the stored level, not the last reading: from 0.125 the move is 0.006
    // and counts, while from the skipped 0.129 it would be only 0.002. Slow drifts are therefore
    // not lost.
    fake->runBlock (0.131f); // moved by 0.006
    meter.timerCallback();
    EXPECT_NEAR (meter.level, 0.131f, 1e-4f);

    // Set by hand to remove the small decay, so the drawn value can be checked to within 1e-6.
    meter.level = 0.125f;
    auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    ASSERT_FALSE (lf.drawn.empty());
    EXPECT_NEAR (lf.drawn.back(), 0.5f, 1e-6f);

    meter.setVisible (false);
    meter.timerCallback();
    EXPECT_EQ (meter.level, 0.0f);
    meter.removeFromDesktop();
    meter.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ZelmarStandaloneLookAndFeel, LevelBarNeverCrossesItself)
{
    // At height 20 the full chamfer is 0.2 * 20 = 4 long. The lengths 3.9 and 4.0 test either side
    // of that limit, and shorter bars must shrink the chamfer to stay between 0 and their length.
    for (float length : { 0.0f, 1.0f, 3.9f, 4.0f, 10.0f, 200.0f })
    {
        const auto bar = ZelmarStandaloneLookAndFeel::levelBarShape (length, 20.0f);
        const auto b = bar.getBounds();
        EXPECT_GE (b.getX(), 0.0f) << length;
        EXPECT_LE (b.getRight(), length + 1e-4f) << length;
    }
    // Full-length chamfer when there is room: the bottom edge starts at 0.2 H.
    const auto full = ZelmarStandaloneLookAndFeel::levelBarShape (200.0f, 20.0f);
    EXPECT_TRUE (full.contains (199.0f, 12.0f));
    EXPECT_FALSE (full.contains (199.0f, 6.5f));
    EXPECT_FALSE (full.contains (1.0f, 13.5f));
}

TEST (ZelmarStandaloneLookAndFeel, ComboBoxTextAndShape)
{
    ZelmarStandaloneLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setSize (200, 30);
    juce::Label label;
    lf.positionComboBoxText (box, label);
    // The text area leaves 40 free on each side, 20% of the width of 200. The font height is 0.52
    // * 30 = 15.6.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (40, 0, 120, 30));
    EXPECT_NEAR (label.getFont().getHeight(), 15.6f, 1e-3f);
    box.setLookAndFeel (nullptr);

    const auto shape = ZelmarStandaloneLookAndFeel::comboBoxShape (200.0f, 30.0f);
    EXPECT_FALSE (shape.contains (1.0f, 1.0f));   // top-left cut
    EXPECT_FALSE (shape.contains (199.0f, 29.0f)); // bottom-right cut
    EXPECT_TRUE (shape.contains (199.0f, 1.0f));
    EXPECT_TRUE (shape.contains (1.0f, 29.0f));
}

// Closing the settings while a combo's menu is open must not leave a menu behind that still draws
// with a destroyed look-and-feel.
TEST (ZelmarStandaloneSettingsWindow, DestroyedWithAnOpenMenu)
{
    FakeDeviceManager manager ({ new FakeAudioDeviceType ("First", { device ("F") }),
                                 new FakeAudioDeviceType ("Second", { device ("S") }) });
    manager.initialise (2, 2, nullptr, true);
    {
        auto rig = std::make_unique<PopupRig> (manager);
        // The menu needs an on-screen component to attach to, and the pump after showPopup gives
        // it time to appear.
        rig->parent.addToDesktop (0);
        rig->parent.setVisible (true);
        rig->selector().deviceTypeCombo->showPopup();
        pumpMessages (30);
        // The rig lives on the heap so that it can be destroyed exactly here, with the menu open.
        // dismissAllActiveMenus returns true if it found an open menu, so false below proves none
        // was left.
        rig.reset();
    }
    pumpMessages (30);
    // The popup closed its menus before its look-and-feel went.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (ZelmarStandaloneLookAndFeel, MuteToggleIsFilledWithMutedFillWhileOn)
{
    ZelmarStandaloneLookAndFeel lf;
    juce::ToggleButton mute ("M U T E");
    mute.setLookAndFeel (&lf);
    mute.setSize (100, 22);

    // Takes the snapshot at scale 1, so that pixel coordinates equal component coordinates on any
    // display.
    auto pixelAt = [&] (bool on)
    {
        mute.setToggleState (on, juce::dontSendNotification);
        auto image = mute.createComponentSnapshot (mute.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (8, 11); // inside the rounded fill, left of the text
    };

    const auto on = pixelAt (true);
    EXPECT_EQ (on.getRed(), lf.colours->mutedFill.getRed());
    EXPECT_EQ (on.getGreen(), lf.colours->mutedFill.getGreen());
    EXPECT_EQ (on.getBlue(), lf.colours->mutedFill.getBlue());

    const auto off = pixelAt (false);
    // While off, the fill is blended with a highlight at 10% opacity. Blending rounds each
    // channel, hence the tolerance of 2; the muted fill is drawn unblended and must match exactly.
    const auto expectedOff = lf.colours->buttonFill.overlaidWith (lf.colours->highlightBackground.withAlpha (0.1f));
    EXPECT_NEAR (off.getRed(), expectedOff.getRed(), 2);
    EXPECT_NEAR (off.getGreen(), expectedOff.getGreen(), 2);
    EXPECT_NEAR (off.getBlue(), expectedOff.getBlue(), 2);
    mute.setLookAndFeel (nullptr);
}
