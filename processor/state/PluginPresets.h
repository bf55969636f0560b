#pragma once

// The product's stock presets: none. Shared by the state manager and the preset
// bar through juce::SharedResourcePointer.
struct PluginPresets
{
};
