#pragma once

#include <JuceHeader.h>

// Names for the temporary file a file is written to before it replaces the target. Safe to
// call from any number of threads at once; no two calls in one process give the same name,
// and the process id keeps other processes writing to the same folder apart.
class TemporaryFileName
{
public:
    // A hidden file next to target: "." + target's name without extension + ".tmp" + a unique tag.
    static juce::File siblingFor (const juce::File& target);

    // The unique tag alone.
    static juce::String nextTag();
};
