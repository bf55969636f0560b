#pragma once

#include <JuceHeader.h>
#include <string>

// Exact-name access to the embedded resource table. A name that is not one of the
// table's identifiers (or a null name) prints "File not found: <name>" on standard
// output and leaves the record empty. The bytes are not owned: they live for the
// whole process.
struct RawData
{
    explicit RawData (const char* name);

    const char* data = nullptr;
    int size = 0;
};

// The embedded PNG "<name>_png", decoded once and then served from JUCE's image cache.
// A missing or undecodable resource gives a null image and caches nothing.
juce::Image getImageAsset (const std::string& name);
