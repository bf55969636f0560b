/*
 * Takes each host block through a fixed route: cut it to the prepared size, copy it into the main
 * buffer (folded to one channel when mono is on), run the subclass's chain there, copy the result
 * back and meter the output. prepareToPlay has to come first for the main buffer to be sized ahead
 * of the audio thread; it stores the spec and refreshes mono availability before it calls the
 * subclass hook. The chain works on the main buffer, so the host's channel layout is dealt with
 * before and after it. Saving and restoring state is handed to the state and preset manager.
 */
#include "processor/ZelmarLegacyUpdatedProcessor.h"

#include "processor/state/HostInfo.h"

juce::AudioProcessor::BusesProperties ZelmarLegacyUpdatedProcessor::stereoInStereoOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ZelmarLegacyUpdatedProcessor::ZelmarLegacyUpdatedProcessor()
    : juce::AudioProcessor (stereoInStereoOut()),
      valueTreeState (*this, &undoManager, juce::Identifier ("PARAMETERS"), PluginParameters::createParameterLayout())
{
    // The tree owns this atomic, so the audio thread can read the current value without looking
    // the parameter up by name. processPiece dereferences the pointer unchecked, so the ID must
    // exist in the parameter layout.
    monoParameter = valueTreeState.getRawParameterValue (PLUGIN_MONO_ID);
    jassert (monoParameter != nullptr);
}

ZelmarLegacyUpdatedProcessor::~ZelmarLegacyUpdatedProcessor() = default;

const juce::String ZelmarLegacyUpdatedProcessor::getName() const { return "Vorka6"; }

void ZelmarLegacyUpdatedProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();

    // The clamp comes before the cast because a negative size would wrap: -1 would become
    // 4294967295 samples.
    audioSpec.spec = { sampleRate,
                       (juce::uint32) juce::jmax (0, samplesPerBlock),
                       (juce::uint32) juce::jmax (ins, outs) };
    // Set before the callback below runs, so an editor that reads the flag from its callback sees
    // the new value.
    monoAvailable = ins >= 2;
    callMonoAvailableEditorUpdate();

    // Grow the main buffer here so the audio thread never allocates: longer blocks run in
    // pieces of this size.
    preparedBlockSize = juce::jmax (1, samplesPerBlock);
    mainBuffer.setSize (maxProcessedChannels, preparedBlockSize, false, true, true);

    // Called last, so a subclass finds audioSpec and the main buffer already set. It receives the
    // block size as the host gave it, without the clamps applied above.
    prepareProcessor (sampleRate, samplesPerBlock);
}

void ZelmarLegacyUpdatedProcessor::releaseResources() {}

void ZelmarLegacyUpdatedProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    const auto hostChannels = buffer.getNumChannels();

    // With inputs but no outputs the buffer is left as it is; the meters drop to zero in each of
    // these cases.
    if (ins == 0 || outs == 0 || hostChannels == 0)
    {
        inOutLevels.zeroOutLevels();
        // Without an input the host's buffer holds whatever it held before: never pass that on.
        if (ins == 0)
            buffer.clear();
        return;
    }

    const auto n = buffer.getNumSamples();
    // Output channels without a matching input can hold stale data. With one input and two
    // outputs, channel 1 is cleared here.
    for (int ch = ins; ch < juce::jmin (outs, hostChannels); ++ch)
        buffer.clear (ch, 0, n);

    // Before any prepare there is no size to keep to.
    const auto pieceSize = preparedBlockSize > 0 ? preparedBlockSize : n;
    if (n <= pieceSize)
    {
        processPiece (buffer);
        return;
    }

    // Longer than prepared (against the host contract): pieces of the prepared size, each
    // run as a block of its own. A view keeps its channel pointers in a fixed array of its
    // own (room for 32), so none allocates.
    for (int start = 0; start < n; start += pieceSize)
    {
        // The view points into the host's memory, so each piece is processed in place. With 1000
        // samples and a prepared size of 512, the pieces are 512 and 488 samples long.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), hostChannels, start,
                                        juce::jmin (pieceSize, n - start));
        processPiece (piece);
    }
}

void ZelmarLegacyUpdatedProcessor::processPiece (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    // Read once per piece, so a change from another thread takes effect at the next piece and not
    // halfway through one.
    const auto mono = monoParameter->load() > 0.5f;
    const auto processedInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), maxProcessedChannels);

    setupMainBufferWithMonoCheck (buffer, n, processedInputs, mono);
    processMainBuffer (mainBuffer);
    copyBufferForAllChannelConfigsFromTo (mainBuffer, buffer);

    inOutLevels.processOutLevels (buffer, n);
}

void ZelmarLegacyUpdatedProcessor::setupMainBufferWithMonoCheck (juce::AudioBuffer<float>& hostBuffer,
                                                                 int numSamples,
                                                                 int numInputChannels,
                                                                 bool mono)
{
    // This method is public, so the count is limited here too, whatever the caller passes. Two
    // inputs with mono on give a one-channel main buffer; a single input stays as it is, since
    // there is nothing to fold.
    numInputChannels = juce::jlimit (0, maxProcessedChannels, numInputChannels);
    const auto fold = numInputChannels >= 2 && mono;
    const auto channels = fold ? 1 : numInputChannels;

    if (mainBuffer.getNumChannels() != channels || mainBuffer.getNumSamples() != numSamples)
        mainBuffer.setSize (channels, numSamples, false, true, true);

    // Any sample the copy below does not write is then silence, not a remnant of the previous
    // piece.
    mainBuffer.clear();

    if (fold)
        mainBuffer.makeMonoFromStereo (hostBuffer);
    else
        mainBuffer.copyAdaptiveFrom (hostBuffer);
}

double ZelmarLegacyUpdatedProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZelmarLegacyUpdatedProcessor::acceptsMidi() const { return false; }
bool ZelmarLegacyUpdatedProcessor::producesMidi() const { return false; }
bool ZelmarLegacyUpdatedProcessor::isMidiEffect() const { return false; }
bool ZelmarLegacyUpdatedProcessor::hasEditor() const { return true; }

int ZelmarLegacyUpdatedProcessor::getNumPrograms() { return 1; }
int ZelmarLegacyUpdatedProcessor::getCurrentProgram() { return 0; }
void ZelmarLegacyUpdatedProcessor::setCurrentProgram (int) {}

// A VST3 program list entry without a name fails validation.
const juce::String ZelmarLegacyUpdatedProcessor::getProgramName (int) { return "Default"; }
void ZelmarLegacyUpdatedProcessor::changeProgramName (int, const juce::String&) {}

// Host state goes through the state and preset manager.
void ZelmarLegacyUpdatedProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    stateAndPresetManager.getStateInformation (destData, true);
}

void ZelmarLegacyUpdatedProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateAndPresetManager.setStateInformation (data, sizeInBytes, true);

    // Pro Tools applies the default preset at the first restore, not at construction.
    if (wrapperType == wrapperType_AAX)
    {
        const auto hostType = HostInfo::getHostType();
        // The host test comes first, so the flag is used up in Pro Tools alone. exchange returns
        // the old value, which lets one call through even if two restores overlap.
        if (hostType == juce::PluginHostType::AvidProTools && stateAndPresetManager.firstLoadProTools.exchange (false))
            stateAndPresetManager.initDefaultPreset();
    }
}

bool ZelmarLegacyUpdatedProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto ins = layouts.getMainInputChannels();
    const auto outs = layouts.getMainOutputChannels();

    // In AAX this refuses stereo in with mono out, which the other formats accept. Layouts with no
    // input pass as well, and processBlock answers those with silence.
    if (wrapperType == wrapperType_AAX && ins > outs)
        return false;

    return ins <= 2 && outs <= 2;
}

void ZelmarLegacyUpdatedProcessor::prepareProcessor (double, int) {}
void ZelmarLegacyUpdatedProcessor::processMainBuffer (ZelmarBuffer&) {}

// The constructor calls stereoInStereoOut directly, so an override here does not change the buses
// the base is built with.
juce::AudioProcessor::BusesProperties ZelmarLegacyUpdatedProcessor::createBusLayout()
{
    return stereoInStereoOut();
}

void ZelmarLegacyUpdatedProcessor::updateStandaloneTempo() {}

// Changes the stored spec alone: the main buffer and the piece size stay as prepareToPlay left
// them, and its next call overwrites these values.
void ZelmarLegacyUpdatedProcessor::setupSpec (double sampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels)
{
    audioSpec.spec = { sampleRate, maximumBlockSize, numChannels };
}

int ZelmarLegacyUpdatedProcessor::getMaxChannels() const
{
    return juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
}

void ZelmarLegacyUpdatedProcessor::setMonoAvailableEditorUpdate (std::function<void()> callback)
{
    // Calling an empty std::function throws, so the no-op lets callMonoAvailableEditorUpdate run
    // without a check.
    if (! callback)
        callback = [] {};

    const juce::ScopedLock lock (monoAvailableEditorUpdateLock);
    monoAvailableEditorUpdate = std::move (callback);
}

void ZelmarLegacyUpdatedProcessor::callMonoAvailableEditorUpdate()
{
    // Held for the whole callback, which runs on the caller's thread, including the one that calls
    // prepareToPlay. A slow callback therefore delays both that thread and anyone replacing it.
    const juce::ScopedLock lock (monoAvailableEditorUpdateLock);
    monoAvailableEditorUpdate();
}
