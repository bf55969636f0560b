/*
 * Builds WAV files byte by byte and checks which ones the structure check accepts, with what
 * reason it refuses the others, and that accepted audio is loaded without any change. Small
 * helpers nest: integers go into a chunk's payload, chunks into a RIFF body, and their optional
 * arguments let a size or a field disagree with the rest. A table feeds these files to the check.
 * The later tests compare loadDataToBuffer with JUCE's own reader, and measure the minimal WAV the
 * check writes from accepted bytes.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/IRBufferFunctions.h"
#include "processor/state/WavStructureCheck.h"
#include "tests/settings/WavBytes.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Low byte first, as WAV stores numbers: 44100 (0xAC44) becomes 44 AC. Higher bits of v are
// dropped, which put32 relies on when it passes its whole value for the lower half.
void put16 (Bytes& b, uint32_t v)
{
    b.push_back ((uint8_t) v);
    b.push_back ((uint8_t) (v >> 8));
}

void put32 (Bytes& b, uint32_t v)
{
    put16 (b, v);
    put16 (b, v >> 16);
}

// Copies exactly four characters, so shorter names need their trailing space, as in "fmt ".
void putId (Bytes& b, const char* id) { b.insert (b.end(), id, id + 4); }

// A chunk whose size field says claimed (default: the payload's size), padded to even unless told not to.
Bytes chunk (const char* id, const Bytes& payload, int64_t claimed = -1, bool pad = true)
{
    Bytes b;
    putId (b, id);
    // claimed is 64 bits wide so that -1 can mean "use the real size" while 0xffffffff stays a
    // size that can be claimed. The payload is written as it is either way.
    put32 (b, (uint32_t) (claimed < 0 ? (int64_t) payload.size() : claimed));
    b.insert (b.end(), payload.begin(), payload.end());
    // Chunks start at even offsets, and the pad byte is not part of the size field: a payload of 3
    // bytes says 3 and takes up 4.
    if (pad && (payload.size() & 1u) != 0)
        b.push_back (0);
    return b;
}

Bytes riff (const std::vector<Bytes>& chunks, int64_t sizeAdjust = 0)
{
    Bytes body;
    putId (body, "WAVE");
    for (const auto& c : chunks)
        body.insert (body.end(), c.begin(), c.end());

    Bytes b;
    putId (b, "RIFF");
    // The size counts from WAVE on, without the 8 bytes of RIFF header. For 10 frames of 16-bit
    // mono it is 4 + 24 + 28 = 56 in a file of 64 bytes; sizeAdjust moves the field off that
    // value.
    put32 (b, (uint32_t) ((int64_t) body.size() + sizeAdjust));
    b.insert (b.end(), body.begin(), body.end());
    return b;
}

struct Fmt
{
    uint32_t tag = 1, channels = 1, rate = 44100, bits = 16;
    // A negative value is worked out from the other fields. That leaves 0 free as a wrong value to
    // test.
    int64_t align = -1, byteRate = -1; // -1: consistent
};

Bytes fmtPayload (const Fmt& f)
{
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, and the byte rate follows as 4 * 44100 =
    // 176400. With align forced to 3 the byte rate is computed from 3 too, so the block align is
    // the field that breaks the rules.
    const auto align = f.align < 0 ? f.channels * f.bits / 8 : (uint32_t) f.align;
    Bytes p;
    put16 (p, f.tag);
    put16 (p, f.channels);
    put32 (p, f.rate);
    put32 (p, f.byteRate < 0 ? align * f.rate : (uint32_t) f.byteRate);
    put16 (p, align);
    put16 (p, f.bits);
    return p;
}

Bytes fmt (const Fmt& f = {}) { return chunk ("fmt ", fmtPayload (f)); }

Bytes extensibleFmt (uint32_t channels, uint32_t bits, uint32_t mask, uint32_t subFormat = 1, uint32_t validBits = 0,
                     bool goodGuid = true)
{
    auto p = fmtPayload ({ 0xfffe, channels, 44100, bits });
    // Counts what follows in the chunk: 2 bytes of valid bits, 4 of mask, 4 of sub-format and 12
    // of tail. With the 16 bytes before and this field itself, the payload is 40 bytes.
    put16 (p, 22);
    put16 (p, validBits == 0 ? bits : validBits);
    put32 (p, mask);
    put32 (p, subFormat);
    // The tail completes the identifier that begins with subFormat. goodGuid false changes just
    // its last byte, so a check that looked at the leading number alone would wrongly accept it.
    const uint8_t tail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, (uint8_t) (goodGuid ? 0x71 : 0x72) };
    p.insert (p.end(), tail, tail + 12);
    return chunk ("fmt ", p);
}

// Filled with a value other than zero, so the samples are not silence.
Bytes frames (size_t count, size_t bytesPerFrame = 2) { return Bytes (count * bytesPerFrame, 0x11); }

Bytes data (size_t count = 10, size_t bytesPerFrame = 2) { return chunk ("data", frames (count, bytesPerFrame)); }

// bytes is a function, so a file is built when its case runs and not while the program's globals
// are set up. The refusal text is matched as a part of the message, and frames has no meaning for
// a refused case.
struct CheckCase
{
    const char* name;
    std::function<Bytes()> bytes;
    const char* refusal; // part of the reason, or nullptr when the bytes pass
    int64_t frames = 0;  // when they pass
};

// Accepted files come first, refused ones after. A data chunk that claims too much at the end is
// read as far as it goes, so 16 bytes give 8 frames whatever the size says, but another chunk
// doing the same is refused. The JUNK chunk of 0xffffffff bytes aims at 32-bit sums: with its pad
// byte the size wraps to 0, which would lead straight to the data chunk behind the header. Seven
// data bytes at 2 a frame are 3 frames, the odd byte being ignored.
const CheckCase checkCases[] = {
    { "plain 16-bit mono", [] { return riff ({ fmt(), data (10) }); }, nullptr, 10 },
    { "8-bit stereo", [] { return riff ({ fmt ({ 1, 2, 44100, 8 }), data (6, 2) }); }, nullptr, 6 },
    { "24-bit mono", [] { return riff ({ fmt ({ 1, 1, 48000, 24 }), data (5, 3) }); }, nullptr, 5 },
    { "32-bit integer", [] { return riff ({ fmt ({ 1, 1, 48000, 32 }), data (5, 4) }); }, nullptr, 5 },
    { "32-bit float", [] { return riff ({ fmt ({ 3, 1, 48000, 32 }), data (5, 4) }); }, nullptr, 5 },
    { "64-bit float", [] { return riff ({ fmt ({ 3, 2, 48000, 64 }), data (5, 16) }); }, nullptr, 5 },
    { "extensible mono, centre", [] { return riff ({ extensibleFmt (1, 16, 0x4), data (4) }); }, nullptr, 4 },
    { "extensible stereo, no mask", [] { return riff ({ extensibleFmt (2, 16, 0), data (4, 4) }); }, nullptr, 4 },
    { "extensible float", [] { return riff ({ extensibleFmt (1, 32, 0x4, 3), data (4, 4) }); }, nullptr, 4 },
    { "extensible 20 valid bits of 24", [] { return riff ({ extensibleFmt (1, 24, 0x4, 1, 20), data (4, 3) }); }, nullptr, 4 },
    { "other chunks skipped", [] { return riff ({ chunk ("JUNK", Bytes (28)), fmt(), chunk ("LIST", Bytes (7)), data (3), chunk ("cue ", Bytes (4)) }); }, nullptr, 3 },
    { "odd chunk with its pad byte", [] { return riff ({ fmt(), chunk ("note", Bytes (3)), data (2) }); }, nullptr, 2 },
    { "bytes after the RIFF end", [] { auto b = riff ({ fmt(), data (4) }); b.insert (b.end(), 9, 0xee); return b; }, nullptr, 4 },
    { "partial last frame ignored", [] { return riff ({ fmt(), chunk ("data", Bytes (7)) }); }, nullptr, 3 },
    { "data cut short at the end is read as far as it goes",
      [] { auto b = riff ({ fmt(), chunk ("data", frames (8), 2000000000) }); return b; }, nullptr, 8 },

    { "empty", [] { return Bytes(); }, "shorter than a RIFF header" },
    { "text", [] { const char t[] = "not a RIFF file at all"; return Bytes (t, t + sizeof (t) - 1); }, "not a RIFF file" },
    { "RF64", [] { auto b = riff ({ fmt(), data() }); std::memcpy (b.data(), "RF64", 4); return b; }, "RF64" },
    { "not WAVE", [] { auto b = riff ({ fmt(), data() }); std::memcpy (b.data() + 8, "AVI ", 4); return b; }, "not a WAVE file" },
    { "RIFF size past the end", [] { return riff ({ fmt(), data() }, 1); }, "RIFF size" },
    { "RIFF size below 4", [] { auto b = riff ({ fmt(), data() }); b[4] = 3; b[5] = b[6] = b[7] = 0; return b; }, "RIFF size" },
    { "chunk header cut by the RIFF end", [] { auto b = riff ({ fmt(), data() }); b.insert (b.end(), { 'a', 'b', 'c', 'd' }); b[4] = (uint8_t) (b[4] + 4); return b; }, "chunk header runs past" },
    { "smpl claims 1 GB", [] { return riff ({ fmt(), data(), chunk ("smpl", Bytes (36), 0x40000000) }); }, "runs past the RIFF end" },
    { "bext claims 1.2 GB before data", [] { return riff ({ fmt(), chunk ("bext", Bytes (64), 0x48000000), data() }); }, "runs past the RIFF end" },
    { "fmt claims more than is there", [] { return riff ({ chunk ("fmt ", fmtPayload ({}), 0x7fffffff) }); }, "runs past the RIFF end" },
    { "chunk of 0xffffffff bytes with data right behind its header",
      [] { auto junk = chunk ("JUNK", {}, 0xffffffff, false); return riff ({ fmt(), junk, data() }); }, "runs past the RIFF end" },
    { "odd last chunk without its pad byte", [] { return riff ({ fmt(), data(), chunk ("note", Bytes (3), -1, false) }); }, "runs past the RIFF end" },
    { "too many chunks", [] {
          std::vector<Bytes> chunks { fmt() };
          // Empty chunks, with a proper fmt before them and data after, so the number of chunks is
          // the one thing wrong: maxChunks + 2 in total.
          for (int i = 0; i < WavStructureCheck::maxChunks; ++i)
              chunks.push_back (chunk ("JUNK", {}));
          chunks.push_back (data());
          return riff (chunks); }, "too many chunks" },
    { "no fmt", [] { return riff ({ chunk ("JUNK", Bytes (4)) }); }, "no fmt chunk" },
    { "no data", [] { return riff ({ fmt() }); }, "no data chunk" },
    { "data before fmt", [] { return riff ({ data(), fmt() }); }, "before the fmt chunk" },
    { "two fmt", [] { return riff ({ fmt(), fmt(), data() }); }, "more than one fmt" },
    { "two data", [] { return riff ({ fmt(), data(), data() }); }, "more than one data" },
    { "empty data", [] { return riff ({ fmt(), chunk ("data", {}) }); }, "no whole frame" },
    { "fmt of 14 bytes", [] { auto p = fmtPayload ({}); p.resize (14); return riff ({ chunk ("fmt ", p), data() }); }, "fmt chunk is too short" },
    { "ADPCM", [] { return riff ({ fmt ({ 2, 1, 44100, 4 }), data() }); }, "not PCM or IEEE float" },
    { "no channels", [] { return riff ({ fmt ({ 1, 0, 44100, 16 }), data() }); }, "channel count" },
    { "33 channels", [] { return riff ({ fmt ({ 1, 33, 44100, 16 }), data (2, 66) }); }, "channel count" },
    { "4 kHz", [] { return riff ({ fmt ({ 1, 1, 4000, 16 }), data() }); }, "sample rate" },
    { "1 MHz", [] { return riff ({ fmt ({ 1, 1, 1000000, 16 }), data() }); }, "sample rate" },
    { "12-bit", [] { return riff ({ fmt ({ 1, 1, 44100, 12 }), data() }); }, "bits per sample" },
    { "64-bit integer", [] { return riff ({ fmt ({ 1, 1, 44100, 64 }), data (2, 8) }); }, "bits per sample" },
    { "16-bit float", [] { return riff ({ fmt ({ 3, 1, 44100, 16 }), data() }); }, "bits per sample" },
    { "bits above 64", [] { return riff ({ fmt ({ 1, 1, 44100, 72 }), data (2, 9) }); }, "bits per sample" },
    { "block align off", [] { Fmt f; f.align = 3; return riff ({ fmt (f), data() }); }, "block align" },
    { "block align 0", [] { Fmt f; f.align = 0; return riff ({ fmt (f), data() }); }, "block align" },
    { "byte rate off", [] { Fmt f; f.byteRate = 88201; return riff ({ fmt (f), data() }); }, "byte rate" },
    { "extensible fmt of 24 bytes", [] { auto p = fmtPayload ({ 0xfffe, 1, 44100, 16 }); p.resize (24); return riff ({ chunk ("fmt ", p), data() }); }, "too short" },
    { "extensible, unknown sub-format", [] { return riff ({ extensibleFmt (1, 16, 0x4, 2), data() }); }, "sub-format" },
    { "extensible, foreign GUID", [] { return riff ({ extensibleFmt (1, 16, 0x4, 1, 0, false), data() }); }, "sub-format" },
    { "extensible, more valid bits than bits", [] { return riff ({ extensibleFmt (1, 16, 0x4, 1, 24), data() }); }, "valid bits" },
    { "extensible, mask of 3 speakers on 1 channel", [] { return riff ({ extensibleFmt (1, 16, 0x7), data() }); }, "more speakers" },
    { "extensible, mask bit 31", [] { return riff ({ extensibleFmt (1, 16, 0x80000000u), data() }); }, "unknown speaker" },
    { "extensible, mask bit 18", [] { return riff ({ extensibleFmt (1, 16, 0x40000), data() }); }, "unknown speaker" },
};
} // namespace

TEST (WavStructureCheck, Table)
{
    for (const auto& c : checkCases)
    {
        SCOPED_TRACE (c.name);
        // Held in a variable declared before check, so the bytes are still there when the copy is
        // asked for below.
        const auto bytes = c.bytes();
        const WavStructureCheck check (bytes.data(), bytes.size());

        if (c.refusal == nullptr)
        {
            EXPECT_TRUE (check.passed()) << check.getResult().getErrorMessage();
            EXPECT_EQ (check.getNumFrames(), c.frames);
            // The header takes 44 bytes, so anything larger means that samples were copied as
            // well.
            EXPECT_GT (check.makeMinimalWav (c.frames).getSize(), 44u);
        }
        else
        {
            EXPECT_FALSE (check.passed());
            EXPECT_TRUE (check.getResult().getErrorMessage().contains (c.refusal)) << check.getResult().getErrorMessage();
            // A refused file must offer no frames and no copy, even to a caller that never asked
            // whether it passed.
            EXPECT_EQ (check.getNumFrames(), 0);
            EXPECT_EQ (check.makeMinimalWav (10).getSize(), 0u);
        }
    }
}

TEST (WavStructureCheck, NullBytesAreRefused)
{
    // The length is not zero, so the null pointer itself has to be noticed.
    const WavStructureCheck check (nullptr, 100);
    EXPECT_FALSE (check.passed());
}

namespace
{
juce::MemoryBlock juceWav (int channels, int bits, int samples, double rate = 48000.0)
{
    juce::AudioBuffer<float> source (channels, samples);
    // The channels differ in frequency and offset, so swapped or repeated channels cannot compare
    // equal. With three channels the lowest possible value is -0.9 - 0.1 = -1.0, just inside full
    // scale; a fourth could go past it and be clipped in integer formats.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            source.setSample (ch, i, 0.9f * (float) std::sin (0.0137 * i * (ch + 1)) - 0.05f * (float) ch);

    return wavBytes (source, rate, channels, bits);
}

// For formats that juceWav does not cover, since JUCE's writer makes 32 bits float: 32-bit
// integers and 64-bit floats. The samples must already be in file order, low byte first.
juce::MemoryBlock handMadeWav (uint32_t tag, int channels, int bits, const Bytes& samples)
{
    const auto b = riff ({ fmt ({ tag, (uint32_t) channels, 48000, (uint32_t) bits }), chunk ("data", samples) });
    return juce::MemoryBlock (b.data(), b.size());
}

// What JUCE's reader makes of the original bytes, read the way loadDataToBuffer reads.
juce::AudioBuffer<float> readByJuce (const juce::MemoryBlock& block)
{
    juce::WavAudioFormat wav;
    // The stream reads block in place without a copy, so block has to outlive the reader. The true
    // hands the stream's deletion to JUCE if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (block, false), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> out ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

// Exact equality with no tolerance, since both sides should come from the same sample values. The
// ASSERT stops at the first difference, which keeps a mismatch from printing hundreds of lines,
// but it returns from this helper alone.
void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

Bytes int32Samples (int count)
{
    Bytes b;
    // The factor stays just below the largest 32-bit integer, 2147483647, so the conversion cannot
    // overflow. The step through int32_t is needed because converting a negative double straight
    // to an unsigned type is undefined.
    for (int i = 0; i < count; ++i)
        put32 (b, (uint32_t) (int32_t) (2147483000.0 * std::sin (0.01 * i)));
    return b;
}
} // namespace

TEST (WavStructureCheck, LoadedSamplesAreExactlyWhatJuceReadsFromTheOriginal)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // At one byte a sample, 301 samples make an odd data chunk that needs a pad byte, while 300 do
    // not. Three channels bring in the extensible fmt chunk as JUCE itself writes it.
    const Case cases[] = {
        { "8-bit mono", juceWav (1, 8, 300) },
        { "16-bit stereo", juceWav (2, 16, 300) },
        { "24-bit mono", juceWav (1, 24, 300) },
        { "24-bit, three channels (extensible)", juceWav (3, 24, 300) },
        { "32-bit float stereo", juceWav (2, 32, 300) },
        { "32-bit integer", handMadeWav (1, 1, 32, int32Samples (300)) },
        { "odd byte count", juceWav (1, 8, 301) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // wavBytes returns an empty block when JUCE makes no writer, and this stops the test
        // before it would compare nothing with nothing.
        ASSERT_GT (c.bytes.getSize(), 44u);
        const auto expected = readByJuce (c.bytes);

        ZelmarBuffer loaded;
        juce::WavAudioFormat wav;
        // 48000 is also the rate in the files, so what is loaded can be compared with JUCE's
        // reading sample by sample.
        ASSERT_TRUE (loadDataToBuffer (c.bytes.getData(), c.bytes.getSize(), loaded, 48000.0, wav, 0));
        expectSameSamples (loaded, expected);
    }
}

TEST (WavStructureCheck, DoublesBecomeTheNearestFloat)
{
    // 0.25 fits a float exactly and 1/3 has to be rounded. 1.5e-39 lies below the smallest normal
    // float and must not be flushed to zero, whereas 1e-300 is too small and becomes 0. -2.0 is
    // beyond full scale and must not be clipped.
    const double values[] = { 0.0, 0.25, -0.75, 1.0 / 3.0, 1.5e-39, -2.0, 1e-300 };
    Bytes samples;
    for (auto v : values)
    {
        uint64_t bits;
        // Copies the bit pattern, where a cast would convert the number. The lower half is written
        // first to match the file's byte order.
        std::memcpy (&bits, &v, sizeof (bits));
        put32 (samples, (uint32_t) bits);
        put32 (samples, (uint32_t) (bits >> 32));
    }
    const auto block = handMadeWav (3, 1, 64, samples);

    ZelmarBuffer loaded;
    juce::WavAudioFormat wav;
    ASSERT_TRUE (loadDataToBuffer (block.getData(), block.getSize(), loaded, 48000.0, wav, 0));
    // Fatal, so the loop below cannot read past the end of a buffer that came out short.
    ASSERT_EQ (loaded.getNumSamples(), (int) std::size (values));
    for (size_t i = 0; i < std::size (values); ++i)
        EXPECT_EQ (loaded.getSample (0, (int) i), (float) values[i]) << i;
}

TEST (WavStructureCheck, MaxSamplesCutsTheCopy)
{
    const auto block = juceWav (2, 16, 1000);
    const WavStructureCheck check (block.getData(), block.getSize());
    ASSERT_TRUE (check.passed());
    EXPECT_EQ (check.getNumFrames(), 1000);
    // Two channels of 16 bits take 4 bytes a frame, so 10 frames make 44 + 40 = 84 bytes. Asking
    // for 5000 gives no more than the 1000 frames there are, 4044 bytes.
    EXPECT_EQ (check.makeMinimalWav (10).getSize(), 44u + 10u * 4u);
    EXPECT_EQ (check.makeMinimalWav (5000).getSize(), 44u + 1000u * 4u);
}
