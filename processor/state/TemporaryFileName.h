#pragma once

#include <JuceHeader.h>

// Names for the temporary file a file is written to before it replaces the target. Safe to
// call from any number of threads at once; no two calls in one process give the same name,
// and the process id keeps other processes writing to the same folder apart.
class TemporaryFileName
{
public:
    // A hidden file next to target, ".vorka6-" + a unique tag + ".tmp": at most maxNameBytes
    // bytes whatever target is called, so a target whose name is near the file-system limit can
    // still be written through it.
    static juce::File siblingFor (const juce::File& target);
    static constexpr int maxNameBytes = 38;

    // The unique tag alone.
    static juce::String nextTag();
};
