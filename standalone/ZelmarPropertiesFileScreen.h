#pragma once

#include <JuceHeader.h>

// The standalone app keeps its settings in a juce::PropertiesFile, which reads its file with
// JUCE's own XML parser and, on every save, parses each stored value again to see whether it
// is XML. Before a PropertiesFile is made on the file, screen() reads it with ZelmarXmlReader,
// with the reader's limits for the whole file; each value's own XML may nest as deep as any
// document, PROPERTIES and VALUE around it not counted.
// - A file in JUCE's own form whose values all pass is left as it is.
// - Otherwise the file is written back in JUCE's own form, keeping each value whose text JUCE's
//   parser can take: text that does not start with '<', text JUCE's parser gives up on at
//   once (as "<none>", which PropertiesFile itself stores as text), or XML the reader accepts
//   (stored as XML, as PropertiesFile itself stores it) and that JUCE can write on one line,
//   as PropertiesFile does on reading it. When a value is left out, the file as it was is
//   copied aside first.
// - A file the reader refuses, whose root is not PROPERTIES, or whose JUCE form would be
//   beyond the reader's limits, is copied aside and replaced by an empty PROPERTIES.
// Copies are made under the first free name of "<name>.refused", "<name>.refused-2", ...,
// never over anything, and the file is replaced only once its new text and the copy are
// written in full. Nothing is deleted but the screen's own unfinished files. A file that
// cannot be checked (not a regular file, longer than maxFileSize, unreadable) or whose copy
// or rewrite fails (a full disk) is left as it is: JUCE must then neither read nor write it.
class ZelmarPropertiesFileScreen
{
public:
    enum class Outcome
    {
        noFile,
        unchanged,
        rewritten,
        setAside,
        leftInPlace
    };

    struct Result
    {
        Outcome outcome = Outcome::noFile;
        // The file as it was, when it was copied aside (refused, or values left out).
        juce::File copy;
        int valuesLeftOut = 0;
        // Why the file was refused, or left as it is.
        juce::String reason;

        // Whether a PropertiesFile may now read the file and save to it.
        bool isFileForJuce() const noexcept { return outcome != Outcome::leftInPlace; }
    };

    static Result screen (const juce::File& file);

    // The name a copy takes when n - 1 copies are there: "<name>.refused", "<name>.refused-2", ...
    static juce::File getSetAsideFile (const juce::File& file, int n = 1);

    static constexpr size_t maxFileSize = 64u << 20;
    static constexpr int maxCopies = 1000;
};
