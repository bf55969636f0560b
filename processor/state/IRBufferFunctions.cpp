#include "processor/state/IRBufferFunctions.h"

#include "processor/state/WavStructureCheck.h"

#include <cstring>

namespace
{
bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate >= IRLimits::minSampleRate && rate <= IRLimits::maxSampleRate;
}

bool allSamplesFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // All exponent bits set: an infinity or a NaN. Kept branch-free so it vectorises.
        const auto* samples = buffer.getReadPointer (ch);
        uint32_t nonFinite = 0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            nonFinite |= (uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }

        if (nonFinite != 0)
            return false;
    }

    return true;
}
} // namespace

void saveBufferToMemoryBlock (juce::AudioBuffer<float>& buffer, juce::MemoryBlock& dest, double sampleRate,
                              juce::WavAudioFormat& format)
{
    if (buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return;

    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        sampleRate = IRLimits::fallbackSampleRate;

    auto* stream = new juce::MemoryOutputStream (dest, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, sampleRate, 1, 16, {}, 0));

    if (writer == nullptr)
    {
        delete stream;
        return;
    }

    // One channel: only the first channel of the buffer is written.
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    writer.reset(); // completes the header; the stream trims dest to the bytes written
}

int64_t resampledLength (int sourceLength, double ratio)
{
    if (! std::isfinite (ratio) || ratio <= 0.0 || sourceLength < 0)
        return -1;

    auto length = std::llround ((double) sourceLength / ratio);
    if (length < 1 || length > IRLimits::maxSamplesPerChannel)
        return -1;

    return (int64_t) length;
}

bool resampleBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio)
{
    auto length = resampledLength (source.getNumSamples(), ratio);
    if (length < 0)
        return false;

    dest.setSize (source.getNumChannels(), (int) length, false, true, false);
    dest.clear();

    const auto available = source.getNumSamples();
    juce::LagrangeInterpolator interpolator;

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        interpolator.reset();
        // wrapAround 0: the interpolator never reads past the source; the tail is padded with zeros.
        interpolator.process (ratio, source.getReadPointer (ch), dest.getWritePointer (ch), (int) length, available, 0);
    }

    return true;
}

bool loadFromTempBufferToBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio)
{
    if (ratio == 1.0)
    {
        dest.makeCopyOf (source);
        return true;
    }

    return resampleBuffer (source, dest, ratio);
}

bool loadDataToBuffer (const void* data, size_t size, ZelmarBuffer& dest, double sampleRate,
                       juce::WavAudioFormat& format, int maxSamples)
{
    if (data == nullptr || size == 0)
        return false;

    // JUCE's reader only ever sees a minimal copy of bytes that passed the structure check.
    const WavStructureCheck check (data, size);
    if (! check.passed())
        return false;

    const auto channels = check.getNumChannels();
    auto length = check.getNumFrames();

    if (maxSamples > 0 && maxSamples < length)
        length = maxSamples;

    if (length <= 0 || length > IRLimits::maxSamplesPerChannel)
        return false;

    if (sampleRate == 0.0)
        sampleRate = IRLimits::fallbackSampleRate;

    if (! isUsableRate (sampleRate))
        return false;

    // Both bounds hold before anything is decoded.
    const auto ratio = (double) check.getSampleRate() / sampleRate;
    const auto outLength = resampledLength ((int) length, ratio);
    if (outLength < 1 || channels * length > IRLimits::maxResponseSamples (check.getSampleRate())
        || channels * outLength > IRLimits::maxResponseSamples (sampleRate))
        return false;

    const auto minimal = check.makeMinimalWav (length);
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (minimal, false), true));
    if (reader == nullptr || (int) reader->numChannels != channels || reader->lengthInSamples != length)
        return false;

    ZelmarBuffer temporary (channels, (int) length);
    if (! reader->read (&temporary, 0, (int) length, 0, true, true) || ! allSamplesFinite (temporary))
        return false;

    // dest changes only once the whole result is known to be good. At ratio 1 the result is the
    // temporary itself, which is what loadFromTempBufferToBuffer's copy would make of it.
    if (ratio != 1.0)
    {
        ZelmarBuffer resampled;
        if (! loadFromTempBufferToBuffer (temporary, resampled, ratio) || ! allSamplesFinite (resampled))
            return false;
        temporary = std::move (resampled);
    }

    dest = std::move (temporary);
    return true;
}

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes)
{
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0)
        return false;

    const auto countText = text.substring (0, dot);
    if (! countText.containsOnly ("0123456789") || countText.length() > 12)
        return false;

    const auto declared = (uint64_t) countText.getLargeIntValue();
    // Six bits per character after the dot.
    const auto capacity = ((uint64_t) (text.length() - dot - 1) * 6u) / 8u;

    if (declared > (uint64_t) maxBytes || declared > capacity)
        return false;

    return dest.fromBase64Encoding (text);
}
