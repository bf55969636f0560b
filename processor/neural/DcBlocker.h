#pragma once

#include <array>
#include <cstddef>

/** The drive's 10 Hz high-pass on up to two channels: the high-pass output of JUCE's TPT
    state-variable filter (juce::dsp::StateVariableTPTFilter at its default resonance), the
    same arithmetic sample for sample, with a state that can also be set to where a constant
    input leaves it. */
class DcBlocker
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float cutoffHz = 10.0f;

    DcBlocker() noexcept;

    /** Sets the coefficients for the rate and clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the state of every channel. */
    void reset() noexcept;

    /** Gives the channel the state that a constant input leaves behind, so the filter then
        passes that input as exactly 0 and anything after it as if it had always been there. */
    void settleAt (int channel, float input) noexcept;

    float processSample (int channel, float input) noexcept
    {
        auto& ls1 = s1[static_cast<std::size_t> (channel)];
        auto& ls2 = s2[static_cast<std::size_t> (channel)];

        const float yHP = h * (input - ls1 * (g + R2) - ls2);

        const float yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;

        const float yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;

        return yHP;
    }

private:
    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    std::array<float, maxChannels> s1 {}, s2 {};
};
