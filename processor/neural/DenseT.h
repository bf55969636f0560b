/*
 * Computes a linear layer as one dot product per output and leaves the results in outs for the
 * caller to read. Weights arrive one at a time or as a whole matrix and are stored transposed. The
 * chosen instruction set only selects the dot kernel, so it can change without reloading weights.
 */
#pragma once

#include "processor/neural/Kernels.h"

#include <vector>

namespace ZelmarNN
{
/** Fully connected layer without activation: outs[k] = bias[k] + sum_j W[j][k] * x[j].
    Weights in Keras layout (in_size rows of out_size); all zero after construction. */
template <typename T, int in_sizet, int out_sizet>
class DenseT
{
public:
    static constexpr int in_size = in_sizet;
    static constexpr int out_size = out_sizet;

    static_assert (in_size > 0 && out_size > 0, "layer sizes must be positive");

    static const char* getName() noexcept { return "dense"; }

    // Nothing carries over from one forward to the next, so there is no state to clear; weights
    // and outs stay.
    void reset() noexcept {}

    void setIsa (Isa wanted) noexcept { isa = usableIsa<T> (wanted); }
    Isa getIsa() const noexcept { return isa; }

    /** Reads in_size inputs. */
    void forward (const T* input) noexcept
    {
        for (int k = 0; k < out_size; ++k)
            outs[k] = bias[k] + dot (Wt[k], input);
    }

    bool setWeight (int inIndex, int outIndex, T value) noexcept
    {
        if (inIndex < 0 || inIndex >= in_size || outIndex < 0 || outIndex >= out_size)
            return false;
        Wt[outIndex][inIndex] = value;
        return true;
    }

    bool setBiasVal (int outIndex, T value) noexcept
    {
        if (outIndex < 0 || outIndex >= out_size)
            return false;
        bias[outIndex] = value;
        return true;
    }

    // Unlike the setters, the getters do not check their indices; the caller must keep them in
    // range.
    T getWeight (int inIndex, int outIndex) const noexcept { return Wt[outIndex][inIndex]; }
    T getBiasVal (int outIndex) const noexcept { return bias[outIndex]; }

    /** Kernel: in_size rows of out_size. Refused whole if the shape differs. */
    bool setWeights (const std::vector<std::vector<T>>& values) noexcept
    {
        if (values.size() != static_cast<size_t> (in_size))
            return false;
        // Every row is checked before the first write, so a ragged matrix leaves the old weights
        // intact.
        for (const auto& row : values)
            if (row.size() != static_cast<size_t> (out_size))
                return false;
        for (int j = 0; j < in_size; ++j)
            for (int k = 0; k < out_size; ++k)
                Wt[k][j] = values[static_cast<size_t> (j)][static_cast<size_t> (k)];
        return true;
    }

    /** Bias: out_size values. */
    bool setBias (const std::vector<T>& values) noexcept
    {
        if (values.size() != static_cast<size_t> (out_size))
            return false;
        for (int k = 0; k < out_size; ++k)
            bias[k] = values[static_cast<size_t> (k)];
        return true;
    }

    // Rounded up to whole vectors of 8: one output still gets 8 slots, and forward leaves the 7
    // spare ones at zero.
    static constexpr int paddedSize = detail::padded (out_size);

    alignas (32) T outs[detail::dim (paddedSize)] {};

private:
    static constexpr int inPadded = detail::padded (in_size);

    T dot (const T* w, const T* x) const noexcept
    {
#if ZELMARNN_X86
        // The vector kernels take floats, so other types must not even compile these calls; they
        // use the generic loop.
        if constexpr (std::is_same<T, float>::value)
        {
 #if ZELMARNN_HAS_AVX2_PATH
            if (isa == Isa::Avx2Fma)
                return detail::dotAvx2 (w, x, in_size);
 #endif
            if (isa == Isa::Sse2)
                return detail::dotSse2 (w, x, in_size);
        }
#endif
        return detail::dotGeneric (w, x, in_size);
    }

    // One row per output keeps the weights of a dot product contiguous. Padding each row to a
    // multiple of 8 floats (32 bytes) keeps every row start aligned, not just the first.
    alignas (32) T Wt[detail::dim (out_size)][detail::dim (inPadded)] {};
    alignas (32) T bias[detail::dim (paddedSize)] {};
    Isa isa = usableIsa<T> (Isa::Avx2Fma);
};
} // namespace ZelmarNN
