// The drive: a valve-style asymmetric tanh curve before the crossover, its constants computed again
// only where the amount moves. Inline steps of the sub-block driver, which compiles them into each
// of its vector paths.
#pragma once

#include "engine/HarmonicTremolo.h"
#include "engine/VectorMaths.h"

#include <type_traits>

namespace quillmere
{

inline HarmonicTremolo::DriveCurve HarmonicTremolo::driveCurveFor (float amount) noexcept
{
    using namespace vectors;
    DriveCurve curve;
    curve.amount = amount;
    curve.gain = juce::Decibels::decibelsToGain (amount * maxDriveDecibels);
    curve.bias = static_cast<double> (amount) * driveBiasAtFull;

    // The same tanh as the samples get, so that 0 stays exactly 0 and the reference level comes
    // out at the reference level.
    const auto ends =
        hyperbolicTangent (Double8 { curve.gain * driveReferenceLevel + curve.bias, curve.bias });
    curve.offset = ends[1];
    curve.normaliser = amount > 0.0f ? driveReferenceLevel / (ends[0] - ends[1]) : 1.0;
    return curve;
}

[[gnu::always_inline]] inline void HarmonicTremolo::computeInput (SubBlock& block, int paddedSamples) noexcept
{
    using namespace vectors;
    if (! block.driven)
    {
        for (int i = 0; i < paddedSamples; ++i)
            block.input[i] = DoublePair { block.dry[0][i], block.dry[1][i] };
        return;
    }

    // The curve of every sample, computed again only where the amount moves.
    double gain[maxSubBlockSize], bias[maxSubBlockSize], offset[maxSubBlockSize], normaliser[maxSubBlockSize];
    for (int i = 0; i < paddedSamples; ++i)
    {
        if (block.drive[i] != driveCurve.amount)
            driveCurve = driveCurveFor (block.drive[i]);
        gain[i] = driveCurve.gain;
        bias[i] = driveCurve.bias;
        offset[i] = driveCurve.offset;
        normaliser[i] = driveCurve.normaliser;
    }

    for (int start = 0; start < paddedSamples; start += groupSize)
    {
        // Lanes: channel 0's four samples, then channel 1's, each with its sample's curve; put
        // together in registers.
        const auto four = [start] (const auto* perSample)
        {
            std::remove_const_t<std::remove_pointer_t<decltype (perSample)>> values[groupSize];
            std::memcpy (values, perSample + start, sizeof (values));
            return Double4 { values[0], values[1], values[2], values[3] };
        };
        const auto bothChannels = [&four] (const auto* perSample)
        { return joined (four (perSample), four (perSample)); };
        const auto x = joined (four (block.dry[0]), four (block.dry[1]));

        // Where the amount is 0 the sample passes as it is.
        const auto curve =
            (hyperbolicTangent (x * bothChannels (gain) + bothChannels (bias)) - bothChannels (offset))
            * bothChannels (normaliser);
        const auto driven = select (whereNegative (0.0 - bothChannels (block.drive)), curve, x);
        storePairs (block.input + start, half (driven, 0), half (driven, 1));
    }
}

} // namespace quillmere
