/*
 * Advances a gated recurrent state by one sample per forward call. affine forms the gate sums and
 * the candidate's input part from the input and the fed-back state in outs, then tail turns them
 * into the new state. That state goes straight to outs, or through a delay line when the layer
 * runs above its training rate. Setters translate Keras columns into padded storage and keep the
 * derived bias current, so weights can be loaded in any order. Call prepare to set the delay
 * before running; it also clears the state.
 */
#pragma once

#include "processor/neural/Kernels.h"

#include <vector>

namespace ZelmarNN
{
/** GRU layer of compile-time size, Keras gate order z, r, h with the reset gate applied after
    the recurrent product (reset_after):

    z = s(Wz x + Uz h + b0z + b1z), r = s(Wr x + Ur h + b0r + b1r),
    h~ = tanh(Wh x + b0h + r * (Uh h + b1h)), h' = (1 - z) * h~ + z * h.

    Weight columns follow Keras: column gate * out_size + unit; the bias has two rows (input
    and recurrent). Construction, reset and the sample-rate correction are as in LSTMLayerT. */
template <typename T, int in_sizet, int out_sizet, SampleRateCorrectionMode mode = SampleRateCorrectionMode::None>
class GRULayerT
{
public:
    static constexpr int in_size = in_sizet;
    static constexpr int out_size = out_sizet;
    static constexpr int gateCount = 3;
    static constexpr int maxDelay = 16;
    static constexpr SampleRateCorrectionMode correction = mode;

    static_assert (in_size > 0 && out_size > 0, "layer sizes must be positive");

    GRULayerT() noexcept { reset(); }

    static const char* getName() noexcept { return "gru"; }

    // Clears only the running state: weights, biases, delay setting and instruction set survive.
    void reset() noexcept
    {
        for (auto& v : outs)
            v = T (0);
        hDelay.clear();
    }

    void prepare (float delaySamples) noexcept
    {
        // With correction off the delay keeps its defaults of 1 and 0, so forward takes the direct
        // path.
        if constexpr (mode != SampleRateCorrectionMode::None)
            detail::splitDelay (delaySamples, maxDelay, mode == SampleRateCorrectionMode::LinInterp, delayInt, delayFrac);
        else
            (void) delaySamples;
        // The history was recorded for the old delay; clearing it keeps the new offsets from
        // reading stale states.
        reset();
    }

    int getDelaySlots() const noexcept { return delayInt; }
    T getDelayFraction() const noexcept { return delayFrac; }

    void setIsa (Isa wanted) noexcept { isa = usableIsa<T> (wanted); }
    Isa getIsa() const noexcept { return isa; }

    void forward (const T* input) noexcept
    {
        alignas (32) T gates[detail::dim (G)];
        alignas (32) T xh[detail::dim (Np)];
        // All sums must be finished before tail runs, because each of them reads the whole old
        // state that tail may overwrite.
        affine (input, gates, xh);

        // A delay of exactly one step is the plain recurrence, so no history is needed. Here tail
        // reads and writes the same array, so each unit's new state may depend only on that unit's
        // old one.
        if (delayInt == 1 && delayFrac == T (0))
        {
            tail (gates, xh, outs);
            return;
        }

        // With a longer delay the new state goes into the history, and outs receives the delayed
        // state that the next call feeds back. For example, 96 kHz against a 44.1 kHz model gives
        // about 2.18 steps, which lies between two stored states.
        tail (gates, xh, hDelay.newest (delayInt));
        hDelay.advance (delayInt, delayFrac, outs, isa);
    }

    //==============================================================================
    bool setWVal (int inIndex, int column, T value) noexcept
    {
        if (inIndex < 0 || inIndex >= in_size || ! validColumn (column))
            return false;
        // Candidate weights go to their own matrix: summed with the recurrent part, the input part
        // would be scaled by the reset gate too.
        if (column / out_size < 2)
            Wzr[inIndex][slot (column)] = value;
        else
            Wh[inIndex][column % out_size] = value;
        return true;
    }

    bool setUVal (int hiddenIndex, int column, T value) noexcept
    {
        if (hiddenIndex < 0 || hiddenIndex >= out_size || ! validColumn (column))
            return false;
        // All three gates share this matrix, since even the candidate's recurrent product is
        // formed in the common gate sum.
        U[hiddenIndex][slot (column)] = value;
        return true;
    }

    /** row 0: input bias, row 1: recurrent bias. */
    bool setBVal (int row, int column, T value) noexcept
    {
        if (row < 0 || row > 1 || ! validColumn (column))
            return false;
        (row == 0 ? b0 : b1)[slot (column)] = value;
        // Refreshes the derived bias after each write, so either row may come first: 0.25 in row 0
        // and then 0.5 in row 1 gives z or r a bias of 0.25, then 0.75.
        combineBias (slot (column));
        return true;
    }

    /** Kernel: in_size rows of 3 * out_size. Refused whole if the shape differs. */
    bool setWVals (const std::vector<std::vector<T>>& values) noexcept
    {
        if (! isMatrix (values, in_size))
            return false;
        for (int r = 0; r < in_size; ++r)
            for (int col = 0; col < columns; ++col)
                setWVal (r, col, values[static_cast<size_t> (r)][static_cast<size_t> (col)]);
        return true;
    }

    /** Recurrent kernel: out_size rows of 3 * out_size. */
    bool setUVals (const std::vector<std::vector<T>>& values) noexcept
    {
        if (! isMatrix (values, out_size))
            return false;
        // Direct writes need no range check, as isMatrix has already fixed both dimensions.
        for (int r = 0; r < out_size; ++r)
            for (int col = 0; col < columns; ++col)
                U[r][slot (col)] = values[static_cast<size_t> (r)][static_cast<size_t> (col)];
        return true;
    }

    /** Bias: 2 rows of 3 * out_size. */
    bool setBVals (const std::vector<std::vector<T>>& values) noexcept
    {
        if (! isMatrix (values, 2))
            return false;
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < columns; ++col)
                setBVal (r, col, values[static_cast<size_t> (r)][static_cast<size_t> (col)]);
        return true;
    }

    static constexpr int paddedSize = detail::padded (out_size);

    // Both the output and the fed-back state. Lanes past out_size have zero weights and biases, so
    // the recurrence gives them z = 0.5 and a candidate of 0, and a state that starts at 0 stays
    // there.
    alignas (32) T outs[detail::dim (paddedSize)] {};

private:
    static constexpr int Np = paddedSize;
    static constexpr int G = gateCount * Np;
    static constexpr int columns = gateCount * out_size;

    static constexpr bool validColumn (int column) noexcept { return column >= 0 && column < columns; }
    // Maps a Keras column to padded storage, where each gate starts on a vector boundary. With 10
    // units Np is 16, so column 23 (gate 2, unit 3) lands in slot 2 * 16 + 3 = 35.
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

    // z and r take both biases in one sum; the candidate keeps them apart.
    void combineBias (int s) noexcept
    {
        if (s < 2 * Np)
            bias[s] = b0[s] + b1[s];
        else
        {
            // The recurrent bias stays in the gate sum, where the reset gate scales it; the input
            // bias moves to b0h, outside that scaling. With 10 units, slot 35 goes to b0h[3].
            bias[s] = b1[s];
            b0h[s - 2 * Np] = b0[s];
        }
    }

    void affine (const T* input, T* gates, T* xh) const noexcept
    {
#if ZELMARNN_X86
        if constexpr (std::is_same<T, float>::value)
        {
 #if ZELMARNN_HAS_AVX2_PATH
            if (isa == Isa::Avx2Fma)
            {
                detail::affineAvx2<in_size, out_size, G> (bias, &Wzr[0][0], input, &U[0][0], outs, gates);
                // A recurrent size of 0 leaves only bias and input, which is why the state and its
                // weights are null.
                detail::affineAvx2<in_size, 0, Np> (b0h, &Wh[0][0], input, nullptr, nullptr, xh);
                return;
            }
 #endif
            if (isa == Isa::Sse2)
            {
                detail::affineSse2<in_size, out_size, G> (bias, &Wzr[0][0], input, &U[0][0], outs, gates);
                detail::affineSse2<in_size, 0, Np> (b0h, &Wh[0][0], input, nullptr, nullptr, xh);
                return;
            }
        }
#endif
        detail::affineGeneric<T, in_size, out_size, G> (bias, &Wzr[0][0], input, &U[0][0], outs, gates);
        detail::affineGeneric<T, in_size, 0, Np> (b0h, &Wh[0][0], input, nullptr, nullptr, xh);
    }

    // Blends candidate and old state by z: with z = 0.75, an old state of 0.4 and a candidate of
    // 0.8, the result is 0.2 + 0.3 = 0.5.
    void tail (const T* gates, const T* xh, T* hOut) const noexcept
    {
#if ZELMARNN_X86
        if constexpr (std::is_same<T, float>::value)
        {
 #if ZELMARNN_HAS_AVX2_PATH
            if (isa == Isa::Avx2Fma)
                return detail::gruTailAvx2<Np> (gates, xh, outs, hOut);
 #endif
            if (isa == Isa::Sse2)
                return detail::gruTailSse2<Np> (gates, xh, outs, hOut);
        }
#endif
        detail::gruTailGeneric<T, Np> (gates, xh, outs, hOut);
    }

    alignas (32) T Wzr[detail::dim (in_size)][detail::dim (G)] {}; // candidate block left zero
    alignas (32) T Wh[detail::dim (in_size)][detail::dim (Np)] {};
    alignas (32) T U[detail::dim (out_size)][detail::dim (G)] {};
    // The raw bias rows are kept because bias holds their sum for z and r, from which one changed
    // row could not be recomputed.
    alignas (32) T b0[detail::dim (G)] {};
    alignas (32) T b1[detail::dim (G)] {};
    alignas (32) T bias[detail::dim (G)] {};
    alignas (32) T b0h[detail::dim (Np)] {};
    detail::DelaySlots<T, Np, maxDelay> hDelay;
    int delayInt = 1;
    T delayFrac = T (0);
    Isa isa = usableIsa<T> (Isa::Avx2Fma);
};
} // namespace ZelmarNN
