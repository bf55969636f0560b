/*
 * Builds the controls for one device type on demand and lays them out in fixed rows. A control
 * exists only while it applies, so each unique_ptr member may be null and the code tests it before
 * use. A choice in a combo box runs through updateConfig to the device manager, whose change
 * message leads back to updateAllControls, which reads the manager again; the running setup is
 * therefore held there and not here. Nothing but the optional advanced button exists until
 * updateAllControls has run once, and resized does nothing until the panel sits inside a
 * ZelmarDeviceSelector.
 */
#include "standalone/AudioDeviceSettingsPanel.h"

#include "standalone/ChannelSelectorListBox.h"
#include "standalone/SimpleDeviceManagerInputLevelMeter.h"
#include "standalone/ZelmarDeviceSelector.h"

// Keeps a reference to the device type, which must outlive the panel, but its own copy of the
// setup details, so later edits to the caller's struct are not seen here. The manager pointer is
// used without a test and must not be null.
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, AudioDeviceSetupDetails& setupDetails,
                                                    bool hideAdvancedOptionsWithButton)
    : deviceType (type), setup (setupDetails)
{
    if (hideAdvancedOptionsWithButton)
    {
        advancedSettingsButton = std::make_unique<juce::TextButton> ("Show advanced settings...");
        addAndMakeVisible (*advancedSettingsButton);
        advancedSettingsButton->setClickingTogglesState (true);
        advancedSettingsButton->onClick = [this] { toggleAdvancedSettings(); };
    }

    // JUCE wants a scan before a type is asked for its device names or indexes, which the combo
    // box updates do.
    deviceType.scanForDevices();
    setup.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    // The manager holds a plain pointer to this listener, so the panel must be taken off before it
    // goes away.
    setup.manager->removeChangeListener (this);
    outputChannelList.reset();
    inputChannelList.reset();
}

// The panel shows the label but the caller owns it: resetting the returned pointer destroys the
// label and takes it off the panel. Font and bounds are left to resized, which knows the label
// height.
std::unique_ptr<juce::Label> AudioDeviceSettingsPanel::makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::right);
    label->setColour (juce::Label::textColourId, colours->settingsLabelText);
    addAndMakeVisible (*label);
    return label;
}

std::unique_ptr<juce::TextButton> AudioDeviceSettingsPanel::makeButton (const juce::String& text,
                                                                      const juce::String& tooltip)
{
    auto button = std::make_unique<juce::TextButton> (text, tooltip);
    addAndMakeVisible (*button);
    return button;
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

// Brings every control in line with the manager's current device. The device boxes come first
// because they exist with or without an open device; the rest depends on the device that is
// running.
void AudioDeviceSettingsPanel::updateAllControls()
{
    updateOutputsComboBox();
    updateInputsComboBox();
    updateControlPanelButton();
    updateResetButton();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // A channel list is offered only when the device has more channels than the required
        // minimum, since otherwise there is nothing to choose. With a minimum of 2, a device with
        // 2 outputs gets no list and one with 8 does.
        if (setup.maxOutputChannels > 0 && setup.minOutputChannels < device->getOutputChannelNames().size())
        {
            if (outputChannelList == nullptr)
            {
                outputChannelList = std::make_unique<ChannelSelectorListBox> (
                    setup, ChannelSelectorListBox::output, juce::translate ("(no audio output channels found)"));
                addAndMakeVisible (*outputChannelList);
                outputChannelsLabel = makeLabel (juce::translate ("Output channels:"));
            }
            // An existing list is kept and only reloaded, as the device may have changed under it.
            outputChannelList->refresh();
        }
        else
        {
            outputChannelsLabel.reset();
            outputChannelList.reset();
        }

        if (setup.maxInputChannels > 0 && setup.minInputChannels < device->getInputChannelNames().size())
        {
            if (inputChannelList == nullptr)
            {
                inputChannelList = std::make_unique<ChannelSelectorListBox> (
                    setup, ChannelSelectorListBox::input, juce::translate ("(no audio input channels found)"));
                addAndMakeVisible (*inputChannelList);
                inputChannelsLabel = makeLabel (juce::translate ("Input channels:"));
            }
            inputChannelList->refresh();
        }
        else
        {
            inputChannelsLabel.reset();
            inputChannelList.reset();
        }

        updateSampleRateComboBox (device);
        updateBufferSizeComboBox (device);
    }
    else
    {
        // Without a device there are no channels, rates or buffer sizes to list, so those controls
        // go. The device boxes stay, set to their "no device" item, so that the user can still
        // pick one.
        inputChannelsLabel.reset();
        outputChannelsLabel.reset();
        inputChannelList.reset();
        outputChannelList.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();
        sampleRateCombo.reset();
        bufferSizeCombo.reset();

        if (outputDeviceCombo != nullptr)
            outputDeviceCombo->setSelectedId (-1, juce::dontSendNotification);
        if (inputDeviceCombo != nullptr)
            inputDeviceCombo->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    // The children must have their new bounds before the loop below measures them, because the
    // panel's height is taken from the lowest child edge plus 4 pixels.
    resized();

    int bottom = 0;
    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    setSize (getWidth(), bottom + 4);
}

// Selects the running device in a box without notifying, so that showing the state does not
// trigger onChange and reopen the device. It relies on the ids given out in addNamesToDeviceBox.
void AudioDeviceSettingsPanel::showDeviceInUse (juce::ComboBox* combo, bool isInput)
{
    if (combo == nullptr)
        return;

    // JUCE reserves item id 0 for "nothing selected", so index 0 becomes id 1. An index of -1, for
    // a device not of this type or none at all, passes unchanged and matches the "no device" item.
    const auto index = deviceType.getIndexOfDevice (setup.manager->getCurrentAudioDevice(), isInput);
    combo->setSelectedId (index >= 0 ? index + 1 : index, juce::dontSendNotification);

    if (! isInput && testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

void AudioDeviceSettingsPanel::updateOutputsComboBox()
{
    // A type that does not separate inputs from outputs uses this one box for both, so it is
    // needed even when no output channels are wanted. The label then reads "Device:", and the test
    // button is made only if outputs are allowed.
    if (setup.maxOutputChannels > 0 || ! deviceType.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceCombo == nullptr)
        {
            outputDeviceCombo = std::make_unique<juce::ComboBox> (juce::String());
            outputDeviceCombo->onChange = [this] { updateConfig (true, false, false, false); };
            addAndMakeVisible (*outputDeviceCombo);

            outputDeviceLabel = makeLabel (deviceType.hasSeparateInputsAndOutputs() ? juce::translate ("Output:")
                                                                                     : juce::translate ("Device:"));

            if (setup.maxOutputChannels > 0)
            {
                testButton = makeButton (juce::translate ("T E S T"), juce::translate ("Plays a test tone"));
                testButton->onClick = [this] { setup.manager->playTestSound(); };
            }
        }

        // Names are filled in again on every pass, since devices can come and go; this clears the
        // selection, which showDeviceInUse then restores.
        addNamesToDeviceBox (*outputDeviceCombo, false);
    }

    showDeviceInUse (outputDeviceCombo.get(), false);
}

void AudioDeviceSettingsPanel::updateInputsComboBox()
{
    if (setup.maxInputChannels > 0)
    {
        // A missing combo box is the sign to make the meter, so this test has to stay ahead of the
        // block that creates the box.
        if (inputDeviceCombo == nullptr)
        {
            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*setup.manager);
            addAndMakeVisible (*inputLevelMeter);
        }

        if (deviceType.hasSeparateInputsAndOutputs())
        {
            if (inputDeviceCombo == nullptr)
            {
                inputDeviceCombo = std::make_unique<juce::ComboBox> (juce::String());
                inputDeviceCombo->onChange = [this] { updateConfig (false, true, false, false); };
                addAndMakeVisible (*inputDeviceCombo);
                inputDeviceLabel = makeLabel (juce::translate ("Input:"));
            }

            addNamesToDeviceBox (*inputDeviceCombo, true);
        }
    }

    showDeviceInUse (inputDeviceCombo.get(), true);
}

// Gives device i the id i + 1 and the "no device" item the id -1. updateConfig relies on the sign
// to tell the two apart. The box is left on "no device", so callers select the real one
// afterwards.
void AudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs)
{
    const auto names = deviceType.getDeviceNames (isInputs);
    combo.clear (juce::dontSendNotification);

    for (int i = 0; i < names.size(); ++i)
        combo.addItem (names[i], i + 1);

    combo.addItem (getNoDeviceString(), -1);
    combo.setSelectedId (-1, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    // The button is made afresh each time, because the current device may have changed to one
    // without a control panel.
    controlPanelButton.reset();

    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        controlPanelButton = makeButton (juce::translate ("C O N T R O L   P A N E L"),
                                         juce::translate ("Opens the device's own control panel"));
        controlPanelButton->onClick = [this]
        {
            // When the panel call reports true, the device is closed and opened again. Closing
            // must come first, as restartLastAudioDevice has no effect while a device is open. The
            // window is then raised in case the device's own panel covered it.
            if (showDeviceControlPanel())
            {
                setup.manager->closeAudioDevice();
                setup.manager->restartLastAudioDevice();
                if (auto* top = getTopLevelComponent())
                    top->toFront (true);
            }
        };
    }

    // A new button has no bounds yet, and the presence of a button row also changes the gaps
    // between all the other rows.
    resized();
}

// Shown under the same condition as the control panel button, but kept between updates instead of
// being rebuilt.
void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = makeButton (
                juce::translate ("R E S E T   D E V I C E"),
                juce::translate ("Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel"));
            resetDeviceButton->onClick = [this]
            {
                setup.manager->closeAudioDevice();
                setup.manager->restartLastAudioDevice();
            };
            resized();
        }
    }
    else
    {
        resetDeviceButton.reset();
    }
}

bool AudioDeviceSettingsPanel::showDeviceControlPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return false;

    // This empty modal component blocks input to the program's other JUCE windows while the
    // device's panel is up. It lives on the stack, so the modal state ends when the function
    // returns.
    juce::Component modalWindow;
    modalWindow.setOpaque (true);
    modalWindow.addToDesktop (0);
    modalWindow.enterModalState (true, nullptr, false);

    return device->showControlPanel();
}

void AudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice* device)
{
    if (sampleRateCombo != nullptr)
    {
        sampleRateCombo->clear (juce::sendNotificationAsync);
        // The handler is detached while the list is refilled and set again at the end.
        sampleRateCombo->onChange = nullptr;
    }
    else
    {
        sampleRateCombo = std::make_unique<juce::ComboBox> (juce::String());
        addAndMakeVisible (*sampleRateCombo);
        sampleRateLabel = makeLabel (juce::translate ("Sample rate:"));
    }

    for (auto rate : device->getAvailableSampleRates())
    {
        // The rounded rate serves as the item id, so updateConfig can read the rate straight from
        // the selection: 44100.0 becomes "44100 Hz" with id 44100.
        const auto r = juce::roundToInt (rate);
        sampleRateCombo->addItem (juce::String (r) + " Hz", r);
    }

    // Setting the text instead of an id shows the running rate even if the device does not list
    // it. In that case no item is selected and the id reads 0.
    sampleRateCombo->setText (juce::String (juce::roundToInt (device->getCurrentSampleRate())) + " Hz",
                              juce::dontSendNotification);
    sampleRateCombo->onChange = [this] { updateConfig (false, false, true, false); };
}

juce::String AudioDeviceSettingsPanel::bufferSizeText (int size, double rate)
{
    // A device may report no rate; the fallback avoids a division by zero. 512 samples at rate 0
    // give 512000 / 48000, shown as "10.7 ms".
    if (rate == 0.0)
        rate = 48000.0;

    return juce::String (size) + " samples (" + juce::String (size * 1000.0 / rate, 1) + " ms)";
}

void AudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice* device)
{
    if (bufferSizeCombo != nullptr)
    {
        bufferSizeCombo->clear (juce::sendNotificationAsync);
        bufferSizeCombo->onChange = nullptr;
    }
    else
    {
        bufferSizeCombo = std::make_unique<juce::ComboBox> (juce::String());
        addAndMakeVisible (*bufferSizeCombo);
        bufferSizeLabel = makeLabel (juce::translate ("Audio buffer size:"));
    }

    const auto rate = device->getCurrentSampleRate();
    // The item id is the size in samples, which updateConfig copies into the setup unchanged.
    for (auto size : device->getAvailableBufferSizes())
        bufferSizeCombo->addItem (bufferSizeText (size, rate), size);

    bufferSizeCombo->setSelectedId (device->getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeCombo->onChange = [this] { updateConfig (false, false, false, true); };
}

// Starts from the manager's current setup, so whatever the flags do not name keeps its value. The
// flags are tested in order, and a device change takes precedence over rate and buffer size.
void AudioDeviceSettingsPanel::updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate,
                                             bool updateBufferSize)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        // Both names are read whichever box changed. The negative id marks the "no device" item,
        // whose text must not be taken for a device name; an empty name stands for no device.
        if (outputDeviceCombo != nullptr)
            config.outputDeviceName = outputDeviceCombo->getSelectedId() < 0 ? juce::String() : outputDeviceCombo->getText();
        if (inputDeviceCombo != nullptr)
            config.inputDeviceName = inputDeviceCombo->getSelectedId() < 0 ? juce::String() : inputDeviceCombo->getText();

        if (! deviceType.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // The channel choice was made for the previous device, so the side that changed goes back
        // to the default channels.
        if (updateInputDevice)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        // The manager returns an empty string on success and otherwise the text shown at the end.
        // Passing true marks this as the user's own choice.
        error = setup.manager->setAudioDeviceSetup (config, true);

        // The boxes are set from the device that is really running, so a choice that failed to
        // open does not stay on display.
        showDeviceInUse (inputDeviceCombo.get(), true);
        showDeviceInUse (outputDeviceCombo.get(), false);

        updateControlPanelButton();
        resized();
    }
    else if (updateSampleRate)
    {
        // An id of 0 means that no listed rate is selected; the setup is then left alone.
        if (sampleRateCombo != nullptr && sampleRateCombo->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateCombo->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeCombo != nullptr && bufferSizeCombo->getSelectedId() > 0)
        {
            config.bufferSize = bufferSizeCombo->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }

    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                juce::translate ("Error when trying to open audio device!"), error);
}

void AudioDeviceSettingsPanel::toggleAdvancedSettings()
{
    if (advancedSettingsButton == nullptr)
        return;

    // The click has already flipped the toggle state when this runs, so on reads "Hide" and off
    // reads "Show".
    advancedSettingsButton->setButtonText ((advancedSettingsButton->getToggleState() ? "Hide " : "Show ")
                                           + juce::String ("advanced settings..."));
    resized();
}

// Places the controls in rows whose positions do not depend on which controls exist, so a missing
// one leaves its row empty. Sizes come from the enclosing selector.
void AudioDeviceSettingsPanel::resized()
{
    auto* selector = findParentComponentOfClass<ZelmarDeviceSelector>();
    if (selector == nullptr)
        return;

    const auto IH = selector->itemHeight, LH = selector->labelHeight, LW = selector->labelWidth,
               CX = selector->comboX, LX = selector->labelX;
    const auto x0 = fracX, y0 = fracY, W = floatWidth, H = floatHeight;

    const bool hasButtonRow = controlPanelButton != nullptr || resetDeviceButton != nullptr;
    // The height left over is shared out as gaps. Four single rows and two lists of three rows
    // take 10 * IH with five gaps; the button row adds one of each. With H = 420 and IH = 30, R is
    // 120 / 5 = 24 without buttons and 90 / 6 = 15 with them.
    const auto R = hasButtonRow ? (H - 11.0f * IH) / 6.0f : (H - 10.0f * IH) / 5.0f;

    const auto r0 = y0;
    const auto r1 = r0 + IH + R;
    const auto r2 = r1 + IH + R;
    const auto r3 = r2 + 3.0f * IH + R;
    const auto r4 = r3 + 3.0f * IH + R;
    const auto r5 = r4 + IH + R;
    const auto r6 = r5 + IH + R;
    const auto cw = 0.515f * W;

    // Accepts null, so callers need not test for absent controls, and drops the fractions of the
    // coordinates.
    auto setInt = [] (juce::Component* c, float x, float y, float w, float h)
    {
        if (c != nullptr)
            c->setBounds ((int) x, (int) y, (int) w, (int) h);
    };

    auto placeLabel = [&] (juce::Label* label, float rowTop)
    {
        if (label == nullptr)
            return;
        label->setFont (fonts->zelmarLight.withHeight (LH));
        // Centres the label on a single row: with IH = 30 and LH = 20 it starts 5 below the row
        // top. Beside a list it therefore lines up with the first entry.
        setInt (label, LX, rowTop + (IH - LH) * 0.5f, LW, LH);
    };

    auto placeList = [&] (ZelmarListBox* list, float rowTop)
    {
        if (list == nullptr)
            return;
        list->setRowHeight ((int) IH);
        list->cornerSize = IH * 0.5f;
        // Three item heights tall, which the r3 and r4 offsets above count on.
        list->setBoundsFloat (CX, rowTop, cw, 3.0f * IH);
    };

    setInt (inputDeviceCombo.get(), CX, r0, cw, IH);
    placeLabel (inputDeviceLabel.get(), r0);
    setInt (outputDeviceCombo.get(), CX, r1, cw, IH);
    placeLabel (outputDeviceLabel.get(), r1);
    placeList (inputChannelList.get(), r2);
    placeLabel (inputChannelsLabel.get(), r2);
    placeList (outputChannelList.get(), r3);
    placeLabel (outputChannelsLabel.get(), r3);
    setInt (sampleRateCombo.get(), CX, r4, cw, IH);
    placeLabel (sampleRateLabel.get(), r4);
    setInt (bufferSizeCombo.get(), CX, r5, cw, IH);
    placeLabel (bufferSizeLabel.get(), r5);

    const auto xr = x0 + 0.78f * W;
    // Width left beside the combo boxes after a right margin. With W = 500 and x0 = 0, xr is 390
    // and aw is 90, which caps the meter and the test button.
    const auto aw = W - xr - 0.04f * W;

    // The meter is held as a plain Component, so the cast reaches its float bounds. A null meter
    // gives a null cast and skips the block.
    if (auto* meter = dynamic_cast<FloatPrecision*> (inputLevelMeter.get()))
    {
        const auto m = 0.95f * IH;
        meter->setBoundsFloat (xr, y0 + (IH - m) * 0.5f, juce::jmin (aw, 4.5f * m), m);
    }

    setInt (testButton.get(), xr, r1, juce::jmin (aw, 3.8f * IH), IH);
    setInt (controlPanelButton.get(), CX, r6, 5.2f * IH, IH);
    // Starts after the control panel button's width plus a gap of 0.04 * W, so the two widths must
    // be changed together.
    setInt (resetDeviceButton.get(), CX + 5.2f * IH + 0.04f * W, r6, 4.6f * IH, IH);
}
