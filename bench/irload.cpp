// Cost of loadDataToBuffer: the embedded cabinet response (38000 frames, 24-bit mono) read as it
// is and resampled, a long stereo float response, and the refusal of each hostile fixture in
// tests/fixtures/hostile/wav. First, once, a 5.6 MB file of 32 channels at 8 kHz read for
// 768 kHz, with the growth of the peak resident size it causes. Prints times and the process's
// peak resident size.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "processor/state/IRBufferFunctions.h"
#include "tests/settings/WavBytes.h"

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Builds the file in memory. Each channel is a sine starting at amplitude 0.5 that falls by a
// factor of e every 10000 frames; adding ch to the phase makes the two channels differ.
juce::MemoryBlock longStereoFloatWav()
{
    // Four seconds at 96 kHz: 384000 frames of 2 x 4 bytes, about 3.07 MB of sample data.
    constexpr int frames = 96000 * 4;
    juce::AudioBuffer<float> source (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            source.setSample (ch, i, 0.5f * std::exp (-0.0001f * (float) i) * (float) std::sin (0.05 * i + ch));

    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    // The writer owns the stream, and the stream writes into block, so block has to outlive both.
    std::unique_ptr<juce::AudioFormatWriter> w (
        wav.createWriterFor (new juce::MemoryOutputStream (block, false), 96000.0, 2, 32, {}, 0));
    w->writeFromAudioSampleBuffer (source, 0, frames);
    // Destroying the writer completes the WAV header and trims block to the bytes written, so this
    // has to come before the return.
    w.reset();
    return block;
}

// Reads the size of dest only after a successful load; a refusal says nothing about what dest
// holds.
juce::String outcome (bool ok, const ZelmarBuffer& dest)
{
    if (! ok)
        return "refused";
    return "loaded, " + juce::String (dest.getNumChannels()) + " x " + juce::String (dest.getNumSamples()) + " samples";
}

void load (benchmark::State& state, const void* data, size_t size, double rate)
{
    juce::WavAudioFormat wav;
    juce::String label;
    for (auto _ : state)
    {
        // A new buffer on every pass, so no load can reuse the storage of the one before.
        ZelmarBuffer dest;
        const bool ok = loadDataToBuffer (data, size, dest, rate, wav, 0);
        benchmark::DoNotOptimize (dest.getNumSamples());
        label = outcome (ok, dest);
    }
    state.SetLabel (label.toStdString());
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
    // The library may call this function several times while it settles the iteration count; being
    // static, the file is built once, outside the timed loop.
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

// A high-water mark that never falls, in kilobytes on Linux.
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

    {
        // Runs ahead of the benchmarks because an earlier, higher peak would hide this load's
        // growth. The input is built before peakBefore is taken, so its own memory is not counted
        // as growth.
        const auto bytes = manyChannelsAt8kWav();
        const auto peakBefore = peakResidentKB();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ZelmarBuffer dest;
        juce::WavAudioFormat wav;
        const bool ok = loadDataToBuffer (bytes.getData(), bytes.getSize(), dest, 768000.0, wav, 0);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        std::printf ("32 channels at 8 kHz, %.1f MB, read for 768 kHz: %s in %.3f s, peak resident size +%ld kB\n\n",
                     (double) bytes.getSize() / 1.0e6, outcome (ok, dest).toRawUTF8(), seconds,
                     peakResidentKB() - peakBefore);
    }

    const auto folder = juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/wav");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    // findChildFiles promises no order; sorting keeps the benchmark order the same between runs.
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

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Covers the whole process, including the 768 kHz load above and the fixtures still held.
    std::printf ("\npeak resident size: %ld kB\n", peakResidentKB());
    return 0;
}
