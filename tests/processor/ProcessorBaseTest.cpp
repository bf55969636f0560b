#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/ZelmarLegacyUpdatedProcessor.h"
#include "tests/common/BusLayouts.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The base with a chain that records what it was given and marks each channel:
// channel c is multiplied by c + 1, so routing mistakes show in the output.
class RecordingProcessor : public ZelmarLegacyUpdatedProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // The copy is taken before the gain, so seen holds what the base delivered and not what the
    // chain made of it. It keeps the last call only; when a block is cut up, the earlier pieces
    // are overwritten.
    void processMainBuffer (ZelmarBuffer& buffer) override
    {
        ++calls;
        seen.makeCopyOf (buffer);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.applyGain (c, 0, buffer.getNumSamples(), (float) (c + 1));
    }

    void setMono (bool on)
    {
        // Goes through the parameter as a host would, with normalised values: 1 for on, 0 for off.
        auto* p = valueTreeState.getParameter (PLUGIN_MONO_ID);
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    int calls = 0;
    juce::AudioBuffer<float> seen;
};

// Records the length of every buffer the chain is given.
class PieceRecorder : public RecordingProcessor
{
public:
    void processMainBuffer (ZelmarBuffer& buffer) override
    {
        pieces.push_back (buffer.getNumSamples());
        // Hands on to the base recorder so that the gains are still applied and the placement of
        // each piece can be checked in the output.
        RecordingProcessor::processMainBuffer (buffer);
    }

    std::vector<int> pieces;
};

using bus_layouts::layoutOf;

constexpr float left = 0.2f;
constexpr float right = 0.6f;
constexpr float garbage = 0.9f;
constexpr float g = 0.5011872f;
// The mono sum, about 0.401. It is compared for exact equality, so the form matters: g * (left +
// right) may round differently.
const float fold = g * left + g * right;

// One bus layout and mono setting, with the channel count the chain must see and the value
// expected on each buffer channel after its gains.
struct RoutingCase
{
    const char* name;
    int ins, outs;
    bool mono;
    int mainChannels; // 0: the chain is not called
    float out0, out1;
};

// With two inputs and mono off the chain gets both channels, so the right one comes back doubled:
// 2 * 0.6 = 1.2, even with a single output. With mono on it gets only the fold, at gain 1, and the
// result is copied to both channels. Without inputs the junk has to be cleared to silence; without
// outputs the buffer stays as it was.
const RoutingCase routingCases[] = {
    { "2/2 mono off", 2, 2, false, 2, left, 2.0f * right },
    { "2/2 mono on", 2, 2, true, 1, fold, fold },
    { "1/2 mono off", 1, 2, false, 1, left, left },
    { "1/2 mono on", 1, 2, true, 1, left, left },
    { "2/1 mono off", 2, 1, false, 2, left, 2.0f * right },
    { "2/1 mono on", 2, 1, true, 1, fold, fold },
    { "0/2 silence", 0, 2, false, 0, 0.0f, 0.0f },
    { "2/0 untouched", 2, 0, false, 0, left, right },
};
} // namespace

TEST (ProcessorBase, RoutingTable)
{
    constexpr int n = 64;

    for (const auto& c : routingCases)
    {
        SCOPED_TRACE (c.name);
        RecordingProcessor p;
        // Set before prepareToPlay, which derives monoAvailable from the number of inputs. An
        // ASSERT, since the rest of the case means nothing if the layout is refused.
        ASSERT_TRUE (p.setBusesLayout (layoutOf (c.ins, c.outs)));
        p.setMono (c.mono);
        p.prepareToPlay (48000.0, n);
        EXPECT_EQ (p.monoAvailable.load(), c.ins >= 2);

        // JUCE hands the processor max(ins, outs) channels; channels above the inputs hold junk.
        juce::AudioBuffer<float> buffer (juce::jmax (c.ins, c.outs), n);
        buffer.clear();
        const float inputs[] = { left, right };
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < c.ins ? inputs[ch] : garbage, n);

        p.inOutLevels.processInLevels (buffer, n); // must be zeroed when the chain is skipped
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        if (c.mainChannels == 0)
        {
            EXPECT_EQ (p.calls, 0);
            EXPECT_EQ (p.inOutLevels.getInputPeak(), 0.0f);
        }
        else
        {
            EXPECT_EQ (p.calls, 1);
            EXPECT_EQ (p.seen.getNumChannels(), c.mainChannels);
            EXPECT_EQ (p.seen.getNumSamples(), n);
        }

        const float expected[] = { c.out0, c.out1 };
        // Covers channels beyond the outputs too: with 2 in and 1 out the buffer still has two
        // channels, and the table fixes the content of both.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), expected[ch]) << "channel " << ch << " sample " << i;
    }
}

TEST (ProcessorBase, BlockSizeChangeLeavesNoStaleSamples)
{
    RecordingProcessor p;
    p.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    // Shrinks and grows again within the prepared size. Each block is filled with its own value, 1
    // to 5, so a sample left over from an earlier block shows up as a smaller number.
    const int sizes[] = { 512, 64, 1, 300, 512 };
    float value = 1.0f;
    for (auto size : sizes)
    {
        SCOPED_TRACE (size);
        juce::AudioBuffer<float> buffer (2, size);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, size);

        p.processBlock (buffer, midi);
        ASSERT_EQ (p.seen.getNumSamples(), size);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (p.seen.getSample (ch, i), value);
        value += 1.0f;
    }
}

// A block longer than prepared reaches the chain in pieces of the prepared size, in order,
// and every piece's result lands in its place.
TEST (ProcessorBase, BlockLongerThanPreparedRunsInPreparedPieces)
{
    struct Case { int prepared, length; std::vector<int> pieces; };
    // Full pieces come first and the remainder last: 200 samples prepared for 64 give 64, 64, 64
    // and 8. An exact multiple such as 128 must not add an empty piece.
    const Case cases[] = {
        { 64, 200, { 64, 64, 64, 8 } },
        { 64, 128, { 64, 64 } },
        { 64, 65, { 64, 1 } },
        { 1, 3, { 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " samples, prepared for " + juce::String (c.prepared));
        PieceRecorder p;
        p.prepareToPlay (44100.0, c.prepared);

        juce::AudioBuffer<float> buffer (2, c.length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.length; ++i)
                buffer.setSample (ch, i, (float) (i + 1));

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.pieces, c.pieces);

        // Channel c of the chain's buffer is scaled by c + 1.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.length; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), (float) ((ch + 1) * (i + 1))) << "channel " << ch << ", sample " << i;
    }
}

TEST (ProcessorBase, NeverPassesMoreThanTwoChannelsToTheChain)
{
    RecordingProcessor p;
    p.prepareToPlay (44100.0, 32);
    juce::MidiBuffer midi;

    // The buffer's channel count is varied on its own here, without changing the bus layout.
    for (int channels : { 1, 3, 6 })
    {
        SCOPED_TRACE (channels);
        juce::AudioBuffer<float> buffer (channels, 32);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.1f * (float) (ch + 1), 32);

        p.processBlock (buffer, midi);
        EXPECT_LE (p.seen.getNumChannels(), 2);
        // Channel 0 has gain 1 in the chain and mono is off by default, so its value must return
        // unchanged however many channels follow.
        EXPECT_EQ (buffer.getSample (0, 0), 0.1f);
    }
}

TEST (ProcessorBase, LayoutsAndIdentity)
{
    RecordingProcessor p;
    for (int ins = 0; ins <= 3; ++ins)
        for (int outs = 0; outs <= 3; ++outs)
            EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (ins, outs)), ins <= 2 && outs <= 2)
                << ins << " in, " << outs << " out";

    EXPECT_EQ (p.getName(), "Vorka6");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
}

TEST (ProcessorBase, MonoAvailabilityCallback)
{
    RecordingProcessor p;
    int calls = 0;
    bool seenAvailable = false;
    p.setMonoAvailableEditorUpdate ([&] { ++calls; seenAvailable = p.monoAvailable; });

    p.prepareToPlay (44100.0, 64);
    // One call after registering and preparing: it is prepareToPlay that calls back, and
    // registering alone does not.
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (seenAvailable);

    ASSERT_TRUE (p.setBusesLayout (layoutOf (1, 2)));
    p.prepareToPlay (44100.0, 64);
    EXPECT_EQ (calls, 2);
    EXPECT_FALSE (seenAvailable);

    // An editor that closes hands back an empty function: prepare must stay safe.
    p.setMonoAvailableEditorUpdate ({});
    p.prepareToPlay (44100.0, 64);
    EXPECT_EQ (calls, 2);
}

TEST (ProcessorBase, CallbackReplacedWhilePreparing)
{
    RecordingProcessor p;
    // The thread uses these variables and p by reference, so it has to be joined before they go
    // out of scope.
    std::atomic<int> calls { 0 };
    std::atomic<bool> done { false };

    std::thread preparer ([&] {
        for (int i = 0; i < 200; ++i)
            p.prepareToPlay (44100.0, 16);
        done = true;
    });

    while (! done)
    {
        // Swaps a filled and an empty function as fast as it can while the other thread prepares
        // 200 times. How many calls arrive depends on timing, so the count isn't checked; the test
        // passes by getting through the loop and the join.
        p.setMonoAvailableEditorUpdate ([&calls] { ++calls; });
        p.setMonoAvailableEditorUpdate ({});
    }
    preparer.join();
    SUCCEED();
}

TEST (Parameters, LayoutOrderAndDefaults)
{
    RecordingProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 2);

    auto* model = dynamic_cast<juce::AudioParameterInt*> (params[0]);
    auto* mono = dynamic_cast<juce::AudioParameterBool*> (params[1]);
    // A failed cast gives null, so these stop the test before the pointers are used.
    ASSERT_NE (model, nullptr);
    ASSERT_NE (mono, nullptr);

    EXPECT_EQ (model->getParameterID(), "model");
    EXPECT_EQ (model->getName (100), "Model");
    EXPECT_EQ (model->getRange().getStart(), 0);
    EXPECT_EQ (model->getRange().getEnd(), 15);
    EXPECT_EQ (model->get(), 4);
    EXPECT_EQ (model->getVersionHint(), 1);

    EXPECT_EQ (mono->getParameterID(), "mono-input");
    EXPECT_EQ (mono->getName (100), "Mono Input");
    EXPECT_FALSE (mono->get());
    EXPECT_EQ (mono->getVersionHint(), 1);

    // A host's normalised value snaps to a whole step.
    model->setValueNotifyingHost (0.51f);
    const auto raw = p.valueTreeState.getRawParameterValue (MODEL.id)->load();
    EXPECT_EQ (raw, std::round (raw));
    EXPECT_EQ (raw, 8.0f);
}

TEST (Parameters, DisplayNameShowsHyphensAsSpaces)
{
    ParameterVector params;
    // Only the shown name has its hyphens replaced. The ID keeps them, since it is what the
    // parameter is looked up by.
    addAndConnectBoolParameter (params, "a-b", "Dry-Wet-Mix", 1, true);
    addAndConnectIntParameter (params, "c-d", "Low-Cut", 2, 0, 3, 1);
    ASSERT_EQ (params.size(), 2u);
    EXPECT_EQ (params[0]->getParameterID(), "a-b");
    EXPECT_EQ (params[0]->getName (100), "Dry Wet Mix");
    EXPECT_EQ (params[1]->getParameterID(), "c-d");
    EXPECT_EQ (params[1]->getName (100), "Low Cut");
    EXPECT_EQ (params[1]->getVersionHint(), 2);
}
