// The crossover's four sections in vector lanes, as the engine's sample loop runs them.
#pragma once

#include "engine/Crossover.h"
#include "engine/VectorMaths.h"
#include "engine/WideVectors.h"

namespace quillmere
{

/** The four sections for a sub-block, in the registers of path, both channels of a section side by
    side. Where a register holds four lanes, a stage runs a low-pass and a high-pass section in one
    vector, {low band of channel 0, of channel 1, high band of channel 0, of channel 1}: the first
    stage sections 0 and 2, the second sections 1 and 3. Where it holds two (128-bit registers), each
    section is a stage of its own. Coefficients and states are taken from the sections and the
    states written back after. Everything is inline, so that the states stay in registers through
    the sample loop.

    Every sample of a section waits on the one before, so the sections run in the order that makes
    that wait shortest. In the transposed form y = b0 x + z1 the output waits on z1, which waits on
    the last output through a product, a difference and a sum, and then on the sum that makes y:
    four steps. Written out, y[n] = ((b0 x[n] + b1 x[n-1]) + z2[n-1]) - a1 y[n-1], where
    z2[n-1] = b2 x[n-2] - a2 y[n-2]: the output waits on the last one through a product and a
    difference only. The first sample of a sub-block takes the transposed form's states as they
    are, and the states written back are the transposed form's. */
template <VectorPath path> class CrossoverLanes
{
    static constexpr bool bandsTogether = registerLanes<path> >= 4;
    using Lanes = std::conditional_t<bandsTogether, vectors::Double4, vectors::DoublePair>;

    /** One section in every pair of lanes: the first one's (the low band's) in the first pair, the
        second one's in the second where there are four lanes. z1 and z2 are the transposed form's
        states; from the first sample on, z2 holds its second state before the last sample, and
        lastInput and lastOutput that sample's input and output. */
    struct Stage
    {
        Lanes b0, b1, b2, a1, a2, z1, z2, lastInput {}, lastOutput {};

        [[gnu::always_inline]] Stage (const BiquadSection& first, const BiquadSection& second) noexcept
            : b0 (perPair (first.b0, second.b0))
            , b1 (perPair (first.b1, second.b1))
            , b2 (perPair (first.b2, second.b2))
            , a1 (perPair (first.a1, second.a1))
            , a2 (perPair (first.a2, second.a2))
            , z1 (states (first.z1, second.z1))
            , z2 (states (first.z2, second.z2))
        {
        }

        [[gnu::always_inline]] static Lanes perPair (double first, double second) noexcept
        {
            if constexpr (bandsTogether)
                return Lanes { first, first, second, second };
            else
                return Lanes { first, first };
        }

        [[gnu::always_inline]] static Lanes states (const double (&first)[2], const double (&second)[2]) noexcept
        {
            if constexpr (bandsTogether)
                return Lanes { first[0], first[1], second[0], second[1] };
            else
                return Lanes { first[0], first[1] };
        }

        /** The transposed form's states after the last sample: channel 0's words, and channel 1's
            only for two channels (a mono call leaves channel 1 alone; both channels' words are
            written in every case, as a loop over a varying count would become calls to the
            library's copy). */
        [[gnu::always_inline]] void store (BiquadSection& first, BiquadSection& second,
                                           int numChannels) const noexcept
        {
            const auto firstState = (b1 * lastInput - a1 * lastOutput) + z2;
            const auto secondState = b2 * lastInput - a2 * lastOutput;
            const auto keep = numChannels < 2;
            const auto write = [keep] (double (&words)[2], double channel0, double channel1) QUILLMERE_INLINE_LAMBDA
            {
                words[0] = channel0;
                words[1] = keep ? words[1] : channel1;
            };
            write (first.z1, firstState[0], firstState[1]);
            write (first.z2, secondState[0], secondState[1]);
            if constexpr (bandsTogether)
            {
                write (second.z1, firstState[2], firstState[3]);
                write (second.z2, secondState[2], secondState[3]);
            }
        }

        /** The first sample of the sub-block, from the transposed form's states. */
        [[gnu::always_inline]] Lanes first (Lanes x) noexcept
        {
            const auto y = b0 * x + z1;
            lastInput = x;
            lastOutput = y;
            return y;
        }

        /** Every later sample. */
        [[gnu::always_inline]] Lanes next (Lanes x) noexcept
        {
            const auto y = ((b0 * x + b1 * lastInput) + z2) - a1 * lastOutput;
            z2 = b2 * lastInput - a2 * lastOutput;
            lastInput = x;
            lastOutput = y;
            return y;
        }
    };

public:
    [[gnu::always_inline]] explicit CrossoverLanes (const std::array<BiquadSection, 4>& sections) noexcept
        : stages (makeStages (sections))
    {
    }

    [[gnu::always_inline]] void store (std::array<BiquadSection, 4>& sections, int numChannels) const noexcept
    {
        if constexpr (bandsTogether)
        {
            stages[0].store (sections[0], sections[2], numChannels);
            stages[1].store (sections[1], sections[3], numChannels);
        }
        else
        {
            for (size_t k = 0; k < sections.size(); ++k)
                stages[k].store (sections[k], sections[k], numChannels);
        }
    }

    /** Both bands of one sample: each of channel 0 and channel 1. */
    struct Bands
    {
        vectors::DoublePair low, high;
    };

    /** Both bands of both channels of the sub-block's first sample x {channel 0, channel 1}, and
        of each later one: the first must come first, and before the states are stored. */
    [[gnu::always_inline]] Bands splitFirst (vectors::DoublePair x) noexcept
    {
        return split (x, [] (Stage& stage, Lanes input) QUILLMERE_INLINE_LAMBDA { return stage.first (input); });
    }

    [[gnu::always_inline]] Bands split (vectors::DoublePair x) noexcept
    {
        return split (x, [] (Stage& stage, Lanes input) QUILLMERE_INLINE_LAMBDA { return stage.next (input); });
    }

private:
    template <typename Update> [[gnu::always_inline]] Bands split (vectors::DoublePair x, Update update) noexcept
    {
        if constexpr (bandsTogether)
        {
            const auto bands = update (stages[1], update (stages[0], __builtin_shufflevector (x, x, 0, 1, 0, 1)));
            return { __builtin_shufflevector (bands, bands, 0, 1), __builtin_shufflevector (bands, bands, 2, 3) };
        }
        else
        {
            return { update (stages[1], update (stages[0], x)), update (stages[3], update (stages[2], x)) };
        }
    }

    using Stages = std::array<Stage, bandsTogether ? 2 : 4>;

    [[gnu::always_inline]] static Stages makeStages (const std::array<BiquadSection, 4>& s) noexcept
    {
        if constexpr (bandsTogether)
            return { Stage (s[0], s[2]), Stage (s[1], s[3]) };
        else
            return { Stage (s[0], s[0]), Stage (s[1], s[1]), Stage (s[2], s[2]), Stage (s[3], s[3]) };
    }

    Stages stages;
};

} // namespace quillmere
