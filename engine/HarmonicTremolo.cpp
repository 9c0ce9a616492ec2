// The sample loop of the harmonic tremolo and its crossover filter bank.
#include "engine/HarmonicTremolo.h"
#include "engine/VectorMaths.h"
#include "engine/WideVectors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace quillmere
{

namespace
{
constexpr double butterworthTwoQ = 1.4142136; // 2 Q for Q = 1/sqrt 2, to eight significant digits
constexpr float twoOverPi = 0.63661975f;

using namespace vectors;

// Lanes of eight half-waves in a sub-block at most: two bands of two channels per sample.
constexpr int maxBaseGroups =
    2 * HarmonicTremolo::maxChannels * HarmonicTremolo::maxSubBlockSize / (2 * groupSize);

// Lanes are moved between the halves of eight-lane vectors through these: the compiler's own
// shuffles of vectors wider than a register go through memory one lane at a time.

/** Two halves side by side. */
[[gnu::always_inline]] inline Double8 joined (Double4 first, Double4 second) noexcept
{
    Double4 halves[] { first, second };
    Double8 both;
    std::memcpy (&both, halves, sizeof (both));
    return both;
}

[[gnu::always_inline]] inline Double4 half (Double8 lanes, int which) noexcept
{
    Double4 halves[2];
    std::memcpy (halves, &lanes, sizeof (lanes));
    return halves[which];
}

/** Stores four samples' pairs: the first lane of each from first, the second from second. */
[[gnu::always_inline]] inline void storePairs (DoublePair* pairs, Double4 first, Double4 second) noexcept
{
    const Double4 interleaved[] { __builtin_shufflevector (first, second, 0, 4, 1, 5),
                                  __builtin_shufflevector (first, second, 2, 6, 3, 7) };
    std::memcpy (pairs, interleaved, sizeof (interleaved));
}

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

void CrossoverStates::load (const std::array<BiquadSection, 4>& sections) noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        z1[k] = DoublePair { sections[k].z1[0], sections[k].z1[1] };
        z2[k] = DoublePair { sections[k].z2[0], sections[k].z2[1] };
    }
}

void CrossoverStates::store (std::array<BiquadSection, 4>& sections, int numChannels) const noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            sections[k].z1[ch] = z1[k][ch];
            sections[k].z2[ch] = z2[k][ch];
        }
}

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

HarmonicTremolo::DriveCurve HarmonicTremolo::driveCurveFor (float amount) noexcept
{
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

void HarmonicTremolo::advanceOscillator (int numSamples) noexcept
{
    const auto distance = currentIncrement - targetIncrement;
    phase = phaseAfter (phase, targetIncrement, distance, static_cast<double> (numSamples),
                        glideSum[static_cast<size_t> (numSamples)]);
    currentIncrement = targetIncrement + distance * glideDecay[static_cast<size_t> (numSamples)];

    // Rates stay under 40 Hz, so a sub-block moves the phase by far less than a cycle.
    if (phase >= 1.0)
        phase -= 1.0;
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

[[gnu::always_inline]] inline void HarmonicTremolo::computeBandGains (SubBlock& block, int numChannels,
                                                                      int paddedSamples) const noexcept
{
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

[[gnu::always_inline]] inline void HarmonicTremolo::computeInput (SubBlock& block, int paddedSamples) noexcept
{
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
