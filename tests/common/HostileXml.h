#pragma once

#include <JuceHeader.h>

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

inline std::vector<Text> all()
{
    auto texts = files();
    texts.push_back (deepNesting());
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
