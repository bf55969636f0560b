// Cost of loadDataToBuffer: the embedded cabinet response (38000 frames, 24-bit mono) read as it
// is and resampled, a long stereo float response, and the refusal of each hostile fixture in
// tests/fixtures/hostile/wav. Prints times and the process's peak resident size.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "processor/state/IRBufferFunctions.h"

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Four seconds at 96 kHz in 32-bit stereo, so 384000 frames of 8 bytes give 3072000 bytes of
// sample data. The channels differ in phase by one radian, so they don't hold the same samples.
juce::MemoryBlock longStereoFloatWav()
{
    constexpr int frames = 96000 * 4;
    juce::AudioBuffer<float> source (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            source.setSample (ch, i, 0.5f * std::exp (-0.0001f * (float) i) * (float) std::sin (0.05 * i + ch));

    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    // The stream writes straight into block and belongs to the writer from here on.
    std::unique_ptr<juce::AudioFormatWriter> w (
        wav.createWriterFor (new juce::MemoryOutputStream (block, false), 96000.0, 2, 32, {}, 0));
    w->writeFromAudioSampleBuffer (source, 0, frames);
    // Destroying the writer completes the WAV header and destroys the stream, which trims block to
    // the bytes written. Returning block before this would hand out an unfinished file.
    w.reset();
    return block;
}

// Each iteration starts with an empty destination, so the time includes allocating the result. The
// label reports the outcome of the last iteration.
void load (benchmark::State& state, const void* data, size_t size, double rate)
{
    juce::WavAudioFormat wav;
    bool ok = false;
    for (auto _ : state)
    {
        ZelmarBuffer dest;
        ok = loadDataToBuffer (data, size, dest, rate, wav, 0);
        benchmark::DoNotOptimize (dest.getNumSamples());
    }
    state.SetLabel (ok ? "loaded" : "refused");
}

void cabinetAsIs (benchmark::State& state)
{
    load (state, BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize, 44100.0);
}

void cabinetTo48k (benchmark::State& state)
{
    load (state, BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize, 48000.0);
}

void longStereoFloat (benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles on an
    // iteration count, and the file needs building just once.
    static const auto bytes = longStereoFloatWav();
    load (state, bytes.getData(), bytes.getSize(), 96000.0);
}

BENCHMARK (cabinetAsIs)->Unit (benchmark::kMicrosecond);
BENCHMARK (cabinetTo48k)->Unit (benchmark::kMicrosecond);
BENCHMARK (longStereoFloat)->Unit (benchmark::kMicrosecond);

void hostile (benchmark::State& state, const juce::MemoryBlock& bytes)
{
    load (state, bytes.getData(), bytes.getSize(), 44100.0);
}

// A high-water mark for the whole process, fixtures and benchmark library included; it never falls
// during a run.
long peakResidentKB()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/wav");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    // Directory order depends on the file system; sorting keeps the output order the same between
    // runs.
    files.sort();
    std::vector<juce::MemoryBlock> fixtures;
    fixtures.reserve ((size_t) files.size()); // the benchmarks keep references into it
    for (const auto& f : files)
    {
        fixtures.emplace_back();
        f.loadFileAsData (fixtures.back());
        benchmark::RegisterBenchmark (("hostile/" + f.getFileName()).toRawUTF8(), hostile, fixtures.back())
            ->Unit (benchmark::kMicrosecond);
    }

    // Registration has to come before this point, so that the command-line filter and the run see
    // the fixture benchmarks.
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf ("\npeak resident size: %ld kB\n", peakResidentKB());
    return 0;
}
