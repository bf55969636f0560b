/*
 * Declares the concrete processor, which adds a single stomp stage to the base class and overrides
 * its prepare and process hooks.
 */
#pragma once

#include <JuceHeader.h>

#include "processor/StompStage.h"
#include "processor/ZelmarLegacyUpdatedProcessor.h"

// The plug-in's audio processor.
class Processor : public ZelmarLegacyUpdatedProcessor
{
public:
    Processor();
    ~Processor() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    void releaseResources() override;
    void reset() override;

    void prepareProcessor (double sampleRate, int samplesPerBlock) override;
    void processMainBuffer (ZelmarBuffer& buffer) override;

    // Built from the base's valueTreeState, which exists before this member is constructed.
    StompStage stompStage { valueTreeState };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
