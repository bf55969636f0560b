/*
 * Supplies the product's settings to the base manager at construction and answers its preset
 * hooks. Stock and default presets have empty hooks, a stock preset requested by name goes to the
 * base's binary loader, and the preset bar is built here.
 */
#include "processor/state/PluginStateAndPresetManager.h"

#include "editor/PresetManagerComponent.h"

PluginStateAndPresetManager::PluginStateAndPresetManager (juce::AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& vts,
                                                          juce::StringArray listenedIds,
                                                          juce::UndoManager& um)
    : StateAndPresetManager (p, vts, listenedIds, um)
{
    // Called in this constructor's body because virtual calls made during the base constructor
    // would not reach this class's overrides.
    addAllPresets();
    setUISizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setDefaultUIWidth (1000);
}

PluginStateAndPresetManager::~PluginStateAndPresetManager() = default;

void PluginStateAndPresetManager::addStockPresetArrays() {}

void PluginStateAndPresetManager::loadDefaultPreset() {}

void PluginStateAndPresetManager::loadStockPreset (const juce::String& name)
{
    loadStockPresetFromBinary (name);
}

PresetManagerComponent* PluginStateAndPresetManager::createPresetManagerComponent (juce::Component& popupParent, bool showUndoRedo)
{
    auto* bar = new PluginPresetManagerComponent (popupParent, this, showUndoRedo);
    // The base's pointer and the caller's refer to the same bar; a second call replaces the stored
    // pointer.
    presetManagerComponent = bar;
    return bar;
}
