#pragma once

#include <JuceHeader.h>

#include "processor/InOutLevelsProcessor.h"
#include "processor/PluginParameters.h"
#include "processor/ZelmarBuffer.h"
#include "processor/ZelmarSpec.h"
#include "processor/state/PluginStateAndPresetManager.h"

#include <atomic>
#include <functional>

// Processor base: buses, parameter tree, main buffer, mono fold-down and level meters.
// Subclasses fill prepareProcessor and processMainBuffer and supply the editor.
class ZelmarLegacyUpdatedProcessor : public juce::AudioProcessor
{
public:
    ZelmarLegacyUpdatedProcessor();
    ~ZelmarLegacyUpdatedProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override = 0;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    virtual void prepareProcessor (double sampleRate, int samplesPerBlock);
    virtual void processMainBuffer (ZelmarBuffer& buffer);
    virtual juce::AudioProcessor::BusesProperties createBusLayout();
    virtual void updateStandaloneTempo();

    void setupMainBufferWithMonoCheck (juce::AudioBuffer<float>& hostBuffer,
                                       int numSamples,
                                       int numInputChannels,
                                       bool mono);
    void setupSpec (double sampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels);
    int getMaxChannels() const;

    // Replaces the editor's mono-availability callback; an empty function installs a no-op.
    // Replacing and calling hold the same lock, so a callback never goes while it runs.
    void setMonoAvailableEditorUpdate (std::function<void()> callback);
    void callMonoAvailableEditorUpdate();

    // The chain never sees more channels than this.
    static constexpr int maxProcessedChannels = 2;

    juce::AudioProcessorValueTreeState valueTreeState;
    juce::UndoManager undoManager { 30000, 30 };
    ZelmarSpec audioSpec;
    ZelmarBuffer mainBuffer;
    PluginStateAndPresetManager stateAndPresetManager { *this, valueTreeState, juce::StringArray { MODEL.id }, undoManager };
    std::atomic<bool> monoAvailable { false };

private:
    std::function<void()> monoAvailableEditorUpdate = [] {};
    juce::CriticalSection monoAvailableEditorUpdateLock;

public:
    InOutLevelsProcessor inOutLevels;

private:
    // The bus layout the base is built with (a virtual hook cannot run before the base exists).
    static BusesProperties stereoInStereoOut();

    // One block of at most the prepared size: main buffer set-up, chain, copy back, meter.
    void processPiece (juce::AudioBuffer<float>& buffer);

    std::atomic<float>* monoParameter = nullptr;
    int preparedBlockSize = 0; // 0 until the first prepare

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarLegacyUpdatedProcessor)
};
