#include "processor/neural/GainStageFullMLProc.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
int holdSamplesAt (double rate) { return static_cast<int> (std::ceil (GainStageFullMLProc::silenceHoldSeconds * rate)); }

// |x| <= 10^(gateDb / 20) (3.1622778e-7), compared on the bits of |x|: non-negative floats
// order like their bit patterns, and NaN and infinity lie above, so they count as signal.
// Integer operations let the compiler vectorise the block scan.
constexpr std::uint32_t gateBits = 0x34a9c604u;

inline bool isSilent (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & 0x7fffffffu) <= gateBits;
}

bool isSilentFrame (const float* const* channels, int numChannels, int n) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        if (! isSilent (channels[ch][n]))
            return false;
    return true;
}

bool isSilentBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        std::uint32_t loud = 0;
        for (int n = 0; n < numSamples; ++n)
            loud |= isSilent (channels[ch][n]) ? 0u : 1u;
        if (loud != 0)
            return false;
    }
    return true;
}
} // namespace

GainStageFullMLProc::GainStageFullMLProc()
    : silenceHoldSamples (holdSamplesAt (sampleRate)),
      silentRun (silenceHoldSamples),
      steadyRun (silenceHoldSamples)
{
}

void GainStageFullMLProc::prepare (double newSampleRate, int newBlockSize)
{
    // a rate no host gives would leave the filter and smoothers without a time base
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : modelSampleRate;
    blockSize = newBlockSize;

    dcBlocker.prepare (sampleRate);

    for (auto& smoother : conditioningSmoothers)
        smoother.reset (sampleRate, smoothingSeconds);

    silenceHoldSamples = holdSamplesAt (sampleRate);
    silentRun = juce::jmin (silentRun, silenceHoldSamples);
    steadyRun = juce::jmin (steadyRun, silenceHoldSamples);
}

bool GainStageFullMLProc::setNewModel (const char* data, int dataSize, ModelType type, ModelSize size, bool resetAfterLoad)
{
    const bool wasLoading = modelLoading.exchange (true);

    const bool loaded = loadModel (data, dataSize, type, size);
    if (loaded)
    {
        modelType = type;
        modelSize = size;
        modelLoaded = true;
    }

    if (resetAfterLoad)
        reset();
    else if (! loaded)
        modelLoading.exchange (wasLoading);

    return loaded;
}

bool GainStageFullMLProc::loadModel (const char* data, int dataSize, ModelType type, ModelSize size)
{
    if (data == nullptr || dataSize <= 0)
        return false;

    try
    {
        juce::MemoryInputStream stream (data, static_cast<size_t> (dataSize), false);
        const auto text = stream.readEntireStreamAsString().toStdString();

        const auto document = nlohmann::json::parse (text, nullptr, false);
        if (document.is_discarded())
            return false;

        const auto delay = static_cast<float> (juce::jmax (sampleRate / modelSampleRate, 1.0));

        bool loaded = false;
        withVariant (type, size, [&] (auto& slots)
        {
            // both slots take the same document, so the second cannot refuse what the first took
            if (! slots[0].model.parseJson (document))
                return;
            for (auto& slot : slots)
            {
                slot.model.parseJson (document);
                slot.model.template get<0>().prepare (delay);
            }
            loaded = true;
        });
        return loaded;
    }
    catch (...)
    {
        return false;
    }
}

void GainStageFullMLProc::processBlock (juce::AudioBuffer<float>& audio)
{
    if (modelLoading.load() || ! modelLoaded.load() || audio.hasBeenCleared())
        return;

    const int channels = juce::jmin (audio.getNumChannels(), maxChannels);
    const int numSamples = audio.getNumSamples();
    if (channels < 1 || numSamples < 1)
        return;

    float* const* data = audio.getArrayOfWritePointers();
    const int hold = silenceHoldSamples;

    // processed samples left in the conditioning's ramp on the channels in use
    int rampLeft = juce::jmax (conditioningSmoothers[0].getRemainingSteps(),
                               channels > 1 ? conditioningSmoothers[1].getRemainingSteps() : 0);

    // inside a long silence with the conditioning at rest, a silent block is left as it is in one cheap pass
    // (all three are at least 0: the runs stop at the hold)
    if ((rampLeft | (hold - silentRun) | (hold - steadyRun)) == 0 && isSilentBlock (data, channels, numSamples))
        return;

    const auto standing = [&] { return rampLeft == 0 && steadyRun >= hold; };

    for (int n = 0; n < numSamples;)
    {
        if (silentRun >= hold && standing())
            while (n < numSamples && isSilentFrame (data, channels, n))
                ++n;
        if (n == numSamples)
            break;

        // A run of heard frames (signal and the hold after it) or of unheard ones (silence past
        // the hold while the conditioning still moves or settles), up to the next change.
        const int start = n;
        const bool heard = ! (silentRun >= hold && isSilentFrame (data, channels, n));
        for (; n < numSamples; ++n)
        {
            const bool silent = isSilentFrame (data, channels, n);
            const bool pastHold = silent && silentRun >= hold;
            if ((pastHold && standing()) || pastHold == heard)
                break;
            silentRun = silent ? juce::jmin (silentRun + 1, hold) : 0;
            steadyRun = rampLeft > 0 ? 0 : juce::jmin (steadyRun + 1, hold);
            rampLeft = juce::jmax (rampLeft - 1, 0);
        }

        if (heard)
            processRange (data, channels, start, n - start);
        else
            advanceUnheard (data, channels, start, n - start);
    }
}

void GainStageFullMLProc::processCurrentModel (juce::AudioBuffer<float>& audio)
{
    runNetworks (audio.getArrayOfWritePointers(), juce::jmin (audio.getNumChannels(), maxChannels), 0, audio.getNumSamples());
}

void GainStageFullMLProc::runNetworks (float* const* channels, int numChannels, int start, int count)
{
    withVariant (modelType, modelSize, [&] (auto& slots)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& model = slots[static_cast<size_t> (ch)].model;
            auto& smoother = conditioningSmoothers[static_cast<size_t> (ch)];
            float* samples = channels[ch] + start;

            for (int n = 0; n < count; ++n)
            {
                const float input[2] { samples[n], smoother.getNextValue() };
                samples[n] = model.forward (input);
            }
        }
    });
}

void GainStageFullMLProc::processRange (float* const* channels, int numChannels, int start, int count)
{
    runNetworks (channels, numChannels, start, count);

    // The gate stops the filter long before its state could decay into denormals.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = channels[ch] + start;
        for (int n = 0; n < count; ++n)
            samples[n] = dcBlocker.processSample (ch, samples[n]);
    }
}

void GainStageFullMLProc::advanceUnheard (const float* const* channels, int numChannels, int start, int count)
{
    withVariant (modelType, modelSize, [&] (auto& slots)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& model = slots[static_cast<size_t> (ch)].model;
            auto& smoother = conditioningSmoothers[static_cast<size_t> (ch)];
            const float* samples = channels[ch] + start;

            for (int n = 0; n < count; ++n)
            {
                const float input[2] { samples[n], smoother.getNextValue() };
                dcBlocker.processSample (ch, model.forward (input));
            }
        }
    });
}

void GainStageFullMLProc::reset()
{
    dcBlocker.reset();

    for (size_t ch = 0; ch < static_cast<size_t> (maxChannels); ++ch)
    {
        auto& smoother = conditioningSmoothers[ch];
        withVariant (modelType, modelSize, [&] (auto& slots) { slots[ch].model.reset(); });
        smoother.reset (sampleRate, smoothingSeconds);

        const float input[2] { 0.0f, smoother.getTargetValue() };
        float silentOutput = 0.0f;
        withVariant (modelType, modelSize, [&] (auto& slots)
        {
            auto& model = slots[ch].model;
            for (int n = 0; n < warmUpSamples; ++n)
                silentOutput = model.forward (input);
        });

        // The network's silent output is a small offset (up to about -55 dBFS); a filter
        // starting from zero would pass it as a decaying step at the next sound.
        dcBlocker.settleAt (static_cast<int> (ch), silentOutput);
    }

    silentRun = silenceHoldSamples;
    steadyRun = silenceHoldSamples;
    modelLoading.exchange (false);
}
