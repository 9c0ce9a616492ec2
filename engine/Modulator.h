// The oscillator: its phase with the rate glide, and the two bands' gains for every sample of an
// active sub-block (sine, shaped towards triangle and square, half-waved, curved and scaled by the
// depth). Inline stages of the sub-block driver, which compiles them into each of its vector paths.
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

/** The low band's half-wave (v + 1) / 2, never below 0; the high band's is that of -v. */
template <typename Floats> [[gnu::always_inline]] inline Floats halfWave (Floats v) noexcept
{
    return positivePart ((v + 1.0f) * 0.5f);
}

/** The shape control's waveform for eight values v of the sine: sine to triangle over the first half
    of the control (0 to 0.5), triangle to soft square over the second. The triangle and the square
    are independent chains of steps, which the processor runs side by side. (At the end of the
    control the square alone would now and then differ from the blend by a unit in the last place,
    so the triangle is computed there too.) */
template <typename Floats, typename Wide = typename LaneTypes<Floats>::Wide>
[[gnu::always_inline]] inline Floats shaped (Floats v, float toTriangle, float toSquare) noexcept
{
    // The sine's values lie within [-1, 1], as the arcsine needs.
    const auto triangle =
        __builtin_convertvector(arcsine (__builtin_convertvector(v, Wide)), Floats) * twoOverPi;
    if (toSquare <= 0.0f)
        return v + (triangle - v) * toTriangle;

    const auto squareNormaliser = std::tanh (HarmonicTremolo::squareSteepness);
    const auto square = __builtin_convertvector(
        boundedHyperbolicTangent (__builtin_convertvector(v * HarmonicTremolo::squareSteepness, Wide)),
        Floats);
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

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::computeOscillator (SubBlock& block) const noexcept
{
    using namespace oscillator;
    using Step = VectorsOf<longChainLanes<path>>;
    using Doubles = typename Step::Doubles;
    using Floats = typename Step::Floats;
    constexpr int lanes = longChainLanes<path>;

    const auto glideDistance = currentIncrement - targetIncrement;
    Doubles steps;
    for (int i = 0; i < lanes; ++i)
        steps[i] = i + 1.0;
    const auto toTriangle = std::clamp (2.0f * shape, 0.0f, 1.0f);
    const auto toSquare = std::clamp (2.0f * shape - 1.0f, 0.0f, 1.0f);

    for (int start = 0; start < block.paddedSamples; start += lanes)
    {
        const auto phases =
            phaseAfter (phase, targetIncrement, glideDistance, steps + static_cast<double> (start),
                        loadLanes<Doubles> (&glideSum[static_cast<size_t> (start + 1)]));

        // Channel 1 lags channel 0 by stereo half cycles.
        for (int ch = 0; ch < block.numOscillators; ++ch)
        {
            const auto lag = ch == 0 ? 0.0 : static_cast<double> (stereo) * 0.5;
            auto v = __builtin_convertvector(sineOfCycles (phases - lag), Floats);
            if (shape > 0.0f)
                v = shaped (v, toTriangle, toSquare);
            storeLanes (block.curves[ch] + start, halfWave (v));
            storeLanes (block.curves[maxChannels + ch] + start, halfWave (-v));
        }
    }
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::computeExponents (SubBlock& block) noexcept
{
    using namespace vectors;
    using Step = VectorsOf<longChainLanes<path>>;
    using Floats = typename Step::Floats;
    // The gain curve's exponent, 1.6 log2 of the half-wave; a half-wave of 0 reads as 2^-127.
    for (int curve = 0; curve < numCurves; ++curve)
        if (curve % maxChannels < block.numOscillators)
            for (int start = 0; start < block.paddedSamples; start += longChainLanes<path>)
                storeLanes (block.exponents[curve] + start,
                            logarithm2 (loadLanes<Floats> (block.curves[curve] + start))
                                * static_cast<double> (gainCurveExponent));
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::computeGains (SubBlock& block, int start) noexcept
{
    using namespace vectors;
    using Doubles = typename Registers<path>::Doubles;
    using Floats = typename Registers<path>::Floats;
    // 1 - halfWave^1.6 * depth in 32 bits; a half-wave of 0 gives 2^-203, which is 0 in 32 bits.
    for (int curve = 0; curve < numCurves; ++curve)
        if (curve % maxChannels < block.numOscillators)
            for (int i = start; i < start + chunkSize; i += Registers<path>::lanes)
                storeLanes (block.curves[curve] + i,
                            1.0f
                                - __builtin_convertvector(
                                      exponential2 (loadLanes<Doubles> (block.exponents[curve] + i)), Floats)
                                      * loadLanes<Floats> (block.depth + i));
}

} // namespace quillmere
