/*
 * Runs a block in place through the compressor, a gain ramp, the neural stage and a second gain
 * ramp. Call prepare first, then processBuffer for each block; the context-based process does no
 * work. The gain fields are read once per block, and the previous values carry over so that a
 * change glides. reset clears compressor and network state but leaves those gains alone.
 */
#include "processor/ZelmarNNDistortionFullGain.h"

ZelmarNNDistortionFullGain::ZelmarNNDistortionFullGain()
{
    inputGainDb = -20.0f;
    compressorThresholdDb = 0.0f;
    // "model" 0..15 becomes a conditioning value 0..1.
    modelDivisor = 15.0f;
    // The gains start where they stand: the first block is not ramped down from 0 dB.
    previousInputGainDb = inputGainDb;
    previousOutputGainDb = outputGainDb;
}

ZelmarNNDistortionFullGain::~ZelmarNNDistortionFullGain() = default;

void ZelmarNNDistortionFullGain::prepareCompressor (const juce::dsp::ProcessSpec& spec)
{
    compressor.reset();
    compressor.prepare (spec);
    // This class reads the threshold field only here, so a later change needs another
    // prepareCompressor or a direct setThreshold.
    compressor.setThreshold (compressorThresholdDb);
    compressor.setRelease (150.0f);
    compressor.setRatio (100.0f);
    compressor.setAttack (10.0f);
    preparedChannels = (int) spec.numChannels;
}

void ZelmarNNDistortionFullGain::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareCompressor (spec);
    gainStage.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
}

void ZelmarNNDistortionFullGain::process (const juce::dsp::ProcessContextReplacing<float>&) {}

void ZelmarNNDistortionFullGain::reset()
{
    compressor.reset();
    gainStage.reset();
}

// Linear in gain, not in dB: -20 to 0 dB runs from 0.1 to 1.0 and passes 0.55 halfway.
void ZelmarNNDistortionFullGain::applyGainRamp (juce::AudioBuffer<float>& buffer, int numChannels, float fromDb, float toDb)
{
    const auto g0 = juce::Decibels::decibelsToGain (fromDb);
    const auto g1 = juce::Decibels::decibelsToGain (toDb);
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.applyGainRamp (ch, 0, buffer.getNumSamples(), g0, g1);
}

void ZelmarNNDistortionFullGain::processBuffer (juce::AudioBuffer<float>& buffer)
{
    // Taking the write pointers marks the buffer as holding data.
    auto* const* channels = buffer.getArrayOfWritePointers();
    // The compressor keeps state per channel, so channels beyond the prepared ones must not reach
    // it; before prepare the count is 0.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels, GainStageFullMLProc::maxChannels);
    const auto numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = compressor.processSample (ch, channels[ch][i]);

    applyGainRamp (buffer, numChannels, previousInputGainDb, inputGainDb);
    previousInputGainDb = inputGainDb;

    gainStage.processBlock (buffer);

    applyGainRamp (buffer, numChannels, previousOutputGainDb, outputGainDb);
    previousOutputGainDb = outputGainDb;
}
