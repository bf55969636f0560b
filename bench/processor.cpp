// Cost of the audio chain: the whole processBlock, the neural drive alone (on signal and on
// silence) and the cabinet convolution alone, as real-time factors (seconds of audio per
// second of CPU), then the share of each and the worst single block against the block's duration.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "processor/Processor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const double rates[] = { 44100.0, 48000.0 };
const int blockSizes[] = { 64, 128, 512 };

// A guitar-like test signal: a decaying chord at about -12 dBFS, refreshed per block.
struct Signal
{
    explicit Signal (double rate) : sampleRate (rate) {}

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++t)
        {
            const auto s = (double) t / sampleRate;
            const auto env = std::exp (-3.0 * std::fmod (s, 1.0));
            const auto v = (float) (0.25 * env * (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * s)
                                                  + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 164.8 * s)));
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, v);
        }
    }

    double sampleRate;
    long long t = 0;
};

std::unique_ptr<juce::dsp::Convolution> makeCabinet (const juce::dsp::ProcessSpec& spec, int headSize)
{
    auto conv = headSize > 0 ? std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize })
                             : std::make_unique<juce::dsp::Convolution>();
    conv->prepare (spec);
    conv->loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                               juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                               juce::dsp::Convolution::Normalise::no);
    conv->prepare (spec);
    conv->reset();
    return conv;
}

// The neural drive alone, prepared and loaded with the embedded model as the stomp stage does.
std::unique_ptr<GainStageFullMLProc> makeDriveRuntime (double rate, int blockSize)
{
    auto runtime = std::make_unique<GainStageFullMLProc>();
    runtime->prepare (rate, blockSize);
    runtime->setNewModel (BinaryData::KESTRAM_DRIVE_json, BinaryData::KESTRAM_DRIVE_jsonSize, LSTM, Size24, true);
    return runtime;
}

void setRealTimeCounter (benchmark::State& state, int blockSize, double rate)
{
    state.counters["xRT"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void wholeChain (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    Processor p;
    p.prepareToPlay (rate, n);
    juce::AudioBuffer<float> buffer (2, n);
    juce::MidiBuffer midi;
    Signal signal (rate);

    for (auto _ : state)
    {
        state.PauseTiming();
        signal.fill (buffer);
        state.ResumeTiming();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

void network (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    auto runtime = makeDriveRuntime (rate, n);
    juce::AudioBuffer<float> buffer (2, n);
    Signal signal (rate);

    for (auto _ : state)
    {
        state.PauseTiming();
        signal.fill (buffer);
        buffer.applyGain (0.1f);
        state.ResumeTiming();
        runtime->processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

// The runtime on silent blocks inside a long silence: the gate's whole-block pass.
void networkInSilence (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    auto runtime = makeDriveRuntime (rate, n);
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    buffer.setSample (0, 0, 0.0f); // not flagged cleared: the gate, not the flag, skips it

    for (auto _ : state)
    {
        runtime->processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

void convolution (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    const auto head = (int) state.range (2);
    auto conv = makeCabinet ({ rate, (juce::uint32) n, 2 }, head);
    juce::AudioBuffer<float> buffer (2, n);
    Signal signal (rate);

    for (auto _ : state)
    {
        state.PauseTiming();
        signal.fill (buffer);
        state.ResumeTiming();
        juce::dsp::AudioBlock<float> block (buffer);
        conv->process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

void chainArgs (benchmark::internal::Benchmark* b)
{
    for (int r = 0; r < 2; ++r)
        for (auto n : blockSizes)
            b->Args ({ r, n });
}

void convolutionArgs (benchmark::internal::Benchmark* b)
{
    for (int r = 0; r < 2; ++r)
        for (auto n : blockSizes)
            for (auto head : { 0, 256, 512, 1024, 2048 })
                b->Args ({ r, n, head });
}

BENCHMARK (wholeChain)->Apply (chainArgs)->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
BENCHMARK (network)->Apply (chainArgs)->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
BENCHMARK (networkInSilence)->Apply (chainArgs)->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
BENCHMARK (convolution)->Apply (convolutionArgs)->ArgNames ({ "rate", "block", "head" })->Unit (benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

double seconds (Clock::duration d) { return std::chrono::duration<double> (d).count(); }

// Per-block timing of the whole chain and of its parts over 20 s of audio.
void printSummary()
{
    std::printf ("\nstereo, 20 s of audio per case; xRT = seconds of audio per second of CPU\n");
    std::printf ("%7s %6s | %8s %8s %8s | %7s %7s %7s | %9s %9s %9s %8s\n",
                 "rate", "block", "chain", "network", "conv", "net %", "conv %", "rest %",
                 "p99.9 us", "worst us", "block us", "worst %");

    for (auto rate : rates)
        for (auto n : blockSizes)
        {
            const auto blocks = (int) (20.0 * rate / n);
            Processor p;
            p.prepareToPlay (rate, n);
            auto runtime = makeDriveRuntime (rate, n);
            auto conv = makeCabinet ({ rate, (juce::uint32) n, 2 }, StompStage::convolutionHeadSize);

            juce::AudioBuffer<float> in (2, n), buffer (2, n);
            juce::MidiBuffer midi;
            Signal signal (rate);
            Clock::duration chain {}, net {}, cab {}, worst {};
            std::vector<double> perBlock;
            perBlock.reserve ((size_t) blocks);

            for (int b = 0; b < blocks; ++b)
            {
                signal.fill (in);

                buffer.makeCopyOf (in, true);
                auto t0 = Clock::now();
                p.processBlock (buffer, midi);
                auto t1 = Clock::now();
                chain += t1 - t0;
                worst = std::max (worst, t1 - t0);
                perBlock.push_back (seconds (t1 - t0));

                buffer.makeCopyOf (in, true);
                buffer.applyGain (0.1f);
                t0 = Clock::now();
                runtime->processBlock (buffer);
                t1 = Clock::now();
                net += t1 - t0;

                juce::dsp::AudioBlock<float> block (buffer);
                t0 = Clock::now();
                conv->process (juce::dsp::ProcessContextReplacing<float> (block));
                t1 = Clock::now();
                cab += t1 - t0;
            }

            std::sort (perBlock.begin(), perBlock.end());
            const auto p999 = perBlock[(size_t) ((double) (perBlock.size() - 1) * 0.999)];
            const auto audio = blocks * n / rate;
            const auto blockUs = 1.0e6 * n / rate;
            std::printf ("%7.0f %6d | %8.1f %8.1f %8.1f | %7.1f %7.1f %7.1f | %9.1f %9.1f %9.1f %8.1f\n",
                         rate, n,
                         audio / seconds (chain), audio / seconds (net), audio / seconds (cab),
                         100.0 * seconds (net) / seconds (chain),
                         100.0 * seconds (cab) / seconds (chain),
                         100.0 * (1.0 - (seconds (net) + seconds (cab)) / seconds (chain)),
                         1.0e6 * p999, 1.0e6 * seconds (worst), blockUs, 100.0 * seconds (worst) * 1.0e6 / blockUs);
        }

   #if JUCE_DSP_USE_STATIC_FFTW || JUCE_DSP_USE_SHARED_FFTW
    std::printf ("FFT: FFTW\n");
   #else
    std::printf ("FFT: JUCE's built-in FFT\n");
   #endif
    std::printf ("convolution head: %d samples (0 = uniform)\n", StompStage::convolutionHeadSize);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
