// The crossover's four sections in vector lanes, as the engine's sample loop runs them.
#pragma once

#include "engine/Crossover.h"
#include "engine/VectorTypes.h"

namespace quillmere
{

/** The four sections for a sub-block, in four lanes: {low band of channel 0, of channel 1, high band
    of channel 0, of channel 1}. The first stage runs sections 0 and 2 side by side, the second
    sections 1 and 3, so that a sample of both channels passes all four sections in two steps of four
    lanes. Coefficients and states are taken from the sections and the states written back after.
    Everything is inline, so that the states stay in registers through the sample loop. */
class CrossoverLanes
{
public:
    [[gnu::always_inline]] explicit CrossoverLanes (const std::array<BiquadSection, 4>& sections) noexcept
        : first (sections[0], sections[2])
        , second (sections[1], sections[3])
    {
    }

    /** Writes channel 0's states back, and channel 1's only for two channels: a mono call leaves
        channel 1 alone. */
    [[gnu::always_inline]] void store (std::array<BiquadSection, 4>& sections, int numChannels) const noexcept
    {
        first.store (sections[0], sections[2], numChannels);
        second.store (sections[1], sections[3], numChannels);
    }

    /** Both bands of both channels of one sample; x holds {channel 0, channel 1, channel 0, channel 1}. */
    [[gnu::always_inline]] vectors::Double4 split (vectors::Double4 x) noexcept
    {
        return second.update (first.update (x));
    }

private:
    /** A low-pass section in lanes 0 and 1 and a high-pass section in lanes 2 and 3. */
    struct Stage
    {
        vectors::Double4 b0, b1, b2, a1, a2, z1, z2;

        [[gnu::always_inline]] Stage (const BiquadSection& low, const BiquadSection& high) noexcept
            : b0 { low.b0, low.b0, high.b0, high.b0 }
            , b1 { low.b1, low.b1, high.b1, high.b1 }
            , b2 { low.b2, low.b2, high.b2, high.b2 }
            , a1 { low.a1, low.a1, high.a1, high.a1 }
            , a2 { low.a2, low.a2, high.a2, high.a2 }
            , z1 { low.z1[0], low.z1[1], high.z1[0], high.z1[1] }
            , z2 { low.z2[0], low.z2[1], high.z2[0], high.z2[1] }
        {
        }

        [[gnu::always_inline]] void store (BiquadSection& low, BiquadSection& high,
                                           int numChannels) const noexcept
        {
            // Both channels' words in every case (a loop over a varying count would become calls
            // to the library's copy), channel 1's kept as they were for one channel.
            const auto keep = numChannels < 2;
            low.z1[0] = z1[0];
            low.z2[0] = z2[0];
            high.z1[0] = z1[2];
            high.z2[0] = z2[2];
            low.z1[1] = keep ? low.z1[1] : z1[1];
            low.z2[1] = keep ? low.z2[1] : z2[1];
            high.z1[1] = keep ? high.z1[1] : z1[3];
            high.z2[1] = keep ? high.z2[1] : z2[3];
        }

        [[gnu::always_inline]] vectors::Double4 update (vectors::Double4 x) noexcept
        {
            return biquadUpdate (b0, b1, b2, a1, a2, x, z1, z2);
        }
    };

    Stage first, second;
};

} // namespace quillmere
