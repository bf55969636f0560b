/*
 * Builds model texts in memory from a layer type, a size and a seed, so that tests need no file
 * for them. makeDocument draws all weights from one generator in a fixed order, which makes equal
 * arguments give equal documents within a build, and makeText turns the result into a string. A
 * test that needs a malformed model edits the document before dumping it.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <random>
#include <string>

// Keras-style model documents with seeded random weights: one recurrent layer of `units`
// on two inputs, then a one-output dense layer.
namespace model_text
{
inline nlohmann::json matrix (std::mt19937& rng, int rows, int cols, float scale)
{
    std::uniform_real_distribution<float> dist (-scale, scale);
    auto m = nlohmann::json::array();
    for (int r = 0; r < rows; ++r)
    {
        auto row = nlohmann::json::array();
        for (int c = 0; c < cols; ++c)
            row.push_back (dist (rng));
        m.push_back (row);
    }
    return m;
}

inline nlohmann::json vector (std::mt19937& rng, int size, float scale)
{
    std::uniform_real_distribution<float> dist (-scale, scale);
    auto v = nlohmann::json::array();
    for (int c = 0; c < size; ++c)
        v.push_back (dist (rng));
    return v;
}

/** type "lstm" or "gru". Weights are scaled like a trained drive model's (glorot-sized). */
inline nlohmann::json makeDocument (const std::string& type, int units, unsigned seed)
{
    std::mt19937 rng (seed);
    // Any type other than "lstm" is laid out as a GRU.
    const int gates = type == "lstm" ? 4 : 3;
    const float inScale = 0.9f;
    // Comes to 4.8 / units and is capped at 0.5 below: 0.2 for 24 units, but 0.6 and therefore 0.5
    // for 8.
    const float recScale = 1.2f / static_cast<float> (units) * 4.0f;

    nlohmann::json weights = nlohmann::json::array();
    weights.push_back (matrix (rng, 2, gates * units, inScale));
    weights.push_back (matrix (rng, units, gates * units, recScale > 0.5f ? 0.5f : recScale));
    // The LSTM bias is one flat list, the GRU bias two rows.
    if (type == "lstm")
        weights.push_back (vector (rng, gates * units, 0.3f));
    else
        weights.push_back (matrix (rng, 2, gates * units, 0.3f));

    nlohmann::json recurrent = { { "type", type }, { "activation", "" }, { "shape", { nullptr, nullptr, units } }, { "weights", weights } };
    nlohmann::json dense = { { "type", "dense" }, { "activation", "" }, { "shape", { nullptr, nullptr, 1 } },
                             { "weights", { matrix (rng, units, 1, 0.6f), vector (rng, 1, 0.1f) } } };
    return { { "in_shape", { nullptr, nullptr, 2 } }, { "layers", { recurrent, dense } } };
}

inline std::string makeText (const std::string& type, int units, unsigned seed)
{
    return makeDocument (type, units, seed).dump();
}
} // namespace model_text
