/*
 * Builds the parameter list that the processor's value tree is created from. Both helpers append
 * an owned parameter to a shared vector, and createParameterLayout hands the finished vector over
 * to the layout.
 */
#include "processor/PluginParameters.h"

namespace
{
juce::String displayName (const juce::String& name)
{
    // Turns "mono-input" into "mono input"; a name without hyphens passes unchanged. The ID is
    // never altered, so lookups keep working.
    return name.replaceCharacters ("-", " ");
}
} // namespace

void addAndConnectBoolParameter (ParameterVector& parameters,
                                 const juce::String& id,
                                 const juce::String& name,
                                 int versionHint,
                                 bool defaultValue)
{
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint },
                                                                      displayName (name),
                                                                      defaultValue));
}

void addAndConnectIntParameter (ParameterVector& parameters,
                                const juce::String& id,
                                const juce::String& name,
                                int versionHint,
                                int minValue,
                                int maxValue,
                                int defaultValue)
{
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint },
                                                                     displayName (name),
                                                                     minValue,
                                                                     maxValue,
                                                                     defaultValue));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginParameters::createParameterLayout()
{
    ParameterVector parameters;
    addPluginParameters (parameters);
    addAndConnectBoolParameter (parameters, PLUGIN_MONO_ID, PLUGIN_MONO_NAME, 1, false);
    // The vector holds unique_ptrs, which cannot be copied, so move iterators transfer ownership
    // to the layout.
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}

void PluginParameters::addPluginParameters (ParameterVector& parameters)
{
    // An integer from 0 to 15, starting at 4. StompStage looks this parameter up by the same
    // MODEL.id and divides its value to get the conditioning, so a change to the range also
    // changes what the drive receives.
    addAndConnectIntParameter (parameters, MODEL.id, MODEL.name, 1, 0, 15, 4);
}
