// The crossover: a Linkwitz-Riley low-pass and high-pass, each a cascade of two Butterworth
// sections, which split the signal into a low and a high band that sum flat.
#pragma once

#include <array>

namespace quillmere
{

/** One update of a second-order section in transposed direct form II with the states s1, s2; the
    coefficients and samples are plain 64-bit floats or vectors of them (CrossoverLanes), with the
    same arithmetic in each lane. */
template <typename Coefficient, typename Sample>
[[gnu::always_inline]] inline Sample biquadUpdate (Coefficient b0, Coefficient b1, Coefficient b2,
                                                   Coefficient a1, Coefficient a2, Sample x, Sample& s1,
                                                   Sample& s2) noexcept
{
    const Sample y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
}

/** One second-order section, with its state for two channels. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0; // feed-forward, divided by a0
    double a1 = 0.0, a2 = 0.0;           // feedback, divided by a0
    double z1[2] {};                     // first state word per channel
    double z2[2] {};                     // second state word per channel

    double process (double x, int channel) noexcept
    {
        return biquadUpdate (b0, b1, b2, a1, a2, x, z1[channel], z2[channel]);
    }
};

/** The coefficients of the four sections for a crossover at hz: 0 and 1 low-pass, 2 and 3 high-pass. */
void designCrossover (std::array<BiquadSection, 4>& sections, double hz, double sampleRate) noexcept;

} // namespace quillmere
