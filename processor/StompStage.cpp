#include "processor/StompStage.h"

#include "processor/PluginParameters.h"

#include "BinaryData.h"

#include <cstdint>
#include <cstring>

namespace
{
// NaN and infinities (every exponent bit set) become 0, on the bits so the loop vectorises.
void silenceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        bits &= (bits & 0x7f800000u) == 0x7f800000u ? 0u : ~0u;
        std::memcpy (samples + i, &bits, sizeof (bits));
    }
}
} // namespace

StompStage::StompStage (juce::AudioProcessorValueTreeState& state)
    : ParameterConnectedProcessor (state)
{
    connectAllParameters();
}

StompStage::~StompStage() = default;

void StompStage::prepare (const juce::dsp::ProcessSpec&) {}

void StompStage::process (const juce::dsp::ProcessContextReplacing<float>&) {}

void StompStage::reset()
{
    drive.reset();
    convolution.reset();
}

void StompStage::prepareWithZelmarSpec (const ZelmarSpec& zelmarSpec)
{
    const juce::dsp::ProcessSpec& spec = zelmarSpec;
    sampleRate = spec.sampleRate;

    drive.prepareCompressor (spec);

    // The conditioning target first: the runtime's prepare and its warm-up after the load then
    // start the smoothers and the networks at the knob's value instead of ramping from an older one.
    updateAllParameters();

    drive.gainStage.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
    drive.gainStage.setNewModel (BinaryData::KESTRAM_DRIVE_json, BinaryData::KESTRAM_DRIVE_jsonSize,
                                 LSTM, Size24, true);

    // The whole response, trimmed, held as juce::dsp::Convolution holds it when loaded with
    // Stereo::yes and Normalise::no; prepare resamples it to the host rate and builds the engine.
    convolution.loadImpulseResponse (BinaryData::KESTRAM_CAB_wav, (size_t) BinaryData::KESTRAM_CAB_wavSize,
                                     ZelmarConvolution::Trim::yes);
    convolution.prepare (spec);
    convolution.reset();

    preparedChannels = (int) spec.numChannels;
}

int StompStage::getTailSamples() const noexcept
{
    // Once its input is silent the drive runs on for its silence hold (its own decay, far
    // below the cabinet's but outlasting the response alone), then passes silence; the
    // cabinet rings out whatever came last for its response's length.
    return drive.gainStage.getSilenceHoldSamples() + convolution.getCurrentIRSize();
}

void StompStage::connectAllParameters()
{
    modelParameterID = MODEL.id;
    modelParameter = valueTreeState.getRawParameterValue (modelParameterID);
    jassert (modelParameter != nullptr);
    modelValue = modelParameter != nullptr ? modelParameter->load() : 0.0f;
}

void StompStage::setConditioningTarget (float value)
{
    for (auto& smoother : drive.gainStage.conditioningSmoothers)
        smoother.setTargetValue (value);
}

void StompStage::updateAllParameters()
{
    if (modelParameter == nullptr)
        return;

    modelValue = modelParameter->load();
    setConditioningTarget (modelValue / drive.modelDivisor);
}

void StompStage::updateParametersAsNeeded()
{
    if (modelParameter == nullptr)
        return;

    const auto v = modelParameter->load();
    if (v == modelValue)
        return;

    // The same division as after a prepare, so a knob position sounds the same either way.
    modelValue = v;
    setConditioningTarget (modelValue / drive.modelDivisor);
}

void StompStage::processBuffer (ZelmarBuffer& buffer)
{
    // What a host or an earlier plug-in may send: a non-finite sample counts as silence, so
    // none reaches the compressor's envelope or any later state.
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            silenceNonFinite (buffer.getWritePointer (ch), buffer.getNumSamples());

    updateParametersAsNeeded();

    // Nothing is set up for more channels than were prepared.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels, 2);
    if (numChannels <= 0 || buffer.getNumSamples() == 0)
        return;

    drive.processBuffer (buffer);

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) buffer.getNumSamples());
    convolution.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (buffer.getNumChannels() > 0 && ! buffer.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGain (ch, 0, buffer.getNumSamples(), outputGain);
}
