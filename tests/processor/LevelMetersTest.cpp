/*
 * Feeds constant blocks to the mono and stereo level meters and reads the peaks back. A peak is
 * held over several blocks until it is read or zeroed, and reading resets it, so the order of the
 * reads is part of each test. Input and output peaks are kept apart.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/InOutLevelsProcessor.h"
#include "processor/InOutLevelsStereoProcessor.h"

#include <limits>

namespace
{
juce::AudioBuffer<float> filled (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}
} // namespace

TEST (LevelMeters, PeakHoldReadAndReset)
{
    InOutLevelsProcessor levels;
    auto block = filled (2, 32, -0.8f);
    levels.processInLevels (block, 32);
    levels.processOutLevels (block, 32);

    auto quieter = filled (2, 32, 0.3f);
    // The quieter 0.3 must not lower the held peak. The first block was -0.8 throughout and reads
    // as 0.8, so the meter goes by magnitude.
    levels.processInLevels (quieter, 32);

    EXPECT_FLOAT_EQ (levels.getInputPeak(), 0.8f);
    EXPECT_EQ (levels.getInputPeak(), 0.0f); // a read resets
    EXPECT_FLOAT_EQ (levels.getOutputPeak(), 0.8f);

    levels.processInLevels (block, 32);
    // The loud block has just put 0.8 into the input peak again. Zeroing drops it without a read,
    // and the silent block adds nothing.
    levels.zeroOutLevels();
    auto silent = filled (2, 32, 0.0f);
    levels.processInLevels (silent, 32);
    EXPECT_EQ (levels.getInputPeak(), 0.0f);
    EXPECT_EQ (levels.getOutputPeak(), 0.0f);
}

TEST (LevelMeters, ClearAndNaNBlocksLeavePeaks)
{
    InOutLevelsProcessor levels;
    auto block = filled (1, 16, 0.5f);
    levels.processInLevels (block, 16);

    // Flagged clear: its contents do not count, whatever they hold.
    auto cleared = filled (1, 16, 0.0f);
    cleared.clear();
    cleared.getArrayOfWritePointers(); // no-op on the flag
    levels.processInLevels (cleared, 16);

    // A NaN that reached the held peak would make the final check fail, because NaN is equal to
    // nothing, itself included.
    auto nan = filled (1, 16, std::numeric_limits<float>::quiet_NaN());
    levels.processInLevels (nan, 16);

    auto noChannels = juce::AudioBuffer<float> (0, 16);
    levels.processInLevels (noChannels, 16);

    EXPECT_FLOAT_EQ (levels.getInputPeak(), 0.5f);
}

TEST (LevelMeters, StereoMeterOnMonoBuffer)
{
    InOutLevelsStereoProcessor levels;
    auto stereo = juce::AudioBuffer<float> (2, 8);
    stereo.clear();
    // Only the right channel is loud, so a mix-up of the sides would show.
    stereo.setSample (1, 3, 0.9f);
    levels.processInLevels (stereo, 8);

    // A mono block feeds both sides, replacing whatever the right side held.
    auto mono = filled (1, 8, 0.4f);
    levels.processInLevels (mono, 8);
    // The right side held 0.9 and now gives 0.4. Had the mono block been merged by taking the
    // larger value, 0.9 would have stayed.
    auto [l, r] = levels.getInputLevels();
    EXPECT_FLOAT_EQ (l, 0.4f);
    EXPECT_FLOAT_EQ (r, 0.4f);

    auto again = levels.getInputLevels();
    EXPECT_EQ (again.first, 0.0f);
    EXPECT_EQ (again.second, 0.0f);

    // The output side still tells left from right after the mono input block: silence on the left,
    // 0.9 on the right.
    levels.processOutLevels (stereo, 8);
    auto out = levels.getOutputLevels();
    EXPECT_EQ (out.first, 0.0f);
    EXPECT_FLOAT_EQ (out.second, 0.9f);
}
