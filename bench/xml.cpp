// Reading XML text: ZelmarXmlReader (what the product uses for outside text) against JUCE's
// own parser, on the golden host-state text, a settings file and a text near the preset
// file size limit; and a whole host-state restore of the golden blob, for scale.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "processor/Processor.h"
#include "processor/state/StateAndPresetManager.h"
#include "processor/state/ZelmarXmlReader.h"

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
} // namespace

// Argument: 0 the golden host state, 1 a settings file, 2 a text near the preset file limit.
BENCHMARK (BM_ZelmarXmlReader)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_JuceXmlDocument)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_HostStateRestore);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
