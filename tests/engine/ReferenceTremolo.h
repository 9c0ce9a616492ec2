// The engine's sample loop written the plain way: scalar, one sample and one channel at a time,
// every value computed where the formula uses it, the clean drive's filters at their own rates. The shipped
// engine must sound the same (the equivalence test) and run faster (the benchmark); this one exists only to
// be compared against.
#pragma once

#include <algorithm>
#include <array>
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

/** The clean drive's way up and down for one channel, the plain way: every filter at its higher
    rate, sample by sample, the upward ones on the input with zeros between its samples, the
    downward ones keeping every second sample. */
class ReferenceOversampler
{
public:
    void prepare (double sampleRate)
    {
        plan = oversamplingPlanFor (sampleRate);
        clear();
    }

    /** Every filter back to silence. */
    void clear()
    {
        upFilters = {};
        downFilters = {};
        linearUp = {};
        linearDown = {};
    }

    /** One sample to the top rate: plan.factor() samples into top. */
    void up (double x, double* top)
    {
        Samples samples { { x }, 1 };
        for (int step = 0; step < plan.numFiltered; ++step)
            samples = doubled (samples,
                               [&] (double u) {
                                   return upFilters[static_cast<size_t> (step)].next (
                                       plan.filtered[static_cast<size_t> (step)]->up, u);
                               });
        if (plan.linearLast)
            samples = doubled (samples, [this] (double u) { return linearUp.next (u, 0.5, 1.0); });
        std::copy (samples.values.begin(), samples.values.begin() + samples.count, top);
    }

    /** plan.factor() samples of the top rate back to one. */
    double down (const double* top)
    {
        Samples samples { {}, plan.factor() };
        std::copy (top, top + plan.factor(), samples.values.begin());
        if (plan.linearLast)
            samples = halved (samples, [this] (double u) { return linearDown.next (u, 0.25, 0.5); });
        for (int step = plan.numFiltered; --step >= 0;)
            samples = halved (samples,
                              [&] (double u)
                              {
                                  return downFilters[static_cast<size_t> (step)].next (
                                      plan.filtered[static_cast<size_t> (step)]->down, u);
                              });
        return samples.values[0];
    }

    OversamplingPlan plan;

private:
    /** A filter of RateDoublingFilter's form at its own rate: each section's recursion in z^2, then
        its numerator. */
    struct Filter
    {
        std::array<std::array<double, 4>, RateDoublingFilter::maxSections> history {}; // v[k-1] .. v[k-4]

        double next (const RateDoublingFilter& f, double u)
        {
            auto y = f.direct * u;
            for (size_t s = 0; s < history.size(); ++s)
            {
                auto& h = history[s];
                const auto v = u - f.e1[s] * h[1] - f.e2[s] * h[3];
                y += f.n0[s] * v + f.n1[s] * h[0] + f.n2[s] * h[1] + f.n3[s] * h[2];
                h = { v, h[0], h[1], h[2] };
            }
            return y;
        }
    };

    /** The three-tap filter (outer, middle, outer) at its own rate. */
    struct ThreeTaps
    {
        double earlier = 0.0, earliest = 0.0;

        double next (double u, double outer, double middle)
        {
            const auto y = outer * u + middle * earlier + outer * earliest;
            earliest = earlier;
            earlier = u;
            return y;
        }
    };

    struct Samples
    {
        std::array<double, CleanDriveFilters::maxFactor> values;
        int count;
    };

    /** Zeros between the samples, filtered. */
    template <typename Step> static Samples doubled (const Samples& x, Step&& step)
    {
        Samples y { {}, 2 * x.count };
        for (int k = 0; k < x.count; ++k)
        {
            y.values[static_cast<size_t> (2 * k)] = step (x.values[static_cast<size_t> (k)]);
            y.values[static_cast<size_t> (2 * k + 1)] = step (0.0);
        }
        return y;
    }

    /** Filtered, every second sample kept: the later of each pair. */
    template <typename Step> static Samples halved (const Samples& x, Step&& step)
    {
        Samples y { {}, x.count / 2 };
        for (int k = 0; k < y.count; ++k)
        {
            step (x.values[static_cast<size_t> (2 * k)]);
            y.values[static_cast<size_t> (k)] = step (x.values[static_cast<size_t> (2 * k + 1)]);
        }
        return y;
    }

    std::array<Filter, OversamplingPlan::maxFiltered> upFilters, downFilters;
    ThreeTaps linearUp, linearDown;
};

/** Shares the engine's fields, prepare, filter sections and crossover glide; replaces process. */
class ReferenceTremolo : public HarmonicTremolo
{
public:
    void prepare (double newSampleRate) noexcept
    {
        HarmonicTremolo::prepare (newSampleRate);
        for (auto& channel : oversamplers)
            channel.prepare (newSampleRate);
    }

    void process (float* const* channels, int numChannels, int numSamples, float wetStart,
                  float wetEnd) noexcept
    {
        // A NaN in the pair counts as active.
        if (wetStart <= 0.0f && wetEnd <= 0.0f)
        {
            for (int i = 0; i < numSamples; ++i)
                advancePhase();

            for (auto* ramp : { &depth, &balance, &drive, &cleanShare })
                ramp->skip (numSamples);

            if (! statesCleared)
            {
                clearFilterStates();
                clearOversamplers();
                statesCleared = true;
            }
            return;
        }

        statesCleared = false;
        glideCrossover (numSamples);

        cleanShare.setTargetValue (
            cleanDrive && (drive.isSmoothing() || drive.getTargetValue() > 0.0f) ? 1.0f : 0.0f);
        const auto fading = cleanShare.isSmoothing();
        const auto standardRuns = fading || cleanShare.getTargetValue() <= 0.0f;
        const auto cleanRuns = fading || cleanShare.getTargetValue() > 0.0f;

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
            const auto share =
                static_cast<double> (fading ? cleanShare.getNextValue() : cleanShare.getTargetValue());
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

                const auto curve = [&] (double in) {
                    return driveNow > 0.0f
                               ? (std::tanh (in * driveGain + bias) - std::tanh (bias)) * normaliser
                               : in;
                };

                if (cleanRuns)
                {
                    auto& oversampler = oversamplers[static_cast<size_t> (ch)];
                    double top[CleanDriveFilters::maxFactor];
                    oversampler.up (x, top);
                    for (int k = 0; k < oversampler.plan.factor(); ++k)
                        top[k] = curve (top[k]);
                    const auto clean = oversampler.down (top);
                    x = standardRuns ? curve (x) + (clean - curve (x)) * share : clean;
                }
                else
                {
                    x = curve (x);
                }

                const auto low = sections[1].process (sections[0].process (x, ch), ch);
                const auto high = sections[3].process (sections[2].process (x, ch), ch);

                const auto wet = static_cast<float> (static_cast<double> (lowGain) * low * lowTrim
                                                     + static_cast<double> (highGain) * high * highTrim);
                sample = (wet - dry) * mix + dry;
            }
        }

        if (cleanRuns && ! cleanShare.isSmoothing() && cleanShare.getTargetValue() <= 0.0f)
            clearOversamplers();
    }

private:
    static constexpr double twoPi = 6.283185307179586;

    static constexpr float twoOverPi = 0.63661975f;

    void clearOversamplers()
    {
        for (auto& channel : oversamplers)
            channel.clear();
    }

    std::array<ReferenceOversampler, maxChannels> oversamplers;

    void advancePhase() noexcept
    {
        currentIncrement += (targetIncrement - currentIncrement) * incrementCoefficient;
        phase += currentIncrement;
        if (phase >= 1.0)
            phase -= 1.0;
    }
};

} // namespace quillmere::test
