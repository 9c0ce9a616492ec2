// The oscillator: its phase with the rate glide, and the two bands' gains for every sample of an
// active sub-block (sine, shaped towards triangle and square, half-waved, curved and scaled by the
// depth). Inline steps of the sub-block driver, which compiles them into each of its vector paths.
#pragma once

#include "engine/HarmonicTremolo.h"
#include "engine/VectorMaths.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{

namespace oscillator
{
using namespace vectors;

inline constexpr float twoOverPi = 0.63661975f;

// Lanes of eight half-waves in a sub-block at most: two bands of two channels per sample.
inline constexpr int maxBaseGroups =
    2 * HarmonicTremolo::maxChannels * HarmonicTremolo::maxSubBlockSize / (2 * groupSize);

/** The low band's half-wave (v + 1) / 2, never below 0; the high band's is that of -v. */
[[gnu::always_inline]] inline Float8 halfWave (Float8 v) noexcept
{
    return positivePart ((v + 1.0f) * 0.5f);
}

/** The shape control's waveform for eight values v of the sine: sine to triangle over the first half
    of the control (0 to 0.5), triangle to soft square over the second. */
[[gnu::always_inline]] inline Float8 shaped (Float8 v, float shape) noexcept
{
    // The sine's values lie within [-1, 1], as the arcsine needs.
    if (shape <= 0.0f)
        return v;

    const auto toTriangle = std::clamp (2.0f * shape, 0.0f, 1.0f);
    const auto toSquare = std::clamp (2.0f * shape - 1.0f, 0.0f, 1.0f);
    const auto triangle =
        __builtin_convertvector(arcsine (__builtin_convertvector(v, Double8)), Float8) * twoOverPi;
    if (toSquare <= 0.0f)
        return v + (triangle - v) * toTriangle;

    const auto squareNormaliser = std::tanh (HarmonicTremolo::squareSteepness);
    const auto square = __builtin_convertvector(
        boundedHyperbolicTangent (__builtin_convertvector(v * HarmonicTremolo::squareSteepness, Double8)),
        Float8);
    return triangle + (square / squareNormaliser - triangle) * toSquare;
}

/** The unwrapped phase n samples on, glideSum being the rate glide's sum for n (see glideSum). */
template <typename Lanes>
[[gnu::always_inline]] inline Lanes phaseAfter (double phase, double targetIncrement, double glideDistance,
                                                Lanes n, Lanes glideSum) noexcept
{
    return phase + n * targetIncrement + glideDistance * glideSum;
}
} // namespace oscillator

inline void HarmonicTremolo::advanceOscillator (int numSamples) noexcept
{
    const auto distance = currentIncrement - targetIncrement;
    phase = oscillator::phaseAfter (phase, targetIncrement, distance, static_cast<double> (numSamples),
                        glideSum[static_cast<size_t> (numSamples)]);
    currentIncrement = targetIncrement + distance * glideDecay[static_cast<size_t> (numSamples)];

    // Rates stay under 40 Hz, so a sub-block moves the phase by far less than a cycle.
    if (phase >= 1.0)
        phase -= 1.0;
}

[[gnu::always_inline]] inline void HarmonicTremolo::computeBandGains (SubBlock& block, int numChannels,
                                                                      int paddedSamples) const noexcept
{
    using namespace oscillator;
    const auto lag = static_cast<double> (stereo) * 0.5;
    const auto glideDistance = currentIncrement - targetIncrement;

    // Stage by stage over the whole sub-block: within a stage every group is independent of the
    // others, so the processor overlaps many groups instead of waiting on one chain at a time.
    // Bases, logarithms and powers come in lanes of eight: per channel the low band's four samples
    // of channel 0, then of channel 1, then the high band's likewise; shared, the low band's four
    // samples, then the high band's.
    const auto perChannel = shape > 0.0f || stereo > 0.0f;
    Float8 bases[maxBaseGroups];
    int numGroups = 0;
    for (int start = 0; start < paddedSamples; start += groupSize)
    {
        const auto first = static_cast<double> (start + 1);
        Double4 sums;
        std::memcpy (&sums, &glideSum[static_cast<size_t> (start + 1)], sizeof (sums));
        const auto phases = phaseAfter (phase, targetIncrement, glideDistance,
                                        Double4 { first, first + 1.0, first + 2.0, first + 3.0 }, sums);
        if (perChannel)
        {
            const auto sines = sineOfCycles (joined (phases, phases - lag)); // channel 0, then channel 1
            const auto v = shaped (__builtin_convertvector(sines, Float8), shape);
            bases[numGroups++] = halfWave (v);
            bases[numGroups++] = halfWave (-v);
        }
        else
        {
            const auto v = __builtin_convertvector(sineOfCycles (phases), Float4);
            bases[numGroups++] = halfWave (__builtin_shufflevector (v, -v, 0, 1, 2, 3, 4, 5, 6, 7));
        }
    }

    Double8 exponents[maxBaseGroups];
    for (int g = 0; g < numGroups; ++g)
        exponents[g] = logarithm2 (bases[g]) * static_cast<double> (gainCurveExponent);

    // A base of 0 comes out as 2^-203 (its logarithm reads as -127), which is 0 in 32 bits.
    Float8 powers[maxBaseGroups];
    for (int g = 0; g < numGroups; ++g)
        powers[g] = __builtin_convertvector(exponential2 (exponents[g]), Float8);

    for (int start = 0, g = 0; start < paddedSamples; start += groupSize)
    {
        Float4 depth;
        std::memcpy (&depth, block.depth + start, sizeof (depth));
        const auto depthLanes = __builtin_shufflevector (depth, depth, 0, 1, 2, 3, 0, 1, 2, 3);

        // 1 - power * depth in 32 bits.
        if (perChannel)
        {
            const auto low = __builtin_convertvector(1.0f - powers[g++] * depthLanes, Double8);
            const auto high = __builtin_convertvector(1.0f - powers[g++] * depthLanes, Double8);
            storePairs (block.lowGain + start, half (low, 0), half (low, 1));
            storePairs (block.highGain + start, half (high, 0), half (high, 1));
        }
        else
        {
            const auto gains = __builtin_convertvector(1.0f - powers[g++] * depthLanes, Double8);
            storePairs (block.lowGain + start, half (gains, 0), half (gains, 0));
            storePairs (block.highGain + start, half (gains, 1), half (gains, 1));
        }
    }
}

} // namespace quillmere
