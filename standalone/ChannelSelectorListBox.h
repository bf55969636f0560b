#pragma once

#include <JuceHeader.h>

#include "standalone/AudioDeviceSettingsPanel.h"
#include "standalone/ZelmarListBox.h"

// Tick list of the current device's input or output channels, singly or as stereo pairs.
class AudioDeviceSettingsPanel::ChannelSelectorListBox : public ZelmarListBox, private juce::ListBoxModel
{
public:
    enum BoxType
    {
        input = 0,
        output = 1
    };

    ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType type, const juce::String& noItemsText);
    ~ChannelSelectorListBox() override;

    void refresh();
    void flipEnablement (int row);
    static juce::String getNameForChannelPair (const juce::String& name1, const juce::String& name2);

    // Flips bit b of channels within (min, max) active bits. With nothing on and no room
    // (max 0), nothing changes.
    static void flipBit (juce::BigInteger& channels, int b, int minNumber, int maxNumber);

    // Whether the row's channel (or pair) is active in the manager's setup.
    bool isRowActive (int row) const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int row) override;

    AudioDeviceSetupDetails setup;
    BoxType boxType;
    juce::String noItemsText;
    juce::StringArray items;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelectorListBox)
};
