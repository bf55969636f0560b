/*
 * Shared pieces for the neural tests: LSTM and GRU models with two inputs, N hidden units and one
 * dense output, the instruction sets to run them on, and helpers for reading files below the
 * source directory.
 */
#pragma once

#include "processor/neural/ZelmarNN.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_models
{
using namespace ZelmarNN;
constexpr auto linInterp = SampleRateCorrectionMode::LinInterp;

template <int N>
using Lstm = ModelT<float, 2, 1, LSTMLayerT<float, 2, N, linInterp>, DenseT<float, N, 1>>;
template <int N>
using Gru = ModelT<float, 2, 1, GRULayerT<float, 2, N, linInterp>, DenseT<float, N, 1>>;

/** Instruction sets this processor can run, generic first. */
inline std::vector<Isa> availableIsas()
{
    std::vector<Isa> isas;
    for (auto isa : { Isa::Generic, Isa::Sse2, Isa::Avx2Fma })
        if (usableIsa<float> (isa) == isa)
            isas.push_back (isa);
    return isas;
}

inline const char* isaName (Isa isa)
{
    switch (isa)
    {
        case Isa::Generic: return "Generic";
        case Isa::Sse2: return "Sse2";
        case Isa::Avx2Fma: return "Avx2Fma";
    }
    return "?";
}

inline std::string readFile (const std::string& path)
{
    // A file that cannot be opened gives an empty string, which callers can test for.
    std::ifstream in (path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string fixturePath (const std::string& name)
{
    return std::string (VORKA6_SOURCE_DIR) + "/tests/fixtures/neural/" + name;
}
} // namespace test_models
