// Preset file bytes -> a file in the preset folder, rescan, loadPreset of its name.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/Processor.h"

namespace
{
const juce::String presetName { "Fuzzed" };
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::fixture<Processor>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& manager = fuzz::fixture<Processor>().stateAndPresetManager;
    const auto& folder = StateAndPresetManager::presetDirectory;

    // Only this input's file: a load may save a preset under the name the file carries.
    folder.deleteRecursively();
    fuzz::writeFile (folder.getChildFile (presetName + ".xml"), data, size);

    manager.rescanPresets();
    manager.loadPreset (presetName);

    juce::MemoryBlock saved;
    manager.getStateInformation (saved, false);

    fuzz::drainMessages();
    return 0;
}
