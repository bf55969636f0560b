/*
 * Compares the recurrent layers with expected outputs stored in JSON fixtures, for an LSTM and a
 * GRU of 8 units, at several delays and on several instruction sets. worstError does the
 * measuring: it loads the weights into a new model, sets the delay, feeds the inputs in order and
 * returns the largest deviation. One test keeps that figure under the tolerance; others alter the
 * document or the delay and require more than 1e-3, a hundred times the tolerance. The last two
 * tests use no fixture and cover unloaded models and the limits of the delay.
 */
#include "tests/neural/TestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace test_models;
using json = nlohmann::json;

namespace
{
constexpr double tolerance = 1e-5;

// Parses with exceptions turned off: malformed text yields a discarded value, which the is_object
// check in the parameterized test then catches.
json loadFixture (const std::string& name)
{
    return json::parse (readFile (fixturePath (name)), nullptr, false);
}

/** Largest |output - expected| over the fixture's steps at one delay. */
template <typename Model>
double worstError (const json& doc, Isa isa, float delay, const json& expected)
{
    // A new model for each measurement, so that no recurrent state is left over from another delay
    // or document.
    auto model = std::make_unique<Model>();
    model->setIsa (isa);
    // An infinite error can never pass the tolerance check, so a refused document fails there.
    if (! model->parseJson (doc))
        return INFINITY;
    model->template get<0>().prepare (delay);

    const auto& inputs = doc["fixture"]["inputs"];
    double worst = 0.0;
    for (size_t n = 0; n < inputs.size(); ++n)
    {
        const float x[2] { inputs[n][0].get<float>(), inputs[n][1].get<float>() };
        worst = std::max (worst, std::fabs (static_cast<double> (model->forward (x)) - expected[n].get<double>()));
    }
    return worst;
}

template <typename Model>
double worstOverCases (const json& doc, Isa isa)
{
    // Takes the maximum over all delays, so a mutation counts as detected when a single delay
    // shows it.
    double worst = 0.0;
    for (const auto& c : doc["fixture"]["cases"])
        worst = std::max (worst, worstError<Model> (doc, isa, c["delay"].get<float>(), c["outputs"]));
    return worst;
}

struct FixtureParam
{
    std::string file;
    Isa isa;
};

class ReferenceFixture : public ::testing::TestWithParam<FixtureParam>
{
};

TEST_P (ReferenceFixture, MatchesPlainImplementationAtEveryDelay)
{
    const auto& p = GetParam();
    // Skips when the requested set would be replaced by another; otherwise the result would be
    // reported under the wrong name.
    if (usableIsa<float> (p.isa) != p.isa)
        GTEST_SKIP() << "processor lacks " << isaName (p.isa);

    const auto doc = loadFixture (p.file);
    ASSERT_TRUE (doc.is_object()) << p.file;
    // Keeps the loop below from passing on a fixture with few or no steps or cases.
    ASSERT_GE (doc["fixture"]["inputs"].size(), 64u);
    ASSERT_EQ (doc["fixture"]["cases"].size(), 3u);

    for (const auto& c : doc["fixture"]["cases"])
    {
        const auto delay = c["delay"].get<float>();
        const double worst = p.file == "lstm8.json" ? worstError<Lstm<8>> (doc, p.isa, delay, c["outputs"])
                                                    : worstError<Gru<8>> (doc, p.isa, delay, c["outputs"]);
        EXPECT_LT (worst, tolerance) << p.file << " delay " << delay;
    }
}

std::vector<FixtureParam> fixtureParams()
{
    std::vector<FixtureParam> params;
    for (const char* file : { "lstm8.json", "gru8.json" })
        for (auto isa : { Isa::Generic, Isa::Sse2, Isa::Avx2Fma })
            params.push_back ({ file, isa });
    return params;
}

INSTANTIATE_TEST_SUITE_P (Layers, ReferenceFixture, ::testing::ValuesIn (fixtureParams()),
                          [] (const auto& p)
                          {
                              // googletest allows only letters, digits and underscores in these
                              // names, so the file name is cut at its dot.
                              return p.param.file.substr (0, p.param.file.find ('.')) + "_" + isaName (p.param.isa);
                          });

//==============================================================================
// The fixtures are sharp enough to see the usual mistakes: each mutation of the document
// (what a wrong reading of the layout amounts to) moves the outputs far past the tolerance.

void swapBlocks (json& row, int n, int a, int b)
{
    // A row holds one block of `n` values per gate. With n = 8, a = 0 and b = 1, values 0 to 7
    // trade places with 8 to 15.
    for (int u = 0; u < n; ++u)
        std::swap (row[static_cast<size_t> (a * n + u)], row[static_cast<size_t> (b * n + u)]);
}

struct Mistake
{
    const char* name;
    const char* file;
    void (*mutate) (json& doc);
};

const Mistake mistakes[] = {
    { "lstm gates i and f swapped", "lstm8.json", [] (json& d)
      {
          // Kernel and recurrent kernel are lists of rows, but the LSTM bias is a single flat row
          // and is swapped directly. The GRU bias has two rows and needs a loop.
          auto& w = d["layers"][0]["weights"];
          for (auto& row : w[0]) swapBlocks (row, 8, 0, 1);
          for (auto& row : w[1]) swapBlocks (row, 8, 0, 1);
          swapBlocks (w[2], 8, 0, 1);
      } },
    { "lstm gates c and o swapped", "lstm8.json", [] (json& d)
      {
          auto& w = d["layers"][0]["weights"];
          for (auto& row : w[0]) swapBlocks (row, 8, 2, 3);
          for (auto& row : w[1]) swapBlocks (row, 8, 2, 3);
          swapBlocks (w[2], 8, 2, 3);
      } },
    { "lstm kernel rows swapped (audio and conditioning)", "lstm8.json", [] (json& d)
      { std::swap (d["layers"][0]["weights"][0][0], d["layers"][0]["weights"][0][1]); } },
    { "gru bias rows swapped", "gru8.json", [] (json& d)
      { std::swap (d["layers"][0]["weights"][2][0], d["layers"][0]["weights"][2][1]); } },
    { "gru gates z and r swapped", "gru8.json", [] (json& d)
      {
          auto& w = d["layers"][0]["weights"];
          for (auto& row : w[0]) swapBlocks (row, 8, 0, 1);
          for (auto& row : w[1]) swapBlocks (row, 8, 0, 1);
          for (auto& row : w[2]) swapBlocks (row, 8, 0, 1);
      } },
    { "recurrent kernel units reversed", "gru8.json", [] (json& d)
      {
          auto& u = d["layers"][0]["weights"][1];
          // Reverses the rows of the recurrent kernel alone, so each previous output meets another
          // unit's weights.
          std::reverse (u.begin(), u.end());
      } },
};

TEST (ReferenceFixture, DetectsLayoutMistakes)
{
    for (const auto& m : mistakes)
    {
        // Loaded again for each entry, so that mutations do not add up.
        auto doc = loadFixture (m.file);
        m.mutate (doc);
        const bool lstm = std::string (m.file) == "lstm8.json";
        const double worst = lstm ? worstOverCases<Lstm<8>> (doc, Isa::Generic) : worstOverCases<Gru<8>> (doc, Isa::Generic);
        EXPECT_GT (worst, 1e-3) << m.name;
    }
}

TEST (ReferenceFixture, DetectsAMissingDelay)
{
    for (const char* file : { "lstm8.json", "gru8.json" })
    {
        const auto doc = loadFixture (file);
        const auto& cases = doc["fixture"]["cases"];
        // Runs the cases after the first with a delay of 1.0 in place of their own; their expected
        // outputs must then be clearly missed.
        for (size_t c = 1; c < cases.size(); ++c)
        {
            const double worst = std::string (file) == "lstm8.json" ? worstError<Lstm<8>> (doc, Isa::Generic, 1.0f, cases[c]["outputs"])
                                                                    : worstError<Gru<8>> (doc, Isa::Generic, 1.0f, cases[c]["outputs"]);
            EXPECT_GT (worst, 1e-3) << file << " case " << c;
        }
    }
}

TEST (Layers, NeverLoadedModelsOutputZero)
{
    auto lstm = std::make_unique<Lstm<24>>();
    auto gru = std::make_unique<Gru<10>>();
    // A delay with a fraction, so the interpolating path must give exact zeros as well.
    gru->get<0>().prepare (2.1768708f);
    for (int n = 0; n < 200; ++n)
    {
        const float x[2] { std::sin (0.1f * static_cast<float> (n)), 0.5f };
        ASSERT_EQ (lstm->forward (x), 0.0f);
        ASSERT_EQ (gru->forward (x), 0.0f);
    }
}

TEST (Layers, DelayIsClampedToTheStorage)
{
    auto model = std::make_unique<Lstm<8>>();
    auto& layer = model->get<0>();
    // Anything below one slot, and NaN too, becomes one slot without a fraction; anything too
    // long, infinity included, becomes the full storage. In between the value is split, 2.1768708
    // into 2 and 0.1768708.
    const struct
    {
        float delay;
        int slots;
        float frac;
    } cases[] = { { 1.0f, 1, 0.0f }, { 0.5f, 1, 0.0f }, { -3.0f, 1, 0.0f }, { NAN, 1, 0.0f }, { 1.0884354f, 1, 0.0884354f },
                  { 2.1768708f, 2, 0.1768708f }, { 1000.0f, LSTMLayerT<float, 2, 8, linInterp>::maxDelay, 0.0f }, { INFINITY, 16, 0.0f } };
    for (const auto& c : cases)
    {
        layer.prepare (c.delay);
        EXPECT_EQ (layer.getDelaySlots(), c.slots) << c.delay;
        EXPECT_NEAR (layer.getDelayFraction(), c.frac, 1e-6f) << c.delay;
        const float x[2] { 0.5f, 0.5f };
        // 40 steps are more than the 16 slots of storage, so the longest delay is run past its
        // full length.
        for (int n = 0; n < 40; ++n)
            EXPECT_TRUE (std::isfinite (model->forward (x)));
    }
}
} // namespace
