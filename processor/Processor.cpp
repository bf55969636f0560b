/*
 * Connects the plug-in's lifecycle to the stomp stage: preparing, resetting and processing are
 * passed on to it, and the editor is created here.
 */
#include "processor/Processor.h"

#include "editor/Editor.h"

#include "processor/state/HostInfo.h"

Processor::Processor()
{
    // Outside Pro Tools under AAX the default preset applies at construction;
    // there it waits for the first state restore.
    const auto hostType = HostInfo::getHostType();
    if (! (hostType == juce::PluginHostType::AvidProTools && wrapperType == wrapperType_AAX))
        stateAndPresetManager.initDefaultPreset();
}

Processor::~Processor() = default;

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}

bool Processor::hasEditor() const
{
    return true;
}

void Processor::releaseResources() {}

void Processor::reset()
{
    stompStage.reset();
}

// The arguments are unused; the stage is prepared from audioSpec, which has to be filled in by
// then.
void Processor::prepareProcessor (double, int)
{
    stompStage.prepareWithZelmarSpec (audioSpec);
}

void Processor::processMainBuffer (ZelmarBuffer& buffer)
{
    // Measured first, because the stage overwrites the buffer in place.
    inOutLevels.processInLevels (buffer, buffer.getNumSamples());
    stompStage.processBuffer (buffer);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Processor();
}
