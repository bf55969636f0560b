/*
 * Walks the chunks of an in-memory WAV once, in the constructor, and keeps what a later copy
 * needs. check() bounds each chunk against the RIFF size and hands the fmt chunk to readFormat(),
 * which fills in the format members; the data chunk then gives the frame count. result is the
 * verdict they share. makeMinimalWav() does not bound its source reads again: it relies on a
 * passed check and on the offsets, sizes and align found there.
 */
#include "processor/state/WavStructureCheck.h"

#include "processor/state/IRBufferFunctions.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;

// The sub-format GUID of WAVE_FORMAT_EXTENSIBLE after its first 32-bit field, as stored.
constexpr uint8_t subFormatTail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

uint16_t readLE16 (const uint8_t* p) noexcept
{
    return (uint16_t) (p[0] | (p[1] << 8));
}

uint32_t readLE32 (const uint8_t* p) noexcept
{
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would overflow a signed int. The bytes 44 ac 00 00 give 0xac44, which is 44100.
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

void writeLE16 (uint8_t* p, uint32_t v) noexcept
{
    // The cast keeps the low bits only. writeLE32 relies on this when it passes its whole value
    // for the low half.
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}

void writeLE32 (uint8_t* p, uint32_t v) noexcept
{
    writeLE16 (p, v);
    writeLE16 (p + 2, v >> 16);
}

bool isId (const uint8_t* p, const char* id) noexcept
{
    return std::memcmp (p, id, 4) == 0;
}

int countBits (uint32_t v) noexcept
{
    int n = 0;
    // Each round clears the lowest set bit, so a mask of 0x3 takes two rounds and 0 takes none.
    for (; v != 0; v &= v - 1)
        ++n;
    return n;
}

// 12 bytes of RIFF header, 8 + 16 for the fmt chunk and 8 for the data chunk's header.
constexpr size_t minimalHeaderSize = 44;
} // namespace

// Null data counts as size 0, so check() refuses it before reading a byte.
WavStructureCheck::WavStructureCheck (const void* data, size_t sizeInBytes)
    : bytes (static_cast<const uint8_t*> (data)), size (data == nullptr ? 0 : sizeInBytes)
{
    check();

    // check() can fail after some members are filled, for example when a good fmt chunk has no
    // data chunk after it. The reset keeps the number getters from reporting a refused file's
    // values.
    if (result.failed())
    {
        numChannels = bitsPerSample = sampleRate = blockAlign = 0;
        numFrames = 0;
        dataOffset = dataSize = 0;
    }
}

void WavStructureCheck::check()
{
    if (size < 12)
    {
        result = juce::Result::fail ("shorter than a RIFF header");
        return;
    }

    if (! isId (bytes, "RIFF"))
    {
        result = juce::Result::fail (isId (bytes, "RF64") ? "RF64 files are not read" : "not a RIFF file");
        return;
    }

    // Offsets and chunk ends in 64 bits: with a 32-bit size_t a chunk of 0xffffffff bytes plus
    // its pad byte would wrap to 0.
    const auto riffSize = (uint64_t) readLE32 (bytes + 4);
    // The RIFF size leaves out the first 8 bytes and must at least cover the "WAVE" id. The
    // subtraction cannot wrap, since size is 12 or more here. Bytes after the RIFF end are allowed
    // and ignored.
    if (riffSize < 4 || riffSize > (uint64_t) size - 8)
    {
        result = juce::Result::fail ("the RIFF size does not fit the bytes");
        return;
    }

    if (! isId (bytes + 8, "WAVE"))
    {
        result = juce::Result::fail ("not a WAVE file");
        return;
    }

    const uint64_t end = 8 + riffSize;
    uint64_t position = 12;
    int chunks = 0;
    bool haveFormat = false, haveData = false;

    // position never passes end, because a chunk is stepped over only when its padded length fits.
    // The subtractions from end below therefore cannot wrap.
    while (position < end)
    {
        if (++chunks > maxChunks)
        {
            result = juce::Result::fail ("too many chunks");
            return;
        }

        if (end - position < 8)
        {
            result = juce::Result::fail ("a chunk header runs past the RIFF end");
            return;
        }

        const auto* id = bytes + position;
        const auto length = readLE32 (bytes + position + 4);
        const uint64_t body = position + 8;
        const uint64_t available = end - body;
        // Chunks start on even offsets, so a length of 5 takes 6 bytes.
        const uint64_t padded = (uint64_t) length + (length & 1u);

        if (isId (id, "data"))
        {
            if (! haveFormat)
            {
                result = juce::Result::fail ("the data chunk comes before the fmt chunk");
                return;
            }
            if (haveData)
            {
                result = juce::Result::fail ("more than one data chunk");
                return;
            }

            haveData = true;
            dataOffset = (size_t) body;

            // A recording cut short: the last chunk is data and claims more than is there.
            if (padded > available)
            {
                // This also takes an odd chunk whose pad byte is missing: length 5 with 5 bytes
                // left has padded 6, and dataSize stays 5. Nothing can follow, so the walk ends
                // here.
                dataSize = (size_t) juce::jmin ((uint64_t) length, available);
                break;
            }

            dataSize = length;
        }
        else if (padded > available)
        {
            result = juce::Result::fail ("a chunk runs past the RIFF end");
            return;
        }
        else if (isId (id, "fmt "))
        {
            if (haveFormat)
            {
                result = juce::Result::fail ("more than one fmt chunk");
                return;
            }

            // The branch above has shown that the whole chunk lies inside the bytes, so readFormat
            // only has to compare its offsets with length.
            result = readFormat ((size_t) body, length);
            if (result.failed())
                return;

            haveFormat = true;
        }

        // Chunks with other ids are stepped over unread, though they count towards maxChunks.
        position = body + padded;
    }

    if (! haveFormat)
    {
        result = juce::Result::fail ("no fmt chunk");
        return;
    }

    if (! haveData)
    {
        result = juce::Result::fail ("no data chunk");
        return;
    }

    // blockAlign is at least 1 once readFormat has passed. The division drops a partial last
    // frame: 10 bytes at an align of 4 give 2 frames.
    numFrames = (juce::int64) (dataSize / (size_t) blockAlign);
    if (numFrames <= 0)
        result = juce::Result::fail ("the data chunk holds no whole frame");
}

// Expects length bytes to be readable at offset. The four numeric members are set only at the end,
// when every test has passed.
juce::Result WavStructureCheck::readFormat (size_t offset, uint32_t length)
{
    if (length < 16)
        return juce::Result::fail ("the fmt chunk is too short");

    const auto* p = bytes + offset;
    const auto format = readLE16 (p);
    const auto channels = (int) readLE16 (p + 2);
    const auto rate = readLE32 (p + 4);
    const auto byteRate = readLE32 (p + 8);
    const auto align = (int) readLE16 (p + 12);
    const auto bits = (int) readLE16 (p + 14);

    if (format == formatPcm || format == formatFloat)
    {
        floatData = format == formatFloat;
    }
    else if (format == formatExtensible)
    {
        // The extension's own size field sits at offset 16 and must cover 22 bytes: 16 + 2 + 22 =
        // 40, the last byte read below.
        if (length < 40 || readLE16 (p + 16) < 22)
            return juce::Result::fail ("the extensible fmt chunk is too short");

        const auto validBits = (int) readLE16 (p + 18);
        const auto channelMask = readLE32 (p + 20);
        const auto subFormat = readLE32 (p + 24);

        if (std::memcmp (p + 28, subFormatTail, sizeof (subFormatTail)) != 0
            || (subFormat != formatPcm && subFormat != formatFloat))
            return juce::Result::fail ("the extensible sub-format is not PCM or IEEE float");

        // Fewer valid bits are accepted, such as 24 in a 32-bit sample. The samples are then
        // handled by their full 32 bits.
        if (validBits > bits)
            return juce::Result::fail ("more valid bits than bits per sample");

        if ((channelMask & ~knownSpeakerBits) != 0)
            return juce::Result::fail ("the channel mask names an unknown speaker");

        // A mask may name fewer speakers than there are channels, or none. Mask 0x3 passes with
        // two channels and fails with one.
        if (countBits (channelMask) > channels)
            return juce::Result::fail ("the channel mask names more speakers than there are channels");

        floatData = subFormat == formatFloat;
    }
    else
    {
        return juce::Result::fail ("the format is not PCM or IEEE float");
    }

    if (channels < 1 || channels > IRLimits::maxChannels)
        return juce::Result::fail ("channel count out of range");

    if ((double) rate < IRLimits::minSampleRate || (double) rate > IRLimits::maxSampleRate)
        return juce::Result::fail ("sample rate out of range");

    const bool bitsOk = floatData ? (bits == 32 || bits == 64)
                                  : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (! bitsOk)
        return juce::Result::fail ("bits per sample not readable");

    // Samples must be packed without gaps: two channels of 24 bits need an align of 6, and 8 is
    // refused. The copy in makeMinimalWav depends on this.
    if (align != channels * bits / 8)
        return juce::Result::fail ("the block align does not match channels and bits");

    // Compared in 64 bits so that a product too large for the field cannot wrap and match. 16-bit
    // stereo at 44100 Hz needs 4 * 44100 = 176400.
    if ((uint64_t) byteRate != (uint64_t) align * rate)
        return juce::Result::fail ("the byte rate does not match block align and sample rate");

    numChannels = channels;
    bitsPerSample = bits;
    sampleRate = (int) rate;
    blockAlign = align;
    return juce::Result::ok();
}

juce::MemoryBlock WavStructureCheck::makeMinimalWav (juce::int64 numFramesWanted) const
{
    if (result.failed() || numFramesWanted <= 0)
        return {};

    const auto frames = (size_t) juce::jmin (numFramesWanted, numFrames);
    const bool narrowDoubles = floatData && bitsPerSample == 64;
    const int outBits = narrowDoubles ? 32 : bitsPerSample;
    const auto outAlign = (size_t) (numChannels * outBits / 8);
    const auto dataBytes = frames * outAlign;
    // One mono 24-bit frame is 3 bytes plus 1 pad byte. The RIFF size counts the pad (36 + 3 + 1 =
    // 40), while the data size stays 3.
    const auto pad = dataBytes & 1u;

    // The RIFF size field has 32 bits, so audio too long for it gives an empty block, not a header
    // with a wrapped size.
    if ((uint64_t) dataBytes + pad + minimalHeaderSize - 8 > 0xffffffffu)
        return {};

    // Zero-filled, which also sets the pad byte that no later line writes.
    juce::MemoryBlock out (minimalHeaderSize + dataBytes + pad, true);
    auto* o = static_cast<uint8_t*> (out.getData());

    std::memcpy (o, "RIFF", 4);
    writeLE32 (o + 4, (uint32_t) (minimalHeaderSize - 8 + dataBytes + pad));
    std::memcpy (o + 8, "WAVEfmt ", 8);
    writeLE32 (o + 16, 16);
    // An extensible source is written with its plain format code, so its channel mask and valid
    // bits are not carried over.
    writeLE16 (o + 20, floatData ? formatFloat : formatPcm);
    writeLE16 (o + 22, (uint32_t) numChannels);
    writeLE32 (o + 24, (uint32_t) sampleRate);
    // Computed from the output align, since narrowing halves it: 64-bit stereo goes from 16 to 8
    // bytes a frame.
    writeLE32 (o + 28, (uint32_t) (outAlign * (size_t) sampleRate));
    writeLE16 (o + 32, (uint32_t) outAlign);
    writeLE16 (o + 34, (uint32_t) outBits);
    std::memcpy (o + 36, "data", 4);
    writeLE32 (o + 40, (uint32_t) dataBytes);

    const auto* in = bytes + dataOffset;
    auto* samples = o + minimalHeaderSize;

    if (! narrowDoubles)
    {
        // Without narrowing outAlign equals blockAlign, so the frames are copied unchanged and
        // dataBytes is at most dataSize.
        std::memcpy (samples, in, dataBytes);
        return out;
    }

    for (size_t i = 0; i < frames * (size_t) numChannels; ++i)
    {
        // Built from single bytes, so neither the source's alignment nor the machine's byte order
        // matters.
        const auto bits64 = (uint64_t) readLE32 (in + 8 * i) | ((uint64_t) readLE32 (in + 8 * i + 4) << 32);
        double value;
        std::memcpy (&value, &bits64, sizeof (value));
        // Beyond float's range the cast is undefined: such a sample becomes an infinity, refused later.
        constexpr auto infinity = std::numeric_limits<float>::infinity();
        // NaN fails the comparison and goes through the plain cast, so it stays NaN.
        const auto narrowed = std::abs (value) > (double) std::numeric_limits<float>::max()
                                  ? (value > 0.0 ? infinity : -infinity)
                                  : (float) value;
        uint32_t bits32;
        std::memcpy (&bits32, &narrowed, sizeof (bits32));
        writeLE32 (samples + 4 * i, bits32);
    }

    return out;
}
