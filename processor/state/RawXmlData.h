#pragma once

#include <string>

// The bytes of an embedded stock preset, looked up by preset name: the name with
// "&", double quotes, "-", apostrophes and "," removed, spaces made "_", a leading
// digit given a "_" in front, and "_xml" appended. Not found: data null, size 0,
// and "Error, can't get file - <name>" on standard output.
struct RawXmlData
{
    explicit RawXmlData (std::string presetName);

    const char* data = nullptr;
    int size = 0;
};
