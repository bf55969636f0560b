#pragma once

#include <JuceHeader.h>

// Files that must be plain files, such as presets: FIFOs, devices, sockets and folders are
// refused without ever blocking, also when a listed path has become one of them by the time
// it is read. Symbolic links are followed.
class RegularFile
{
public:
    // Whether the path is a regular file now.
    static bool isRegular (const juce::File& file);

    // Reads the whole file into dest when it is a regular file of at most maxBytes bytes; dest
    // is left as it was otherwise. What is checked is the open file itself, not the path. The
    // read itself blocks as plain-file reads do; EINTR and a passing EAGAIN are retried.
    static bool read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest);
};
