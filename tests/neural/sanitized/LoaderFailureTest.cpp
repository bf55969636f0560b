// Built with AddressSanitizer and UndefinedBehaviorSanitizer (cmake/Sanitizers.cmake):
// the loader's refusals and the layers' kernels, without JUCE.
#include "processor/neural/ZelmarNN.h"
#include "tests/neural/ModelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using json = nlohmann::json;
using namespace ZelmarNN;
constexpr auto linInterp = SampleRateCorrectionMode::LinInterp;

using Lstm24 = ModelT<float, 2, 1, LSTMLayerT<float, 2, 24, linInterp>, DenseT<float, 24, 1>>;
using Gru10 = ModelT<float, 2, 1, GRULayerT<float, 2, 10, linInterp>, DenseT<float, 10, 1>>;

// Runs 64 fixed samples from a reset state. The reset is what makes two calls comparable: with the
// same weights and settings the outputs can be tested for exact equality, while leftover state
// would make them differ.
template <typename Model>
std::vector<float> response (Model& model)
{
    model.reset();
    std::vector<float> y;
    for (int n = 0; n < 64; ++n)
    {
        const float x[2] { 0.4f * std::sin (0.3f * static_cast<float> (n)), 0.3f };
        y.push_back (model.forward (x));
    }
    return y;
}

// One edit to an otherwise valid document, with the name printed when its expectation fails. The
// test of accepted variations uses the same type for edits that must do no harm.
struct Failure
{
    const char* name;
    std::function<void (json&)> mutate;
};

// Gives a reference into the document, so edits through it change d itself. Entry 0 is the input
// kernel, 1 the recurrent kernel and 2 the bias; for the LSTM with 24 units these are 2 x 96, 24 x
// 96 and 96 values, 96 being four gates of 24.
json& recurrentWeights (json& d) { return d["layers"][0]["weights"]; }

// Shape faults sit right at the edge: erasing entry 95 leaves a row of 95, and one push_back makes
// 97, where 96 is required. The value 1e39 fits a double but exceeds the largest float, about
// 3.4e38. The dense faults matter for the order of work in the loader: the recurrent layer before
// them is valid, so writing it before the dense layer has been checked would change the model's
// answer.
const std::vector<Failure> lstmFailures = {
    { "in_shape ends in 3", [] (json& d) { d["in_shape"] = { nullptr, nullptr, 3 }; } },
    { "in_shape missing", [] (json& d) { d.erase ("in_shape"); } },
    { "in_shape empty", [] (json& d) { d["in_shape"] = json::array(); } },
    { "in_shape not an array", [] (json& d) { d["in_shape"] = 2; } },
    { "in_shape ends in a string", [] (json& d) { d["in_shape"] = { nullptr, "2" }; } },
    { "recurrent type gru", [] (json& d) { d["layers"][0]["type"] = "gru"; } },
    { "recurrent type missing", [] (json& d) { d["layers"][0].erase ("type"); } },
    { "recurrent type a number", [] (json& d) { d["layers"][0]["type"] = 1; } },
    { "dense type lstm", [] (json& d) { d["layers"][1]["type"] = "lstm"; } },
    { "recurrent size 23", [] (json& d) { d["layers"][0]["shape"] = { nullptr, nullptr, 23 }; } },
    { "recurrent shape missing", [] (json& d) { d["layers"][0].erase ("shape"); } },
    { "dense size 2", [] (json& d) { d["layers"][1]["shape"] = { nullptr, nullptr, 2 }; } },
    { "too few layers", [] (json& d) { d["layers"].erase (1); } },
    { "no layers", [] (json& d) { d["layers"] = json::array(); } },
    { "layers missing", [] (json& d) { d.erase ("layers"); } },
    { "layers an object", [] (json& d) { d["layers"] = json::object(); } },
    { "layer not an object", [] (json& d) { d["layers"][0] = 5; } },
    { "weights missing", [] (json& d) { d["layers"][0].erase ("weights"); } },
    { "weights not an array", [] (json& d) { d["layers"][0]["weights"] = "w"; } },
    { "weights without bias", [] (json& d) { recurrentWeights (d).erase (2); } },
    { "kernel row missing", [] (json& d) { recurrentWeights (d)[0].erase (1); } },
    { "kernel row truncated", [] (json& d) { recurrentWeights (d)[0][1].erase (95); } },
    { "kernel row too long", [] (json& d) { recurrentWeights (d)[0][1].push_back (0.5); } },
    { "recurrent kernel truncated", [] (json& d) { recurrentWeights (d)[1].erase (23); } },
    { "recurrent kernel row truncated", [] (json& d) { recurrentWeights (d)[1][23].erase (0); } },
    { "recurrent kernel transposed", [] (json& d)
      {
          // Builds 96 rows of 24 from 24 rows of 96. The 2304 numbers are the same, so a check of
          // the total count would accept them; the row and column sizes have to be compared. The
          // copy is assigned at the end because the loops still read the original.
          json t = json::array();
          for (int c = 0; c < 96; ++c)
          {
              json row = json::array();
              for (int r = 0; r < 24; ++r)
                  row.push_back (recurrentWeights (d)[1][static_cast<size_t> (r)][static_cast<size_t> (c)]);
              t.push_back (row);
          }
          recurrentWeights (d)[1] = t;
      } },
    { "bias truncated", [] (json& d) { recurrentWeights (d)[2].erase (0); } },
    { "bias holds a string", [] (json& d) { recurrentWeights (d)[2][7] = "0.1"; } },
    { "bias holds null", [] (json& d) { recurrentWeights (d)[2][7] = nullptr; } },
    { "bias holds a nested array", [] (json& d) { recurrentWeights (d)[2][7] = { 0.1 }; } },
    { "number beyond float", [] (json& d) { recurrentWeights (d)[1][3][3] = 1e39; } },
    { "dense kernel truncated", [] (json& d) { d["layers"][1]["weights"][0].erase (0); } },
    { "dense bias missing", [] (json& d) { d["layers"][1]["weights"].erase (1); } },
    { "dense activation tanh", [] (json& d) { d["layers"][1]["activation"] = "tanh"; } },
    { "document an array", [] (json& d) { d = json::array ({ d }); } },
    { "document null", [] (json& d) { d = nullptr; } },
};

// Every refusal: false, and the model answers exactly as before (the document that is
// refused has other weights, so a half-written layer would show).
TEST (LoaderFailure, RefusedDocumentsLeaveEveryLayerUnchanged)
{
    auto model = std::make_unique<Lstm24>();
    ASSERT_TRUE (model->parseJson (model_text::makeDocument ("lstm", 24, 1)));
    const auto before = response (*model);

    for (const auto& f : lstmFailures)
    {
        // A new document per case keeps the edits from adding up. The model, in contrast, is
        // shared by the whole loop, so it must still answer as at the start after a long run of
        // refusals.
        auto doc = model_text::makeDocument ("lstm", 24, 2);
        f.mutate (doc);
        EXPECT_FALSE (model->parseJson (doc)) << f.name;
        EXPECT_EQ (response (*model), before) << f.name;
    }
}

TEST (LoaderFailure, NonJsonTextIsRefused)
{
    // Besides truncated text, this holds things some parsers let through: text after the value, a
    // comment, a trailing comma, NaN, and bytes that are not valid UTF-8.
    const char* texts[] = { "", "{", "not json", "{\"in_shape\": [null, null, 2], \"layers\": [", "{} trailing",
                            "/* comment */ {}", "[1, 2,]", "{\"a\": NaN}", "\xff\xfe" };
    auto model = std::make_unique<Lstm24>();
    ASSERT_TRUE (model->parseJson (model_text::makeDocument ("lstm", 24, 1)));
    const auto before = response (*model);
    for (const char* text : texts)
    {
        // With exceptions turned off, a syntax error gives a discarded value instead of a throw,
        // and parseJson() has to refuse that value.
        const auto doc = json::parse (text, nullptr, false);
        EXPECT_FALSE (model->parseJson (doc)) << text;
        EXPECT_EQ (response (*model), before) << text;
    }
}

TEST (LoaderFailure, GruShapesAreChecked)
{
    // With 10 units the GRU kernel rows are 30 wide and the bias is 2 x 30. The cases leave one
    // bias row, replace the two rows by a flat list of 30, and widen the kernel rows to 40, the
    // width an LSTM of this size would have.
    const std::vector<Failure> failures = {
        { "bias one row", [] (json& d) { recurrentWeights (d)[2].erase (1); } },
        { "bias flat", [] (json& d) { recurrentWeights (d)[2] = recurrentWeights (d)[2][0]; } },
        { "kernel 4N wide", [] (json& d) { for (auto& row : recurrentWeights (d)[0]) for (int i = 0; i < 10; ++i) row.push_back (0.0); } },
        { "lstm type", [] (json& d) { d["layers"][0]["type"] = "lstm"; } },
    };
    auto model = std::make_unique<Gru10>();
    ASSERT_TRUE (model->parseJson (model_text::makeDocument ("gru", 10, 1)));
    const auto before = response (*model);
    for (const auto& f : failures)
    {
        auto doc = model_text::makeDocument ("gru", 10, 2);
        f.mutate (doc);
        EXPECT_FALSE (model->parseJson (doc)) << f.name;
        EXPECT_EQ (response (*model), before) << f.name;
    }
}

TEST (LoaderFailure, AcceptedVariationsOfTheFormat)
{
    const std::vector<Failure> accepted = {
        { "as made", [] (json&) {} },
        { "extra layers ignored", [] (json& d) { d["layers"].push_back (d["layers"][1]); } },
        { "time-distributed-dense", [] (json& d) { d["layers"][1]["type"] = "time-distributed-dense"; } },
        { "linear dense activation", [] (json& d) { d["layers"][1]["activation"] = "linear"; } },
        { "no dense activation", [] (json& d) { d["layers"][1].erase ("activation"); } },
        { "integer weight", [] (json& d) { recurrentWeights (d)[2][0] = 1; } },
        { "extra keys", [] (json& d) { d["fixture"] = { { "x", 1 } }; } },
    };
    for (const auto& a : accepted)
    {
        auto doc = model_text::makeDocument ("lstm", 24, 2);
        a.mutate (doc);
        // A new model per variation, so that a response cannot come from weights an earlier
        // document loaded.
        auto model = std::make_unique<Lstm24>();
        EXPECT_TRUE (model->parseJson (doc, true)) << a.name;
        // response() gives 64 values, so the lengths match and the check asks for at least one
        // nonzero sample.
        EXPECT_NE (response (*model), std::vector<float> (64, 0.0f)) << a.name;
    }
}

TEST (LoaderFailure, VectorSettersRefuseWrongShapes)
{
    // With 2 inputs and 8 units the LSTM kernel is 2 x 32, the GRU bias 2 x 24 and the dense
    // kernel 8 x 1. The refused calls miss by one row or column, or use the first index past the
    // end, such as row 2 or column 32.
    LSTMLayerT<float, 2, 8> lstm;
    GRULayerT<float, 2, 8> gru;
    DenseT<float, 8, 1> dense;
    using M = std::vector<std::vector<float>>;
    EXPECT_FALSE (lstm.setWVals (M (2, std::vector<float> (31))));
    EXPECT_FALSE (lstm.setUVals (M (7, std::vector<float> (32))));
    EXPECT_FALSE (lstm.setBVals (std::vector<float> (33)));
    EXPECT_FALSE (lstm.setWVal (2, 0, 1.0f));
    EXPECT_FALSE (lstm.setUVal (0, 32, 1.0f));
    EXPECT_FALSE (gru.setBVals (M (1, std::vector<float> (24))));
    EXPECT_FALSE (gru.setBVal (2, 0, 1.0f));
    EXPECT_FALSE (dense.setWeights (M (8, std::vector<float> (2))));
    EXPECT_FALSE (dense.setBias (std::vector<float> (0)));
    EXPECT_FALSE (dense.setWeight (8, 0, 1.0f));
    // The right shapes are accepted, which shows that the refusals above come from the size and
    // not from the setters refusing everything.
    EXPECT_TRUE (lstm.setWVals (M (2, std::vector<float> (32, 0.1f))));
    EXPECT_TRUE (gru.setBVals (M (2, std::vector<float> (24, 0.1f))));
    EXPECT_TRUE (dense.setWeights (M (8, std::vector<float> (1, 0.1f))));
}

// The kernels on every instruction set, sizes with and without padding, every delay shape.
TEST (LoaderFailure, KernelsStayInBounds)
{
    // This list is not filtered by what the processor supports, so the test relies on setIsa()
    // coping with a set that cannot run here.
    for (const auto isa : { Isa::Generic, Isa::Sse2, Isa::Avx2Fma })
    {
        // 24 units divide evenly into vectors of 4 and 8, while 10 leave a remainder of 2 in both.
        auto lstm = std::make_unique<Lstm24>();
        auto gru = std::make_unique<Gru10>();
        ASSERT_TRUE (lstm->parseJson (model_text::makeDocument ("lstm", 24, 4)));
        ASSERT_TRUE (gru->parseJson (model_text::makeDocument ("gru", 10, 4)));
        lstm->setIsa (isa);
        gru->setIsa (isa);
        // Whole and fractional delays in rising order on the same two models, so prepare() also
        // has to cope with a longer delay than the one before.
        for (const float delay : { 1.0f, 1.0884354f, 2.0f, 2.1768708f, 16.0f })
        {
            lstm->get<0>().prepare (delay);
            gru->get<0>().prepare (delay);
            const auto a = response (*lstm);
            const auto b = response (*gru);
            // Catches NaN and infinity; reads and writes out of bounds are left to the sanitizers.
            for (size_t n = 0; n < a.size(); ++n)
                ASSERT_TRUE (std::isfinite (a[n]) && std::isfinite (b[n]));
        }
    }
}
} // namespace
