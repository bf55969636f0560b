/*
 * Checks that audio processing makes no heap or lock call on the thread that runs it. One test
 * checks that the hooks count at all. Another runs Processor over several bus layouts, with one
 * thread processing blocks while a second moves parameters, and the last runs ZelmarConvolution
 * alone on the test's own thread. Counts belong to a thread, so they are reset, gathered and read
 * on the processing thread, with setup and signal generation outside the counting scope.
 */
#include "tests/realtime/CountingHooks.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "processor/Processor.h"
#include "processor/ZelmarConvolution.h"
#include "tests/common/BusLayouts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using counting_hooks::Counts;
using counting_hooks::ScopedCounting;

// Volatile, so the compiler has to store each pointer and cannot drop a new and delete pair whose
// result nobody uses.
void* volatile sink = nullptr;

constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 512;

// Every block size from 1 to the prepared maximum, then random ones up to it, then some
// longer than prepared (against the host contract, but hosts send them).
std::vector<int> blockSizes()
{
    std::vector<int> sizes;
    for (int n = 1; n <= maxBlockSize; ++n)
        sizes.push_back (n);
    // The fixed seed gives the same sizes on every run. nextInt stops one short of its argument,
    // so adding 1 gives 1 to 512.
    juce::Random random (11);
    for (int i = 0; i < 2500; ++i)
        sizes.push_back (1 + random.nextInt (maxBlockSize));
    for (auto n : { maxBlockSize + 1, 2 * maxBlockSize, 8 * maxBlockSize, 3000, maxBlockSize, 1000 })
        sizes.push_back (n);
    return sizes;
}

// Moves "model" and "mono-input" from its own thread, as a host's automation would.
class ParameterMover
{
public:
    explicit ParameterMover (Processor& processor) : p (processor)
    {
        // Starts in the body, when all members are built, since run() uses them at once. The
        // Processor must outlive this object.
        thread = std::thread ([this] { run(); });
    }

    ~ParameterMover() { stop(); }

    void stop()
    {
        running = false;
        // The test calls this and the destructor calls it again; after the first join the thread
        // is no longer joinable.
        if (thread.joinable())
            thread.join();
    }

    int changes() const { return numChanges; }

private:
    void run()
    {
        auto* model = p.valueTreeState.getParameter (MODEL.id);
        auto* mono = p.valueTreeState.getParameter (PLUGIN_MONO_ID);
        for (int i = 0; running; ++i)
        {
            model->setValueNotifyingHost (model->convertTo0to1 ((float) (i % 16)));
            // Mono input flips every third round: on at i = 0, off at 3, on at 6.
            if (i % 3 == 0)
                mono->setValueNotifyingHost ((i / 3) % 2 == 0 ? 1.0f : 0.0f);
            ++numChanges;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    }

    Processor& p;
    std::atomic<bool> running { true };
    std::atomic<int> numChanges { 0 };
    std::thread thread;
};

// Runs the blocks on a thread of its own and counts what processBlock does there.
Counts processOnAudioThread (Processor& p, int numChannels, const std::vector<int>& sizes)
{
    Counts result;
    std::thread audio ([&] {
        juce::AudioBuffer<float> storage (numChannels, *std::max_element (sizes.begin(), sizes.end()));
        juce::MidiBuffer midi;
        long long t = 0;
        counting_hooks::resetCurrent();

        for (auto n : sizes)
        {
            // t runs on across blocks, so the sine has no jump at a block edge; ch shifts its
            // phase to make the channels differ.
            for (int i = 0; i < n; ++i, ++t)
                for (int ch = 0; ch < numChannels; ++ch)
                    storage.setSample (ch, i, 0.3f * std::sin (0.013f * (float) t + (float) ch));

            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, n);
            // Declared after block, so it is destroyed first: neither building nor freeing the
            // buffer wrapper is counted.
            const ScopedCounting counting;
            p.processBlock (block, midi);
        }
        // The counts are thread-local and vanish with this thread, so they are copied out before
        // it ends.
        result = counting_hooks::current();
    });
    audio.join();
    return result;
}
} // namespace

// Guards the test below: if the hooks saw nothing, its zeros would mean nothing.
TEST (CountingHooks, CountHeapAndLocksOnlyOnTheCountingThread)
{
    if (! counting_hooks::hooksInstalled)
        GTEST_SKIP() << "no counting hooks in this build (AddressSanitizer owns malloc)";

    std::mutex mutex;
    counting_hooks::resetCurrent();
    {
        const ScopedCounting counting;
        sink = new int (1);
        delete static_cast<int*> (sink);
        sink = std::malloc (100);
        std::free (sink);
        void* aligned = nullptr;
        ASSERT_EQ (posix_memalign (&aligned, 64, 256), 0);
        sink = aligned;
        std::free (sink);
        mutex.lock();
        mutex.unlock();
    }
    const auto counted = counting_hooks::current();
    // The three allocations are new, malloc and posix_memalign, and the frees match them.
    // Unlocking is not counted, which leaves one lock.
    EXPECT_EQ (counted.allocations, 3);
    EXPECT_EQ (counted.frees, 3);
    EXPECT_EQ (counted.locks, 1);

    // Nothing counts outside the scope, nor on another thread.
    sink = std::malloc (10);
    std::free (sink);
    std::thread other ([] { sink = new int (2); delete static_cast<int*> (sink); });
    other.join();
    EXPECT_EQ (counting_hooks::current().allocations, 3);
}

// The audio thread neither allocates nor frees nor takes a lock, whatever the block sizes,
// the layout and the parameter moves.
TEST (RealtimeProcessing, ProcessBlockNeverAllocatesOrLocks)
{
    // Without hooks the counts would stay zero and the checks below would pass without measuring
    // anything.
    if (! counting_hooks::hooksInstalled)
        GTEST_SKIP() << "no counting hooks in this build (AddressSanitizer owns malloc)";

    struct LayoutCase { const char* name; int ins, outs; };
    const LayoutCase cases[] = {
        { "stereo", 2, 2 },
        { "mono", 1, 1 },
        { "mono in, stereo out", 1, 2 },
        { "stereo in, mono out", 2, 1 },
    };
    const auto sizes = blockSizes();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor p;
        ASSERT_TRUE (p.setBusesLayout (bus_layouts::layoutOf (c.ins, c.outs)));
        p.prepareToPlay (sampleRate, maxBlockSize);

        ParameterMover mover (p);
        // The buffer carries inputs and outputs in the same channels, so it needs the larger
        // number: 2 for mono in, stereo out.
        const auto counted = processOnAudioThread (p, juce::jmax (c.ins, c.outs), sizes);
        mover.stop();

        // If the mover hardly ran, zeros would say little about parameter moves.
        EXPECT_GT (mover.changes(), 10);
        EXPECT_EQ (counted.allocations, 0) << "over " << sizes.size() << " blocks";
        EXPECT_EQ (counted.frees, 0) << "over " << sizes.size() << " blocks";
        EXPECT_EQ (counted.locks, 0) << "over " << sizes.size() << " blocks";
    }
}

// The convolution alone at every transform size it may choose, up to the largest, on uneven
// blocks: the transforms' plans differ by size, and some of FFTW's would allocate per call.
TEST (RealtimeProcessing, ConvolutionNeverAllocatesOrLocksAtAnyTransformSize)
{
    if (! counting_hooks::hooksInstalled)
        GTEST_SKIP() << "no counting hooks in this build (AddressSanitizer owns malloc)";

    ZelmarConvolution convolution;
    ASSERT_TRUE (convolution.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                                  ZelmarConvolution::Trim::yes));
    juce::Random random (12);

    // Transform sizes double from twice the block: 32, 64, 128 and on for blocks of 16, and from
    // 1024 for blocks of 512.
    for (auto maxBlock : { 16, 128, 512 })
        for (int fftSize = 2 * maxBlock; fftSize <= ZelmarConvolution::largestFFTSize; fftSize *= 2)
        {
            SCOPED_TRACE ("blocks up to " + juce::String (maxBlock) + ", FFT size " + juce::String (fftSize));
            convolution.prepare ({ 48000.0, (juce::uint32) maxBlock, 2 }, fftSize);
            // Makes sure the requested size was taken; otherwise the zeros would be credited to
            // the wrong size.
            ASSERT_EQ (convolution.getFFTSize(), fftSize);

            juce::AudioBuffer<float> storage (2, maxBlock);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < maxBlock; ++i)
                    storage.setSample (ch, i, random.nextFloat() - 0.5f);

            counting_hooks::resetCurrent();
            for (int b = 0; b < 100; ++b)
            {
                const auto n = 1 + random.nextInt (maxBlock);
                juce::dsp::AudioBlock<float> block (storage.getArrayOfWritePointers(), 2, (size_t) n);
                const ScopedCounting counting;
                // Works in place, so each block's output is input to later ones; the samples are
                // not refilled.
                convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            const auto counted = counting_hooks::current();
            EXPECT_EQ (counted.allocations, 0);
            EXPECT_EQ (counted.frees, 0);
            EXPECT_EQ (counted.locks, 0);
        }
}
