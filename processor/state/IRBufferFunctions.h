#pragma once

#include <JuceHeader.h>
#include "processor/ZelmarBuffer.h"

// Conversions between audio buffers and impulse-response WAV bytes.
namespace IRLimits
{
    // Source WAV rates outside this range are refused.
    constexpr double minSampleRate = 8000.0;
    constexpr double maxSampleRate = 768000.0;
    // Rate used when a slot or a caller gives none.
    constexpr double fallbackSampleRate = 44100.0;
    // Samples per channel, read or produced by resampling.
    constexpr int64_t maxSamplesPerChannel = 1 << 24;
    constexpr int maxChannels = 32;
    // The longest response the product holds: two channels (all the convolution keeps) of 10 s.
    // A response is read only when its channels x seconds stay within that, at the file's rate
    // and at the wanted one: at most 20 s x 768 kHz = 15.36 M samples, 61.44 MB of floats, per
    // buffer. A load holds three such buffers at most (the checked copy of the audio, the decoded
    // and the resampled response), 184.3 MB, beside the bytes it is given.
    constexpr int maxResponseChannels = 2;
    constexpr double maxResponseSeconds = 10.0;
    constexpr int64_t maxResponseSamples (double rate)
    {
        return (int64_t) (maxResponseChannels * maxResponseSeconds * rate);
    }
    // Decoded size of one base-64 audio attribute.
    constexpr size_t maxBase64Bytes = 32u * 1024u * 1024u;
}

// Writes the first channel of buffer as a mono 16-bit WAV at sampleRate into dest.
// An empty buffer or a format that makes no writer leaves dest untouched; a rate of 0 or less
// is written as 44100 Hz so the file can be read back.
void saveBufferToMemoryBlock (juce::AudioBuffer<float>& buffer, juce::MemoryBlock& dest, double sampleRate,
                              juce::WavAudioFormat& format);

// Reads WAV bytes into dest at sampleRate (0 counts as 44100), at most maxSamples source samples
// when maxSamples is above 0. Returns false and leaves dest untouched when the bytes fail
// WavStructureCheck, the response is longer than IRLimits allow or empty once resampled, or a
// sample is an infinity or a NaN.
bool loadDataToBuffer (const void* data, size_t size, ZelmarBuffer& dest, double sampleRate,
                       juce::WavAudioFormat& format, int maxSamples);

// dest = source when ratio is 1, else source resampled by ratio (input samples per output sample).
bool loadFromTempBufferToBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio);

// Fifth-order Lagrange resampling; the output length is source length / ratio rounded to nearest.
bool resampleBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio);

// Number of output samples resampleBuffer makes, or -1 when ratio or the result is out of range
// (no sample at all, or more than IRLimits::maxSamplesPerChannel).
int64_t resampledLength (int sourceLength, double ratio);

// JUCE's base-64 form ("<byte count>.<text>"), refused before any allocation when the count is not
// a plain number, is above the limit, or is more than the text could hold.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes = IRLimits::maxBase64Bytes);
