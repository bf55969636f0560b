#pragma once

#include <JuceHeader.h>

#include <memory>
#include <vector>

struct ParameterDescription
{
    juce::String id;
    juce::String name;
};

inline const juce::String PLUGIN_MONO_ID { "mono-input" };
inline const juce::String PLUGIN_MONO_NAME { "Mono Input" };
inline const ParameterDescription MODEL { "model", "Model" };

using ParameterVector = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Appends a bool parameter; the display name shows hyphens as spaces.
void addAndConnectBoolParameter (ParameterVector& parameters,
                                 const juce::String& id,
                                 const juce::String& name,
                                 int versionHint,
                                 bool defaultValue);

// Appends an int parameter; the display name shows hyphens as spaces.
void addAndConnectIntParameter (ParameterVector& parameters,
                                const juce::String& id,
                                const juce::String& name,
                                int versionHint,
                                int minValue,
                                int maxValue,
                                int defaultValue);

struct PluginParameters
{
    // The whole layout: the product's parameters, then the mono switch.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The product's own parameters.
    static void addPluginParameters (ParameterVector& parameters);
};
