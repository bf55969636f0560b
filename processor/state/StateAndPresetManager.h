#pragma once

#include <JuceHeader.h>

#include "processor/state/IRBufferFunctions.h"
#include "processor/state/PresetBarView.h"
#include "processor/ZelmarBuffer.h"

#include <array>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class PresetManagerComponent;

// Length of the text that juce::MemoryBlock::toBase64Encoding makes of numBytes bytes: the
// count in decimal, a '.', then numBytes * 8 / 6 + 1 characters.
constexpr juce::int64 base64TextLength (juce::int64 numBytes)
{
    juce::int64 digits = 1;
    for (auto n = numBytes; n >= 10; n /= 10)
        ++digits;
    return digits + 1 + numBytes * 8 / 6 + 1;
}

// Host state, preset files and the modified-preset mark of one plug-in instance.
//
// Locks, wherever several are held, in this order: presetLock, stateLock,
// sharedResourcesLock. sharedResourcesLock and nameLock are leaves: nothing else is
// taken while one of them is held, and no manager's lock is taken while another
// manager's is held. The audio thread takes none of them.
class ExternalIRProcessorManager;

class StateAndPresetManager : private juce::AudioProcessorValueTreeState::Listener,
                              private juce::AudioProcessorParameter::Listener
{
public:
    StateAndPresetManager (juce::AudioProcessor& processor,
                           juce::AudioProcessorValueTreeState& valueTreeState,
                           juce::StringArray& listenedIds,
                           juce::UndoManager& undoManager);
    ~StateAndPresetManager() override;

    //==============================================================================
    // Host state and preset blobs.
    void getStateInformation (juce::MemoryBlock& destData, bool hostState);
    // Returns whether the data was accepted (parsed, with the right root).
    bool setStateInformation (const void* data, int sizeInBytes, bool hostState);

    void modifiedCurrentPreset();
    // Creates a preset bar for this manager and registers it; the caller owns it.
    virtual PresetManagerComponent* createPresetManagerComponent (juce::Component& popupParent, bool showUndoRedo);
    bool isStockPresetSelected (juce::String name) const;
    void initDefaultPreset();
    void setDefaultUIWidth (int width);
    void setDefaultUIHeight (int height);
    // The editor's resize limits; restored sizes are clamped to them.
    void setUISizeLimits (int minWidth, int minHeight, int maxWidth, int maxHeight);

    juce::String getCurrentPresetName() const;

    // Moves pending parameter values into the tree, so the undo manager has them.
    void flushParameterValues();

    //==============================================================================
    // Preset files.
    static juce::Result checkPresetName (const juce::String& name);
    // The state blob's XML, or null when the data is not a whole, well-formed blob.
    static std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes);

    // Custom impulse-response attribute names exist for this many slots.
    static constexpr int numCustomIRSlots = 4;
    // Longest state text read, host state or preset. The largest state the product writes
    // holds an impulse response in each custom slot, each as long as the reader takes back
    // (IRLimits::maxBase64Bytes of WAV as JUCE's base-64 text, 44,739,252 characters), and
    // 1 MiB is left for names, folders and parameters: 180,005,584 bytes.
    static constexpr juce::int64 maxStateTextSize =
        numCustomIRSlots * base64TextLength ((juce::int64) IRLimits::maxBase64Bytes) + (1 << 20);

    void addAllPresets();
    void rescanPresets();
    void userPresetFilesAvailableChanged();
    juce::StringArray getUserPresetList() const;
    juce::File findUserPresetFile (const juce::String& name) const;
    bool loadPreset (const juce::String& name);
    bool loadExternalPreset (const juce::String& name);
    juce::Result savePreset (const juce::String& name, bool onlyIfNew);
    juce::Result deletePreset();
    void loadPresetFromName (const juce::String& name);
    void switchPreset (bool next);
    static void initDirectories();

    bool loadStockPresetFromBinary (const juce::String& name);

    //==============================================================================
    std::function<void()> updateAfterLoadingState = [] {};

    std::atomic<bool> restoringHostState { false };
    std::atomic<bool> loadingPreset { false };
    std::atomic<bool> presetWasModified { false };
    std::atomic<bool> suppressChangeTracking { false };

    juce::StringArray stockPresetNames;

    std::atomic<int> lastUIWidth { 1800 };
    std::atomic<int> defaultUIWidth { 1800 };
    std::atomic<int> lastUIHeight { 1000 };
    std::atomic<int> defaultUIHeight { 1000 };
    std::atomic<bool> firstLoadProTools { true };
    // How often initDefaultPreset ran.
    std::atomic<int> defaultPresetRuns { 0 };

    // The open editor's preset bar, or null; not owned. Read and written on the
    // message thread only; the bar clears it under presetLock when it goes.
    PresetBarView* presetManagerComponent = nullptr;

    juce::CriticalSection presetLock;

    juce::StringArray excludedFromPresetSave { "mono-input" };
    juce::StringArray excludedFromPresetLoad { "mono-input" };

    juce::AudioProcessor& processor;
    juce::UndoManager& undoManager;
    juce::AudioProcessorValueTreeState& valueTreeState;

    juce::CriticalSection stateLock;

    //==============================================================================
    // Impulse-response storage in the state, per slot (StateAndPresetManagerIR.cpp).
    // Each returns false, changing nothing, for null arguments or a refused slot.
    bool canSaveIRBuffer (juce::String* name, juce::String* directory, juce::AudioBuffer<float>* buffer);
    bool canLoadIRBuffer (juce::String* name, juce::String* directory);
    // Custom attribute names exist for slots 0 to numCustomIRSlots - 1 only.
    bool setCustomIRStatePrefixes (int slot, juce::String nameID, juce::String directoryID,
                                   juce::String sampleRateID, juce::String bufferID);
    bool saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* manager,
                                   int slot, juce::AudioBuffer<float>* buffer);
    bool saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* manager,
                                   int slot, juce::AudioBuffer<float>* buffer, juce::String nameID,
                                   juce::String directoryID, juce::String sampleRateID, juce::String bufferID);
    bool loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* manager,
                                     int slot, ZelmarBuffer* buffer);
    bool loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* manager,
                                     int slot, ZelmarBuffer* buffer, juce::String nameID, juce::String directoryID,
                                     juce::String sampleRateID, juce::String bufferID);
    bool saveIRToXmlOld (std::unique_ptr<juce::XmlElement>& xml, juce::String* name, juce::String* directory,
                         juce::AudioBuffer<float>* buffer);
    bool loadIRFromXmlOld (std::unique_ptr<juce::XmlElement>& xml, juce::String* name, juce::String* directory,
                           ZelmarBuffer* buffer, double sampleRate);

    juce::WavAudioFormat wavFormat;
    bool customIRStatePrefixes = false;
    std::array<juce::String, numCustomIRSlots> irNameIDs, irDirectoryIDs, irSampleRateIDs, irBufferIDs;

    //==============================================================================
    static const juce::File presetDirectory;
    static const juce::Identifier presetNameID;
    static const juce::Identifier presetWasModifiedID;

    static constexpr int maxPresetNameLength = 64;
    static constexpr juce::int64 maxPresetFileSize = 1 << 20;

    // Managers registered in this process, for tests.
    static int getNumRegisteredManagers();

protected:
    virtual void addStockPresetArrays() {}
    virtual void loadDefaultPreset() {}
    virtual void loadStockPreset (const juce::String& name) { juce::ignoreUnused (name); }
    virtual void saveStateAdditional (std::unique_ptr<juce::XmlElement>& xml) { juce::ignoreUnused (xml); }
    virtual void loadStateAdditional (std::unique_ptr<juce::XmlElement>& xml) { juce::ignoreUnused (xml); }

private:
    // Guards posted work: once the manager is gone, posted calls do nothing.
    struct Lifetime
    {
        juce::CriticalSection lock;
        StateAndPresetManager* manager = nullptr;
    };

    class ChangeTimer;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void startUndoTransaction();

    bool applyState (const juce::XmlElement& xml, bool hostState);
    void createStateBlob (juce::MemoryBlock& destData, bool hostState, const juce::String& presetName);
    void setCurrentPresetName (const juce::String& name);
    juce::String getPresetNameWithoutMark() const;
    juce::File findUserPresetFileLocked (const juce::String& name) const;
    void consumePendingChange();

    void onMessageThread (std::function<void (StateAndPresetManager&)> work);
    void callBar (std::function<void (PresetBarView&)> call);
    static void refreshAllManagers();
    static void setSharedList (juce::Array<juce::File> files);
    static juce::Array<juce::File> scanPresetDirectory();

    juce::StringArray listenedParameterIds;
    std::vector<std::pair<juce::String, const juce::File>> userPresets;

    mutable juce::CriticalSection nameLock;
    juce::String currentPresetName { "Default" };

    std::atomic<int> minUIWidth { 1 }, minUIHeight { 1 }, maxUIWidth { 16384 }, maxUIHeight { 16384 };

    std::atomic<bool> pendingChange { false };
    std::atomic<bool> pendingTransaction { false };
    std::shared_ptr<Lifetime> lifetime;
    std::unique_ptr<ChangeTimer> changeTimer;

    static juce::Array<juce::File> userPresetFilesAvailable;
    static juce::Array<StateAndPresetManager*> allManagers;
    static juce::CriticalSection sharedResourcesLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateAndPresetManager)
};
