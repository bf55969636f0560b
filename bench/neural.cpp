// LSTM-24 drive network (the shipped variant): ns per sample per channel of ZelmarNN's layers
// on each instruction set, beside a plain scalar implementation of the same maths, with the
// largest output difference between the two over 10 s of audio.
// Run from the repository root, e.g. build/bench_neural --benchmark_repetitions=5; the
// summary at the end takes the best repetition of each.
#include "processor/neural/ZelmarNN.h"
#include "tests/neural/ModelText.h"
#include "tests/neural/ScalarReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace
{
using namespace ZelmarNN;
using Lstm24 = ModelT<float, 2, 1, LSTMLayerT<float, 2, 24, SampleRateCorrectionMode::LinInterp>, DenseT<float, 24, 1>>;

// The second network input, held constant and given to both implementations so that their outputs
// can be compared.
constexpr float conditioning = 0.26666668f;

/** The shipped drive model when run from the repository root (or a build folder in it),
    else seeded random weights of the same shape. */
const nlohmann::json& modelDocument()
{
    // Evaluated once, on first use. The network and the scalar reference both take their weights
    // from this one document, which is what makes their difference meaningful.
    static const auto doc = []
    {
        for (const char* path : { "resources/KESTRAM_DRIVE.json", "../resources/KESTRAM_DRIVE.json" })
        {
            std::ifstream in (path);
            if (! in)
                continue;
            // With exceptions turned off, malformed text gives a discarded value instead of a
            // throw. A throwaway network then tests the document, and one it can't load moves the
            // search on to the next path.
            auto d = nlohmann::json::parse (in, nullptr, false);
            if (Lstm24().parseJson (d))
            {
                std::printf ("model: %s\n", path);
                return d;
            }
        }
        std::printf ("model: random LSTM-24\n");
        return model_text::makeDocument ("lstm", 24, 2024);
    }();
    return doc;
}

// Ten seconds at 44.1 kHz, built once and shared by the timed runs and the difference check.
const std::vector<float>& audio()
{
    static const auto x = []
    {
        std::vector<float> v (441000);
        for (size_t n = 0; n < v.size(); ++n)
        {
            // Time restarts every 22050 samples, so a new note begins each half second and decays
            // to exp(-2), about 0.14 of its start. The pitch steps through 110, 220, 330 and 440
            // Hz and repeats. Sample 30000 lies 7950 samples, or 0.18 s, into the second note, at
            // 220 Hz.
            const float t = static_cast<float> (n % 22050) / 44100.0f;
            v[n] = 0.12f * std::exp (-4.0f * t) * std::sin (6.2831853f * 110.0f * t * (1.0f + static_cast<float> (n / 22050 % 4)));
        }
        return v;
    }();
    return x;
}

// Every call gives a fresh network with its own recurrent state, so one benchmark can't influence
// the next.
std::unique_ptr<Lstm24> makeModel (Isa isa, float delay)
{
    auto m = std::make_unique<Lstm24>();
    m->parseJson (modelDocument());
    m->setIsa (isa);
    // Layer 0 is the LSTM; the delay goes to it alone, as the dense layer has no recurrence to
    // correct.
    m->get<0>().prepare (delay);
    return m;
}

// Offers the same forward call as the ZelmarNN model, so runBlocks can time either one with
// identical loop overhead.
struct Scalar
{
    scalar_reference::Lstm lstm;
    scalar_reference::Dense dense;

    explicit Scalar (float delay)
    {
        // The LSTM's weight array is read in the order input matrix, recurrent matrix, bias; the
        // dense layer's is matrix, then bias.
        const auto& w = modelDocument()["layers"][0]["weights"];
        lstm.W = w[0].get<scalar_reference::Matrix>();
        lstm.U = w[1].get<scalar_reference::Matrix>();
        lstm.b = w[2].get<std::vector<float>>();
        dense.W = modelDocument()["layers"][1]["weights"][0].get<scalar_reference::Matrix>();
        dense.b = modelDocument()["layers"][1]["weights"][1].get<std::vector<float>>();
        lstm.prepare (delay);
    }

    // x must point at two floats, the audio sample and the conditioning value.
    float forward (const float* x) { return dense.first (lstm.step (x)); }
};

constexpr size_t blockLength = 4096;

// One iteration is one block of 4096 samples. The network isn't reset between iterations, so its
// state carries on as it would in a running stream.
template <typename Net>
void runBlocks (benchmark::State& state, Net& net)
{
    const auto& x = audio();
    size_t pos = 0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (size_t n = 0; n < blockLength; ++n)
        {
            const float in[2] { x[pos + n], conditioning };
            sum += net.forward (in);
        }
        // Keeps pos below 441000 - 4096 = 436904, so the highest index read is 440998. From 434176
        // the next position is 438272 % 436904 = 1368, which also shifts the block boundaries on
        // each pass through the signal.
        pos = (pos + blockLength) % (x.size() - blockLength);
        // Using the sum stops the compiler from dropping the forward calls whose results would
        // otherwise go unused.
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (static_cast<int64_t> (blockLength) * state.iterations());
}

void BM_Lstm24 (benchmark::State& state, Isa isa, float delay)
{
    // A different answer means this instruction set can't be used here. Skipping avoids timing a
    // fallback under the wrong name.
    if (usableIsa<float> (isa) != isa)
    {
        state.SkipWithError ("instruction set not available");
        for (auto _ : state) {}
        return;
    }
    auto m = makeModel (isa, delay);
    runBlocks (state, *m);
}

void BM_Scalar (benchmark::State& state, float delay)
{
    Scalar s (delay);
    runBlocks (state, s);
}

/** Largest |ZelmarNN - scalar| over the 10 s signal. */
double worstDifference (Isa isa, float delay)
{
    // Both networks start fresh and see the same samples in the same order, so their recurrent
    // states stay comparable and any drift between them shows up in the result.
    auto m = makeModel (isa, delay);
    Scalar s (delay);
    double worst = 0.0;
    for (const float v : audio())
    {
        const float in[2] { v, conditioning };
        worst = std::max (worst, static_cast<double> (std::fabs (m->forward (in) - s.forward (in))));
    }
    return worst;
}

/** Keeps each run's ns per sample for the summary. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by the full benchmark name, such as "zelmarnn_sse2/d=1"; main builds the same strings
    // to look results up.
    std::map<std::string, double> nsPerSample;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
        {
            // Skipped benchmarks have no valid time, and aggregates such as the mean would distort
            // the best-of-repetitions value.
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            // one iteration is one block; times are in nanoseconds
            const double ns = r.GetAdjustedRealTime() / static_cast<double> (blockLength);
            // A new key starts at 0.0, which stands for no result yet; after that the smallest
            // value is kept. A block taking 409600 ns gives 409600 / 4096 = 100 ns per sample.
            auto& best = nsPerSample[r.benchmark_name()];
            best = best == 0.0 ? ns : std::min (best, ns);
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns (runs);
    }
};
} // namespace

int main (int argc, char** argv)
{
    const struct
    {
        const char* name;
        float value;
    } delays[] = { { "d=1", 1.0f }, { "d=1.0884354", 1.0884354f } };
    const struct
    {
        const char* name;
        Isa isa;
    } isas[] = { { "generic", Isa::Generic }, { "sse2", Isa::Sse2 }, { "avx2fma", Isa::Avx2Fma } };

    // Two delays with one scalar and three ZelmarNN runs each make eight benchmarks. The summary
    // below looks these names up, so both places must change together.
    for (const auto& d : delays)
    {
        benchmark::RegisterBenchmark ((std::string ("scalar/") + d.name).c_str(), BM_Scalar, d.value);
        for (const auto& i : isas)
            benchmark::RegisterBenchmark ((std::string ("zelmarnn_") + i.name + "/" + d.name).c_str(), BM_Lstm24, i.isa, d.value);
    }

    benchmark::Initialize (&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const Isa shipped = detectIsa();
    std::printf ("\nLSTM-24 + dense, ns per sample per channel (best run); runtime picks %s here\n",
                 shipped == Isa::Avx2Fma ? "avx2fma" : shipped == Isa::Sse2 ? "sse2" : "generic");
    std::printf ("%-14s %10s %10s %10s %10s  %s\n", "delay", "scalar", "generic", "sse2", "avx2fma", "scalar/runtime, max |diff| over 10 s");
    for (const auto& d : delays)
    {
        // A benchmark that was filtered out or skipped has no entry, and the lookup then yields
        // 0.0, printed as 0.0 in its column.
        auto ns = [&] (const std::string& name) { return reporter.nsPerSample[name + "/" + d.name]; };
        const double scalar = ns ("scalar");
        const double runtime = ns (std::string ("zelmarnn_") + (shipped == Isa::Avx2Fma ? "avx2fma" : shipped == Isa::Sse2 ? "sse2" : "generic"));
        // The speed-up is scalar time over runtime time: 300 ns against 60 ns prints x5.0. The
        // check on runtime avoids dividing by zero when that benchmark did not run. The difference
        // check runs here, outside the timed loops.
        std::printf ("%-14s %10.1f %10.1f %10.1f %10.1f  x%.1f, %.2e\n", d.name, scalar, ns ("zelmarnn_generic"), ns ("zelmarnn_sse2"),
                     ns ("zelmarnn_avx2fma"), runtime > 0.0 ? scalar / runtime : 0.0, worstDifference (shipped, d.value));
    }
    benchmark::Shutdown();
    return 0;
}
