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
// WavStructureCheck, the length is out of range, or a sample is an infinity or a NaN.
bool loadDataToBuffer (const void* data, size_t size, ZelmarBuffer& dest, double sampleRate,
                       juce::WavAudioFormat& format, int maxSamples);

// dest = source when ratio is 1, else source resampled by ratio (input samples per output sample).
bool loadFromTempBufferToBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio);

// Fifth-order Lagrange resampling; the output length is source length / ratio rounded to nearest.
bool resampleBuffer (ZelmarBuffer& source, ZelmarBuffer& dest, double ratio);

// Number of output samples resampleBuffer makes, or -1 when ratio or the result is out of range.
int64_t resampledLength (int sourceLength, double ratio);

// JUCE's base-64 form ("<byte count>.<text>"), refused before any allocation when the count is not
// a plain number, is above the limit, or is more than the text could hold.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes = IRLimits::maxBase64Bytes);
