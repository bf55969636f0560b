#pragma once

#include <JuceHeader.h>

// What the state and preset manager asks of the preset bar. The manager calls
// these on the message thread only, and only while the bar is registered.
class PresetBarView
{
public:
    virtual ~PresetBarView() = default;

    // The manager's user preset list was rebuilt.
    virtual void userPresetsAvailableChanged() = 0;
    // The first tracked change marked the current preset modified.
    virtual void modifiedCurrentPreset() = 0;
    // A further tracked change while the preset is already marked.
    virtual void enableUndo() = 0;
    // A preset was applied: show its name (without reloading it) and set SAVE and DELETE.
    virtual void presetLoaded (const juce::String& name, bool canDelete) = 0;
    // Show a name in the list without loading anything.
    virtual void showPresetName (const juce::String& name) = 0;
    // The current preset was deleted: nothing is selected any more.
    virtual void clearPresetSelection() = 0;
    // Every state load ends with this, whether the data was accepted or not.
    virtual void stateLoadFinished() = 0;
    // Step to the previous or next preset of the list.
    virtual void switchPreset (bool next) = 0;
};
