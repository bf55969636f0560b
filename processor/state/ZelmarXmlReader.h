#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <limits>
#include <memory>

// Reads XML text that comes from outside (host state, preset files, settings files) into
// the juce::XmlElement tree the rest of the code works with. The text never reaches JUCE's
// own parser: its bytes are checked first, then pugixml parses them and the tree is copied
// across with bounded depth and size.
//
// Refused: bytes that are not strict UTF-8 (overlong forms, surrogates, code points above
// U+10FFFF, cut-off sequences) or that hold a NUL; a DOCTYPE anywhere; references other than
// the five named ones and well-formed numeric ones; anything but whitespace, comments,
// processing instructions and one leading declaration around the one root element;
// duplicate attributes; names that JUCE would not write; and texts beyond the limits.
//
// Reading costs time and memory in proportion to the text. Every different name becomes a
// string in JUCE's process-wide pool, where adding one costs time that grows with the pool:
// the names a text may hold are limited, and once the texts read have brought a few thousand,
// the pool drops the strings nothing uses any more before the next text is read.
//
// The tree is what JUCE's parser gives for the same well-formed text: attributes in order,
// text and CDATA as text elements, text that is only whitespace left out, line ends in text
// read as "\n", comments and processing instructions dropped.
class ZelmarXmlReader
{
public:
    struct Limits
    {
        // Longest text read, in bytes.
        size_t maxBytes = (size_t) std::numeric_limits<int>::max();
        // Deepest element nesting; the root is at depth 1.
        int maxDepth = 32;
        // JUCE's XmlElement::setAttribute walks the element's attributes on every call.
        int maxAttributesPerElement = 256;
        // Attributes in the whole text, two for every node. Counted before parsing as the '='
        // and quote each one needs, so a value or text that holds such a pair counts too.
        int maxAttributes = 1 << 17;
        // Elements and text elements in the whole tree.
        int maxNodes = 1 << 16;
        // Different element and attribute names in the whole text.
        int maxNames = 1024;
    };

    ZelmarXmlReader() = default;
    explicit ZelmarXmlReader (const Limits& limits);

    // The document's root element, or null when the text is refused (see getLastError).
    std::unique_ptr<juce::XmlElement> read (const void* utf8Text, size_t numBytes);
    std::unique_ptr<juce::XmlElement> read (const juce::MemoryBlock& utf8Text);
    // Reads the whole file when it is a regular file (a FIFO or device is refused without
    // blocking); a file longer than maxBytes is refused unread.
    std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

    // Why the last read gave null; empty after a successful read.
    const juce::String& getLastError() const noexcept { return lastError; }

    const Limits& getLimits() const noexcept { return limits; }

    // Different element and attribute names, and nodes (as maxNodes counts them), in the last
    // text read; 0 after a refusal.
    int getLastNameCount() const noexcept { return lastNameCount; }
    int getLastNodeCount() const noexcept { return lastNodeCount; }

    // Whether the bytes are well-formed UTF-8 with no NUL.
    static bool isStrictUTF8 (const void* data, size_t numBytes) noexcept;

private:
    std::unique_ptr<juce::XmlElement> refuse (const juce::String& reason);

    Limits limits;
    juce::String lastError;
    int lastNameCount = 0, lastNodeCount = 0;
};
