/*
 * Adapts the general state and preset manager to this product by overriding its preset hooks and
 * the creation of its preset bar. The editor's size range is fixed here too: the maximum is four
 * times the minimum in both directions, so 1000 by 665 and 4000 by 2660 have the same proportions.
 */
#pragma once

#include "processor/state/PluginPresets.h"
#include "processor/state/StateAndPresetManager.h"

// The product's state manager: no stock presets, no default preset, a 1000-wide editor.
class PluginStateAndPresetManager : public StateAndPresetManager
{
public:
    PluginStateAndPresetManager (juce::AudioProcessor& processor,
                                 juce::AudioProcessorValueTreeState& valueTreeState,
                                 juce::StringArray listenedIds,
                                 juce::UndoManager& undoManager);
    ~PluginStateAndPresetManager() override;

    // The product editor's resize limits.
    static constexpr int minWidth = 1000, minHeight = 665, maxWidth = 4000, maxHeight = 2660;

    PresetManagerComponent* createPresetManagerComponent (juce::Component& popupParent, bool showUndoRedo) override;

protected:
    void addStockPresetArrays() override;
    void loadDefaultPreset() override;
    void loadStockPreset (const juce::String& name) override;

private:
    // Holders in the process share one instance, which is created with the first and destroyed
    // with the last.
    juce::SharedResourcePointer<PluginPresets> pluginPresets;
};
