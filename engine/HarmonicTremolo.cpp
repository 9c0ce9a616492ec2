// The sample loop of the harmonic tremolo and its crossover filter bank.
#include "engine/HarmonicTremolo.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double butterworthTwoQ = 1.4142136; // 2 Q for Q = 1/sqrt 2, to eight significant digits
constexpr float twoOverPi = 0.63661975f;
} // namespace

void HarmonicTremolo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    currentCrossover = 0.0;
    setCrossover (targetCrossover);

    incrementCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * rateGlideSeconds));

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

    const auto w = (hz * twoPi) / sampleRate;
    const auto c = std::cos (w);
    const auto s = std::sin (w);
    const auto alpha = s / butterworthTwoQ;
    const auto e = 1.0 + alpha;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto& section = sections[i];
        const auto isLowPass = i < 2;
        const auto edge = isLowPass ? 1.0 - c : 1.0 + c;
        section.b0 = edge * 0.5 / e;
        section.b1 = (isLowPass ? edge : -edge) / e;
        section.b2 = edge * 0.5 / e;
        section.a1 = (c * -2.0) / e;
        section.a2 = (1.0 - alpha) / e;
    }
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

void HarmonicTremolo::advancePhase() noexcept
{
    currentIncrement += (targetIncrement - currentIncrement) * incrementCoefficient;
    phase += currentIncrement;
    if (phase >= 1.0)
        phase -= 1.0;
}

void HarmonicTremolo::process (float* const* channels, int numChannels, int numSamples, float wetStart,
                               float wetEnd) noexcept
{
    // A NaN in the pair counts as active.
    if (wetStart <= 0.0f && wetEnd <= 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            advancePhase();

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

    const auto t1 = std::clamp (2.0f * shape, 0.0f, 1.0f);
    const auto t2 = std::clamp (2.0f * shape - 1.0f, 0.0f, 1.0f);
    const auto perChannel = shape > 0.0f || stereo > 0.0f;
    const auto squareNormaliser = std::tanh (squareSteepness);

    const auto bandGains = [] (float v, float depthNow, float& low, float& high)
    {
        low = 1.0f - std::pow (std::max ((v + 1.0f) * 0.5f, 0.0f), gainCurveExponent) * depthNow;
        high = 1.0f - std::pow (std::max ((1.0f - v) * 0.5f, 0.0f), gainCurveExponent) * depthNow;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        advancePhase();

        const auto depthNow = depth.getNextValue();
        const auto mix =
            static_cast<float> (i + 1) * (wetEnd - wetStart) / static_cast<float> (numSamples) + wetStart;

        const auto balanceNow = balance.getNextValue();
        const auto lowTrim = static_cast<double> (1.0f - std::max (balanceNow, 0.0f) * balanceTrimRange);
        const auto highTrim = static_cast<double> (1.0f - std::max (-balanceNow, 0.0f) * balanceTrimRange);

        const auto driveNow = drive.getNextValue();
        const auto driveGain = juce::Decibels::decibelsToGain (driveNow * maxDriveDecibels);
        const auto bias = static_cast<double> (driveNow) * driveBiasAtFull;
        const auto normaliser =
            driveNow > 0.0f ? driveReferenceLevel
                                  / (std::tanh (driveGain * driveReferenceLevel + bias) - std::tanh (bias))
                            : 1.0;

        float lowGain, highGain;
        bandGains (static_cast<float> (std::sin (phase * twoPi)), depthNow, lowGain, highGain);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (perChannel)
            {
                const auto lag = ch == 1 ? static_cast<double> (stereo) * 0.5 : 0.0;
                auto v = static_cast<float> (std::sin ((phase - lag) * twoPi));

                if (shape > 0.0f)
                {
                    const auto triangle = std::asin (std::clamp (v, -1.0f, 1.0f)) * twoOverPi;
                    if (t2 > 0.0f)
                        v = triangle + (std::tanh (v * squareSteepness) / squareNormaliser - triangle) * t2;
                    else
                        v = v + (triangle - v) * t1;
                }

                bandGains (v, depthNow, lowGain, highGain);
            }

            auto& sample = channels[ch][i];
            const auto dry = sample;
            auto x = static_cast<double> (dry);

            if (driveNow > 0.0f)
                x = (std::tanh (x * driveGain + bias) - std::tanh (bias)) * normaliser;

            const auto low = sections[1].process (sections[0].process (x, ch), ch);
            const auto high = sections[3].process (sections[2].process (x, ch), ch);

            const auto wet = static_cast<float> (static_cast<double> (lowGain) * low * lowTrim
                                                 + static_cast<double> (highGain) * high * highTrim);
            sample = (wet - dry) * mix + dry;
        }
    }
}

} // namespace quillmere
