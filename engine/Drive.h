// The drive: a valve-style asymmetric tanh curve before the crossover, its constants computed again
// only where the amount moves. Inline steps of the sub-block driver, which compiles them into each
// of its vector paths.
#pragma once

#include "engine/HarmonicTremolo.h"
#include "engine/VectorMaths.h"

namespace quillmere
{

[[gnu::always_inline]] inline HarmonicTremolo::DriveCurves
HarmonicTremolo::driveCurvesFor (Float4 amounts) noexcept
{
    using namespace vectors;
    DriveCurves curves;
    for (int k = 0; k < 4; ++k)
        curves.gain[k] = juce::Decibels::decibelsToGain (amounts[k] * maxDriveDecibels);
    curves.bias = __builtin_convertvector(amounts, Double4) * driveBiasAtFull;

    // The same tanh as the samples get, so that 0 stays exactly 0 and the reference level comes
    // out at the reference level.
    curves.offset = hyperbolicTangent (curves.bias);
    curves.normaliser =
        driveReferenceLevel
        / (hyperbolicTangent (curves.gain * driveReferenceLevel + curves.bias) - curves.offset);
    return curves;
}

[[gnu::always_inline]] inline void HarmonicTremolo::computeInput (SubBlock& block, int start) const noexcept
{
    using namespace vectors;
    // Four samples at a time, channel 0 and channel 1 of each side by side.
    constexpr int samplesPerStep = chunkSize / maxChannels;
    for (int i = start; i < start + chunkSize; i += samplesPerStep)
    {
        const auto x = __builtin_convertvector(__builtin_shufflevector (loadLanes<Float4> (block.dry[0] + i),
                                                                        loadLanes<Float4> (block.dry[1] + i),
                                                                        0, 4, 1, 5, 2, 6, 3, 7),
                                               Double8);
        if (! block.driven)
        {
            storeLanes (block.input + i, x);
            continue;
        }

        // At rest the amount is above 0 (a sub-block at rest at 0 is not driven), with its curve's
        // constants computed once.
        if (! block.driveMoves)
        {
            storeLanes (block.input + i,
                        (hyperbolicTangent (x * restingDriveGain + restingDriveBias) - restingDriveOffset)
                            * restingDriveNormaliser);
            continue;
        }

        const auto amounts = loadLanes<Float4> (block.drive + i);
        const auto curves = driveCurvesFor (amounts);
        const auto perSample = [] (Double4 values) QUILLMERE_INLINE_LAMBDA
        { return __builtin_shufflevector (values, values, 0, 0, 1, 1, 2, 2, 3, 3); };
        const auto curve = (hyperbolicTangent (x * perSample (curves.gain) + perSample (curves.bias))
                            - perSample (curves.offset))
                           * perSample (curves.normaliser);

        // Where the amount is 0 the sample passes as it is.
        const auto amountLanes = perSample (__builtin_convertvector(amounts, Double4));
        storeLanes (block.input + i, select (whereNegative (0.0 - amountLanes), curve, x));
    }
}

} // namespace quillmere
