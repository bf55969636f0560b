// Drive model text -> GainStageFullMLProc::setNewModel on a prepared runtime; a model it takes
// is put in service and runs one block. The variant is the one the text names (first layer's
// type and width) when it parses, so well-formed models reach the weight loading; otherwise
// the embedded model's LSTM 24.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/neural/GainStageFullMLProc.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0; // above the models' rate: exercises the state interpolation
constexpr int blockSize = 32;

struct Variant
{
    ModelType type = LSTM;
    ModelSize size = Size24;
};

Variant variantNamed (const uint8_t* data, size_t size)
{
    static constexpr int widths[] = { 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 48, 64 };
    Variant v;
    const auto doc = nlohmann::json::parse (data, data + size, nullptr, false);
    if (! doc.is_object() || ! doc.contains ("layers") || ! doc["layers"].is_array() || doc["layers"].empty())
        return v;

    const auto& layer = doc["layers"][0];
    if (! layer.is_object())
        return v;
    if (layer.contains ("type") && layer["type"] == "gru")
        v.type = GRU;
    if (layer.contains ("shape") && layer["shape"].is_array() && ! layer["shape"].empty()
        && layer["shape"].back().is_number_integer())
    {
        const auto width = layer["shape"].back().get<long long>();
        for (int i = 0; i < (int) std::size (widths); ++i)
            if (widths[i] == width)
                v.size = (ModelSize) i;
    }
    return v;
}

struct Rig
{
    Rig()
    {
        runtime->prepare (sampleRate, blockSize);
        for (auto& s : runtime->conditioningSmoothers)
            s.setTargetValue (0.4f);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < blockSize; ++n)
                block.setSample (ch, n, 0.3f * std::sin (0.07f * (float) (n + 5 * ch)));
    }

    std::unique_ptr<GainStageFullMLProc> runtime = std::make_unique<GainStageFullMLProc>();
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::AudioBuffer<float> buffer { 2, blockSize };
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::fixture<Rig>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // A refused text changes nothing, so only a loaded model is put in service (reset, whose
    // warm-up is the costly part) and run.
    const auto variant = variantNamed (data, size);
    auto& rig = fuzz::fixture<Rig>();
    auto& runtime = *rig.runtime;
    if (runtime.setNewModel (reinterpret_cast<const char*> (data), (int) size, variant.type, variant.size, false))
    {
        runtime.reset();
        rig.buffer.makeCopyOf (rig.block, true);
        runtime.processBlock (rig.buffer);
    }
    return 0;
}
