// The sub-block driver of the harmonic tremolo: preparation, the ramps, the idle path, and the
// active path from the dry input through drive, crossover and band gains to the blended output,
// with its choice of vector width.
#include "engine/HarmonicTremolo.h"
#include "engine/CrossoverLanes.h"
#include "engine/Drive.h"
#include "engine/Modulator.h"
#include "engine/WideVectors.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{

namespace
{
using namespace vectors;

/** The ramp's values for the sub-block, stepped while it moves; the padding repeats the last. */
[[gnu::always_inline]] inline void nextValues (LinearRamp& ramp, float* values, int numSamples,
                                               int paddedSamples) noexcept
{
    if (ramp.isSmoothing())
        for (int i = 0; i < numSamples; ++i)
            values[i] = ramp.getNextValue();
    else
        std::fill (values, values + numSamples, ramp.getTargetValue());

    if (numSamples > 0)
        std::fill (values + numSamples, values + paddedSamples, values[numSamples - 1]);
}

/** count samples from one array to another: a whole sub-block register by register, where a copy
    of any size would call the library. */
template <VectorPath path>
[[gnu::always_inline]] inline void copySamples (const float* from, int count, float* to) noexcept
{
    using Floats = typename Registers<path>::Floats;
    if (count == HarmonicTremolo::maxSubBlockSize)
        for (int start = 0; start < count; start += Registers<path>::lanes)
            storeLanes (to + start, loadLanes<Floats> (from + start));
    else
        std::copy (from, from + count, to);
}
} // namespace

void HarmonicTremolo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    vectorPath = widestVectorPath();
    currentCrossover = 0.0;
    setCrossover (targetCrossover);

    incrementCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * rateGlideSeconds));
    glideDecay[0] = 1.0;
    glideSum[0] = 0.0;
    for (size_t n = 1; n < glideDecay.size(); ++n)
    {
        glideDecay[n] = glideDecay[n - 1] * (1.0 - incrementCoefficient);
        glideSum[n] = glideSum[n - 1] + glideDecay[n];
    }

    const auto rampSteps = static_cast<int> (std::floor (sampleRate * rampTimeSeconds));
    for (auto* ramp : { &depth, &balance, &drive })
        ramp->reset (rampSteps);
    cleanShare.reset (static_cast<int> (std::floor (sampleRate * cleanFadeSeconds)));
    cleanFilters.prepare (sampleRate);

    reset();
}

void HarmonicTremolo::reset() noexcept
{
    clearFilterStates();
    phase = 0.0;
}

void HarmonicTremolo::clearFilterStates() noexcept
{
    for (auto& section : sections)
    {
        std::fill (std::begin (section.z1), std::end (section.z1), 0.0);
        std::fill (std::begin (section.z2), std::end (section.z2), 0.0);
    }
    cleanFilters.clear();
}

void HarmonicTremolo::setCrossover (double hz) noexcept
{
    currentCrossover = hz;
    designCrossover (sections, hz, sampleRate);
}

void HarmonicTremolo::glideCrossover (int numSamples) noexcept
{
    const auto distance = targetCrossover - currentCrossover;
    if (std::abs (distance) > currentCrossover * glideThreshold)
    {
        const auto fraction = std::min (1.0, numSamples / (sampleRate * glideTimeSeconds));
        setCrossover (currentCrossover + fraction * distance);
    }
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::stepRamps (SubBlock& block, float wetStart,
                                                               float wetEnd) noexcept
{
    const auto numSamples = block.numSamples, paddedSamples = block.paddedSamples;
    block.modulated = depth.isSmoothing() || depth.getTargetValue() != 0.0f;
    block.trimmed = balance.isSmoothing() || balance.getTargetValue() != 0.0f;
    block.driveMoves = drive.isSmoothing();
    block.driven = block.driveMoves || drive.getTargetValue() > 0.0f;

    // The clean drive takes over while the drive does anything; at rest at 0 its stage, like the
    // standard one, is skipped.
    cleanShare.setTargetValue (cleanDrive && block.driven ? 1.0f : 0.0f);
    const auto fading = cleanShare.isSmoothing();
    block.standardRuns = fading || cleanShare.getTargetValue() <= 0.0f;
    block.cleanRuns = fading || cleanShare.getTargetValue() > 0.0f;
    if (fading)
        nextValues (cleanShare, block.cleanShare, numSamples, paddedSamples);

    // A ramp that rests where its stage changes nothing (depth 0, drive 0, balance 0) has no values
    // to step. A drive that rests above 0 has none either: its stage runs on the resting curve.
    if (block.modulated)
        nextValues (depth, block.depth, numSamples, paddedSamples);
    if (block.driveMoves)
        nextValues (drive, block.drive, numSamples, paddedSamples);
    else if (block.driven && drive.getTargetValue() != restingDriveAmount)
    {
        restingDriveAmount = drive.getTargetValue();
        const auto curves = driveCurvesFor (Float4 {} + restingDriveAmount);
        restingDriveGain = curves.gain[0];
        restingDriveBias = curves.bias[0];
        restingDriveOffset = curves.offset[0];
        restingDriveNormaliser = curves.normaliser[0];
        const auto top = topRateCurvesFor<path> (curves);
        restingTopRate = { top.exponentGain[0], top.exponentBias[0], top.biasNumerator[0],
                           top.biasDenominator[0], top.scale[0] };
    }

    // Positive balance lowers the low band, negative balance the high band.
    if (block.trimmed)
    {
        float balanceNow[maxSubBlockSize];
        nextValues (balance, balanceNow, numSamples, paddedSamples);
        for (int i = 0; i < paddedSamples; ++i)
        {
            block.lowTrim[i] = 1.0f - std::max (balanceNow[i], 0.0f) * balanceTrimRange;
            block.highTrim[i] = 1.0f - std::max (-balanceNow[i], 0.0f) * balanceTrimRange;
        }
    }

    // A resting wet amount is the same number at every sample (its step is exactly 0).
    if (wetStart == wetEnd)
        std::fill (block.mix, block.mix + paddedSamples, wetStart);
    else
        for (int i = 0; i < paddedSamples; ++i)
            block.mix[i] =
                static_cast<float> (i + 1) * (wetEnd - wetStart) / static_cast<float> (numSamples) + wetStart;
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::mixBands (SubBlock& block) noexcept
{
    using Doubles = typename Registers<path>::Doubles;
    using Floats = typename Registers<path>::Floats;
    constexpr int lanes = Registers<path>::lanes;
    for (int i = 0; i < block.paddedSamples; i += lanes)
    {
        const auto widened = [i] (const float* values) QUILLMERE_INLINE_LAMBDA
        { return __builtin_convertvector(loadLanes<Floats> (values + i), Doubles); };
        // A register's samples of channel 0 and of channel 1, from the pairs of two registers.
        const auto channels = [i] (const DoublePair* pairs) QUILLMERE_INLINE_LAMBDA
        {
            const auto first = loadLanes<Doubles> (pairs + i), second = loadLanes<Doubles> (pairs + i + lanes / 2);
            if constexpr (lanes == 2)
                return std::array<Doubles, maxChannels> { __builtin_shufflevector (first, second, 0, 2),
                                                          __builtin_shufflevector (first, second, 1, 3) };
            else if constexpr (lanes == 4)
                return std::array<Doubles, maxChannels> { __builtin_shufflevector (first, second, 0, 2, 4, 6),
                                                          __builtin_shufflevector (first, second, 1, 3, 5, 7) };
            else
                return std::array<Doubles, maxChannels> {
                    __builtin_shufflevector (first, second, 0, 2, 4, 6, 8, 10, 12, 14),
                    __builtin_shufflevector (first, second, 1, 3, 5, 7, 9, 11, 13, 15)
                };
        };
        const auto lows = channels (block.lowBands), highs = channels (block.highBands);
        const auto mix = loadLanes<Floats> (block.mix + i);
        for (int ch = 0; ch < block.numChannels; ++ch)
        {
            // A gain or a trim of exactly 1 changes nothing: without depth or balance it is skipped.
            const auto oscillator = std::min (ch, block.numOscillators - 1);
            auto low = lows[static_cast<size_t> (ch)], high = highs[static_cast<size_t> (ch)];
            if (block.modulated)
            {
                low *= widened (block.curves[oscillator]);
                high *= widened (block.curves[maxChannels + oscillator]);
            }
            if (block.trimmed)
            {
                low *= widened (block.lowTrim);
                high *= widened (block.highTrim);
            }
            const auto wet = __builtin_convertvector(low + high, Floats);
            auto* dry = block.dry[ch] + i;
            storeLanes (dry, (wet - loadLanes<Floats> (dry)) * mix + loadLanes<Floats> (dry));
        }
    }
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::runStages (SubBlock& block) noexcept
{
    // Stage by stage over the whole sub-block: within a stage every register's lanes are
    // independent of the others', so the processor overlaps them instead of waiting on one chain
    // of dependent steps at a time.
    if (block.modulated)
    {
        computeOscillator<path> (block);
        computeExponents<path> (block);
    }
    if (block.standardRuns)
        computeInput<path> (block);
    if (block.cleanRuns)
        computeCleanInput<path> (block);

    // The crossover's sample loop is one chain of dependent steps, every sample waiting on the one
    // before: the gains, which do not wait on it, are computed beside it chunk by chunk. Each band
    // of each channel is stored as it comes out, so that the mix reads whole registers of samples.
    if (block.numSamples == 0)
        return;
    CrossoverLanes<path> crossover (sections);
    const auto storeBands = [&block] (int i, typename CrossoverLanes<path>::Bands bands) QUILLMERE_INLINE_LAMBDA
    {
        block.lowBands[i] = bands.low;
        block.highBands[i] = bands.high;
    };
    storeBands (0, crossover.splitFirst (block.input[0]));
    for (int start = 0; start < block.paddedSamples; start += chunkSize)
    {
        if (block.modulated)
            computeGains<path> (block, start);
        const auto end = std::min (start + chunkSize, block.numSamples);
        for (int i = std::max (start, 1); i < end; ++i)
            storeBands (i, crossover.split (block.input[i]));
        std::fill (block.lowBands + end, block.lowBands + start + chunkSize, DoublePair {});
        std::fill (block.highBands + end, block.highBands + start + chunkSize, DoublePair {});
    }
    crossover.store (sections, block.numChannels);

    mixBands<path> (block);
}

template <VectorPath path>
[[gnu::always_inline]] inline void HarmonicTremolo::runActive (float* const* channels, int numChannels,
                                                               int numSamples, float wetStart,
                                                               float wetEnd) noexcept
{
    // A mono call runs channel 1 on silence and keeps nothing of it.
    SubBlock block;
    block.numChannels = numChannels;
    block.numSamples = numSamples;
    block.paddedSamples = (numSamples + paddingSize - 1) / paddingSize * paddingSize;
    block.numOscillators = numChannels > 1 && stereo > 0.0f ? 2 : 1;
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        const auto copied = ch < numChannels ? numSamples : 0;
        copySamples<path> (channels[ch], copied, block.dry[ch]);
        std::fill (block.dry[ch] + copied, block.dry[ch] + block.paddedSamples, 0.0f);
    }

    stepRamps<path> (block, wetStart, wetEnd);
    runStages<path> (block);

    // Once the clean drive has faded out, its filters start from silence the next time.
    if (block.cleanRuns && ! cleanShare.isSmoothing() && cleanShare.getTargetValue() <= 0.0f)
        cleanFilters.clear();
    for (int ch = 0; ch < block.numChannels; ++ch)
        copySamples<path> (block.dry[ch], block.numSamples, channels[ch]);
}

void HarmonicTremolo::process (float* const* channels, int numChannels, int numSamples, float wetStart,
                               float wetEnd) noexcept
{
    jassert (numChannels >= 1 && numChannels <= maxChannels);
    jassert (numSamples >= 0 && numSamples <= maxSubBlockSize);

    // A NaN in the pair counts as active.
    if (wetStart <= 0.0f && wetEnd <= 0.0f)
    {
        advanceOscillator (numSamples);

        for (auto* ramp : { &depth, &balance, &drive, &cleanShare })
            ramp->skip (numSamples);

        if (! statesCleared)
        {
            clearFilterStates();
            statesCleared = true;
        }
        return;
    }

    statesCleared = false;
    glideCrossover (numSamples);
    runCompiledFor (
        vectorPath, [&] (auto path) QUILLMERE_INLINE_LAMBDA
        { runActive<decltype (path)::value> (channels, numChannels, numSamples, wetStart, wetEnd); });
    advanceOscillator (numSamples);
}

} // namespace quillmere
