/*
 * Lists the current device's channels, one row per channel or per stereo pair, and turns clicks
 * into new channel sets for the device manager. Only the names are stored, by refresh; ticks are
 * read from the manager's setup at each paint, so they follow changes made elsewhere after a
 * repaint. Every edit goes through flipEnablement, which uses flipBit to keep the number of active
 * channels within the limits.
 */
#include "standalone/ChannelSelectorListBox.h"

using ChannelList = AudioDeviceSettingsPanel::ChannelSelectorListBox;

ChannelList::ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType type,
                                     const juce::String& noItems)
    : ZelmarListBox ({}, nullptr), setup (setupDetails), boxType (type), noItemsText (noItems)
{
    // Names are loaded before the object becomes its own model, so that setModel finds the rows in
    // place.
    refresh();
    setModel (this);
}

ChannelList::~ChannelSelectorListBox() = default;

// Leaves the list empty when there is no manager or no open device.
void ChannelList::refresh()
{
    items.clear();

    if (setup.manager != nullptr)
        if (auto* device = setup.manager->getCurrentAudioDevice())
        {
            items = boxType == output ? device->getOutputChannelNames() : device->getInputChannelNames();

            if (setup.useStereoPairs)
            {
                juce::StringArray pairs;
                for (int i = 0; i < items.size(); i += 2)
                {
                    // With an odd number of channels the last one gets a row of its own: 3
                    // channels give 2 rows.
                    if (i + 1 < items.size())
                        pairs.add (getNameForChannelPair (items[i], items[i + 1]));
                    else
                        pairs.add (items[i].trim());
                }
                items = pairs;
            }
        }

    updateContent();
    repaint();
}

juce::String ChannelList::getNameForChannelPair (const juce::String& name1, const juce::String& name2)
{
    juce::String common;
    for (int j = 0; j < name1.length(); ++j)
        if (name1.substring (0, j).equalsIgnoreCase (name2.substring (0, j)))
            common = name1.substring (0, j);

    // The shared prefix is cut back to a whole word so that numbers stay intact. "Analog 11" and
    // "Analog 12" share "Analog 1", which shrinks to "Analog " and gives "Analog 11 + 12".
    while (common.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (common.getLastCharacter()))
        common = common.dropLastCharacters (1);

    return name1.trim() + " + " + name2.substring (common.length()).trim();
}

// Turns bit b off unless that would go below minNumber, or on, first clearing another bit if
// maxNumber is reached.
void ChannelList::flipBit (juce::BigInteger& channels, int b, int minNumber, int maxNumber)
{
    const auto n = channels.countNumberOfSetBits();

    if (channels[b])
    {
        if (n > minNumber)
            channels.setBit (b, false);
        return;
    }

    if (n >= maxNumber)
    {
        // Nothing on to make room with (max 0): leave the set as it is.
        if (n == 0)
            return;

        // The bit given up lies at the far end from b. With a maximum of 2, adding 3 to {0, 1}
        // gives {1, 3}, and adding 0 to {2, 3} gives {0, 2}.
        const auto lowest = channels.findNextSetBit (0);
        if (b > lowest)
            channels.setBit (lowest, false);
        else
            channels.setBit (channels.getHighestBit(), false);
    }

    channels.setBit (b, true);
}

bool ChannelList::isRowActive (int row) const
{
    if (setup.manager == nullptr)
        return false;

    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& channels = boxType == output ? config.outputChannels : config.inputChannels;

    // A pair counts as active if either of its channels is on.
    if (setup.useStereoPairs)
        return channels[2 * row] || channels[2 * row + 1];

    return channels[row];
}

int ChannelList::getNumRows()
{
    return items.size();
}

void ChannelList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A JUCE list box may ask for rows past the end to fill its height.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const bool ticked = isRowActive (row);
    const auto h = (float) height;
    const auto s = 0.75f * h;
    const auto tickX = (float) getRowHeight();

    getLookAndFeel().drawTickBox (g, *this, tickX - s, (h - s) * 0.5f, s, s, ticked, true, true, false);

    g.setColour (findColour (juce::ListBox::textColourId, true));
    g.setFont (fonts->zelmarLight.withHeight (0.5f * h));
    g.drawText (items[row], (int) (tickX + 0.3f * s), (int) ((h - 0.5f * h) * 0.5f),
                (int) ((float) width - s - tickX - 0.3f * s), (int) (0.5f * h), juce::Justification::left, true);
}

void ChannelList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // The tick box is drawn within the first row height of the row, so only a click there flips
    // the channel; elsewhere it just selects.
    if (e.x < getRowHeight())
        flipEnablement (row);
}

void ChannelList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void ChannelList::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void ChannelList::flipEnablement (int row)
{
    if (setup.manager == nullptr || ! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const bool isOutput = boxType == output;
    auto& channels = isOutput ? config.outputChannels : config.inputChannels;
    const auto minNumber = isOutput ? setup.minOutputChannels : setup.minInputChannels;
    const auto maxNumber = isOutput ? setup.maxOutputChannels : setup.maxInputChannels;

    // While the default flag is set, the manager picks the channels itself and would ignore the
    // set edited below.
    if (isOutput)
        config.useDefaultOutputChannels = false;
    else
        config.useDefaultInputChannels = false;

    if (! setup.useStereoPairs)
    {
        flipBit (channels, row, minNumber, maxNumber);
    }
    else
    {
        // Channels are folded into pairs so that flipBit counts pairs, with the limits halved to
        // match: at most 2 channels means 1 pair.
        juce::BigInteger pairs;
        for (int k = 0; k < 128; ++k)
            pairs.setBit (k, channels[2 * k] || channels[2 * k + 1]);

        flipBit (pairs, row, minNumber / 2, maxNumber / 2);

        // Both channels take their pair's state, so row 1 sets channels 2 and 3, and a pair that
        // was half on becomes fully on.
        for (int i = 0; i < 256; ++i)
            channels.setBit (i, pairs[i / 2]);
    }

    setup.manager->setAudioDeviceSetup (config, true);
    repaint();
}
