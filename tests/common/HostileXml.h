#pragma once

#include <JuceHeader.h>

#include <string>
#include <vector>

// XML texts that once made loading hang or read past the end of the text: the files under
// tests/fixtures/hostile/xml/, and a few made here that are too big to keep as files.
namespace HostileXml
{
struct Text
{
    juce::String name;
    juce::MemoryBlock bytes;
};

inline juce::File folder()
{
    return juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/xml");
}

inline std::vector<Text> files()
{
    std::vector<Text> texts;
    auto found = folder().findChildFiles (juce::File::findFiles, false, "*.xml");
    found.sort();
    for (const auto& f : found)
    {
        Text t { f.getFileName(), {} };
        f.loadFileAsData (t.bytes);
        texts.push_back (std::move (t));
    }
    return texts;
}

// Well-formed, but nested deeper than a stack holds when each level is a call or two.
inline Text deepNesting (int levels = 60000)
{
    juce::MemoryOutputStream out;
    out << "<PARAMETERS PresetName=\"Deep\"><PARAM id=\"model\" value=\"12\"/>";
    for (int i = 0; i < levels; ++i)
        out << "<a>";
    for (int i = 0; i < levels; ++i)
        out << "</a>";
    out << "</PARAMETERS>";
    return { "deep nesting", out.getMemoryBlock() };
}

// Elements of 256 attributes each, <b n0="" ... n255=""/>, after a PARAM that sets the model
// to 12, until the text is at least the given size. With distinct names every element has
// names of its own (n256 to n511 on the second); otherwise all hold the same 256.
inline Text manyAttributes (bool distinct, size_t bytes, int valueLength = 0)
{
    const std::string value = "=\"" + std::string ((size_t) valueLength, 'v') + "\"";
    std::string text = "<PARAMETERS><PARAM id=\"model\" value=\"12\"/>", element;
    text.reserve (bytes + 4096);

    for (int first = 0; text.size() < bytes; first += distinct ? 256 : 0)
    {
        element = "<b";
        for (int n = first; n < first + 256; ++n)
            element.append (" n").append (std::to_string (n)).append (value);
        element += "/>";
        text += element;
    }

    text += "</PARAMETERS>";
    return { distinct ? "distinct names" : "256 names on every element", juce::MemoryBlock (text.data(), text.size()) };
}

// Every new name went into JUCE's process-wide string pool, at a cost that grows with the
// pool: 1 MB of this shape took 0.6 s to read, 4.4 MB 13 s. Here 140 kB, 15,104 names.
inline Text distinctNames() { return manyAttributes (true, 140000); }

// The check for an attribute given twice compared every pair on each element: 16,384
// elements (31.8 MB) spent 8.5 s in it.
inline Text sameNamesOnEveryElement() { return manyAttributes (false, 16384 * 1942); }

inline std::vector<Text> all()
{
    auto texts = files();
    texts.push_back (deepNesting());
    texts.push_back (distinctNames());
    texts.push_back (sameNamesOnEveryElement());
    return texts;
}

// The text in JUCE's binary XML wrapper, as host state and preset files carry it:
// magic number, text length, the text, one zero byte.
inline juce::MemoryBlock asStateBlob (const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace HostileXml
