// The drive: a valve-style asymmetric tanh curve before the crossover, its constants computed again
// only where the amount moves; and the clean drive, the same curve at a multiple of the rate.
// Inline steps of the sub-block driver, which compiles them into each of its vector paths.
#pragma once

#include "engine/HarmonicTremolo.h"
#include "engine/Oversampling.h"
#include "engine/VectorMaths.h"

namespace quillmere
{

/** Where the clean drive holds the exponent of its curve: as the standard drive holds tanh's
    argument (vectors::hyperbolicTangent). */
inline constexpr double topRateExponentLimit = vectors::tanhArgumentLimit * vectors::log2E;

template <typename Floats, typename Lanes>
[[gnu::always_inline]] inline HarmonicTremolo::DriveCurvesOf<Lanes>
HarmonicTremolo::driveCurvesFor (Floats amounts) noexcept
{
    using namespace vectors;
    DriveCurvesOf<Lanes> curves;
    for (size_t k = 0; k < sizeof (amounts) / sizeof (amounts[0]); ++k)
        curves.gain[k] = juce::Decibels::decibelsToGain (amounts[k] * maxDriveDecibels);
    curves.bias = __builtin_convertvector(amounts, Lanes) * driveBiasAtFull;

    // The same tanh as the samples get, so that 0 stays exactly 0 and the reference level comes
    // out at the reference level.
    curves.offset = hyperbolicTangent (curves.bias);
    curves.normaliser =
        driveReferenceLevel
        / (hyperbolicTangent (curves.gain * driveReferenceLevel + curves.bias) - curves.offset);
    return curves;
}

template <VectorPath path>
[[gnu::always_inline]] inline HarmonicTremolo::TopRateCurves
HarmonicTremolo::topRateCurvesFor (const DriveCurves& curves) noexcept
{
    using namespace vectors;
    TopRateCurves top;
    top.exponentGain = curves.gain * (2.0 * log2E);
    top.exponentBias = curves.bias * (2.0 * log2E);
    exponential2Fraction (clampedWithin<path> (top.exponentBias, topRateExponentLimit), top.biasNumerator,
                          top.biasDenominator);
    top.scale = 2.0 * curves.normaliser / (top.biasNumerator + top.biasDenominator);
    return top;
}

/** The drive's curve at the clean drive's top rate, in the form TopRateCurves describes. */
template <VectorPath path, typename Lanes>
[[gnu::always_inline]] inline Lanes topRateCurve (Lanes x, double exponentGain, double exponentBias,
                                                  double biasNumerator, double biasDenominator,
                                                  double scale) noexcept
{
    using namespace vectors;
    Lanes a, q;
    exponential2Fraction (clampedWithin<path> (x * exponentGain + exponentBias, topRateExponentLimit), a, q);
    // Two products rounded apart, not fused: at x = 0 they are the same product, and the curve
    // exactly 0.
    return (a * biasDenominator - biasNumerator * q) * scale / (a + q);
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::computeInput (SubBlock& block) const noexcept
{
    using namespace vectors;
    using Doubles = typename Registers<path>::Doubles;
    using Floats = typename Registers<path>::Floats;
    constexpr int lanes = Registers<path>::lanes;

    // The dry samples in the path's registers, half a register of samples at a time, channel 0 and
    // channel 1 of each side by side (a sample's two values where a register holds two lanes).
    constexpr int samplesPerStep = lanes / maxChannels;
    using Half = std::conditional_t<lanes == 8, Float4, FloatPair>;
    const auto interleaved = [] (const float* first, const float* second) QUILLMERE_INLINE_LAMBDA
    {
        if constexpr (lanes == 2)
            return Floats { *first, *second };
        else if constexpr (lanes == 4)
            return __builtin_shufflevector (loadLanes<Half> (first), loadLanes<Half> (second), 0, 2, 1, 3);
        else
            return __builtin_shufflevector (loadLanes<Half> (first), loadLanes<Half> (second), 0, 4, 1, 5, 2,
                                            6, 3, 7);
    };
    const auto forEachStep = [&block, interleaved] (auto step) QUILLMERE_INLINE_LAMBDA
    {
        for (int i = 0; i < block.paddedSamples; i += samplesPerStep)
            storeLanes (block.input + i,
                        step (__builtin_convertvector(interleaved (block.dry[0] + i, block.dry[1] + i), Doubles)));
    };

    // The curve over long stretches of lanes (see longChainLanes), both channels alike.
    using Wide = VectorsOf<longChainLanes<path>>;
    auto* values = reinterpret_cast<double*> (block.input);
    const auto count = maxChannels * block.paddedSamples;
    if (! block.driven || block.driveMoves)
    {
        forEachStep ([] (Doubles x) QUILLMERE_INLINE_LAMBDA { return x; });
        if (! block.driven)
            return;
    }
    else
    {
        // At rest the amount is above 0 (a sub-block at rest at 0 is not driven), with its curve's
        // constants computed once; tanh's argument held within range in single registers, where
        // that takes a minimum and a maximum.
        forEachStep (
            [this] (Doubles x) QUILLMERE_INLINE_LAMBDA
            { return clampedWithin<path> (x * restingDriveGain + restingDriveBias, 0.5 * tanhArgumentLimit); });
        for (int i = 0; i < count; i += longChainLanes<path>)
            storeLanes (values + i,
                        (boundedHyperbolicTangent (loadLanes<typename Wide::Doubles> (values + i)) - restingDriveOffset)
                            * restingDriveNormaliser);
        return;
    }

    // Each sample's curve in both of its lanes; where the amount is 0 the sample passes as it is.
    alignas (64) float amounts[maxChannels * maxSubBlockSize];
    for (int i = 0; i < count; ++i)
        amounts[i] = block.drive[i / maxChannels];
    for (int i = 0; i < count; i += longChainLanes<path>)
    {
        const auto amount = loadLanes<typename Wide::Floats> (amounts + i);
        const auto x = loadLanes<typename Wide::Doubles> (values + i);
        const auto curves = driveCurvesFor (amount);
        const auto curve = (hyperbolicTangent (x * curves.gain + curves.bias) - curves.offset) * curves.normaliser;
        storeLanes (values + i, select (whereNegative (0.0 - __builtin_convertvector(amount, typename Wide::Doubles)), curve, x));
    }
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::driveTopRate (const SubBlock& block, int first,
                                                                  int numSamples, vectors::DoublePair* top,
                                                                  int factor) const noexcept
{
    using namespace vectors;
    auto* values = reinterpret_cast<double*> (top);
    const auto count = 2 * factor * numSamples; // both channels

    // At rest, one curve for everything, a register at a time where the count allows (from four
    // times the rate on at AVX-512's width), half a register otherwise.
    using Lanes = Register<path>;
    constexpr int width = registerLanes<path>;
    if (! block.driveMoves)
    {
        const auto& c = restingTopRate;
        const auto curve = [&c] (auto x) QUILLMERE_INLINE_LAMBDA
        {
            return topRateCurve<path> (x, c.exponentGain, c.exponentBias, c.biasNumerator, c.biasDenominator,
                                       c.scale);
        };
        if (count % width == 0)
            for (int i = 0; i < count; i += width)
                storeLanes (values + i, curve (loadLanes<Lanes> (values + i)));
        else if constexpr (width > 4)
            for (int i = 0; i < count; i += 4)
                storeLanes (values + i, curve (loadLanes<Double4> (values + i)));
        return;
    }

    // Moving, each sample's curve for its factor samples at the top rate, a register of at most
    // four values at a time (the fewest a sample has); where the amount is 0 they pass as they are.
    using Piece = std::conditional_t<(width > 4), Double4, Lanes>;
    constexpr int pieceWidth = sizeof (Piece) / sizeof (double);
    constexpr int samplesPerStep = 4;
    for (int start = 0; start < numSamples; start += samplesPerStep)
    {
        const auto amounts = loadLanes<Float4> (block.drive + first + start);
        const auto curves = topRateCurvesFor<path> (driveCurvesFor (amounts));
        const auto end = std::min (start + samplesPerStep, numSamples);
        for (int i = start; i < end; ++i)
        {
            const auto k = i - start;
            const auto passes = amounts[k] <= 0.0f;
            for (int j = 2 * factor * i; j < 2 * factor * (i + 1); j += pieceWidth)
            {
                const auto x = loadLanes<Piece> (values + j);
                const auto curve =
                    topRateCurve<path> (x, curves.exponentGain[k], curves.exponentBias[k],
                                        curves.biasNumerator[k], curves.biasDenominator[k], curves.scale[k]);
                storeLanes (values + j, passes ? x : curve);
            }
        }
    }
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::computeCleanInput (SubBlock& block) noexcept
{
    using namespace vectors;
    alignas (64) DoublePair samples[maxSubBlockSize];
    alignas (64) DoublePair scratch[cleanSamplesPerStep * CleanDriveFilters::maxFactor / 2];
    alignas (64) DoublePair top[cleanSamplesPerStep * CleanDriveFilters::maxFactor];

    const auto numSamples = block.numSamples;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = DoublePair { block.dry[0][i], block.dry[1][i] };

    // Sixteen samples at a time all the way up and down: a few per cent faster than the whole
    // sub-block at once on AVX-512 (the next filter starts while the last one's steps finish),
    // with half the scratch. Resting at 0 the clean drive only fades out: its filters still run,
    // its curve not at all.
    for (int first = 0; first < numSamples; first += cleanSamplesPerStep)
    {
        const auto count = std::min (cleanSamplesPerStep, numSamples - first);
        cleanFilters.upsample<path> (samples + first, count, scratch, top);
        if (block.driven)
            driveTopRate<path> (block, first, count, top, cleanFilters.getPlan().factor());
        cleanFilters.downsample<path> (top, count, samples + first);
    }

    for (int i = 0; i < numSamples; ++i)
        block.input[i] =
            block.standardRuns
                ? block.input[i] + (samples[i] - block.input[i]) * static_cast<double> (block.cleanShare[i])
                : samples[i];
}

} // namespace quillmere
