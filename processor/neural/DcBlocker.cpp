#include "processor/neural/DcBlocker.h"

#include <cmath>

DcBlocker::DcBlocker() noexcept
{
    prepare (44100.0);
}

void DcBlocker::prepare (double sampleRate) noexcept
{
    // JUCE's coefficients, in its precisions: g and h from float operands in double.
    const auto resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    g = static_cast<float> (std::tan (3.141592653589793 * cutoffHz / sampleRate));
    R2 = static_cast<float> (1.0 / resonance);
    h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    reset();
}

void DcBlocker::reset() noexcept
{
    s1.fill (0.0f);
    s2.fill (0.0f);
}

void DcBlocker::settleAt (int channel, float input) noexcept
{
    // Under a constant input the band-pass state rests at 0 and the low-pass one at the input,
    // so the high-pass output is input - 0 - input = 0 and neither state moves.
    s1[static_cast<std::size_t> (channel)] = 0.0f;
    s2[static_cast<std::size_t> (channel)] = input;
}
