/*
 * Checks how a neural gain-stage runtime loads or refuses models, gates silence, ramps its
 * conditioning values and picks a delay from the sample rate. The usual pattern builds two
 * runtimes from the same model text, feeds or loads one of them differently, then compares the
 * outputs bit for bit. Network, DC blocker, smoother and gate state all carry over from block to
 * block, so both runtimes need the same history up to the point under test. Inputs are generated
 * sines and patterned silence, sent whole through run or cut up through runSplit.
 */
#include "processor/neural/GainStageFullMLProc.h"
#include "tests/neural/ModelText.h"
#include "tests/neural/TestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
const std::string lstm24Text = model_text::makeText ("lstm", 24, 11);

// Prepares before loading because the network's delay is fixed from the rate at load time (see
// DelayFollowsTheRateAtLoad); loading first would keep the delay of the default rate. The load
// ends in a reset, so the runtime comes back standing in silence with its smoothers at their
// targets. The check is an EXPECT because GoogleTest's ASSERT macros need a function that returns
// void.
std::unique_ptr<GainStageFullMLProc> makeRuntime (double rate = 44100.0, bool load = true)
{
    auto proc = std::make_unique<GainStageFullMLProc>();
    proc->prepare (rate, 512);
    if (load)
    {
        EXPECT_TRUE (proc->setNewModel (lstm24Text.data(), static_cast<int> (lstm24Text.size()), LSTM, Size24, true));
    }
    return proc;
}

// phase counts the samples already sent, so consecutive blocks join into one sine: signal (2, 512,
// 0.3f, 512) holds exactly the samples that a longer signal has from index 512 on. The channels
// sit one radian apart, so swapped channels or shared state change the output.
juce::AudioBuffer<float> signal (int channels, int samples, float level, int phase = 0)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            b.setSample (ch, n, level * std::sin (0.05f * static_cast<float> (n + phase) + static_cast<float> (ch)));
    return b;
}

// Compares bits, not values: 0.0f and -0.0f count as different, and two NaNs with the same bits
// count as equal. A test that must exclude NaN has to check for it separately. The shapes are
// compared first, since the loop reads both buffers with the sizes of a.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

/** Processes a copy of `in`; returns the result. */
juce::AudioBuffer<float> run (GainStageFullMLProc& proc, const juce::AudioBuffer<float>& in)
{
    // The input has to own its samples for this to be a real copy; a JUCE buffer built over
    // outside pointers, like the blocks in runSplit, copies as another view of the same memory.
    juce::AudioBuffer<float> b (in);
    proc.processBlock (b);
    return b;
}

//==============================================================================
TEST (GainStageFullMLProc, PassesThroughUntilAModelHasLoaded)
{
    auto proc = std::make_unique<GainStageFullMLProc>();
    const auto in = signal (2, 256, 0.3f);
    proc->reset(); // before any prepare
    EXPECT_TRUE (identical (run (*proc, in), in));
    proc->prepare (48000.0, 256);
    EXPECT_TRUE (identical (run (*proc, in), in));
    // A refused first load must leave the runtime as it was, with no model and blocks still
    // passing through. The length 8 covers the text without its terminator.
    EXPECT_FALSE (proc->setNewModel ("not json", 8, LSTM, Size24, true));
    EXPECT_FALSE (proc->hasLoadedModel());
    EXPECT_TRUE (identical (run (*proc, in), in));
}

TEST (GainStageFullMLProc, UsableWithoutPrepare)
{
    // Before prepare the runtime runs at its defaults (44.1 kHz) on both channels, exactly
    // like one prepared at them: the DC blocker's two-channel state is there from construction.
    auto proc = std::make_unique<GainStageFullMLProc>();
    ASSERT_TRUE (proc->setNewModel (lstm24Text.data(), static_cast<int> (lstm24Text.size()), LSTM, Size24, true));
    auto prepared = makeRuntime (44100.0);
    for (int block = 0; block < 3; ++block)
    {
        // The phases 0, 512 and 1024 continue one sine, so blocks two and three also compare the
        // state carried over from the blocks before.
        const auto in = signal (2, 512, 0.3f, 512 * block);
        auto b = run (*proc, in);
        // Needed beside the bit comparison below, which two runtimes producing the same NaNs would
        // pass.
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
                ASSERT_TRUE (std::isfinite (b.getSample (ch, n)));
        EXPECT_FALSE (identical (b, in));
        EXPECT_TRUE (identical (b, run (*prepared, in))) << "block " << block;
    }
}

// One load that must be refused. type and size are plain ints so that the table can hold values
// outside the enums, such as type 7 or size -1; they are cast only at the call.
struct BadModel
{
    const char* name;
    std::string text;
    int type;
    int size;
};

std::vector<BadModel> badModels()
{
    auto wrongInShape = model_text::makeDocument ("lstm", 24, 3);
    wrongInShape["in_shape"] = { nullptr, nullptr, 1 };
    // Removing one entry leaves text that still parses, with a third weight array that is one
    // value short. Only a check of the array lengths can refuse it.
    auto shortBias = model_text::makeDocument ("lstm", 24, 3);
    shortBias["layers"][0]["weights"][2].erase (5);
    // Well-formed text, used below with arguments that don't fit it, so those rows can be refused
    // only for the type or size passed in.
    const auto other = model_text::makeText ("lstm", 24, 3);
    return {
        { "not JSON", "{\"in_shape\": [null, null, 2], \"layers\": [", LSTM, Size24 },
        { "empty", "", LSTM, Size24 },
        { "wrong in_shape", wrongInShape.dump(), LSTM, Size24 },
        { "short bias", shortBias.dump(), LSTM, Size24 },
        { "GRU text for an LSTM", model_text::makeText ("gru", 24, 3), LSTM, Size24 },
        { "LSTM-24 text for LSTM-32", other, LSTM, Size32 },
        { "LSTM-24 text for GRU-24", other, GRU, Size24 },
        { "type out of range", other, 7, Size24 },
        { "size out of range", other, LSTM, 15 },
        { "negative size", other, LSTM, -1 },
    };
}

TEST (GainStageFullMLProc, RefusedModelLeavesThePreviousVariantInService)
{
    const auto in = signal (2, 1024, 0.3f);
    for (const auto& bad : badModels())
    {
        // A refused load still honours the reset flag: with true the old variant has to continue
        // as if reset had been called, with false as if nothing had happened.
        for (const bool resetAfterLoad : { true, false })
        {
            auto reference = makeRuntime();
            auto proc = makeRuntime();
            // Both runtimes hear a signal first, so their networks hold state. Without it, a reset
            // and no reset would give the same output and the two cases could not be told apart.
            run (*reference, in);
            run (*proc, in);
            if (resetAfterLoad)
                reference->reset();

            EXPECT_FALSE (proc->setNewModel (bad.text.data(), static_cast<int> (bad.text.size()),
                                             static_cast<ModelType> (bad.type), static_cast<ModelSize> (bad.size), resetAfterLoad))
                << bad.name;
            EXPECT_EQ (proc->modelType, LSTM) << bad.name;
            EXPECT_EQ (proc->modelSize, Size24) << bad.name;
            // A refused load must not leave the loading flag up even when no reset was asked for.
            // A successful load without reset does leave it up, and blocks would then pass through
            // untouched.
            EXPECT_FALSE (proc->modelLoading.load()) << bad.name;

            const auto expected = run (*reference, in);
            EXPECT_TRUE (identical (run (*proc, in), expected)) << bad.name << (resetAfterLoad ? " (reset)" : " (no reset)");
        }
    }
    auto proc = makeRuntime();
    // A null pointer with a positive length and a valid pointer with a negative length are both
    // refused through the return value.
    EXPECT_FALSE (proc->setNewModel (nullptr, 100, LSTM, Size24, true));
    EXPECT_FALSE (proc->setNewModel (lstm24Text.data(), -5, LSTM, Size24, true));
}

TEST (GainStageFullMLProc, LoadingFlagPassesBlocksThroughUntilReset)
{
    auto proc = makeRuntime();
    const auto in = signal (2, 512, 0.3f);
    // Passing false leaves the reset to the caller. Until it comes, the loading flag stays up and
    // blocks bypass the new model; the second pass-through shows that processing a block doesn't
    // lower the flag.
    ASSERT_TRUE (proc->setNewModel (lstm24Text.data(), static_cast<int> (lstm24Text.size()), LSTM, Size24, false));
    EXPECT_TRUE (proc->modelLoading.load());
    EXPECT_TRUE (identical (run (*proc, in), in));
    EXPECT_TRUE (identical (run (*proc, in), in));
    proc->reset();
    EXPECT_FALSE (proc->modelLoading.load());
    EXPECT_FALSE (identical (run (*proc, in), in));
}

TEST (GainStageFullMLProc, SwitchingVariantLoadsIt)
{
    // Starts from a loaded LSTM, so the type and size checked below must have been replaced by
    // this load and can't be values left by construction.
    auto proc = makeRuntime();
    const auto gru = model_text::makeText ("gru", 10, 5);
    ASSERT_TRUE (proc->setNewModel (gru.data(), static_cast<int> (gru.size()), GRU, Size10, true));
    EXPECT_EQ (proc->modelType, GRU);
    EXPECT_EQ (proc->modelSize, Size10);
    const auto in = signal (1, 512, 0.3f);
    EXPECT_FALSE (identical (run (*proc, in), in));
}

//==============================================================================
/** Processes `in` in blocks whose sizes cycle through `sizes`; returns the result. */
juce::AudioBuffer<float> runSplit (GainStageFullMLProc& proc, const juce::AudioBuffer<float>& in, const std::vector<int>& sizes)
{
    juce::AudioBuffer<float> out (in);
    size_t next = 0;
    for (int pos = 0; pos < out.getNumSamples();)
    {
        const int n = std::min (sizes[next++ % sizes.size()], out.getNumSamples() - pos);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), pos, n);
        proc.processBlock (block);
        pos += n;
    }
    return out;
}

/** Silence (all zero, or tiny values at or below the gate) from `start` for `length` samples. */
void silence (juce::AudioBuffer<float>& b, int start, int length, float level = 0.0f)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int n = start; n < start + length; ++n)
            b.setSample (ch, n, (n + ch) % 3 == 0 ? level : -level);
}

TEST (GainStageFullMLProc, BlocksAtOrBelowTheGateComeBackBitForBit)
{
    // Right after reset the runtime stands in silence, so silent blocks pass untouched at once.
    const float levels[] = { 0.0f, 1.0e-9f, 1.0e-7f, 3.16e-7f };
    for (const float level : levels)
    {
        auto proc = makeRuntime();
        // The sine never exceeds level, so these blocks stay at or below the gate throughout.
        const auto in = signal (2, 480, level);
        EXPECT_TRUE (identical (run (*proc, in), in)) << level;
    }
    auto proc = makeRuntime();
    const auto above = signal (2, 480, 1.0e-6f);
    EXPECT_FALSE (identical (run (*proc, above), above));

    // the gate is 10^(-130 / 20) exactly, on either sign
    const float gate = 3.1622778e-7f;
    struct Level { float value; bool silent; };
    // nextafter gives the closest float beyond the gate, so the cases on either side of the limit
    // are a single float step apart.
    const Level edges[] = { { gate, true }, { -gate, true }, { std::nextafter (gate, 1.0f), false }, { -std::nextafter (gate, 1.0f), false } };
    for (const auto& edge : edges)
    {
        auto p = makeRuntime();
        juce::AudioBuffer<float> in (2, 64);
        // Channel 1 is exactly zero, which leaves the decision to channel 0 alone.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (in.getWritePointer (ch), ch == 0 ? edge.value : 0.0f, 64);
        EXPECT_EQ (identical (run (*p, in), in), edge.silent) << edge.value;
    }
}

TEST (GainStageFullMLProc, GateShutsThreeTenthsOfASecondAfterTheLastSoundAtEveryRate)
{
    // Measured on the output: the first sample after a signal from which everything comes back
    // bit for bit, in one block and in host-sized ones.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 64, 512, 100000 })
            for (const float level : { -2.0e-7f, 2.0e-7f }) // near silence: processed, it never comes out as it went in
            {
                const int signalLength = 1000;
                // Half a second of silence outlasts the hold of 0.3 s. At 48 kHz that is 24000
                // silent samples with the gate due to shut after 14400, so a long untouched
                // stretch remains to be found. The block size of 100000 exceeds the length at each
                // of these rates and so means one block.
                const int length = signalLength + static_cast<int> (0.5 * rate);
                auto in = signal (2, length, 0.3f);
                silence (in, signalLength, length - signalLength, level);

                auto proc = makeRuntime (rate);
                const auto out = runSplit (*proc, in, { blockSize });
                // Scans back from the end, so a processed sample that happens to equal its input
                // early in the silence can't be taken for the shut gate. If nothing passes
                // untouched, shut stays at length and the result is about 0.5 s, which fails.
                int shut = length;
                while (shut > signalLength && out.getSample (0, shut - 1) == in.getSample (0, shut - 1)
                       && out.getSample (1, shut - 1) == in.getSample (1, shut - 1))
                    --shut;

                const auto seconds = static_cast<double> (shut - signalLength) / rate;
                // The tolerance is one sample at the given rate, so a gate that could shut only at
                // block edges would fail with blocks of 512.
                EXPECT_NEAR (seconds, 0.3, 1.0 / rate) << rate << " Hz, blocks of " << blockSize << ", silence at " << level;
            }
}

TEST (GainStageFullMLProc, ShortSilenceAfterSignalIsProcessed)
{
    // Silence shorter than the hold runs through the network like any other signal.
    for (const float level : { 0.0f, 2.0e-7f })
    {
        auto proc = makeRuntime();
        auto reference = makeRuntime();
        // Far below the hold, which is 13230 samples at 44.1 kHz.
        const int gap = 333;
        auto whole = signal (2, 700 + gap + 900, 0.3f);
        silence (whole, 700, gap, level);

        const auto expected = runSplit (*reference, whole, { whole.getNumSamples() });
        // The gap gets a block of its own here, while the reference sees it inside one long block.
        // A gate that judged blocks by their content alone would skip it here and break the match.
        const auto out = runSplit (*proc, whole, { 700, gap, 900 });
        EXPECT_TRUE (identical (out, expected)) << level;

        juce::AudioBuffer<float> gapIn (2, gap), gapOut (2, gap);
        for (int ch = 0; ch < 2; ++ch)
        {
            gapIn.copyFrom (ch, 0, whole, ch, 700, gap);
            gapOut.copyFrom (ch, 0, out, ch, 700, gap);
        }
        EXPECT_FALSE (identical (gapOut, gapIn)) << level;
    }
}

TEST (GainStageFullMLProc, LongSilenceHoldsStillAndResumes)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const float level : { 0.0f, 2.0e-7f })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, silence at " + std::to_string (level));
            auto proc = makeRuntime (rate);
            auto reference = makeRuntime (rate);

            // The buffer of this length ends exactly where the gate shuts, so the next silent
            // sample is the first to pass untouched.
            const int hold = proc->getSilenceHoldSamples();
            const auto a = signal (2, 700, 0.3f);
            // Phase 700 carries the sine of a on as if the silence weren't there.
            const auto b = signal (2, 900, 0.25f, 700);
            juce::AudioBuffer<float> held (2, hold), skipped (2, 5000);
            silence (held, 0, hold, level);
            silence (skipped, 0, skipped.getNumSamples(), level);

            EXPECT_TRUE (identical (run (*proc, a), run (*reference, a)));
            // the first `hold` silent samples are processed...
            const auto tail = run (*proc, held);
            EXPECT_TRUE (identical (tail, run (*reference, held)));
            EXPECT_FALSE (identical (tail, held)) << "the network's tail";

            // ...the rest comes back bit for bit, in one block or many, and nothing advances:
            // the next signal continues from where the processed part left off
            EXPECT_TRUE (identical (run (*proc, skipped), skipped));
            EXPECT_TRUE (identical (runSplit (*proc, skipped, { 1, 64, 3, 512 }), skipped));
            // The reference never received the 10000 skipped samples. Equal output therefore means
            // that network, DC blocker and smoothers stood still through them.
            EXPECT_TRUE (identical (run (*proc, b), run (*reference, b)));
        }
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
    return worst;
}

TEST (GainStageFullMLProc, ConditioningMovedInSilenceSettlesBehindTheGate)
{
    // A move while the gate holds: the ramp and the networks' answer to it run on unheard, so
    // the next signal meets the drive as a runtime that stood at the new value all along.
    for (const double rate : { 44100.0, 48000.0 })
        for (const float level : { 0.0f, 2.0e-7f })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, silence at " + std::to_string (level));
            const int hold = static_cast<int> (std::ceil (0.3 * rate));
            // The number of samples the smoothers need to reach a new target, 8820 at 44.1 kHz by
            // SmootherRampLength. It is worked out here from the rate, as is the hold, to size the
            // silences below.
            const int ramp = static_cast<int> (std::floor (rate * static_cast<double> (GainStageFullMLProc::smoothingSeconds)));
            const auto a = signal (2, 700, 0.3f);
            const auto b = signal (2, 2000, 0.25f, 700);
            juce::AudioBuffer<float> gap (2, hold + 2000), settle (2, ramp + hold + 3000);
            silence (gap, 0, gap.getNumSamples(), level);
            silence (settle, 0, settle.getNumSamples(), level);

            auto standing = std::make_unique<GainStageFullMLProc>(); // at 0.9 from its load on
            standing->prepare (rate, 512);
            // Targets go in before the load because its closing reset jumps the smoothers to them;
            // set afterwards, they would start a ramp during a.
            for (auto& s : standing->conditioningSmoothers)
                s.setTargetValue (0.9f);
            ASSERT_TRUE (standing->setNewModel (lstm24Text.data(), static_cast<int> (lstm24Text.size()), LSTM, Size24, true));
            run (*standing, a);
            run (*standing, gap);
            const auto expected = run (*standing, b);

            struct Split { const char* name; std::vector<int> sizes; };
            // 1 << 20 is longer than settle, so runSplit hands it over in one block.
            const Split splits[] = { { "one block", { 1 << 20 } }, { "uneven", { 1, 64, 3, 512, 4096 } } };
            std::vector<juce::AudioBuffer<float>> outs;
            for (const auto& split : splits)
            {
                SCOPED_TRACE (split.name);
                auto proc = makeRuntime (rate); // at 0
                run (*proc, a);
                run (*proc, gap); // the gate is shut
                for (auto& s : proc->conditioningSmoothers)
                    s.setTargetValue (0.9f);

                // Passing the input through and standing still are separate things here: the
                // output is the untouched silence while the smoothers and networks behind it move
                // on.
                EXPECT_TRUE (identical (runSplit (*proc, settle, split.sizes), settle)) << "nothing heard in the silence";
                for (auto& s : proc->conditioningSmoothers)
                {
                    EXPECT_FALSE (s.isSmoothing());
                    EXPECT_EQ (s.getCurrentValue(), 0.9f);
                }
                outs.push_back (run (*proc, b));
                // this model still remembers the earlier signal by about 1e-5 after the hold
                EXPECT_LT (largestDifference (outs.back(), expected), 5.0e-5f);
            }
            EXPECT_TRUE (identical (outs[0], outs[1])) << "the same however the host splits its blocks";

            // it runs on for the ramp and the hold after it, then stands still again
            auto proc = makeRuntime (rate);
            run (*proc, a);
            run (*proc, gap);
            for (auto& s : proc->conditioningSmoothers)
                s.setTargetValue (0.9f);
            // Ends exactly when the ramp and the hold after it are over. settle went on for 3000
            // samples more, so getting the same output for b shows that those samples advanced
            // nothing.
            juce::AudioBuffer<float> justEnough (2, ramp + hold);
            silence (justEnough, 0, justEnough.getNumSamples(), level);
            run (*proc, justEnough);
            EXPECT_TRUE (identical (run (*proc, b), outs[0]));
        }
}

TEST (GainStageFullMLProc, SilenceIsAllChannelsAtOrBelowTheGate)
{
    // One channel above the gate keeps both running however long the other stays silent.
    auto proc = makeRuntime();
    auto reference = makeRuntime();
    const int length = 3 * proc->getSilenceHoldSamples();
    auto in = signal (2, length, 0.3f);
    silence (in, 0, length);
    // The loop starts at sample 0 because the runtime stands in silence after the reset and has to
    // be woken at once. The spacing of 997 samples is far shorter than the hold, so the gate never
    // gets to shut.
    for (int n = 0; n < length; n += 997)
        in.setSample (1, n, 1.0e-6f); // one lone sample above the gate now and then

    // every sample through the network and the DC blocker
    auto expected = in;
    // Goes around processBlock and with it the gate, which makes this the plain result of running
    // each sample. The channels can be finished one after the other because the DC blocker is told
    // which channel a sample belongs to.
    reference->processCurrentModel (expected);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < length; ++n)
            expected.setSample (ch, n, reference->dcBlocker.processSample (ch, expected.getSample (ch, n)));

    EXPECT_TRUE (identical (runSplit (*proc, in, { 128 }), expected));
}

struct SplitCase
{
    const char* name;
    std::vector<int> sizes;
};

TEST (GainStageFullMLProc, BlockSplitNeverChangesTheOutput)
{
    // A 220 Hz tone (zero crossings that dwell at the gate), short and long silences, and a
    // stretch with one channel silent, processed in one block and in many splits.
    constexpr double rate = 44100.0;
    auto probe = makeRuntime (rate);
    const int hold = probe->getSilenceHoldSamples();
    const int tone = 4410, shortGap = 40, longGap = hold + 3000;
    // With a hold of 13230 samples this comes to 47840: four tones of 4410, gaps of 40 and 16230,
    // and 13930 samples with one channel silent. The steps of pos below must follow the same
    // order, putting the gaps at 4410 and 8860 and the one-sided silence at 29500.
    const int length = tone + shortGap + tone + longGap + tone + hold + 700 + tone;

    juce::AudioBuffer<float> in (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < length; ++n)
            in.setSample (ch, n, 0.025f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 220.0 * n / rate + ch)));
    int pos = tone;
    silence (in, pos, shortGap);
    pos += shortGap + tone;
    silence (in, pos, longGap, 2.0e-7f);
    pos += longGap + tone;
    in.clear (1, pos, hold + 700); // channel 0 keeps playing

    const SplitCase cases[] = {
        { "1", { 1 } }, { "2", { 2 } }, { "3", { 3 } }, { "7", { 7 } }, { "64", { 64 } },
        { "128", { 128 } }, { "441", { 441 } }, { "512", { 512 } }, { "1023", { 1023 } },
        { "4096", { 4096 } }, { "uneven", { 1, 500, 3, 1000, 17, 2, 4096, 129 } },
        { "across the hold", { hold - 1, 2, hold + 1, 5 } },
    };

    auto whole = makeRuntime (rate);
    const auto expected = runSplit (*whole, in, { length });
    for (const auto& c : cases)
    {
        auto proc = makeRuntime (rate);
        const auto out = runSplit (*proc, in, c.sizes);
        // Compared as numbers, so zeros of either sign are equal here, unlike in identical; a
        // failure prints the size of the largest deviation.
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < length; ++n)
                worst = std::max (worst, std::abs (out.getSample (ch, n) - expected.getSample (ch, n)));
        EXPECT_EQ (worst, 0.0f) << "blocks of " << c.name;
    }
}

TEST (GainStageFullMLProc, OneSilentChannelStillRunsBoth)
{
    auto proc = makeRuntime();
    auto in = signal (2, 256, 0.3f);
    silence (in, 0, 256, 2.0e-7f);
    // Only channel 0 gets the tone back; channel 1 keeps its values of 2.0e-7f, which would come
    // back untouched if each channel had a gate of its own.
    in.copyFrom (0, 0, signal (1, 256, 0.3f), 0, 0, 256);
    const auto out = run (*proc, in);
    // channel 1's model answers its near-silence (at the gate or below) with a response of its own
    EXPECT_NE (std::memcmp (out.getReadPointer (1), in.getReadPointer (1), 256 * sizeof (float)), 0);
}

TEST (GainStageFullMLProc, ClearedOrEmptyBuffersComeBackUnchangedAndChangeNothing)
{
    for (const bool rampPending : { false, true })
    {
        SCOPED_TRACE (rampPending ? "with a ramp pending" : "at rest");
        auto proc = makeRuntime();
        auto reference = makeRuntime();
        if (rampPending) // any processed sample, silent or not, would take it a step
            for (auto* p : { proc.get(), reference.get() })
                for (auto& s : p->conditioningSmoothers)
                    s.setTargetValue (0.6f);

        juce::AudioBuffer<float> cleared (2, 128);
        cleared.clear();
        // Calls processBlock directly, since the cleared flag has to be read from the very buffer
        // that was processed. A buffer flagged as cleared must not advance the ramp, while the
        // ordinary zero samples fed in SmootherRampLength do.
        proc->processBlock (cleared);
        EXPECT_TRUE (cleared.hasBeenCleared());
        EXPECT_EQ (cleared.getMagnitude (0, 128), 0.0f);

        juce::AudioBuffer<float> noChannels (0, 128), noSamples (2, 0);
        proc->processBlock (noChannels);
        proc->processBlock (noSamples);
        EXPECT_EQ (noSamples.getNumChannels(), 2);

        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (proc->conditioningSmoothers[ch].getCurrentValue(), reference->conditioningSmoothers[ch].getCurrentValue());
        // the gate stands as it stood, and so do the networks and the DC blocker
        juce::AudioBuffer<float> silent (2, 64);
        silence (silent, 0, 64);
        EXPECT_TRUE (identical (run (*proc, silent), run (*reference, silent)));
        const auto in = signal (2, 512, 0.3f);
        EXPECT_TRUE (identical (run (*proc, in), run (*reference, in)));
    }
}

//==============================================================================
struct RampCase
{
    double rate;
    int steps;
};

TEST (GainStageFullMLProc, SmootherRampLength)
{
    for (const auto c : { RampCase { 44100.0, 8820 }, RampCase { 48000.0, 9600 } })
    {
        auto proc = makeRuntime (c.rate);
        for (auto& s : proc->conditioningSmoothers)
            s.setTargetValue (0.5f);

        // the runtime stands in silence after reset; the ramp runs on through it, unheard
        juce::AudioBuffer<float> silent (2, 100);
        silence (silent, 0, 100);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE (identical (run (*proc, silent), silent));

        // The five silent blocks above already took 500 steps. The loop stops one short of the
        // full length: at 44.1 kHz it goes on to 8819 of 8820, in blocks of 1000 and a last one of
        // 319.
        int processed = 500;
        while (processed < c.steps - 1)
        {
            const int n = std::min (c.steps - 1 - processed, 1000);
            run (*proc, signal (2, n, 0.3f, processed));
            processed += n;
        }
        for (auto& s : proc->conditioningSmoothers)
        {
            EXPECT_TRUE (s.isSmoothing()) << c.rate;
            EXPECT_LT (s.getCurrentValue(), 0.5f);
        }
        // The one missing sample. The ramp must end on it and land on the target exactly, which
        // ties the length down to a single sample.
        run (*proc, signal (2, 1, 0.3f));
        for (auto& s : proc->conditioningSmoothers)
        {
            EXPECT_FALSE (s.isSmoothing()) << c.rate;
            EXPECT_EQ (s.getCurrentValue(), 0.5f);
        }
    }
}

TEST (GainStageFullMLProc, ResetStartsAtTheTarget)
{
    auto proc = makeRuntime();
    for (auto& s : proc->conditioningSmoothers)
        s.setTargetValue (0.7f);
    // Without the reset the smoothers would still be at their old value with a ramp ahead of them.
    proc->reset();
    for (auto& s : proc->conditioningSmoothers)
    {
        EXPECT_FALSE (s.isSmoothing());
        EXPECT_EQ (s.getCurrentValue(), 0.7f);
    }
}

struct DelayCase
{
    double rate;
    int slots;
    float frac;
};

TEST (GainStageFullMLProc, DelayFollowsTheRateAtLoad)
{
    // The expected delay is the rate divided by 44100, split into whole slots and a fraction, with
    // a minimum of one slot. 48000 gives 1.0884354, so 1 and 0.0884354; 96000 gives 2.1768708, so
    // 2 and 0.1768708; 22050 gives 0.5 and is raised to 1.
    const DelayCase cases[] = { { 22050.0, 1, 0.0f }, { 44100.0, 1, 0.0f }, { 48000.0, 1, 0.0884354f },
                                { 88200.0, 2, 0.0f }, { 96000.0, 2, 0.1768708f } };
    for (const auto& c : cases)
    {
        auto proc = makeRuntime (c.rate);
        for (auto& slot : proc->lstm24)
        {
            EXPECT_EQ (slot.model.get<0>().getDelaySlots(), c.slots) << c.rate;
            EXPECT_NEAR (slot.model.get<0>().getDelayFraction(), c.frac, 2e-7f) << c.rate;
        }
    }
    auto proc = makeRuntime (48000.0);
    // Preparing at a new rate doesn't touch the delay of a model already loaded. It keeps the one
    // slot of 48 kHz although 96 kHz calls for two.
    proc->prepare (96000.0, 512);
    EXPECT_EQ (proc->lstm24[0].model.get<0>().getDelaySlots(), 1); // until the next load
}

//==============================================================================
TEST (GainStageFullMLProc, ChannelsPastTwoAreLeftAlone)
{
    auto proc = makeRuntime();
    auto reference = makeRuntime();
    const auto in = signal (5, 512, 0.3f);

    juce::AudioBuffer<float> firstTwo (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        firstTwo.copyFrom (ch, 0, in, ch, 0, 512);

    // Several blocks, so that the extra channels would also show if they disturbed the state kept
    // for the first two.
    for (int block = 0; block < 3; ++block)
    {
        const auto out = run (*proc, in);
        const auto expected = run (*reference, firstTwo);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (out.getReadPointer (ch), expected.getReadPointer (ch), 512 * sizeof (float)), 0);
        for (int ch = 2; ch < 5; ++ch)
            EXPECT_EQ (std::memcmp (out.getReadPointer (ch), in.getReadPointer (ch), 512 * sizeof (float)), 0);
    }
}

TEST (GainStageFullMLProc, MonoAdvancesOnlyChannelZero)
{
    auto proc = makeRuntime();
    for (auto& s : proc->conditioningSmoothers)
        s.setTargetValue (0.4f);
    // Takes 1000 of the 8820 steps on channel 0. Both smoothers share one target, so their values
    // differ only if channel 1 was left where it stood.
    run (*proc, signal (1, 1000, 0.3f));
    EXPECT_NE (proc->conditioningSmoothers[0].getCurrentValue(), proc->conditioningSmoothers[1].getCurrentValue());

    // channel 1 continues from where reset left it
    auto fresh = makeRuntime();
    for (auto& s : fresh->conditioningSmoothers)
        s.setTargetValue (0.4f);
    const auto stereo = signal (2, 300, 0.3f);
    const auto a = run (*proc, stereo);
    const auto b = run (*fresh, stereo);
    // Only channel 1 is compared, because channel 0 has 1000 samples of history that the fresh
    // runtime lacks.
    EXPECT_EQ (std::memcmp (a.getReadPointer (1), b.getReadPointer (1), 300 * sizeof (float)), 0);
}
} // namespace
