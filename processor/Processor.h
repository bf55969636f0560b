#pragma once

#include <JuceHeader.h>

#include "processor/StompStage.h"
#include "processor/ZelmarLegacyUpdatedProcessor.h"

#include <atomic>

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

    // How long the prepared chain's output goes on after its input falls silent; 0 before
    // the first prepare. Any thread.
    double getTailLengthSeconds() const override;

    // Built from the base's valueTreeState, which exists before this member is constructed.
    StompStage stompStage { valueTreeState };

private:
    std::atomic<double> tailLengthSeconds { 0.0 }; // written by prepare

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
