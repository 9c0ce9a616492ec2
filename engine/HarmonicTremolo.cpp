// The sub-block driver of the harmonic tremolo: preparation, the ramps, the idle path, and the
// active path from the dry input through drive, crossover and band gains to the blended output,
// with its choice of vector width.
#include "engine/HarmonicTremolo.h"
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
} // namespace

void HarmonicTremolo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    wideVectors = processorHasWideVectors();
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

[[gnu::always_inline]] inline void HarmonicTremolo::stepRamps (SubBlock& block, int numSamples,
                                                               int paddedSamples, float wetStart,
                                                               float wetEnd) noexcept
{
    block.driven = drive.isSmoothing() || drive.getTargetValue() > 0.0f;
    nextValues (depth, block.depth, numSamples, paddedSamples);
    nextValues (drive, block.drive, numSamples, paddedSamples);

    // Positive balance lowers the low band, negative balance the high band.
    const auto lowTrim = [] (float balanceNow)
    { return 1.0f - std::max (balanceNow, 0.0f) * balanceTrimRange; };
    const auto highTrim = [] (float balanceNow)
    { return 1.0f - std::max (-balanceNow, 0.0f) * balanceTrimRange; };
    if (balance.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto balanceNow = balance.getNextValue();
            block.lowTrim[i] = lowTrim (balanceNow);
            block.highTrim[i] = highTrim (balanceNow);
        }
    }
    else
    {
        std::fill (block.lowTrim, block.lowTrim + numSamples, lowTrim (balance.getTargetValue()));
        std::fill (block.highTrim, block.highTrim + numSamples, highTrim (balance.getTargetValue()));
    }

    for (int i = 0; i < numSamples; ++i)
        block.mix[i] =
            static_cast<float> (i + 1) * (wetEnd - wetStart) / static_cast<float> (numSamples) + wetStart;
}

[[gnu::always_inline]] inline void HarmonicTremolo::runActive (float* const* channels, int numChannels,
                                                               int numSamples, float wetStart,
                                                               float wetEnd) noexcept
{
    // A mono call runs channel 1 on silence and keeps nothing of it.
    const auto paddedSamples = (numSamples + groupSize - 1) / groupSize * groupSize;
    SubBlock block;
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        const auto copied = ch < numChannels ? numSamples : 0;
        if (copied > 0)
            std::copy (channels[ch], channels[ch] + copied, block.dry[ch]);
        std::fill (block.dry[ch] + copied, block.dry[ch] + paddedSamples, 0.0f);
    }

    stepRamps (block, numSamples, paddedSamples, wetStart, wetEnd);
    computeBandGains (block, numChannels, paddedSamples);
    computeInput (block, paddedSamples);

    CrossoverStates states;
    states.load (sections);
    for (int i = 0; i < numSamples; ++i)
    {
        DoublePair low, high;
        states.split (sections, block.input[i], low, high);
        const auto lowTrim = static_cast<double> (block.lowTrim[i]);
        const auto highTrim = static_cast<double> (block.highTrim[i]);
        const auto wet = block.lowGain[i] * low * lowTrim + block.highGain[i] * high * highTrim;
        block.wet[0][i] = static_cast<float> (wet[0]);
        block.wet[1][i] = static_cast<float> (wet[1]);
    }
    states.store (sections, numChannels);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto dry = block.dry[ch][i];
            channels[ch][i] = (block.wet[ch][i] - dry) * block.mix[i] + dry;
        }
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

        for (auto* ramp : { &depth, &balance, &drive })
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
    if (wideVectors)
        runActiveWide (channels, numChannels, numSamples, wetStart, wetEnd);
    else
        runActiveBaseline (channels, numChannels, numSamples, wetStart, wetEnd);
    advanceOscillator (numSamples);
}

void HarmonicTremolo::runActiveBaseline (float* const* channels, int numChannels, int numSamples,
                                         float wetStart, float wetEnd) noexcept
{
    runActive (channels, numChannels, numSamples, wetStart, wetEnd);
}

// Every helper of the active path is inlined here, so all of it is compiled for the wider vectors.
// Where there are none (every processor but x86-64), prepare never chooses this path.
QUILLMERE_WIDE_VECTORS_TARGET void HarmonicTremolo::runActiveWide (float* const* channels, int numChannels,
                                                                   int numSamples, float wetStart,
                                                                   float wetEnd) noexcept
{
    runActive (channels, numChannels, numSamples, wetStart, wetEnd);
}

} // namespace quillmere
