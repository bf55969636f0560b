// Reading XML text: ZelmarXmlReader (what the product uses for outside text) against JUCE's
// own parser, on the golden host-state text, a settings file and a text near the preset
// file size limit; a whole host-state restore of the golden blob, for scale; host states of
// hostile shapes beside a plain state of the same size, restored or read, with the time per
// MB and the peak memory of one; and many restores in a row of states whose names are all new.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "processor/Processor.h"
#include "processor/state/StateAndPresetManager.h"
#include "processor/state/ZelmarXmlReader.h"
#include "tests/common/HostileXml.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
juce::MemoryBlock goldenBlob()
{
    juce::MemoryBlock blob;
    juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/state/fresh-host-state.bin").loadFileAsData (blob);
    return blob;
}

std::string goldenStateText()
{
    const auto blob = goldenBlob();
    if (blob.getSize() <= 9)
        return {};
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

std::string settingsText()
{
    juce::XmlElement root ("Vorka6");
    root.setAttribute ("Last-IR-Directory", "/home/user/Impulse responses/Cabinets & rooms");
    return root.toString().toStdString();
}

// Many parameter children, as a big preset would hold, just under the preset file limit.
std::string largeText()
{
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("PresetName", "Large");
    // About 40 bytes each; prepended, as appending walks the whole list every time.
    const int count = (int) (StateAndPresetManager::maxPresetFileSize / 40) - 1;
    for (int i = count; --i >= 0;)
    {
        auto* p = new juce::XmlElement ("PARAM");
        p->setAttribute ("id", "parameter-" + juce::String (i));
        p->setAttribute ("value", i * 0.25);
        root.prependChildElement (p);
    }
    return root.toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
}

const std::string& text (int which)
{
    static const std::string golden = goldenStateText(), settings = settingsText(), large = largeText();
    return which == 0 ? golden : which == 1 ? settings : large;
}

void BM_ZelmarXmlReader (benchmark::State& state)
{
    const auto& t = text ((int) state.range (0));
    for (auto _ : state)
    {
        auto xml = ZelmarXmlReader().read (t.data(), t.size());
        benchmark::DoNotOptimize (xml.get());
    }
    state.SetBytesProcessed ((int64_t) t.size() * state.iterations());
}

void BM_JuceXmlDocument (benchmark::State& state)
{
    const auto& t = text ((int) state.range (0));
    for (auto _ : state)
    {
        juce::XmlDocument document (juce::String::fromUTF8 (t.data(), (int) t.size()));
        auto xml = document.getDocumentElement();
        benchmark::DoNotOptimize (xml.get());
    }
    state.SetBytesProcessed ((int64_t) t.size() * state.iterations());
}
void BM_HostStateRestore (benchmark::State& state)
{
    Processor processor;
    const auto blob = goldenBlob();
    for (auto _ : state)
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

//==============================================================================
// Host states of about the same size in several shapes.
enum Shape
{
    plain,          // the product's state with a stored impulse response making up the size
    distinctNames,  // <b n0="" ... n255=""/><b n256="" ... n511=""/>...
    sameNames,      // <b n0="" ... n255=""/> on every element
    distinctLong,   // the same two with 160-character values: fewer attributes for the size
    sameLong
};

const char* const shapeNames[] = { "plain", "distinct names", "256 names on every element",
                                   "distinct names, long values", "256 names, long values" };

juce::MemoryBlock stateText (Shape shape, size_t bytes)
{
    if (shape != plain)
    {
        const bool distinct = shape == distinctNames || shape == distinctLong;
        return HostileXml::manyAttributes (distinct, bytes, shape >= distinctLong ? 160 : 0).bytes;
    }

    Processor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    const auto rest = blob.getSize() - 9 + 128;
    juce::MemoryBlock audio (bytes > rest ? (bytes - rest) * 3 / 4 : 1, true);
    xml->setAttribute ("irNameID0", "Cabinet");
    xml->setAttribute ("irDirectoryID0", "/home/user/Impulse responses");
    xml->setAttribute ("irSampleRateID0", 48000.0);
    xml->setAttribute ("irBufferID0", audio.toBase64Encoding());
    const auto s = xml->toString (juce::XmlElement::TextFormat().singleLine());
    return { s.toRawUTF8(), s.getNumBytesAsUTF8() };
}

size_t statusKilobytes (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const auto length = std::strlen (field);
    while (std::getline (status, line))
        if (line.compare (0, length, field) == 0)
            return (size_t) std::stoull (line.substr (length));
    return 0;
}

// Resident memory at the peak of fn over what was resident before it, in bytes: the peak mark
// is reset first (Linux's clear_refs), after the allocator gave back what it could.
template <typename Function>
double peakExtraBytes (Function&& fn)
{
    malloc_trim (0);
    if (auto* f = std::fopen ("/proc/self/clear_refs", "w"))
    {
        std::fputs ("5", f);
        std::fclose (f);
    }

    const auto before = statusKilobytes ("VmRSS:");
    fn();
    const auto peak = statusKilobytes ("VmHWM:");
    return peak > before ? 1024.0 * (double) (peak - before) : 0.0;
}

// Arguments: 0 a host-state restore, 1 the reader with its default limits on texts up to
// 64 MiB (as the standalone's settings screen reads); the shape; the size in MB.
void BM_Shapes (benchmark::State& state)
{
    const bool hostState = state.range (0) == 0;
    const auto shape = (Shape) state.range (1);
    state.SetLabel (std::string (hostState ? "host state, " : "reader, ") + shapeNames[shape]);

    Processor processor;
    const auto text = stateText (shape, (size_t) state.range (2) << 20);
    const auto blob = HostileXml::asStateBlob (text);
    ZelmarXmlReader::Limits limits;
    limits.maxBytes = 64 << 20;

    bool read = false;
    const auto once = [&]
    {
        if (hostState)
            read = processor.stateAndPresetManager.setStateInformation (blob.getData(), (int) blob.getSize(), true);
        else
            read = ZelmarXmlReader (limits).read (text) != nullptr;
    };

    const auto mb = (double) text.getSize() / (1 << 20);
    const auto peak = peakExtraBytes (once);
    const auto start = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
        once();
    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);

    state.counters["read"] = read ? 1.0 : 0.0;
    state.counters["MB"] = mb;
    state.counters["ms/MB"] = 1000.0 * seconds / (double) state.iterations() / mb;
    state.counters["peak MB"] = peak / (1 << 20);
    state.counters["peak/size"] = peak / (double) text.getSize();
}

// States of 200 names each, none of them seen before: the string pool gets 200 new strings
// with every restore, which stay until it is collected.
void BM_RestoresWithNewNames (benchmark::State& state)
{
    static int next = 0;
    Processor processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::string text = "<PARAMETERS><PARAM id=\"model\" value=\"12\"/><b";
        for (int i = 0; i < 200; ++i)
            text.append (" fresh").append (std::to_string (next++)).append ("=\"\"");
        text += "/></PARAMETERS>";
        const auto blob = HostileXml::asStateBlob ({ text.data(), text.size() });
        state.ResumeTiming();

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }
}
} // namespace

// Argument: 0 the golden host state, 1 a settings file, 2 a text near the preset file limit.
BENCHMARK (BM_ZelmarXmlReader)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_JuceXmlDocument)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_HostStateRestore);
BENCHMARK (BM_Shapes)->ArgsProduct ({ { 0, 1 }, { plain, distinctNames, sameNames, distinctLong, sameLong }, { 1, 4, 16 } })
    ->Unit (benchmark::kMillisecond);
// Iterations: restores in a row; the time per restore stays the same.
BENCHMARK (BM_RestoresWithNewNames)->Iterations (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RestoresWithNewNames)->Iterations (10000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RestoresWithNewNames)->Iterations (40000)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
