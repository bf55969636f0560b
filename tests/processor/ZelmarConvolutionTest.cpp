#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "processor/ZelmarConvolution.h"
#include "tests/fixtures/CabinetResponse.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

namespace
{
constexpr double tolerance = 1.0e-5;
const double rates[] = { 44100.0, 48000.0, 96000.0 };

void loadCabinet (ZelmarConvolution& convolution)
{
    ASSERT_TRUE (convolution.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                                  ZelmarConvolution::Trim::yes));
}

// The cabinet in juce::dsp::Convolution, loaded as the stomp stage loaded it before.
std::unique_ptr<juce::dsp::Convolution> juceCabinet (const juce::dsp::ProcessSpec& spec)
{
    auto convolution = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { 0 });
    convolution->prepare (spec);
    convolution->loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                      juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                                      juce::dsp::Convolution::Normalise::no);
    convolution->prepare (spec); // runs the pending load on this thread
    convolution->reset();
    return convolution;
}

// Noise about as loud as what reaches the cabinet, different on each channel.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

std::vector<double> directConvolution (const float* x, int numSamples, const float* h, int length)
{
    std::vector<double> y ((size_t) numSamples, 0.0);
    for (int i = 0; i < numSamples; ++i)
    {
        double sum = 0.0;
        for (int k = 0; k < length && k <= i; ++k)
            sum += (double) h[k] * (double) x[i - k];
        y[(size_t) i] = sum;
    }
    return y;
}

// Runs a buffer through a processor in blocks whose sizes cycle through the list.
template <typename Convolution>
juce::AudioBuffer<float> runInBlocks (Convolution& convolution, const juce::AudioBuffer<float>& input,
                                      const std::vector<int>& sizes)
{
    juce::AudioBuffer<float> output (input);
    size_t next = 0;
    for (int start = 0; start < output.getNumSamples();)
    {
        const auto n = juce::jmin (sizes[next++ % sizes.size()], output.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (output.getArrayOfWritePointers(), (size_t) output.getNumChannels(),
                                            (size_t) start, (size_t) n);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        start += n;
    }
    return output;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    double worst = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
        worst = std::max (worst, std::abs ((double) a.getSample (channel, i) - (double) b.getSample (channel, i)));
    return worst;
}

std::vector<int> randomSizes (int maximum, int count, int seed)
{
    juce::Random random (seed);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back (1 + random.nextInt (maximum));
    return sizes;
}

struct BlockCase
{
    const char* name;
    int maxBlockSize;
    std::vector<int> sizes;
};

std::vector<BlockCase> blockCases()
{
    return {
        { "1", 1, { 1 } },
        { "7", 7, { 7 } },
        { "64", 64, { 64 } },
        { "128", 128, { 128 } },
        { "129", 129, { 129 } },
        { "512", 512, { 512 } },
        { "uneven up to 512", 512, randomSizes (512, 200, 5) },
        { "uneven up to 129", 129, randomSizes (129, 300, 6) },
        { "short and full up to 128", 128, { 1, 127, 64, 64, 128, 3, 2, 123 } },
        { "longer than prepared", 64, { 200, 64, 1, 300 } },
    };
}
} // namespace

// Against a double-precision direct convolution with the response the engine holds, on
// both channels, at every rate, for every way of cutting the signal into blocks.
TEST (ZelmarConvolution, MatchesDirectConvolutionForEveryBlockPattern)
{
    for (auto rate : rates)
    {
        ZelmarConvolution convolution;
        loadCabinet (convolution);
        convolution.prepare ({ rate, 512, 2 });
        const auto& response = convolution.getCurrentResponse();
        ASSERT_EQ (response.getNumChannels(), 1);
        const auto length = response.getNumSamples();

        const auto input = noise (2, length + 1500, 1);
        std::vector<double> expected[2];
        for (int ch = 0; ch < 2; ++ch)
            expected[ch] = directConvolution (input.getReadPointer (ch), input.getNumSamples(), response.getReadPointer (0), length);

        for (const auto& c : blockCases())
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks " + c.name);
            convolution.prepare ({ rate, (juce::uint32) c.maxBlockSize, 2 });
            ASSERT_EQ (convolution.getCurrentIRSize(), length);
            const auto output = runInBlocks (convolution, input, c.sizes);

            for (int ch = 0; ch < 2; ++ch)
            {
                double worst = 0.0;
                int worstAt = 0;
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const auto d = std::abs ((double) output.getSample (ch, i) - expected[ch][(size_t) i]);
                    if (d > worst)
                    {
                        worst = d;
                        worstAt = i;
                    }
                }
                EXPECT_LT (worst, tolerance) << "channel " << ch << ", sample " << worstAt
                                             << ", FFT size " << convolution.getFFTSize();
            }
        }
    }
}

// Against juce::dsp::Convolution loaded as the stomp stage loaded it before: the same
// response (what an impulse brings out of JUCE's engine), the same output.
TEST (ZelmarConvolution, MatchesJuceConvolutionLoadedAsBefore)
{
    struct Case { int maxBlockSize; std::vector<int> sizes; };
    const Case cases[] = { { 128, { 128 } }, { 512, { 512 } }, { 512, randomSizes (512, 100, 9) } };

    for (auto rate : rates)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, at most " + juce::String (c.maxBlockSize) + " per block, "
                          + juce::String ((int) c.sizes.size()) + " sizes");
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) c.maxBlockSize, 2 };
            auto reference = juceCabinet (spec);
            ZelmarConvolution convolution;
            loadCabinet (convolution);
            convolution.prepare (spec);

            const auto length = convolution.getCurrentIRSize();
            ASSERT_EQ (length, reference->getCurrentIRSize());

            juce::AudioBuffer<float> impulse (2, length + 100);
            impulse.clear();
            impulse.setSample (0, 0, 1.0f);
            impulse.setSample (1, 0, 1.0f);
            const auto heldByJuce = runInBlocks (*reference, impulse, c.sizes);
            reference->reset();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < impulse.getNumSamples(); ++i)
                {
                    const auto held = i < length ? convolution.getCurrentResponse().getSample (0, i) : 0.0f;
                    ASSERT_NEAR (held, heldByJuce.getSample (ch, i), tolerance) << "channel " << ch << ", sample " << i;
                }

            const auto input = noise (2, length + 2000, 2);
            const auto expected = runInBlocks (*reference, input, c.sizes);
            const auto output = runInBlocks (convolution, input, c.sizes);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (largestDifference (output, expected, ch), tolerance) << "channel " << ch;
        }
}

TEST (ZelmarConvolution, ResetClearsTheHistory)
{
    ZelmarConvolution convolution;
    loadCabinet (convolution);
    convolution.prepare ({ 48000.0, 128, 2 });

    const std::vector<int> sizes { 100, 28, 128, 5 };
    const auto input = noise (2, 1000, 3);
    const auto first = runInBlocks (convolution, input, sizes);

    convolution.reset();
    juce::AudioBuffer<float> silence (2, 5000);
    silence.clear();
    const auto tail = runInBlocks (convolution, silence, sizes);
    EXPECT_EQ (tail.getMagnitude (0, 0, tail.getNumSamples()), 0.0f);
    EXPECT_EQ (tail.getMagnitude (1, 0, tail.getNumSamples()), 0.0f);

    runInBlocks (convolution, input, sizes);
    convolution.reset();
    const auto again = runInBlocks (convolution, input, sizes);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (largestDifference (again, first, ch), 0.0) << "channel " << ch;
}

// A two-channel response gives each channel its own; channels above the prepared ones
// get the first channel's output.
TEST (ZelmarConvolution, StereoResponseAndExtraChannels)
{
    const auto response = noise (2, 700, 4);
    ZelmarConvolution convolution;
    convolution.loadImpulseResponse (response, 48000.0, ZelmarConvolution::Trim::no);
    convolution.prepare ({ 48000.0, 64, 2 });
    ASSERT_EQ (convolution.getCurrentIRSize(), 700);

    const auto input = noise (3, 2000, 5);
    const auto output = runInBlocks (convolution, input, { 64, 13, 51 });
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto expected = directConvolution (input.getReadPointer (ch), input.getNumSamples(),
                                                 response.getReadPointer (ch), response.getNumSamples());
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), expected[(size_t) i], tolerance) << "channel " << ch << ", sample " << i;
    }
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (2, i), output.getSample (0, i)) << i;
}

// No readable data, or an empty response, leaves a unit impulse: the audio passes unchanged.
TEST (ZelmarConvolution, NoResponseLeavesAUnitImpulse)
{
    for (const auto fromData : { true, false })
    {
        SCOPED_TRACE (fromData ? "empty WAV data" : "empty buffer");
        ZelmarConvolution convolution;
        if (fromData)
            EXPECT_FALSE (convolution.loadImpulseResponse ("", 0, ZelmarConvolution::Trim::yes));
        else
            convolution.loadImpulseResponse (juce::AudioBuffer<float>(), 44100.0, ZelmarConvolution::Trim::yes);
        convolution.prepare ({ 96000.0, 256, 1 });
        EXPECT_EQ (convolution.getCurrentIRSize(), 1);

        const auto input = noise (1, 1000, 6);
        const auto output = runInBlocks (convolution, input, { 256, 17 });
        EXPECT_LT (largestDifference (output, input, 0), 1.0e-6);
    }
}

// A rate no host gives runs the response at its own rate, as loaded: finite output, the same
// as at 44.1 kHz.
TEST (ZelmarConvolution, RateThatIsNotFiniteAndPositiveRunsTheResponseAsLoaded)
{
    ZelmarConvolution reference;
    loadCabinet (reference);
    reference.prepare ({ cabinet_response::sampleRate, 128, 2 });
    const auto input = noise (2, 6000, 8);
    const auto expected = runInBlocks (reference, input, { 128, 31 });

    const double badRates[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (auto rate : badRates)
    {
        SCOPED_TRACE (rate);
        ZelmarConvolution convolution;
        loadCabinet (convolution);
        convolution.prepare ({ rate, 128, 2 });
        EXPECT_EQ (convolution.getCurrentIRSize(), cabinet_response::trimmedLength);
        const auto output = runInBlocks (convolution, input, { 128, 31 });
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (largestDifference (output, expected, ch), 0.0) << "channel " << ch;
    }
}

#if JUCE_DSP_USE_STATIC_FFTW
namespace
{
// Plans and destroys on its own thread with plain FFTW calls and no lock of ours, as another
// plug-in or JUCE's own FFTW wrapper in the same process would, and checks each transform.
// Returns the number of wrong ones.
int planElsewhere (const std::atomic<bool>& running)
{
    int wrong = 0;
    for (int i = 0; running; ++i)
    {
        const int n = 16 + (i * 37) % 3000;
        auto* in = fftwf_alloc_real ((size_t) n);
        auto* out = fftwf_alloc_complex ((size_t) n / 2 + 1);
        auto* plan = fftwf_plan_dft_r2c_1d (n, in, out, FFTW_ESTIMATE);
        std::fill (in, in + n, 0.0f);
        in[1] = 1.0f; // bin 3 = exp (-2 pi i 3 / n)
        fftwf_execute (plan);
        const auto angle = 2.0 * juce::MathConstants<double>::pi * 3.0 / n;
        if (std::abs (out[3][0] - std::cos (angle)) > 1.0e-4 || std::abs (out[3][1] + std::sin (angle)) > 1.0e-4)
            ++wrong;
        fftwf_destroy_plan (plan);
        fftwf_free (in);
        fftwf_free (out);
    }
    return wrong;
}

// Prepares at changing sizes while another thread plans on the same FFTW; exits with 0 when
// every engine and every transform of the other thread came out right.
[[noreturn]] void prepareWhileOthersPlan()
{
    const auto input = noise (2, 2000, 9);
    ZelmarConvolution convolution;
    loadCabinet (convolution);
    convolution.prepare ({ 48000.0, 64, 2 }); // the first plan made here: from now on all are safe

    std::atomic<bool> running { true };
    int wrongElsewhere = 0;
    std::thread other ([&] { wrongElsewhere = planElsewhere (running); });

    int wrongHere = 0;
    for (int round = 0; round < 200; ++round)
    {
        const auto maxBlock = 16 << (round % 6);
        convolution.prepare ({ 48000.0, (juce::uint32) maxBlock, 2 }, 2 * maxBlock << (round % 4));
        if (round % 50 == 49)
        {
            ZelmarConvolution reference;
            loadCabinet (reference);
            reference.prepare ({ 48000.0, (juce::uint32) maxBlock, 2 });
            const auto output = runInBlocks (convolution, input, { maxBlock });
            const auto expected = runInBlocks (reference, input, { maxBlock });
            if (! (largestDifference (output, expected, 0) < tolerance))
                ++wrongHere;
        }
    }
    running = false;
    other.join();
    std::fprintf (stderr, "wrong engines: %d, wrong transforms elsewhere: %d\n", wrongHere, wrongElsewhere);
    std::_Exit (wrongHere == 0 && wrongElsewhere == 0 ? 0 : 1);
}
} // namespace

// FFTW's planner is shared by everything in the process that links libfftw3f and is not
// thread-safe; planning here must be safe against planning there, under whatever lock (or
// none) the other code takes. Run in a child process: a corrupted planner crashes.
TEST (ZelmarConvolution, PreparesSafelyWhileOtherCodePlansOnTheSameFftw)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (prepareWhileOthersPlan(), ::testing::ExitedWithCode (0), "wrong engines: 0, wrong transforms elsewhere: 0");
}
#endif

// Instances prepare on their own threads at once (FFTW's planner is shared and not
// thread-safe); each ends up with the engine it asked for.
TEST (ZelmarConvolution, InstancesPrepareOnSeveralThreadsAtOnce)
{
    constexpr int numThreads = 4;
    const auto input = noise (2, 3000, 7);
    const std::vector<int> sizes { 64, 37, 100 };
    std::atomic<int> failures { 0 };

    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t] {
            ZelmarConvolution convolution;
            loadCabinet (convolution);
            for (int round = 0; round < 12; ++round)
            {
                const auto maxBlock = 16 << ((t + round) % 6);
                convolution.prepare ({ 48000.0, (juce::uint32) maxBlock, 2 }, 2 * juce::nextPowerOfTwo (maxBlock) << (round % 3));
            }

            // The last engine, against one built on this thread alone afterwards.
            const auto output = runInBlocks (convolution, input, sizes);
            ZelmarConvolution reference;
            loadCabinet (reference);
            reference.prepare ({ 48000.0, (juce::uint32) (16 << ((t + 11) % 6)), 2 });
            const auto expected = runInBlocks (reference, input, sizes);
            for (int ch = 0; ch < 2; ++ch)
                if (! (largestDifference (output, expected, ch) < tolerance))
                    ++failures;
        });

    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (failures.load(), 0);
}
