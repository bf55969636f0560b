// Cross-checks the embedded drive model against outputs that the training tools
// computed with PyTorch from the same saved weights. The model runs alone here:
// no smoothers, gate, warm-up or DC blocker, just the LSTM and dense layers.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "processor/neural/ZelmarNN.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using DriveModel = ZelmarNN::ModelT<float, 2, 1,
                                    ZelmarNN::LSTMLayerT<float, 2, 24, ZelmarNN::SampleRateCorrectionMode::LinInterp>,
                                    ZelmarNN::DenseT<float, 24, 1>>;

// The length is passed explicitly, so the text is taken byte for byte without looking for a
// terminator.
std::string embeddedModelText()
{
    return std::string (BinaryData::KESTRAM_DRIVE_json, (size_t) BinaryData::KESTRAM_DRIVE_jsonSize);
}

// Parses with exceptions turned off: a missing file reads as empty text and, like malformed JSON,
// comes back as a discarded value, which the caller must test for.
nlohmann::json readFixture()
{
    std::ifstream in (std::string (VORKA6_SOURCE_DIR) + "/tests/fixtures/drive_model_check.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse (text.str(), nullptr, false);
}

// Returns null when the text does not parse or the model refuses it, so callers check the pointer
// before use.
std::unique_ptr<DriveModel> loadEmbeddedModel()
{
    auto model = std::make_unique<DriveModel>();
    const auto doc = nlohmann::json::parse (embeddedModelText(), nullptr, false);
    if (doc.is_discarded() || ! model->parseJson (doc))
        return nullptr;
    // Layer 0 is the LSTM, whose type carries the sample-rate correction mode.
    model->get<0>().prepare (1.0f);
    model->reset();
    return model;
}
} // namespace

// Checks the sizes that DriveModel fixes at compile time. An LSTM of 24 units has four sets of 24
// weights per input, hence 96 columns: 2 rows for the inputs, 24 for the recurrent state, and 96
// biases. The dense layer maps 24 values to 1 with one bias.
TEST (DriveModel, EmbeddedTextHasTheRuntimeLayout)
{
    const auto doc = nlohmann::json::parse (embeddedModelText(), nullptr, false);
    ASSERT_FALSE (doc.is_discarded());
    // The two inputs are the audio sample and the conditioning value, in the order the
    // step-by-step test feeds them.
    EXPECT_EQ (doc.at ("in_shape").back().get<int>(), 2);

    const auto& layers = doc.at ("layers");
    // An ASSERT, not an EXPECT, because indexing a const JSON array past its end is undefined; the
    // weight counts are guarded the same way.
    ASSERT_EQ (layers.size(), 2u);

    const auto& lstm = layers[0];
    EXPECT_EQ (lstm.at ("type"), "lstm");
    EXPECT_EQ (lstm.at ("shape").back().get<int>(), 24);
    ASSERT_EQ (lstm.at ("weights").size(), 3u);
    EXPECT_EQ (lstm["weights"][0].size(), 2u);
    EXPECT_EQ (lstm["weights"][0][0].size(), 96u);
    EXPECT_EQ (lstm["weights"][1].size(), 24u);
    EXPECT_EQ (lstm["weights"][1][0].size(), 96u);
    EXPECT_EQ (lstm["weights"][2].size(), 96u);

    const auto& dense = layers[1];
    EXPECT_EQ (dense.at ("type"), "dense");
    EXPECT_EQ (dense.at ("activation"), "");
    EXPECT_EQ (dense.at ("shape").back().get<int>(), 1);
    ASSERT_EQ (dense.at ("weights").size(), 2u);
    EXPECT_EQ (dense["weights"][0].size(), 24u);
    EXPECT_EQ (dense["weights"][0][0].size(), 1u);
    EXPECT_EQ (dense["weights"][1].size(), 1u);
}

TEST (DriveModel, EmbeddedModelIsTheCommittedFile)
{
    // The fixture is regenerated from resources/KESTRAM_DRIVE.json; the plug-in embeds that file.
    std::ifstream in (std::string (VORKA6_SOURCE_DIR) + "/resources/KESTRAM_DRIVE.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole model texts.
    EXPECT_TRUE (text.str() == embeddedModelText());
}

TEST (DriveModel, MatchesPyTorchOutputAtEveryFixtureStep)
{
    const auto fixture = readFixture();
    ASSERT_FALSE (fixture.is_discarded());
    const auto input = fixture.at ("input").get<std::vector<float>>();
    ASSERT_GE (input.size(), 1000u);
    ASSERT_EQ (fixture.at ("cases").size(), 3u);

    for (const auto& item : fixture["cases"])
    {
        const auto c = item.at ("conditioning").get<float>();
        const auto expected = item.at ("output").get<std::vector<float>>();
        ASSERT_EQ (expected.size(), input.size());
        SCOPED_TRACE ("conditioning " + std::to_string (c));

        // The LSTM carries state from one sample to the next, so each case needs a new model and
        // must feed its samples in order.
        auto model = loadEmbeddedModel();
        ASSERT_NE (model, nullptr);

        // Keeps the largest error and its place, so a case gives one report instead of one per
        // sample. Errors of 0.00002, 0.0003 and 0.0002 would leave 0.0003 at index 1, above the
        // limit of 0.0001, and fail.
        float worst = 0.0f;
        size_t worstIndex = 0;
        for (size_t n = 0; n < input.size(); ++n)
        {
            const float in[2] { input[n], c };
            const auto error = std::abs (model->forward (in) - expected[n]);
            if (error > worst)
            {
                worst = error;
                worstIndex = n;
            }
        }
        EXPECT_LE (worst, 1e-4f) << "at sample " << worstIndex;
    }
}
