/*
 * Keeps a column of device controls in step with the audio device manager. A one-second timer and
 * the manager's change callback both end in updateAllControls, which rereads the manager's state,
 * rebuilds the settings panel if the device type has changed and lays the children out again. User
 * choices go the other way: the combo callbacks and the tick list write straight to the manager,
 * and the next refresh reads the result back. The MIDI list asks the manager for a row's tick
 * while painting, so it holds devices but no enabled flags.
 */
#include "standalone/ZelmarDeviceSelector.h"

juce::String getNoDeviceString()
{
    return "<< " + juce::translate ("none") + " >>";
}

ZelmarDeviceSelector::ZelmarDeviceSelector (juce::AudioDeviceManager& dm, int minInputs, int maxInputs, int minOutputs,
                                            int maxOutputs, bool showMidiInputOptions, bool showMidiOutputSelector,
                                            bool stereoPairs, bool hideAdvanced)
    : deviceManager (dm),
      minOutputChannels (minOutputs),
      maxOutputChannels (maxOutputs),
      minInputChannels (minInputs),
      maxInputChannels (maxInputs),
      showChannelsAsStereoPairs (stereoPairs),
      hideAdvancedOptionsWithButton (hideAdvanced)
{
    const auto& types = deviceManager.getAvailableDeviceTypes();

    // With fewer than two types there is nothing to choose, so the combo and its label stay null
    // and later code must test for that. Item ids are the type's index plus 1, because ComboBox
    // keeps 0 for "nothing selected".
    if (types.size() >= 2)
    {
        deviceTypeCombo = std::make_unique<juce::ComboBox> (juce::String());
        for (int i = 0; i < types.size(); ++i)
            deviceTypeCombo->addItem (types.getUnchecked (i)->getTypeName(), i + 1);
        addAndMakeVisible (*deviceTypeCombo);
        deviceTypeCombo->onChange = [this] { updateDeviceType(); };
        deviceTypeLabel = makeLabel ({}, juce::translate ("Audio device type:"));
    }

    if (showMidiInputOptions)
    {
        midiInputList = std::make_unique<MidiInputSelectorComponentListBox> (
            deviceManager, "(" + juce::translate ("No MIDI inputs available") + ")");
        addAndMakeVisible (*midiInputList);
        midiInputLabel = makeLabel ({}, juce::translate ("Active MIDI inputs:"));
    }

    if (showMidiOutputSelector)
    {
        midiOutputCombo = std::make_unique<juce::ComboBox> (juce::String());
        addAndMakeVisible (*midiOutputCombo);
        midiOutputCombo->onChange = [this] { updateMidiOutput(); };
        midiOutputLabel = makeLabel ("lm", juce::translate ("MIDI Output:"));
    }

    // The optional controls must exist by now: updateAllControls fills only those that are not
    // null, and builds the settings panel.
    deviceManager.addChangeListener (this);
    updateAllControls();
    startTimer (1000);
}

ZelmarDeviceSelector::~ZelmarDeviceSelector()
{
    // Unregistered first, so no change callback can reach updateAllControls while the controls are
    // being destroyed.
    deviceManager.removeChangeListener (this);
    midiOutputLabel.reset();
    midiInputLabel.reset();
    midiOutputCombo.reset();
    midiInputList.reset();
    settingsPanel.reset();
    deviceTypeLabel.reset();
    deviceTypeCombo.reset();
    stopTimer();
}

// The caller owns the label, which is also made a visible child here. Its font and bounds are left
// to resized(), since both depend on labelHeight.
std::unique_ptr<juce::Label> ZelmarDeviceSelector::makeLabel (const juce::String& name, const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setJustificationType (juce::Justification::right);
    label->setColour (juce::Label::textColourId, colours->settingsLabelText);
    addAndMakeVisible (*label);
    return label;
}

void ZelmarDeviceSelector::timerCallback()
{
    updateAllControls();
}

void ZelmarDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void ZelmarDeviceSelector::updateAllControls()
{
    // Setting the text of an existing item also selects its id, which the index below relies on.
    // No notification is sent, or the refresh would call updateDeviceType and switch the device
    // type again.
    if (deviceTypeCombo != nullptr)
        deviceTypeCombo->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    // The panel is rebuilt only when there is none or the type has changed. Otherwise the timer
    // would replace it every second, under the user's hands.
    if (settingsPanel == nullptr || settingsPanelTypeName != deviceManager.getCurrentAudioDeviceType())
    {
        settingsPanelTypeName = deviceManager.getCurrentAudioDeviceType();
        settingsPanel.reset();

        const auto& types = deviceManager.getAvailableDeviceTypes();
        // Without a combo there is at most one type, so index 0 is the only candidate. With one,
        // an empty selection gives 0 - 1 = -1, which the range check rejects, leaving no panel.
        const auto index = deviceTypeCombo != nullptr ? deviceTypeCombo->getSelectedId() - 1 : 0;

        if (juce::isPositiveAndBelow (index, types.size()))
            if (auto* type = types.getUnchecked (index))
            {
                AudioDeviceSetupDetails details { &deviceManager, minInputChannels, maxInputChannels,
                                                  minOutputChannels, maxOutputChannels, showChannelsAsStereoPairs };
                settingsPanel = std::make_unique<AudioDeviceSettingsPanel> (*type, details, hideAdvancedOptionsWithButton);
                addAndMakeVisible (*settingsPanel);
                settingsPanel->updateAllControls();
            }
    }

    if (midiInputList != nullptr)
    {
        // The device list has to be replaced before updateContent, which asks the model for its
        // row count. The repaint also picks up ticks that changed while the rows stayed the same.
        midiInputList->updateDevices();
        midiInputList->updateContent();
        midiInputList->repaint();
    }

    if (midiOutputCombo != nullptr)
    {
        // The notifications are asynchronous, so updateMidiOutput runs after the list has been
        // refilled and sees the final selection, not the cleared one.
        midiOutputCombo->clear (juce::sendNotificationAsync);
        availableMidiOutputs = juce::MidiOutput::getAvailableDevices();
        // The "none" item takes -1 because 0 is not a valid item id and the devices use 1 upwards.
        midiOutputCombo->addItem (getNoDeviceString(), -1);
        midiOutputCombo->addSeparator();

        const auto defaultOutput = deviceManager.getDefaultMidiOutputIdentifier();
        for (int i = 0; i < availableMidiOutputs.size(); ++i)
        {
            midiOutputCombo->addItem (availableMidiOutputs[i].name, i + 1);
            if (defaultOutput.isNotEmpty() && defaultOutput == availableMidiOutputs[i].identifier)
                midiOutputCombo->setSelectedId (i + 1, juce::sendNotificationAsync);
        }
    }

    // A newly made panel has no bounds until this call.
    resized();
}

// Runs when the user picks a type. The panel for the old type is destroyed before the manager
// switches, and its absence makes updateAllControls build one for the new type.
void ZelmarDeviceSelector::updateDeviceType()
{
    if (deviceTypeCombo == nullptr)
        return;

    const auto& types = deviceManager.getAvailableDeviceTypes();
    const auto index = deviceTypeCombo->getSelectedId() - 1;

    if (juce::isPositiveAndBelow (index, types.size()))
        if (auto* type = types.getUnchecked (index))
        {
            settingsPanel.reset();
            deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
            updateAllControls();
        }
}

void ZelmarDeviceSelector::updateMidiOutput()
{
    if (midiOutputCombo == nullptr)
        return;

    // Id 3 stands for availableMidiOutputs[2]. Both "none" (-1) and an empty selection (0) clear
    // the default output.
    const auto id = midiOutputCombo->getSelectedId();
    if (id == -1)
        deviceManager.setDefaultMidiOutputDevice ({});
    else if (juce::isPositiveAndBelow (id - 1, availableMidiOutputs.size()))
        deviceManager.setDefaultMidiOutputDevice (availableMidiOutputs[id - 1].identifier);
    else
        deviceManager.setDefaultMidiOutputDevice ({});
}

void ZelmarDeviceSelector::setItemHeight (int height)
{
    integerItemHeight = height;
    resized();
}

ZelmarDeviceSelector::MidiInputSelectorComponentListBox* ZelmarDeviceSelector::getMidiInputSelectorListBox() const noexcept
{
    return midiInputList.get();
}

// Fixed rows are taken from the top and bottom, and the settings panel gets what is left. With H
// 400, itemHeight 20, gap 5 and all controls present, the type row leaves 375, the MIDI output row
// 350 and the three-row input list 285. The panel is then 280 high, from 25 to 305, and the input
// list starts at 310.
void ZelmarDeviceSelector::resized()
{
    const auto x0 = fracX, y0 = fracY, W = floatWidth, H = floatHeight;
    const auto cw = 0.515f * W;
    // Centres a label in its row: an item height of 20 and a label height of 12 give an offset of
    // 4.
    const auto off = (itemHeight - labelHeight) * 0.5f;
    auto remaining = H;
    auto panelTop = y0;

    auto setInt = [] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds ((int) x, (int) y, (int) w, (int) h); };

    auto placeLabel = [&] (juce::Label* label, float rowTop)
    {
        if (label == nullptr)
            return;
        label->setFont (fonts->zelmarLight.withHeight (labelHeight));
        setInt (*label, labelX, rowTop + off, labelWidth, labelHeight);
    };

    if (deviceTypeCombo != nullptr)
    {
        setInt (*deviceTypeCombo, comboX, y0, cw, itemHeight);
        placeLabel (deviceTypeLabel.get(), y0);
        panelTop = y0 + itemHeight + gap;
        remaining -= itemHeight + gap;
    }

    // Lower edge of the space open to the MIDI input list: the component's bottom, or the top of
    // the MIDI output row when there is one.
    auto belowTop = y0 + H;
    if (midiOutputCombo != nullptr)
    {
        const auto yb = y0 + H - gap - itemHeight;
        setInt (*midiOutputCombo, comboX, yb, cw, itemHeight);
        placeLabel (midiOutputLabel.get(), yb);
        remaining -= gap + itemHeight;
        belowTop = yb;
    }

    if (midiInputList != nullptr)
    {
        const auto top = belowTop - gap - 3.0f * itemHeight;
        midiInputList->cornerSize = itemHeight * 0.5f;
        // An item height below 1 would truncate to 0, so the row height is held at 1 or more.
        midiInputList->setRowHeight (juce::jmax (1, (int) itemHeight));
        midiInputList->setBoundsFloat (comboX, top, cw, 3.0f * itemHeight);
        placeLabel (midiInputLabel.get(), top);
        remaining -= 3.0f * itemHeight + gap;
    }

    if (settingsPanel != nullptr)
        settingsPanel->setBoundsFloat (x0, panelTop, W, remaining - gap);
}

//==============================================================================
using MidiList = ZelmarDeviceSelector::MidiInputSelectorComponentListBox;

// The base gets no model at first, because items is not yet constructed while the base constructor
// runs. setModel makes the list box ask for its row count, so the devices are fetched before it.
MidiList::MidiInputSelectorComponentListBox (juce::AudioDeviceManager& dm, const juce::String& noItems)
    : ZelmarListBox ({}, nullptr), deviceManager (dm), noItemsText (noItems)
{
    updateDevices();
    setModel (this);
    setOutlineThickness (1);
}

MidiList::~MidiInputSelectorComponentListBox() = default;

// Only replaces the array. The caller must follow with updateContent, or the list box keeps rows
// for the old count.
void MidiList::updateDevices()
{
    items = juce::MidiInput::getAvailableDevices();
}

int MidiList::getNumRows()
{
    return items.size();
}

void MidiList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // The list box can ask for rows past the end of the items, and these stay blank.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
    {
        const auto c = findColour (juce::TextEditor::highlightColourId, false);
        g.fillAll (c.withMultipliedAlpha (0.3f));
    }

    const auto& item = items.getReference (row);
    const bool enabled = deviceManager.isMidiInputDeviceEnabled (item.identifier);
    const auto h = (float) height;
    const auto s = 0.75f * h;
    // The tick box ends at x = row height and the text starts 5 pixels later. With rows 20 high
    // the box is 15 wide, from x 5 to 20 and y 2.5 to 17.5, and the text begins at 25.
    const auto tickX = getRowHeight();

    getLookAndFeel().drawTickBox (g, *this, (float) tickX - s, (h - s) * 0.5f, s, s, enabled, true, true, false);

    // Only the part after the last space is shown: "USB Keyboard" becomes "Keyboard". A name
    // without a space is shown whole.
    const auto lastSpace = item.name.lastIndexOfChar (' ');
    const auto shown = lastSpace >= 0 ? item.name.substring (lastSpace + 1) : item.name;

    juce::AttributedString text;
    text.append (shown, juce::Font (0.5f * h),
                 findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::none);

    juce::TextLayout layout;
    layout.createLayout (text, (float) (width - tickX - 5), h);
    layout.draw (g, juce::Rectangle<float> ((float) (tickX + 5), 0.0f, (float) (width - tickX - 5), h));
}

void MidiList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // Only a click in the tick column, as wide as a row is high, changes the device. Clicks
    // further right just select the row.
    if (e.x < getRowHeight())
        flipEnablement (row);
}

void MidiList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void MidiList::returnKeyPressed (int row)
{
    flipEnablement (row);
}

// The enabled state lives in the device manager alone. The new tick appears when the selector's
// updateAllControls next repaints the list.
void MidiList::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto& id = items.getReference (row).identifier;
    deviceManager.setMidiInputDeviceEnabled (id, ! deviceManager.isMidiInputDeviceEnabled (id));
}
