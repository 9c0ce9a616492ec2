// The engine's sample loop written the plain way: scalar, one sample and one channel at a time,
// every value computed where the formula uses it. The shipped engine must sound the same (the
// equivalence test) and run faster (the benchmark); this one exists only to be compared against.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/HarmonicTremolo.h"

namespace quillmere::test
{

/** The 32-bit arcsine and tanh of the shapes, each the correctly rounded value of the function
    (the C library's 32-bit asinf and tanhf miss it by one unit at times, and differ between
    processors). */
inline float roundedAsin (float x)
{
    return static_cast<float> (std::asin (static_cast<double> (x)));
}

inline float roundedTanh (float x)
{
    return static_cast<float> (std::tanh (static_cast<double> (x)));
}

/** Shares the engine's fields, prepare, filter sections and crossover glide; replaces process. */
class ReferenceTremolo : public HarmonicTremolo
{
public:
    void process (float* const* channels, int numChannels, int numSamples, float wetStart,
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
            const auto highTrim =
                static_cast<double> (1.0f - std::max (-balanceNow, 0.0f) * balanceTrimRange);

            const auto driveNow = drive.getNextValue();
            const auto driveGain = juce::Decibels::decibelsToGain (driveNow * maxDriveDecibels);
            const auto bias = static_cast<double> (driveNow) * driveBiasAtFull;
            const auto normaliser =
                driveNow > 0.0f
                    ? driveReferenceLevel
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
                        const auto triangle = roundedAsin (std::clamp (v, -1.0f, 1.0f)) * twoOverPi;
                        if (t2 > 0.0f)
                            v = triangle
                                + (roundedTanh (v * squareSteepness) / squareNormaliser - triangle) * t2;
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

private:
    static constexpr double twoPi = 6.283185307179586;
    static constexpr float twoOverPi = 0.63661975f;

    void advancePhase() noexcept
    {
        currentIncrement += (targetIncrement - currentIncrement) * incrementCoefficient;
        phase += currentIncrement;
        if (phase >= 1.0)
            phase -= 1.0;
    }
};

} // namespace quillmere::test
