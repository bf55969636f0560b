#pragma once

#include <JuceHeader.h>

#include "standalone/AudioDeviceSetupDetails.h"
#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// Settings of one audio device type: devices, channels, sample rate, buffer size, test tone,
// input meter, control panel and device reset. Every change goes to the device manager at once;
// its change notifications bring the panel back in line.
class AudioDeviceSettingsPanel : public FloatPrecisionComponent, private juce::ChangeListener
{
public:
    class ChannelSelectorListBox;

    AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, AudioDeviceSetupDetails& setupDetails,
                              bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    void resized() override;

    void updateAllControls();
    void updateOutputsComboBox();
    void updateInputsComboBox();
    void updateControlPanelButton();
    void updateResetButton();
    void updateSampleRateComboBox (juce::AudioIODevice* device);
    void updateBufferSizeComboBox (juce::AudioIODevice* device);
    void addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs);
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);
    bool showDeviceControlPanel();
    void toggleAdvancedSettings();

    // Item text of a buffer size at a rate (0 counts as 48000), e.g. "256 samples (5.8 ms)".
    static juce::String bufferSizeText (int size, double rate);

    juce::AudioIODeviceType& deviceType;
    AudioDeviceSetupDetails setup;

    std::unique_ptr<juce::ComboBox> outputDeviceCombo, inputDeviceCombo, sampleRateCombo, bufferSizeCombo;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChannelsLabel, outputChannelsLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<juce::Component> inputLevelMeter;
    std::unique_ptr<juce::TextButton> controlPanelButton, advancedSettingsButton, resetDeviceButton;

    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::SharedResourcePointer<ZelmarColors> colours;

    std::unique_ptr<ChannelSelectorListBox> inputChannelList, outputChannelList;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text);
    std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, const juce::String& tooltip);
    void showDeviceInUse (juce::ComboBox* combo, bool isInput);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};
