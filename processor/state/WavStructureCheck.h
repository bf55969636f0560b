#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

// Checks the RIFF/WAVE layout of untrusted bytes before any WAV reader sees them, and copies
// their audio into a minimal file (one fmt chunk, one data chunk) that JUCE's reader decodes
// exactly as it would the original. Nothing is allocated from a size the bytes claim: every
// chunk must lie inside them. Channel count and sample rate are held to IRLimits. The check
// keeps a pointer to the bytes, which must outlive it.
class WavStructureCheck
{
public:
    static constexpr int maxChunks = 256;
    // Speaker bits 0 to 17 of a channel mask; AudioChannelSet knows them as left to topRearRight.
    static constexpr uint32_t knownSpeakerBits = 0x3ffffu;

    WavStructureCheck (const void* data, size_t size);

    bool passed() const noexcept { return result.wasOk(); }
    // Why the bytes were refused, or ok.
    const juce::Result& getResult() const noexcept { return result; }

    bool isFloat() const noexcept { return floatData; }
    int getNumChannels() const noexcept { return numChannels; }
    int getBitsPerSample() const noexcept { return bitsPerSample; }
    int getSampleRate() const noexcept { return sampleRate; }
    // Whole frames the data chunk holds, as far as the bytes go.
    juce::int64 getNumFrames() const noexcept { return numFrames; }

    // The first numFrames frames (at most all) as a PCM or IEEE-float WAV with only a 16-byte
    // fmt chunk and the data chunk; 64-bit float samples become 32-bit floats. Empty when the
    // check failed.
    juce::MemoryBlock makeMinimalWav (juce::int64 numFramesWanted) const;

private:
    void check();
    juce::Result readFormat (size_t offset, uint32_t length);

    const uint8_t* bytes;
    size_t size;

    juce::Result result { juce::Result::ok() };
    bool floatData = false;
    int numChannels = 0, bitsPerSample = 0, sampleRate = 0, blockAlign = 0;
    size_t dataOffset = 0, dataSize = 0;
    juce::int64 numFrames = 0;
};
