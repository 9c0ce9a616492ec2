// The crossover: a Linkwitz-Riley low-pass and high-pass, each a cascade of two Butterworth
// sections, which split the signal into a low and a high band that sum flat.
#pragma once

#include <array>

#include "engine/VectorTypes.h"

namespace quillmere
{

/** Two 64-bit lanes in one 128-bit register (SSE2, NEON): both channels of a sample, or a low and a
    high band. */
using DoublePair = vectors::DoublePair;

/** One second-order section in transposed direct form II, with its state for two channels. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0; // feed-forward, divided by a0
    double a1 = 0.0, a2 = 0.0;           // feedback, divided by a0
    double z1[2] {};                     // first state word per channel
    double z2[2] {};                     // second state word per channel

    /** One update with the states s1, s2; Sample is double for one channel or DoublePair for both
        channels at once, with the same arithmetic in each lane. */
    template <typename Sample> Sample update (Sample x, Sample& s1, Sample& s2) const noexcept
    {
        const Sample y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    double process (double x, int channel) noexcept { return update (x, z1[channel], z2[channel]); }
};

/** The states of the four sections with the channels as lanes, taken out of the sections for a
    sub-block and written back after it. */
struct CrossoverStates
{
    DoublePair z1[4], z2[4];

    void load (const std::array<BiquadSection, 4>& sections) noexcept;

    /** Writes lane 0 back, and lane 1 only for two channels: a mono call leaves channel 1 alone. */
    void store (std::array<BiquadSection, 4>& sections, int numChannels) const noexcept;

    /** The low band (sections 0, 1) and the high band (sections 2, 3) of x, both channels at once. */
    void split (const std::array<BiquadSection, 4>& sections, DoublePair x, DoublePair& low,
                DoublePair& high) noexcept
    {
        low = sections[1].update (sections[0].update (x, z1[0], z2[0]), z1[1], z2[1]);
        high = sections[3].update (sections[2].update (x, z1[2], z2[2]), z1[3], z2[3]);
    }
};

/** The coefficients of the four sections for a crossover at hz: 0 and 1 low-pass, 2 and 3 high-pass. */
void designCrossover (std::array<BiquadSection, 4>& sections, double hz, double sampleRate) noexcept;

} // namespace quillmere
