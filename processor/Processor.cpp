/*
 * Runs the plug-in's audio path: each main buffer is metered, then processed in place by
 * stompStage, whose preparation also settles the tail length reported to the host.
 */
#include "processor/Processor.h"

#include "editor/Editor.h"

#include "processor/state/HostInfo.h"

#include <cmath>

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

void Processor::prepareProcessor (double sampleRate, int)
{
    // Comes before the tail query, which depends on the cabinet response as resampled here to the
    // host rate.
    stompStage.prepareWithZelmarSpec (audioSpec);

    const auto tailSamples = stompStage.getTailSamples();
    // For example, 24000 tail samples at 48000 Hz give 0.5 s; a zero, negative or non-finite rate
    // gives 0.
    tailLengthSeconds = std::isfinite (sampleRate) && sampleRate > 0.0 ? tailSamples / sampleRate : 0.0;
}

double Processor::getTailLengthSeconds() const
{
    return tailLengthSeconds.load();
}

void Processor::processMainBuffer (ZelmarBuffer& buffer)
{
    // Metered first, because stompStage overwrites the buffer with its output.
    inOutLevels.processInLevels (buffer, buffer.getNumSamples());
    stompStage.processBuffer (buffer);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Processor();
}
