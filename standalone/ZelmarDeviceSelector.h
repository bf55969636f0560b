/*
 * Declares a settings component and the MIDI tick list nested in it, both working on a device
 * manager held by reference, which must outlive them. Optional controls are null when not asked
 * for or not needed, and the constructor alone decides which exist. The owner sets the float
 * metrics, which resized() turns into positions.
 */
#pragma once

#include <JuceHeader.h>

#include "standalone/AudioDeviceSettingsPanel.h"
#include "standalone/ZelmarListBox.h"
#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// "<< none >>": the no-device item of every device combo box.
juce::String getNoDeviceString();

// Chooses the audio device type (when there are several), shows the current type's settings
// panel and, when asked for, the MIDI inputs and output. Works directly on the device manager.
class ZelmarDeviceSelector : public FloatPrecisionComponent, private juce::ChangeListener, private juce::Timer
{
public:
    class MidiInputSelectorComponentListBox;

    ZelmarDeviceSelector (juce::AudioDeviceManager& deviceManager, int minInputChannels, int maxInputChannels,
                          int minOutputChannels, int maxOutputChannels, bool showMidiInputOptions,
                          bool showMidiOutputSelector, bool showChannelsAsStereoPairs,
                          bool hideAdvancedOptionsWithButton);
    ~ZelmarDeviceSelector() override;

    void resized() override;

    // Rereads everything from the device manager and ends in resized(). Run by the constructor,
    // the timer, the change callback and updateDeviceType.
    void updateAllControls();
    void updateDeviceType();
    void updateMidiOutput();
    void setItemHeight (int height);
    // Null when the selector was built without MIDI input options.
    MidiInputSelectorComponentListBox* getMidiInputSelectorListBox() const noexcept;

    // Runs the once-a-second refresh now.
    void timerCallback() override;

    juce::AudioDeviceManager& deviceManager;

    // Read by resized() and not watched for changes, so a new value shows only after the next
    // layout.
    float itemHeight = 1.0f;
    float labelHeight = 1.0f;
    float labelWidth = 1.0f;
    float gap = 1.0f;
    // comboX and labelX are used as x positions as they stand; resized() does not add fracX to
    // them.
    float comboX = 1.0f;
    float labelX = 1.0f;

    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::SharedResourcePointer<ZelmarColors> colours;

    // Null, like its label, when the manager offers fewer than two device types.
    std::unique_ptr<juce::ComboBox> deviceTypeCombo;
    std::unique_ptr<juce::Label> deviceTypeLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> settingsPanel;
    // Device type the current panel was built for. A difference from the manager's current type
    // triggers a rebuild.
    juce::String settingsPanelTypeName;
    int integerItemHeight = 24;

    // Handed on to each settings panel when it is built, so later changes affect only the next
    // panel.
    int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    bool showChannelsAsStereoPairs, hideAdvancedOptionsWithButton;

    // The devices listed in midiOutputCombo, where id n is entry n - 1. The two must be refilled
    // together, or a choice would open the wrong device.
    juce::Array<juce::MidiDeviceInfo> availableMidiOutputs;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputList;
    std::unique_ptr<juce::ComboBox> midiOutputCombo;
    std::unique_ptr<juce::Label> midiInputLabel, midiOutputLabel;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    std::unique_ptr<juce::Label> makeLabel (const juce::String& name, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDeviceSelector)
};

// Tick list of the MIDI inputs.
class ZelmarDeviceSelector::MidiInputSelectorComponentListBox : public ZelmarListBox, private juce::ListBoxModel
{
public:
    MidiInputSelectorComponentListBox (juce::AudioDeviceManager& deviceManager, const juce::String& noItemsText);
    ~MidiInputSelectorComponentListBox() override;

    void updateDevices();
    // Switches the row's device on or off in the manager. A row out of range is ignored.
    void flipEnablement (int row);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int row) override;

    juce::AudioDeviceManager& deviceManager;
    juce::String noItemsText;
    // Row n is entry n, as of the last updateDevices().
    juce::Array<juce::MidiDeviceInfo> items;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputSelectorComponentListBox)
};
