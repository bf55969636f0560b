#include "processor/neural/GainStageFullMLProc.h"

#include <cmath>

void GainStageFullMLProc::prepare (double newSampleRate, int newBlockSize)
{
    // a rate no host gives would leave the filter and smoothers without a time base
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : modelSampleRate;
    blockSize = newBlockSize;

    dcBlocker.reset();
    dcBlocker.prepare ({ sampleRate, static_cast<juce::uint32> (juce::jmax (newBlockSize, 0)), static_cast<juce::uint32> (maxChannels) });
    dcBlocker.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    dcBlocker.setCutoffFrequency (10.0f);

    for (auto& smoother : conditioningSmoothers)
        smoother.reset (sampleRate, smoothingSeconds);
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
    if (channels < 1)
        return;

    const int numSamples = audio.getNumSamples();
    float peak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
        peak = juce::jmax (peak, audio.getMagnitude (ch, 0, numSamples));

    if (! (peak > 0.0f) || ! (std::log10 (peak) * 20.0f > gateDb))
        return;

    processCurrentModel (audio);

    juce::dsp::AudioBlock<float> block (audio);
    auto modelChannels = block.getSubsetChannelBlock (0, static_cast<size_t> (channels));
    dcBlocker.process (juce::dsp::ProcessContextReplacing<float> (modelChannels));
}

void GainStageFullMLProc::processCurrentModel (juce::AudioBuffer<float>& audio)
{
    const int channels = juce::jmin (audio.getNumChannels(), maxChannels);
    const int numSamples = audio.getNumSamples();

    withVariant (modelType, modelSize, [&] (auto& slots)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& model = slots[static_cast<size_t> (ch)].model;
            auto& smoother = conditioningSmoothers[static_cast<size_t> (ch)];
            float* samples = audio.getWritePointer (ch);

            for (int n = 0; n < numSamples; ++n)
            {
                const float input[2] { samples[n], smoother.getNextValue() };
                samples[n] = model.forward (input);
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
        withVariant (modelType, modelSize, [&] (auto& slots)
        {
            auto& model = slots[ch].model;
            for (int n = 0; n < warmUpSamples; ++n)
                model.forward (input);
        });
    }

    modelLoading.exchange (false);
}
