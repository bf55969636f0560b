/*
 * Stands in for audio hardware in tests: a device type builds devices from plain specs, and a
 * device manager is filled with such types. The manager opens, starts, stops and closes a device
 * through the usual JUCE virtual calls, and the device just keeps the channels, rate, size and
 * callback they set. A test then pushes blocks through that callback by hand, so no audio thread
 * is involved. Counts of opens and closes live in the device type and are shared by reference, so
 * the type must outlive its devices.
 */
#pragma once

#include <JuceHeader.h>

// In-process audio device type for the device-settings tests. Devices open and close on the
// test's say-so; the audio callback runs on the test thread through FakeAudioDevice::runBlock.
struct FakeDeviceSpec
{
    juce::String name;
    juce::StringArray inputs { "In 1", "In 2" };
    juce::StringArray outputs { "Out 1", "Out 2" };
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 256, 512 };
    int defaultBufferSize = 256;
    bool hasControlPanel = false;
    bool controlPanelResult = false;
    // A non-empty text makes open return it before any counter or state changes.
    juce::String openError;
};

// The totals belong to the device type, so they survive the deletion of a device.
struct FakeCounters
{
    int opens = 0, closes = 0, controlPanelShown = 0;
};

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const FakeDeviceSpec& s, const juce::String& deviceTypeName, FakeCounters& c)
        : juce::AudioIODevice (s.name, deviceTypeName), spec (s), counters (c) {}
    // Deleting an open device still tells its callback that it stopped and counts a close. This
    // writes to the counters, so they must still exist here.
    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return spec.outputs; }
    juce::StringArray getInputChannelNames() override { return spec.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return spec.defaultBufferSize; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override
    {
        if (spec.openError.isNotEmpty())
            return spec.openError;
        ++counters.opens;
        activeIns = ins;
        // Drops requested channels the spec doesn't have: with two inputs, a mask with bits 0 to 3
        // set keeps bits 0 and 1. The buffers in runBlock are sized from what is left.
        activeIns.setRange (spec.inputs.size(), 256, false);
        activeOuts = outs;
        activeOuts.setRange (spec.outputs.size(), 256, false);
        // A rate or size of zero or less picks a default: with an unchanged spec, open with 0 and
        // 0 gives 44100 Hz and 256 samples.
        currentRate = rate > 0 ? rate : spec.rates[0];
        currentSize = size > 0 ? size : spec.defaultBufferSize;
        isOpenFlag = true;
        return {};
    }

    void close() override
    {
        // A second close does nothing, so closes counts real closings. The callback is stopped
        // while isOpen still answers true.
        if (isOpenFlag)
        {
            stop();
            ++counters.closes;
            isOpenFlag = false;
        }
    }

    bool isOpen() override { return isOpenFlag; }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
        {
            // Stored before the call, so isPlaying is already true inside audioDeviceAboutToStart.
            callback = cb;
            callback->audioDeviceAboutToStart (this);
        }
    }

    void stop() override
    {
        // The pointer is cleared before the callback hears of it, so isPlaying is false inside
        // audioDeviceStopped and a repeated stop notifies nobody.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    bool hasControlPanel() const override { return spec.hasControlPanel; }
    bool showControlPanel() override
    {
        ++counters.controlPanelShown;
        return spec.controlPanelResult;
    }

    // One block: every active input channel holds inputValue; returns the output block.
    juce::AudioBuffer<float> runBlock (float inputValue)
    {
        const int n = currentSize;
        // Keeps at least one channel in the buffer when none is active, while the callback is
        // still told the true count, 0. The same holds for the output, so the returned block has a
        // channel 0 to read.
        juce::AudioBuffer<float> in (juce::jmax (1, activeIns.countNumberOfSetBits()), n);
        juce::AudioBuffer<float> out (juce::jmax (1, activeOuts.countNumberOfSetBits()), n);
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (in.getWritePointer (ch), inputValue, n);
        // Without a callback, or where the callback writes nothing, the returned block is silent.
        out.clear();
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), activeIns.countNumberOfSetBits(),
                                                        out.getArrayOfWritePointers(),
                                                        activeOuts.countNumberOfSetBits(), n, {});
        return out;
    }

    FakeDeviceSpec spec;
    FakeCounters& counters;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeIns, activeOuts;
    double currentRate = 0;
    int currentSize = 0;
    bool isOpenFlag = false;
};

class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& name, juce::Array<FakeDeviceSpec> specs, bool separateIO = true)
        : juce::AudioIODeviceType (name), devices (std::move (specs)), separate (separateIO) {}

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames (bool) const override
    {
        juce::StringArray names;
        for (auto& d : devices)
            names.add (d.name);
        return names;
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        // Looks the device up by name, so -1 also comes back for a name not in the list. Inputs
        // and outputs share one list, which is why the flag is ignored.
        return device == nullptr ? -1 : getDeviceNames (false).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return separate; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        // The output name wins and the input name counts only when the output is empty: "A" and
        // "B" give device A. With duplicate names the first spec is used.
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        for (auto& d : devices)
            if (d.name == name)
            {
                lastCreated = new FakeAudioDevice (d, getTypeName(), counters);
                return lastCreated;
            }
        return nullptr;
    }

    juce::Array<FakeDeviceSpec> devices;
    bool separate;
    int scans = 0;
    FakeCounters counters;
    // Not an owner: the caller of createDevice owns the device, so this is valid only until that
    // caller deletes it.
    FakeAudioDevice* lastCreated = nullptr;
};

// A device manager whose device types are only the fakes handed to it.
class FakeDeviceManager : public juce::AudioDeviceManager
{
public:
    explicit FakeDeviceManager (std::vector<FakeAudioDeviceType*> t) : types (std::move (t)) {}

    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& list) override
    {
        // The list takes ownership of the types. Forgetting them afterwards keeps a second call
        // from handing the same pointers to another owner.
        for (auto* t : types)
            list.add (t);
        types.clear();
    }

    // Null when no device is open or the current one isn't a fake.
    FakeAudioDevice* currentFake() { return dynamic_cast<FakeAudioDevice*> (getCurrentAudioDevice()); }

private:
    std::vector<FakeAudioDeviceType*> types;
};
