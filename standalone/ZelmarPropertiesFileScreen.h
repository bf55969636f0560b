#pragma once

#include <JuceHeader.h>

// The standalone app keeps its settings in a juce::PropertiesFile, which reads its file with
// JUCE's own XML parser and, on every save, parses each stored value again to see whether it
// is XML. Before a PropertiesFile is made on the file, screen() reads it with ZelmarXmlReader:
// - a file the reader refuses, or whose root is not PROPERTIES, is moved aside (its name plus
//   ".refused"), so the app starts with fresh settings, as JUCE does after a broken file;
// - an accepted file is written back in JUCE's own form when that differs, keeping each value
//   whose text JUCE's parser can take: text holding no '<', or XML the reader accepts
//   (stored as XML, as PropertiesFile itself stores it). Other values are left out. When that
//   rewrite fails, the file is moved aside as above.
class ZelmarPropertiesFileScreen
{
public:
    enum class Outcome
    {
        noFile,
        unchanged,
        rewritten,
        setAside
    };

    static Outcome screen (const juce::File& file);

    static juce::File getSetAsideFile (const juce::File& file);

    static constexpr size_t maxFileSize = 64u << 20;

private:
    static Outcome setAside (const juce::File& file);
};
