/*
 * Checks the embedded cabinet WAV at three depths: its raw RIFF bytes, the samples that JUCE's
 * reader decodes, and the response that two convolution engines hold after trimming. chunksOf
 * walks the bytes from cabFile and gives the layout and peak tests pointers into the embedded
 * block, while openCab goes through the WAV reader. The peak position, frame count and trim values
 * come from the cabinet_response fixture, so the raw, decoded and convolved views are held to the
 * same numbers. The tests share no mutable state and need no order.
 */
#include "tests/fixtures/CabinetResponse.h"

#include "BinaryData.h"
#include "processor/ZelmarConvolution.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// payload points into the caller's file bytes, so a Chunk must not outlive them. size is the
// length from the chunk header, without any pad byte.
struct Chunk
{
    std::string tag;
    juce::uint32 size;
    const unsigned char* payload;
};

juce::uint32 le32 (const unsigned char* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint16 le16 (const unsigned char* p) { return juce::ByteOrder::littleEndianShort (p); }

std::vector<Chunk> chunksOf (const unsigned char* file, size_t size)
{
    std::vector<Chunk> chunks;
    // The first chunk starts after the RIFF tag, the RIFF size and the WAVE tag, 4 bytes each.
    size_t pos = 12;
    while (pos + 8 <= size)
    {
        const auto length = le32 (file + pos + 4);
        chunks.push_back ({ std::string ((const char*) file + pos, 4), length, file + pos + 8 });
        // RIFF pads an odd chunk to an even offset and leaves the pad byte out of the length: a
        // length of 3 advances 8 + 3 + 1 = 12. Without it, the tag after an odd chunk would be
        // read one byte early.
        pos += 8 + length + (length & 1);
    }
    return chunks;
}

const auto* cabFile() { return reinterpret_cast<const unsigned char*> (BinaryData::KESTRAM_CAB_wav); }

std::unique_ptr<juce::AudioFormatReader> openCab()
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the last argument deletes it when opening fails. The
    // stream's false makes it refer to the embedded bytes instead of copying them.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (
        new juce::MemoryInputStream (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize, false),
        true));
}
} // namespace

TEST (CabinetResponse, FileHasTheChunkLayout)
{
    // The total adds up from the layout below: 12 bytes of RIFF header, 6 * 8 of chunk headers,
    // 674 in the five small chunks and 114000 of samples.
    ASSERT_EQ (BinaryData::KESTRAM_CAB_wavSize, 114734);
    const auto* file = cabFile();
    EXPECT_EQ (std::memcmp (file, "RIFF", 4), 0);
    EXPECT_EQ (le32 (file + 4), 114734u - 8u);
    EXPECT_EQ (std::memcmp (file + 8, "WAVE", 4), 0);

    const auto chunks = chunksOf (file, (size_t) BinaryData::KESTRAM_CAB_wavSize);
    const std::vector<std::pair<std::string, juce::uint32>> expected {
        { "JUNK", 28 }, { "fmt ", 16 }, { "fact", 4 }, { "bext", 602 }, { "acid", 24 }, { "data", 38000 * 3 }
    };
    // Fatal, because the code below picks chunks by position.
    ASSERT_EQ (chunks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (chunks[i].tag, expected[i].first) << "chunk " << i;
        EXPECT_EQ (chunks[i].size, expected[i].second) << chunks[i].tag;
    }

    for (juce::uint32 i = 0; i < chunks[0].size; ++i)
        EXPECT_EQ (chunks[0].payload[i], 0) << "JUNK byte " << i;

    const auto* fmt = chunks[1].payload;
    EXPECT_EQ (le16 (fmt), 1);           // PCM
    EXPECT_EQ (le16 (fmt + 2), 1);       // mono
    EXPECT_EQ (le32 (fmt + 4), 44100u);
    // One mono 24-bit frame takes 3 bytes, which gives this byte rate and the block size after it.
    EXPECT_EQ (le32 (fmt + 8), 44100u * 3u);
    EXPECT_EQ (le16 (fmt + 12), 3);
    EXPECT_EQ (le16 (fmt + 14), 24);

    EXPECT_EQ (le32 (chunks[2].payload), 38000u);

    float tempo = 0;
    // Copied because the payload need not be aligned for a float. The bytes are taken in file
    // order, so this expects a little-endian host.
    std::memcpy (&tempo, chunks[4].payload + 20, 4);
    EXPECT_EQ (tempo, 120.0f);
}

TEST (CabinetResponse, PeakIsFullScaleAtFrame53)
{
    const auto chunks = chunksOf (cabFile(), (size_t) BinaryData::KESTRAM_CAB_wavSize);
    const auto* data = chunks.back().payload;

    int peakFrame = -1;
    int peak = 0;
    for (int i = 0; i < cabinet_response::frames; ++i)
    {
        // The 24-bit value is sign-extended, so negative swings compete for the peak through abs.
        const int v = juce::ByteOrder::littleEndian24Bit (data + 3 * i);
        // The strict comparison keeps the first of several equal peaks.
        if (std::abs (v) > peak)
        {
            peak = std::abs (v);
            peakFrame = i;
        }
    }
    EXPECT_EQ (peakFrame, cabinet_response::peakFrame);
    // The largest positive 24-bit value; a sample at the negative limit would give 0x800000 and
    // fail.
    EXPECT_EQ (peak, 0x7fffff);
}

TEST (CabinetResponse, WavReaderReadsMono24Bit38000Frames)
{
    auto reader = openCab();
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->lengthInSamples, cabinet_response::frames);
    EXPECT_FALSE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> buffer (1, cabinet_response::frames);
    ASSERT_TRUE (reader->read (&buffer, 0, cabinet_response::frames, 0, true, false));
    const auto range = buffer.findMinMax (0, 0, buffer.getNumSamples());
    EXPECT_FLOAT_EQ (buffer.getSample (0, cabinet_response::peakFrame), range.getEnd());
    EXPECT_GT (range.getEnd(), 0.9999f);
    // The deepest negative swing is smaller than the peak, so the peak is a positive sample.
    EXPECT_GT (range.getStart(), -range.getEnd());
}

// Both engines, JUCE's and the chain's, hold the trimmed response the fixture records.
TEST (CabinetResponse, ConvolutionKeepsTheRecordedTrimmedLength)
{
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    // The response starts at trimmedStart: an impulse comes out with the peak that many
    // frames earlier than in the file.
    const auto peakOfImpulseResponse = [] (auto& convolution)
    {
        // The block has the channels and length of spec. The impulse goes into the left channel
        // and the search covers that channel's first 512 frames, so the expected peak must fall
        // within them.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        block.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> audio (block);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (audio));
        int peakAt = 0;
        for (int i = 1; i < 512; ++i)
            if (std::abs (block.getSample (0, i)) > std::abs (block.getSample (0, peakAt)))
                peakAt = i;
        return peakAt;
    };

    juce::dsp::Convolution convolution;
    convolution.prepare (spec);
    convolution.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                                     juce::dsp::Convolution::Normalise::no);
    convolution.prepare (spec); // runs the pending load on this thread
    EXPECT_EQ (convolution.getCurrentIRSize(), cabinet_response::trimmedLength);
    EXPECT_EQ (peakOfImpulseResponse (convolution), cabinet_response::peakFrame - cabinet_response::trimmedStart);

    ZelmarConvolution cabinet;
    // This engine is loaded before its first prepare, whereas JUCE's is prepared on both sides of
    // its load.
    ASSERT_TRUE (cabinet.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                              ZelmarConvolution::Trim::yes));
    cabinet.prepare (spec);
    EXPECT_EQ (cabinet.getCurrentIRSize(), cabinet_response::trimmedLength);
    EXPECT_EQ (peakOfImpulseResponse (cabinet), cabinet_response::peakFrame - cabinet_response::trimmedStart);
}
