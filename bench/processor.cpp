// Cost of the audio chain: the whole processBlock, the neural drive alone (on signal and on
// silence) and the cabinet convolution alone, as real-time factors (seconds of audio per
// second of CPU), then the share of each and the worst single block against the block's
// duration. The cabinet runs on ZelmarConvolution; JUCE's juce::dsp::Convolution (the engine
// the chain had before) runs beside it in the same loop, alone and inside an otherwise
// identical chain.
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "processor/Processor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

namespace
{
// Benchmark arguments are integers, so the registered cases carry an index into this table rather
// than the rate itself. Reordering it changes what a given index in the output refers to.
const double rates[] = { 44100.0, 48000.0, 96000.0 };
const int blockSizes[] = { 64, 128, 512 };

using Clock = std::chrono::steady_clock;

double seconds (Clock::duration d) { return std::chrono::duration<double> (d).count(); }

// A guitar-like test signal: a decaying chord at about -12 dBFS, refreshed per block.
struct Signal
{
    explicit Signal (double rate) : sampleRate (rate) {}

    // t runs on from one call to the next, so consecutive blocks join without a jump whatever
    // their sizes. Every channel gets the same value.
    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++t)
        {
            const auto s = (double) t / sampleRate;
            // The envelope restarts each second: at s = 1.5 it is exp(-1.5), about 0.22. With both
            // sines at their peak the sample can reach at most 0.25 * 1.5 = 0.375.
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

// juce::dsp::Convolution loaded as the stomp stage loaded it before.
std::unique_ptr<juce::dsp::Convolution> makeJuceCabinet (const juce::dsp::ProcessSpec& spec, int headSize = 0)
{
    // A head size of 0 selects JUCE's uniform partitioning; a positive one selects the non-uniform
    // scheme with that head.
    auto conv = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize });
    conv->prepare (spec);
    conv->loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                               juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                               juce::dsp::Convolution::Normalise::no);
    // JUCE loads the response on a background thread. Preparing again after the request makes the
    // response ready before the first block; otherwise early blocks could be timed without it.
    conv->prepare (spec);
    conv->reset();
    return conv;
}

// Uses the same embedded response and trimming as the JUCE engine, so the two carry comparable
// work. Here the response is loaded first and a single prepare follows.
std::unique_ptr<ZelmarConvolution> makeCabinet (const juce::dsp::ProcessSpec& spec)
{
    auto conv = std::make_unique<ZelmarConvolution>();
    conv->loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                               ZelmarConvolution::Trim::yes);
    conv->prepare (spec);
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

// The chain as it was: the same processor with the stomp stage's steps run around JUCE's
// convolution instead of the stage's own.
class ProcessorWithJuceCabinet : public Processor
{
public:
    void prepareProcessor (double sampleRate, int samplesPerBlock) override
    {
        // The base class goes first, since the cabinet is then built from the audioSpec it holds.
        Processor::prepareProcessor (sampleRate, samplesPerBlock);
        cabinet = makeJuceCabinet (audioSpec);
    }

    // Runs input levels, parameter update, drive, convolution and output gain in that order. The
    // stage's own drive and gain are used, so the convolution engine is what sets this chain apart
    // when timed.
    void processMainBuffer (ZelmarBuffer& buffer) override
    {
        inOutLevels.processInLevels (buffer, buffer.getNumSamples());

        auto& stage = stompStage;
        stage.updateParametersAsNeeded();
        // Limits the work to the channels present, the channels prepared and two at most. An empty
        // buffer leaves early, after the input levels have been handled.
        const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) audioSpec.spec.numChannels, 2);
        if (numChannels <= 0 || buffer.getNumSamples() == 0)
            return;

        stage.drive.processBuffer (buffer);
        // The block points at the buffer's own samples, so the convolution replaces them in place.
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) buffer.getNumSamples());
        cabinet->process (juce::dsp::ProcessContextReplacing<float> (block));
        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.applyGain (ch, 0, buffer.getNumSamples(), StompStage::outputGain);
    }

private:
    // Null until prepareProcessor has run, and dereferenced unchecked while processing, so
    // preparation must come first.
    std::unique_ptr<juce::dsp::Convolution> cabinet;
};

// The library multiplies this value by the iteration count and divides by the measured time.
// Blocks of 512 at 48 kHz last 10.67 ms each; 1000 of them done in 0.1 s give about 107 times real
// time.
void setRealTimeCounter (benchmark::State& state, int blockSize, double rate)
{
    state.counters["xRT"] = benchmark::Counter ((double) blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

// One processor lives through the whole loop, so its filters, network state and convolution
// history carry on from block to block as in a host.
template <typename ProcessorType>
void chainOf (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    ProcessorType p;
    p.prepareToPlay (rate, n);
    juce::AudioBuffer<float> buffer (2, n);
    juce::MidiBuffer midi;
    Signal signal (rate);

    for (auto _ : state)
    {
        // Processing overwrites the buffer, so it must be refilled each time or the output would
        // become the next input. The pause keeps that refill out of the result.
        state.PauseTiming();
        signal.fill (buffer);
        state.ResumeTiming();
        p.processBlock (buffer, midi);
        // Makes the output count as used, so the work that produced it can't be optimised away.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

void wholeChain (benchmark::State& state) { chainOf<Processor> (state); }
void wholeChainJuceCabinet (benchmark::State& state) { chainOf<ProcessorWithJuceCabinet> (state); }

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
        // Brings the signal's peak bound from 0.375 down to 0.0375 before it enters the drive. The
        // summary applies the same factor, which keeps the two network figures comparable.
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

// Works with either engine, as both accept a replacing context. conv must already be prepared for
// blocks of n samples on two channels.
template <typename Convolution>
void runConvolution (benchmark::State& state, Convolution& conv, double rate, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    Signal signal (rate);

    for (auto _ : state)
    {
        state.PauseTiming();
        signal.fill (buffer);
        state.ResumeTiming();
        juce::dsp::AudioBlock<float> block (buffer);
        conv.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    setRealTimeCounter (state, n, rate);
}

void cabinet (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    auto conv = makeCabinet ({ rate, (juce::uint32) n, 2 });
    runConvolution (state, *conv, rate, n);
}

// JUCE's convolution, uniform (head 0) and non-uniform with the given head.
void juceConvolution (benchmark::State& state)
{
    const auto rate = rates[state.range (0)];
    const auto n = (int) state.range (1);
    // The third argument exists just for this benchmark and is the head size handed to JUCE.
    auto conv = makeJuceCabinet ({ rate, (juce::uint32) n, 2 }, (int) state.range (2));
    runConvolution (state, *conv, rate, n);
}

// Registered rate by rate and block by block, so the cases compared sit next to each other
// in time (on a shared machine the load drifts over a run).
void registerBenchmarks()
{
    using Fn = void (*) (benchmark::State&);
    // These functions read two arguments, the rate index and the block size.
    const std::pair<const char*, Fn> perBlock[] = {
        { "wholeChain", wholeChain }, { "wholeChainJuceCabinet", wholeChainJuceCabinet },
        { "network", network }, { "networkInSilence", networkInSilence }, { "cabinet", cabinet },
    };

    for (int r = 0; r < (int) std::size (rates); ++r)
        for (auto n : blockSizes)
        {
            // r is passed as an index, which each benchmark turns back into a rate. With five
            // cases here and three head sizes below, each of the nine rate and block pairs
            // registers eight benchmarks, 72 in all.
            for (const auto& [name, fn] : perBlock)
                benchmark::RegisterBenchmark (name, fn)->Args ({ r, n })->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
            for (auto head : { 0, 256, 1024 })
                benchmark::RegisterBenchmark ("juceConvolution", juceConvolution)
                    ->Args ({ r, n, head })->ArgNames ({ "rate", "block", "head" })->Unit (benchmark::kMicrosecond);
        }
}

// CPU time of the calling thread: unlike the wall clock it leaves out the time the thread
// was preempted, which on a busy machine decides the worst block.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Collects the times of one contender. Wall-clock and thread CPU maxima are tracked apart, so the
// two worst values may come from different blocks.
struct BlockTimes
{
    void add (Clock::duration d)
    {
        total += d;
        worst = std::max (worst, d);
        perBlock.push_back (seconds (d));
    }

    void addCpu (double s) { worstCpu = std::max (worstCpu, s); }

    // Sorts the stored times in place, so their original order is lost, and needs at least one
    // recorded block. The index is rounded down: with 1875 blocks and p = 0.999, 1874 * 0.999 =
    // 1872.1 picks index 1872, the third largest.
    double percentile (double p)
    {
        std::sort (perBlock.begin(), perBlock.end());
        return perBlock[(size_t) ((double) (perBlock.size() - 1) * p)];
    }

    Clock::duration total {}, worst {};
    double worstCpu = 0.0;
    std::vector<double> perBlock;
};

// Measures wall-clock time of a single call, including the destruction of any temporaries inside
// fn.
template <typename Fn>
double millisecondsOf (Fn&& fn)
{
    const auto t0 = Clock::now();
    fn();
    return 1.0e3 * seconds (Clock::now() - t0);
}

// Per-block timing of both chains and of their parts over 20 s of audio, all in one loop.
void printSummary()
{
    std::printf ("\nFFT: %s\n", ZelmarConvolution::getBackendName());
    std::printf ("stereo, 20 s of audio per case, block by block in one loop; xRT = seconds of audio per second of CPU\n");
    std::printf ("chain = processBlock with ZelmarConvolution, chain J = the same with juce::dsp::Convolution\n");
    std::printf ("chain's p99.9 and worst block in wall-clock us, worst also in thread CPU us (cpu, cpu J), against the block's duration\n");
    std::printf ("%6s %5s %5s | %8s %8s %6s | %8s %8s %6s | %8s | %8s %8s %8s %8s %8s | %7s %6s %6s\n",
                 "rate", "block", "FFT", "chain", "chain J", "ratio", "conv", "conv J", "ratio", "network",
                 "p99.9", "worst", "worst J", "cpu", "cpu J", "block", "wall %", "cpu %");

    for (auto rate : rates)
        for (auto n : blockSizes)
        {
            // Rounded down to whole blocks: 20 s at 44.1 kHz in blocks of 64 is 13781.25, so 13781
            // run. The audio length is worked out again from this count afterwards, which keeps
            // the real-time factors exact.
            const auto blocks = (int) (20.0 * rate / n);
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) n, 2 };
            // Everything is built anew for each case, so no state or history passes from one rate
            // and block size to another.
            Processor p;
            p.prepareToPlay (rate, n);
            ProcessorWithJuceCabinet old;
            old.prepareToPlay (rate, n);
            auto runtime = makeDriveRuntime (rate, n);
            auto conv = makeCabinet (spec);
            auto juceConv = makeJuceCabinet (spec);

            juce::AudioBuffer<float> in (2, n), buffer (2, n);
            juce::MidiBuffer midi;
            Signal signal (rate);
            BlockTimes chain, chainJ, net, cab, cabJ;

            // The thread clock is read outside the steady clock, so its own cost stays out of the
            // wall-clock figure.
            const auto time = [&] (BlockTimes& times, auto&& fn)
            {
                const auto c0 = threadCpuSeconds();
                const auto t0 = Clock::now();
                fn();
                times.add (Clock::now() - t0);
                times.addCpu (threadCpuSeconds() - c0);
            };

            // All contenders take turns within each block, so a change in machine load affects
            // them about equally and the ratios stay meaningful.
            for (int b = 0; b < blocks; ++b)
            {
                signal.fill (in);

                // Each contender works in place and therefore gets its own fresh copy of the
                // input. The true argument reuses the buffer's storage instead of allocating
                // again.
                buffer.makeCopyOf (in, true);
                time (chain, [&] { p.processBlock (buffer, midi); });

                buffer.makeCopyOf (in, true);
                time (chainJ, [&] { old.processBlock (buffer, midi); });

                buffer.makeCopyOf (in, true);
                buffer.applyGain (0.1f);
                // Leaves the drive's output in buffer, which then serves as the cabinet's input,
                // so the convolutions run on driven signal rather than on the raw chord.
                time (net, [&] { runtime->processBlock (buffer); });

                // Saves the drive's output before the first convolution overwrites it, so the
                // second one starts from the same samples.
                juce::AudioBuffer<float> cabIn (buffer);
                juce::dsp::AudioBlock<float> block (buffer);
                time (cab, [&] { conv->process (juce::dsp::ProcessContextReplacing<float> (block)); });

                // Same size and no reallocation, so block still points at valid storage and can be
                // used again.
                buffer.makeCopyOf (cabIn, true);
                time (cabJ, [&] { juceConv->process (juce::dsp::ProcessContextReplacing<float> (block)); });
            }

            const auto audio = blocks * n / rate;
            const auto blockUs = 1.0e6 * n / rate;
            // Ratios of these factors above 1 mean that ZelmarConvolution's side is the faster
            // one.
            const auto xRT = [audio] (const BlockTimes& t) { return audio / seconds (t.total); };
            // Times are turned from seconds into microseconds and set against the block's
            // duration. A block of 64 at 48 kHz lasts 1333.3 us, so a worst block of 400 us shows
            // as 30 %; beyond 100 % the block would have missed real time.
            std::printf ("%6.0f %5d %5d | %8.1f %8.1f %6.2f | %8.1f %8.1f %6.2f | %8.1f | %8.1f %8.1f %8.1f %8.1f %8.1f | %7.1f %6.1f %6.1f\n",
                         rate, n, conv->getFFTSize(),
                         xRT (chain), xRT (chainJ), xRT (chain) / xRT (chainJ),
                         xRT (cab), xRT (cabJ), xRT (cab) / xRT (cabJ),
                         xRT (net),
                         1.0e6 * chain.percentile (0.999), 1.0e6 * seconds (chain.worst), 1.0e6 * seconds (chainJ.worst),
                         1.0e6 * chain.worstCpu, 1.0e6 * chainJ.worstCpu,
                         blockUs, 100.0 * 1.0e6 * seconds (chain.worst) / blockUs, 100.0 * 1.0e6 * chain.worstCpu / blockUs);
        }

    // Uneven host blocks: every size up to the prepared maximum in turn, then random ones.
    std::printf ("\nconvolution alone, stereo, uneven blocks up to the prepared maximum (1, 2, ..., max, then random), 20 s\n");
    std::printf ("%6s %5s | %8s %8s %6s | %9s %9s\n", "rate", "max", "conv", "conv J", "ratio", "worst us", "worst J");
    for (auto rate : { 48000.0 })
        for (auto maxBlock : { 128, 512 })
        {
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) maxBlock, 2 };
            auto conv = makeCabinet (spec);
            auto juceConv = makeJuceCabinet (spec);
            juce::AudioBuffer<float> in (2, maxBlock);
            Signal signal (rate);
            // The fixed seed gives the same sequence of block sizes on every run.
            juce::Random random (1);
            BlockTimes cab, cabJ;
            long long samples = 0;

            // The loop ends on samples processed, not on blocks; b just selects the size rule. It
            // may overshoot 20 s by less than one block.
            for (int b = 0; samples < (long long) (20.0 * rate); ++b)
            {
                // With a maximum of 128, the first 128 blocks have 1 to 128 samples, 8256 in
                // total. After that nextInt gives 0 to 127, so the added 1 keeps sizes within 1 to
                // 128 and never empty.
                const auto n = b < maxBlock ? b + 1 : 1 + random.nextInt (maxBlock);
                samples += n;
                // Refers to the first n samples of in rather than allocating, so fill writes into
                // that storage.
                juce::AudioBuffer<float> buffer (in.getArrayOfWritePointers(), 2, n);
                signal.fill (buffer);
                juce::AudioBuffer<float> copy (buffer);
                juce::dsp::AudioBlock<float> block (buffer), blockJ (copy);

                auto t0 = Clock::now();
                conv->process (juce::dsp::ProcessContextReplacing<float> (block));
                cab.add (Clock::now() - t0);
                t0 = Clock::now();
                juceConv->process (juce::dsp::ProcessContextReplacing<float> (blockJ));
                cabJ.add (Clock::now() - t0);
            }

            const auto audio = (double) samples / rate;
            // This ratio divides total times, JUCE's over ZelmarConvolution's, so above 1 again
            // means that the latter is faster.
            std::printf ("%6.0f %5d | %8.1f %8.1f %6.2f | %9.1f %9.1f\n", rate, maxBlock,
                         audio / seconds (cab.total), audio / seconds (cabJ.total),
                         seconds (cabJ.total) / seconds (cab.total),
                         1.0e6 * seconds (cab.worst), 1.0e6 * seconds (cabJ.worst));
        }

    // Prepare: the first at a transform size in a process plans it; later ones reuse what
    // FFTW's planner learnt, which is forgotten before each "first" here. Processor = the
    // whole prepareToPlay, model load included, first (planning) and again.
    std::printf ("\nprepare, ms: convolution alone (first at this size, again), JUCE's convolution, whole Processor (first, again)\n");
    std::printf ("%6s %5s | %8s %8s %8s | %9s %9s\n", "rate", "block", "first", "again", "JUCE", "Processor", "again");
    for (auto rate : rates)
        for (auto n : { 64, 128, 256, 512, 1024 })
        {
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) n, 2 };
            ZelmarConvolution conv;
            conv.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                      ZelmarConvolution::Trim::yes);
           #if JUCE_DSP_USE_STATIC_FFTW
            // Earlier cases and the summary's first part have already planned transforms; without
            // this the "first" figure would reuse their results.
            fftwf_forget_wisdom();
           #endif
            const auto first = millisecondsOf ([&] { conv.prepare (spec); });
            // Prepares the same object again with the same spec, so the gap to the first figure
            // shows what planning costs.
            const auto again = millisecondsOf ([&] { conv.prepare (spec); });
            // Covers construction, the load, both prepares and the destruction of the result, not
            // just one prepare.
            const auto juceMs = millisecondsOf ([&] { makeJuceCabinet (spec); });
            Processor p;
           #if JUCE_DSP_USE_STATIC_FFTW
            // The prepares just timed have taught the planner again, so it has to forget once more
            // before the processor's first run. Constructing the processor stays outside the
            // timing.
            fftwf_forget_wisdom();
           #endif
            const auto processorMs = millisecondsOf ([&] { p.prepareToPlay (rate, n); });
            const auto processorAgainMs = millisecondsOf ([&] { p.prepareToPlay (rate, n); });
            std::printf ("%6.0f %5d | %8.1f %8.1f %8.1f | %9.1f %9.1f\n", rate, n, first, again, juceMs,
                         processorMs, processorAgainMs);
        }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    registerBenchmarks();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary keeps its own clocks and doesn't depend on the library, so it runs in full
    // whatever benchmark filter was given.
    printSummary();
    return 0;
}
