#pragma once

#include "processor/neural/Kernels.h"

#include <vector>

namespace ZelmarNN
{
/** LSTM layer of compile-time size, Keras gate order i, f, c, o.

    i = s(Wi x + Ui h + bi), f = s(Wf x + Uf h + bf), o = s(Wo x + Uo h + bo),
    c' = i * tanh(Wc x + Uc h + bc) + f * c, h' = o * tanh(c').

    Weight columns follow Keras: column gate * out_size + unit. With a sample-rate correction
    the state fed back (and shown in `outs`) is the delayed one set by prepare(). Every weight,
    bias and state is zero after construction and the delay is 1, so the layer is usable (and
    outputs zeros) before anything is loaded. */
template <typename T, int in_sizet, int out_sizet, SampleRateCorrectionMode mode = SampleRateCorrectionMode::None>
class LSTMLayerT
{
public:
    static constexpr int in_size = in_sizet;
    static constexpr int out_size = out_sizet;
    static constexpr int gateCount = 4;
    static constexpr int maxDelay = 16;
    static constexpr SampleRateCorrectionMode correction = mode;

    static_assert (in_size > 0 && out_size > 0, "layer sizes must be positive");

    LSTMLayerT() noexcept { reset(); }

    static const char* getName() noexcept { return "lstm"; }

    /** Clears the recurrent state and the delay storage; weights stay. */
    void reset() noexcept
    {
        for (auto& v : outs)
            v = T (0);
        for (auto& v : c)
            v = T (0);
        hDelay.clear();
        cDelay.clear();
    }

    /** Sets the delay of the fed-back state in samples (the host rate over the trained rate)
        and clears the state. Clamped to [1, maxDelay]; ignored without a correction mode. */
    void prepare (float delaySamples) noexcept
    {
        if constexpr (mode != SampleRateCorrectionMode::None)
            detail::splitDelay (delaySamples, maxDelay, mode == SampleRateCorrectionMode::LinInterp, delayInt, delayFrac);
        else
            (void) delaySamples;
        reset();
    }

    int getDelaySlots() const noexcept { return delayInt; }
    T getDelayFraction() const noexcept { return delayFrac; }

    void setIsa (Isa wanted) noexcept { isa = usableIsa<T> (wanted); }
    Isa getIsa() const noexcept { return isa; }

    /** One step on in_size inputs; the result is in `outs`. */
    void forward (const T* input) noexcept
    {
        alignas (32) T gates[detail::dim (G)];
        affine (input, gates);

        if (delayInt == 1 && delayFrac == T (0))
        {
            tail (gates, c, c, outs);
            return;
        }

        tail (gates, c, cDelay.newest (delayInt), hDelay.newest (delayInt));
        cDelay.advance (delayInt, delayFrac, c, isa);
        hDelay.advance (delayInt, delayFrac, outs, isa);
    }

    //==============================================================================
    // Weights in Keras layout. Out-of-range indices are refused (false) and change nothing.

    bool setWVal (int inIndex, int column, T value) noexcept
    {
        if (inIndex < 0 || inIndex >= in_size || ! validColumn (column))
            return false;
        W[inIndex][slot (column)] = value;
        return true;
    }

    bool setUVal (int hiddenIndex, int column, T value) noexcept
    {
        if (hiddenIndex < 0 || hiddenIndex >= out_size || ! validColumn (column))
            return false;
        U[hiddenIndex][slot (column)] = value;
        return true;
    }

    bool setBVal (int column, T value) noexcept
    {
        if (! validColumn (column))
            return false;
        b[slot (column)] = value;
        return true;
    }

    T getWVal (int inIndex, int column) const noexcept { return W[inIndex][slot (column)]; }
    T getUVal (int hiddenIndex, int column) const noexcept { return U[hiddenIndex][slot (column)]; }
    T getBVal (int column) const noexcept { return b[slot (column)]; }

    /** Kernel: in_size rows of 4 * out_size. Refused whole if the shape differs. */
    bool setWVals (const std::vector<std::vector<T>>& values) noexcept
    {
        if (! isMatrix (values, in_size))
            return false;
        for (int r = 0; r < in_size; ++r)
            for (int col = 0; col < columns; ++col)
                W[r][slot (col)] = values[static_cast<size_t> (r)][static_cast<size_t> (col)];
        return true;
    }

    /** Recurrent kernel: out_size rows of 4 * out_size. */
    bool setUVals (const std::vector<std::vector<T>>& values) noexcept
    {
        if (! isMatrix (values, out_size))
            return false;
        for (int r = 0; r < out_size; ++r)
            for (int col = 0; col < columns; ++col)
                U[r][slot (col)] = values[static_cast<size_t> (r)][static_cast<size_t> (col)];
        return true;
    }

    /** Bias: 4 * out_size values. */
    bool setBVals (const std::vector<T>& values) noexcept
    {
        if (values.size() != static_cast<size_t> (columns))
            return false;
        for (int col = 0; col < columns; ++col)
            b[slot (col)] = values[static_cast<size_t> (col)];
        return true;
    }

    static constexpr int paddedSize = detail::padded (out_size);

    /** Current hidden state (the layer's output); entries past out_size stay zero. */
    alignas (32) T outs[detail::dim (paddedSize)] {};

private:
    static constexpr int Np = paddedSize;
    static constexpr int G = gateCount * Np;
    static constexpr int columns = gateCount * out_size;

    static constexpr bool validColumn (int column) noexcept { return column >= 0 && column < columns; }
    static constexpr int slot (int column) noexcept { return (column / out_size) * Np + column % out_size; }

    static bool isMatrix (const std::vector<std::vector<T>>& values, int rows) noexcept
    {
        if (values.size() != static_cast<size_t> (rows))
            return false;
        for (const auto& row : values)
            if (row.size() != static_cast<size_t> (columns))
                return false;
        return true;
    }

    void affine (const T* input, T* gates) const noexcept
    {
#if ZELMARNN_X86
        if constexpr (std::is_same<T, float>::value)
        {
 #if ZELMARNN_HAS_AVX2_PATH
            if (isa == Isa::Avx2Fma)
                return detail::affineAvx2<in_size, out_size, G> (b, &W[0][0], input, &U[0][0], outs, gates);
 #endif
            if (isa == Isa::Sse2)
                return detail::affineSse2<in_size, out_size, G> (b, &W[0][0], input, &U[0][0], outs, gates);
        }
#endif
        detail::affineGeneric<T, in_size, out_size, G> (b, &W[0][0], input, &U[0][0], outs, gates);
    }

    void tail (const T* gates, const T* cPrev, T* cOut, T* hOut) const noexcept
    {
#if ZELMARNN_X86
        if constexpr (std::is_same<T, float>::value)
        {
 #if ZELMARNN_HAS_AVX2_PATH
            if (isa == Isa::Avx2Fma)
                return detail::lstmTailAvx2<Np> (gates, cPrev, cOut, hOut);
 #endif
            if (isa == Isa::Sse2)
                return detail::lstmTailSse2<Np> (gates, cPrev, cOut, hOut);
        }
#endif
        detail::lstmTailGeneric<T, Np> (gates, cPrev, cOut, hOut);
    }

    alignas (32) T W[detail::dim (in_size)][detail::dim (G)] {};
    alignas (32) T U[detail::dim (out_size)][detail::dim (G)] {};
    alignas (32) T b[detail::dim (G)] {};
    alignas (32) T c[detail::dim (Np)] {};
    detail::DelaySlots<T, Np, maxDelay> hDelay;
    detail::DelaySlots<T, Np, maxDelay> cDelay;
    int delayInt = 1;
    T delayFrac = T (0);
    Isa isa = usableIsa<T> (Isa::Avx2Fma);
};
} // namespace ZelmarNN
