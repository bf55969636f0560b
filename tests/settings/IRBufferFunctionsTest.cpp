/*
 * Exercises the path from a float buffer to WAV bytes and back, together with the resampler's
 * length rule and the decoding of base-64 blocks. Load tests build a known signal, encode it and
 * load it into a destination, often one with a shape chosen beforehand so that a refusal can be
 * told from a success. Copies at an unchanged rate are compared sample by sample, while resampled
 * audio is judged by its length and, for one sine, by its shape. The tests share no mutable state.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/IRBufferFunctions.h"
#include "tests/settings/WavBytes.h"

namespace
{
// The signal is a slow sine. Channel 0 swings to 0.5 and the others to 0.25 with opposite sign, so
// mixing up the first two channels shows in the values.
ZelmarBuffer ramp (int channels, int samples, float scale = 1.0f)
{
    ZelmarBuffer b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, scale * (float) std::sin (0.01 * i) * (ch == 0 ? 0.5f : -0.25f));
    return b;
}

// The stream refers to the block without copying it, so the block must outlive the reader. The
// reader owns the stream, and the final true has the stream deleted if no reader can be made.
std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::MemoryBlock& block)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (block, false), true));
}
} // namespace

TEST (SaveBufferToMemoryBlock, StoresFirstChannelOnlyAs16Bit)
{
    auto stereo = ramp (2, 500);
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    saveBufferToMemoryBlock (stereo, block, 48000.0, wav);

    auto reader = readerFor (block);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->lengthInSamples, 500);

    juce::AudioBuffer<float> back (1, 500);
    reader->read (&back, 0, 500, 0, true, false);
    // The tolerance is one 16-bit step, 1 / 32768 or about 0.00003, which allows for rounding on
    // the way to integers.
    for (int i = 0; i < 500; ++i)
        EXPECT_NEAR (back.getSample (0, i), stereo.getSample (0, i), 1.0 / 32768.0) << i;
}

TEST (SaveBufferToMemoryBlock, EmptyBufferWritesNothing)
{
    juce::AudioBuffer<float> empty;
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    saveBufferToMemoryBlock (empty, block, 44100.0, wav);
    // Not even a WAV header may be written, so a size of zero tells that there was no audio.
    EXPECT_EQ (block.getSize(), 0u);
}

TEST (SaveBufferToMemoryBlock, NoRateIsWrittenAs44100SoItReadsBack)
{
    // Both zero and a negative rate count as no rate. A header holding either would not give a
    // usable reader rate.
    for (double rate : { 0.0, -1.0 })
    {
        auto mono = ramp (1, 64);
        juce::MemoryBlock block;
        juce::WavAudioFormat wav;
        saveBufferToMemoryBlock (mono, block, rate, wav);
        auto reader = readerFor (block);
        ASSERT_NE (reader, nullptr) << rate;
        EXPECT_EQ (reader->sampleRate, 44100.0);
    }
}

namespace
{
// One row of the load table. The expected length is the number of frames read times wantedRate /
// fileRate, rounded to nearest, and a result of zero samples is a refusal.
struct LoadCase
{
    const char* name;
    double fileRate;
    int fileSamples;
    double wantedRate;
    int maxSamples;
    int expectedSamples; // -1: refused
};

// Nine frames at 768 kHz give 9 x 44100 / 768000 = 0.52, rounded to 1, while one frame gives 0.06,
// rounded to 0 and refused. The last two rows show that maxSamples is applied before the 20 s
// limit: 160001 frames fail alone but pass once cut to 160000.
const LoadCase loadCases[] = {
    { "48k to 44.1k rounds to nearest", 48000.0, 48000, 44100.0, 0, 44100 },
    { "48k to 48k is a copy", 48000.0, 48000, 48000.0, 0, 48000 },
    { "wanted rate 0 is 44.1k", 48000.0, 48000, 0.0, 0, 44100 },
    { "44.1k to 0 is a copy", 44100.0, 1000, 0.0, 0, 1000 },
    { "44.1k to 96k", 44100.0, 441, 96000.0, 0, 960 },
    { "maxSamples 0 reads all", 44100.0, 1000, 44100.0, 0, 1000 },
    { "maxSamples beyond the file reads all", 44100.0, 1000, 44100.0, 5000, 1000 },
    { "maxSamples cuts", 44100.0, 1000, 44100.0, 300, 300 },
    { "negative maxSamples reads all", 44100.0, 1000, 44100.0, -5, 1000 },
    { "source rate below 8k refused", 4000.0, 100, 44100.0, 0, -1 },
    { "source rate above 768k refused", 1000000.0, 100, 44100.0, 0, -1 },
    { "lowest source rate accepted", 8000.0, 80, 8000.0, 0, 80 },
    { "highest source rate accepted", 768000.0, 768, 768000.0, 0, 768 },
    { "wanted rate out of range refused", 44100.0, 100, 1.0, 0, -1 },
    { "negative wanted rate refused", 44100.0, 100, -44100.0, 0, -1 },
    { "one frame at 768k is no sample at 44.1k, refused", 768000.0, 1, 44100.0, 0, -1 },
    { "nine frames at 768k are one sample at 44.1k", 768000.0, 9, 44100.0, 0, 1 },
    { "20 s of mono is the longest", 8000.0, 160000, 8000.0, 0, 160000 },
    { "a frame beyond 20 s of mono refused", 8000.0, 160001, 8000.0, 0, -1 },
    { "maxSamples cuts a long file to the longest", 8000.0, 160001, 8000.0, 160000, 160000 },
};

class LoadDataToBufferTable : public ::testing::TestWithParam<LoadCase> {};
} // namespace

TEST_P (LoadDataToBufferTable, LengthAndContent)
{
    const auto& c = GetParam();
    auto source = ramp (1, c.fileSamples);
    auto block = wavBytes (source, c.fileRate, 1);
    ASSERT_GT (block.getSize(), 0u);

    // No row expects 7 samples, so a destination that was left alone can't be taken for a
    // successful load.
    ZelmarBuffer dest (1, 7);
    dest.clear();
    dest.setSample (0, 0, 0.125f); // marks "untouched"
    juce::WavAudioFormat wav;
    const bool ok = loadDataToBuffer (block.getData(), block.getSize(), dest, c.wantedRate, wav, c.maxSamples);

    if (c.expectedSamples < 0)
    {
        EXPECT_FALSE (ok);
        EXPECT_EQ (dest.getNumSamples(), 7);
        EXPECT_EQ (dest.getSample (0, 0), 0.125f);
        return;
    }

    ASSERT_TRUE (ok);
    EXPECT_EQ (dest.getNumChannels(), 1);
    EXPECT_EQ (dest.getNumSamples(), c.expectedSamples);

    // Repeats the rule that a wanted rate of 0 means 44100, so the "44.1k to 0" row also has its
    // content compared.
    const double wanted = c.wantedRate == 0.0 ? 44100.0 : c.wantedRate;
    if (wanted == c.fileRate)
    {
        // The loop runs over the loaded length, so for a row cut by maxSamples it compares just
        // the start of the source.
        for (int i = 0; i < dest.getNumSamples(); ++i)
            ASSERT_NEAR (dest.getSample (0, i), source.getSample (0, i), 1.0 / 32768.0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, LoadDataToBufferTable, ::testing::ValuesIn (loadCases),
                          [] (const auto& caseInfo) {
                              // GoogleTest names can't hold spaces or dots: "48k to 44.1k rounds
                              // to nearest" becomes "48kto441kroundstonearest". Two rows must not
                              // shrink to the same name.
                              juce::String n (caseInfo.param.name);
                              return n.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
                          });

TEST (LoadDataToBuffer, ResampledSineKeepsItsShape)
{
    // 1 kHz sine at 48k resampled to 44.1k stays a 1 kHz sine at 44.1k (after the interpolator's latency).
    const int n = 4800;
    ZelmarBuffer source (1, n);
    for (int i = 0; i < n; ++i)
        source.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0));
    auto block = wavBytes (source, 48000.0, 1);

    ZelmarBuffer dest;
    juce::WavAudioFormat wav;
    ASSERT_TRUE (loadDataToBuffer (block.getData(), block.getSize(), dest, 44100.0, wav, 0));
    ASSERT_EQ (dest.getNumSamples(), 4410);

    // Holds the smallest of the worst-case errors found over the lags tried, so the test needs no
    // exact figure for the latency.
    double best = 1e9;
    for (int lag = 0; lag < 6; ++lag)
    {
        double err = 0;
        // Both ends are left out, where the interpolator has no full surroundings. The highest
        // index read is 4299 + 5 = 4304, inside the 4410 samples.
        for (int i = 100; i < 4300; ++i)
            err = std::max (err, std::abs (dest.getSample (0, i + lag)
                                           - 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 44100.0)));
        best = std::min (best, err);
    }
    // At 1 kHz a shift of one sample alone causes an error of up to about 0.5 x 0.142 = 0.071, so
    // 0.03 is met only when the lag fits and the shape is right.
    EXPECT_LT (best, 0.03);
}

TEST (LoadDataToBuffer, StereoFileKeepsBothChannels)
{
    auto source = ramp (2, 100);
    auto block = wavBytes (source, 44100.0, 2);
    ZelmarBuffer dest;
    juce::WavAudioFormat wav;
    ASSERT_TRUE (loadDataToBuffer (block.getData(), block.getSize(), dest, 44100.0, wav, 0));
    EXPECT_EQ (dest.getNumChannels(), 2);
    // Sample 50 is about -0.12 in channel 1 and 0.24 in channel 0, so a duplicated or swapped
    // channel fails.
    EXPECT_NEAR (dest.getSample (1, 50), source.getSample (1, 50), 1.0 / 32768.0);
}

// The limit is on channels times seconds, at 20: 32 x 5000 / 8000 is exactly 20 and passes, while
// 32 x 5001 / 8000 = 20.004 is refused.
TEST (LoadDataToBuffer, ChannelsTimesSecondsAreBoundedAtBothRates)
{
    struct Case
    {
        int channels, frames;
        double fileRate, wantedRate;
        bool ok;
    };
    const Case cases[] = {
        { 2, 80000, 8000.0, 8000.0, true },    // 2 x 10 s
        { 2, 80001, 8000.0, 8000.0, false },
        { 4, 40000, 8000.0, 8000.0, true },    // 4 x 5 s
        { 4, 40001, 8000.0, 8000.0, false },
        { 32, 5000, 8000.0, 16000.0, true },   // 32 x 0.625 s
        { 32, 5001, 8000.0, 16000.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " x " + juce::String (c.frames));
        auto block = wavBytes (ramp (c.channels, c.frames), c.fileRate, c.channels);
        ZelmarBuffer dest (1, 7);
        juce::WavAudioFormat wav;
        EXPECT_EQ (loadDataToBuffer (block.getData(), block.getSize(), dest, c.wantedRate, wav, 0), c.ok);
        // Each accepted row has more than one channel, so a count of 1 can only mean that the
        // destination kept its shape.
        EXPECT_EQ (dest.getNumChannels(), c.ok ? c.channels : 1);
    }
}

TEST (LoadDataToBuffer, NotAWavLeavesDestUntouched)
{
    const char junk[] = "this is not a RIFF file at all, only text";
    ZelmarBuffer dest (2, 3);
    dest.clear();
    juce::WavAudioFormat wav;
    EXPECT_FALSE (loadDataToBuffer (junk, sizeof (junk), dest, 44100.0, wav, 0));
    // A null pointer with size 0 must be refused as well. Both calls use the same destination, so
    // the shape checks below cover the two together.
    EXPECT_FALSE (loadDataToBuffer (nullptr, 0, dest, 44100.0, wav, 0));
    EXPECT_EQ (dest.getNumChannels(), 2);
    EXPECT_EQ (dest.getNumSamples(), 3);
}

TEST (LoadDataToBuffer, HeaderClaimingHugeLengthReadsOnlyWhatIsThere)
{
    auto source = ramp (1, 100);
    auto block = wavBytes (source, 44100.0, 1);
    // Patch the data chunk's size to 2 GB.
    auto* bytes = static_cast<uint8_t*> (block.getData());
    bool patched = false;
    // The search starts after the 12 bytes of RIFF id, size and WAVE id. The bound keeps both the
    // 4-byte id and the 4-byte size field inside the block.
    for (size_t i = 12; i + 8 <= block.getSize(); ++i)
        if (std::memcmp (bytes + i, "data", 4) == 0)
        {
            juce::ByteOrder::littleEndianInt (bytes + i + 4);
            const uint32_t huge = 0x7ffffff0u;
            // memcpy avoids an unaligned write, since the field is found at a byte offset. It
            // stores the host's byte order, which matches WAV on little-endian machines.
            std::memcpy (bytes + i + 4, &huge, 4);
            patched = true;
            break;
        }
    // Without this check, a missed data chunk would leave the header honest and the test would
    // pass without testing anything.
    ASSERT_TRUE (patched);

    ZelmarBuffer dest;
    juce::WavAudioFormat wav;
    ASSERT_TRUE (loadDataToBuffer (block.getData(), block.getSize(), dest, 44100.0, wav, 0));
    // Never more frames than the bytes could hold, whatever the header says.
    EXPECT_LE (dest.getNumSamples(), (int) block.getSize() / 2);
    // The 100 real frames must survive. The upper bound above is looser than that, because the
    // block size also counts header bytes.
    EXPECT_GE (dest.getNumSamples(), 100);
}

TEST (ResampleBuffer, LengthRoundsToNearestAndBadRatiosAreRefused)
{
    ZelmarBuffer source (1, 48000);
    source.clear();
    ZelmarBuffer dest;
    // The ratio is source rate over target rate, so the length is divided by it: 48000 / (48000 /
    // 44100) = 44100.
    EXPECT_EQ (resampledLength (48000, 48000.0 / 44100.0), 44100);
    EXPECT_EQ (resampledLength (3, 2.0), 2); // 1.5 rounds up
    EXPECT_EQ (resampledLength (1, 768000.0 / 44100.0), -1) << "no sample at all";
    EXPECT_EQ (resampledLength (0, 1.0), -1);
    EXPECT_EQ (resampledLength (10, 0.0), -1);
    EXPECT_EQ (resampledLength (10, -1.0), -1);
    EXPECT_EQ (resampledLength (10, std::numeric_limits<double>::quiet_NaN()), -1);
    // 1048576 x 1000 is over a thousand million samples, which must come back as -1 and not as a
    // length to allocate.
    EXPECT_EQ (resampledLength (1 << 20, 1.0 / 1000.0), -1); // far too long
    EXPECT_FALSE (resampleBuffer (source, dest, 0.0));
    EXPECT_TRUE (loadFromTempBufferToBuffer (source, dest, 1.0));
    EXPECT_EQ (dest.getNumSamples(), 48000);
}

namespace
{
struct Base64Case
{
    const char* name;
    juce::String text;
    bool accepted;
};
} // namespace

TEST (DecodeBase64Block, HostileCountsAreRefusedBeforeAllocating)
{
    // The text form is the byte count, a dot, then 6 bits per character with no padding. Eight
    // bytes are 64 bits, so 11 characters follow "8.".
    juce::MemoryBlock good ("abcdefgh", 8);
    const auto goodText = good.toBase64Encoding();

    // Nine bytes would need 12 characters, so "9." with 11 is refused by one. In the 32 MB row,
    // 45000000 characters could hold 33750000 bytes, more than the 33554433 claimed, so it is the
    // size limit that refuses it and not a lack of text.
    const Base64Case cases[] = {
        { "round trip", goodText, true },
        { "empty block", juce::MemoryBlock().toBase64Encoding(), true },
        { "count above the text", "2000000000." + goodText.fromFirstOccurrenceOf (".", false, false), false },
        { "count one above the text", "9." + goodText.fromFirstOccurrenceOf (".", false, false).substring (0, 11), false },
        { "count above 32 MB even with text", juce::String (32 * 1024 * 1024 + 1) + "." + juce::String::repeatedString ("A", 45000000), false },
        { "negative count", "-8." + goodText.fromFirstOccurrenceOf (".", false, false), false },
        { "no dot", "12345", false },
        { "no count", "." + goodText.fromFirstOccurrenceOf (".", false, false), false },
        { "text in count", "8x." + goodText.fromFirstOccurrenceOf (".", false, false), false },
        { "huge count digits", "99999999999999999999999." , false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock dest;
        EXPECT_EQ (decodeBase64Block (c.text, dest), c.accepted) << c.name;
        // The empty block is also accepted but has other content, so only the round-trip row is
        // compared with the original bytes.
        if (c.accepted && c.text == goodText)
        {
            EXPECT_EQ (dest, good);
        }
        if (! c.accepted)
        {
            // A refusal must leave the fresh block at size zero, with no allocation based on the
            // claimed count.
            EXPECT_EQ (dest.getSize(), 0u) << c.name;
        }
    }
}
