// The sample loop of the harmonic tremolo and its crossover filter bank.
#include "engine/HarmonicTremolo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillmere
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double butterworthTwoQ = 1.4142136; // 2 Q for Q = 1/sqrt 2, to eight significant digits
constexpr float twoOverPi = 0.63661975f;

// The oscillator's sine, the gain curve's power and the drive's tanh are evaluated here instead of
// by the C library: on many lanes at once, without calls, and accurate to about 1e-15, so that
// after rounding to 32 bits they come out as the library's values (the modulation and the band
// gains are 32-bit), or within a few units of the last 64-bit place (the drive curve).
// asinf and tanhf of the shapes stay library calls: their 32-bit results are not correctly
// rounded, and a correctly rounded stand-in would move the waveform by one unit too often.

// Four samples are evaluated together, each with its two values (two bands, or two channels): the
// polynomials are chains of dependent steps, and many independent lanes keep the floating-point
// units busy instead of waiting on one chain.
constexpr int groupSize = 4;
using Double4 = double __attribute__ ((vector_size (groupSize * sizeof (double))));
using Double8 = double __attribute__ ((vector_size (2 * groupSize * sizeof (double))));
using Float4 = float __attribute__ ((vector_size (groupSize * sizeof (float))));
using Float8 = float __attribute__ ((vector_size (2 * groupSize * sizeof (float))));
using Int32x8 = std::int32_t __attribute__ ((vector_size (2 * groupSize * sizeof (std::int32_t))));
using UInt64x8 = std::uint64_t __attribute__ ((vector_size (2 * groupSize * sizeof (std::uint64_t))));

// Lanes of eight half-waves in a sub-block at most: two bands of two channels per sample.
constexpr int maxBaseGroups =
    2 * HarmonicTremolo::maxChannels * HarmonicTremolo::maxSubBlockSize / (2 * groupSize);

/** 1.5 * 2^52: adding and subtracting it rounds any |x| < 2^51 to the nearest integer, and leaves
    that integer in the low bits of the sum. */
constexpr double roundingShift = 6755399441055744.0;
constexpr double ln2 = 0.6931471805599453;
constexpr double log2E = 1.4426950408889634;
constexpr double tanhArgumentLimit = 40.0;             // beyond |2 y| = 40, tanh y is +-1 in 64 bits
constexpr int doubleExponentShift = 52;                // bit position of the exponent in a 64-bit float
constexpr int floatExponentShift = 23;                 // and in a 32-bit float
constexpr std::int32_t floatSqrtHalfBits = 0x3f3504f3; // sqrt 1/2 as a 32-bit float

/** The same bits seen as another vector type of the same size (GCC's vector casts keep the bits). */
template <typename To, typename From> [[gnu::always_inline]] inline To bitCast (From from) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    return (To) from;
}

/** |x| lane by lane: the sign bits cleared (-0 has only the sign bit set). */
template <typename Lanes> [[gnu::always_inline]] inline Lanes magnitude (Lanes x) noexcept
{
    using Bits = decltype (x < x);
    return bitCast<Lanes> (bitCast<Bits> (x) & ~bitCast<Bits> (-Lanes {}));
}

/** The non-negative value with the sign of sign, lane by lane. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes withSignOf (Lanes value, Lanes sign) noexcept
{
    using Bits = decltype (value < value);
    return bitCast<Lanes> (bitCast<Bits> (value) | (bitCast<Bits> (sign) & bitCast<Bits> (-Lanes {})));
}

/** max (x, 0), exactly: x + |x| is 2 x or 0. Comparisons are avoided on purpose: GCC compares
    vectors wider than a register one lane at a time, with branches. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes positivePart (Lanes x) noexcept
{
    return (x + magnitude (x)) * 0.5f;
}

constexpr double factorial (int n)
{
    return n <= 1 ? 1.0 : n * factorial (n - 1);
}

/** Taylor coefficients of sin x / x in powers of x^2: to x^17 the series is within 5e-14 on the
    quarter cycle around zero. */
constexpr auto sineSeries = []
{
    std::array<double, 9> coefficients {};
    for (size_t k = 0; k < coefficients.size(); ++k)
        coefficients[k] = (k % 2 == 0 ? 1.0 : -1.0) / factorial (static_cast<int> (2 * k + 1));
    return coefficients;
}();

/** Coefficients of 2 atanh (s) / (s ln 2) in powers of s^2: log2 m for s = (m - 1) / (m + 1). To
    s^15 the series is within 4e-14 for mantissas in [sqrt 1/2, sqrt 2], where |s| <= 0.172. */
constexpr auto log2Series = []
{
    std::array<double, 8> coefficients {};
    for (size_t k = 0; k < coefficients.size(); ++k)
        coefficients[k] = 2.0 / (ln2 * static_cast<double> (2 * k + 1));
    return coefficients;
}();

/** Taylor coefficients of 2^r = e^(r ln 2): to r^11 the series is within 7e-15 for |r| <= 1/2. */
constexpr auto exp2Series = []
{
    std::array<double, 12> coefficients {};
    auto power = 1.0;
    for (size_t k = 0; k < coefficients.size(); ++k)
    {
        coefficients[k] = power / factorial (static_cast<int> (k));
        power *= ln2;
    }
    return coefficients;
}();

/** The polynomial with the given coefficients (lowest power first) at x, by Estrin's scheme:
    neighbouring terms pair up independently, then the pairs with x^2, and so on, so that the chain
    of dependent steps grows with the logarithm of the degree, not with the degree. */
template <typename Lanes, size_t count>
[[gnu::always_inline]] inline Lanes polynomial (Lanes x, const std::array<double, count>& coefficients) noexcept
{
    std::array<Lanes, count> terms;
    for (size_t k = 0; k < count; ++k)
        terms[k] = Lanes {} + coefficients[k];

    auto power = x;
    for (auto n = count; n > 1; n = (n + 1) / 2)
    {
        for (size_t j = 0; j < n / 2; ++j)
            terms[j] = terms[2 * j] + terms[2 * j + 1] * power;
        if (n % 2 == 1)
            terms[n / 2] = terms[n - 1];
        power = power * power;
    }
    return terms[0];
}

/** sin (2 pi cycles) for any |cycles| < 2^51. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes sineOfCycles (Lanes cycles) noexcept
{
    // Fold into the quarter cycle around zero, where the series converges fastest: past a quarter
    // cycle, sin (2 pi r) = sin (2 pi (sign (r) / 2 - r)). Every step is exact.
    const Lanes r = cycles - ((cycles + roundingShift) - roundingShift);
    const Lanes excess = positivePart (2.0 * magnitude (r) - 0.5);
    const Lanes folded = r - withSignOf (excess, r);
    const Lanes x = folded * twoPi;
    return x * polynomial (x * x, sineSeries);
}

/** log2 of positive normal 32-bit floats, in 64 bits. */
[[gnu::always_inline]] inline Double8 logarithm2 (Float8 value) noexcept
{
    // value = 2^e m with m in [sqrt 1/2, sqrt 2); counting the exponent from sqrt 1/2 gives e and m
    // straight from the bits.
    const auto bits = bitCast<Int32x8> (value);
    const auto exponent = (bits - floatSqrtHalfBits) >> floatExponentShift;
    const auto m =
        __builtin_convertvector(bitCast<Float8> (bits - (exponent << floatExponentShift)), Double8);
    const auto s = (m - 1.0) / (m + 1.0);
    return __builtin_convertvector(exponent, Double8) + s * polynomial (s * s, log2Series);
}

/** 2^t for |t| < 1000. */
[[gnu::always_inline]] inline Double8 exponential2 (Double8 t) noexcept
{
    // 2^t = 2^n 2^r with n the nearest integer to t; the shifted sum holds n in its low bits.
    const auto shifted = t + roundingShift;
    const auto r = t - (shifted - roundingShift);
    return bitCast<Double8> (bitCast<UInt64x8> (polynomial (r, exp2Series))
                             + (bitCast<UInt64x8> (shifted) << doubleExponentShift));
}

[[gnu::always_inline]] inline Double8 hyperbolicTangent (Double8 y) noexcept
{
    // Clamped a register at a time (see positivePart).
    DoublePair twice[sizeof (Double8) / sizeof (DoublePair)];
    std::memcpy (twice, &y, sizeof (y));
    for (auto& pair : twice)
    {
        pair = 2.0 * pair;
        pair = pair > tanhArgumentLimit ? DoublePair {} + tanhArgumentLimit : pair;
        pair = pair < -tanhArgumentLimit ? DoublePair {} - tanhArgumentLimit : pair;
    }
    Double8 clamped;
    std::memcpy (&clamped, twice, sizeof (clamped));
    return 1.0 - 2.0 / (exponential2 (clamped * log2E) + 1.0);
}

/** The low band's half-wave (v + 1) / 2, never below 0; the high band's is that of -v. */
[[gnu::always_inline]] inline Float8 halfWave (Float8 v) noexcept
{
    return positivePart ((v + 1.0f) * 0.5f);
}

/** The unwrapped phase n samples on, glideSum being the rate glide's sum for n (see glideSum). */
template <typename Lanes>
[[gnu::always_inline]] inline Lanes phaseAfter (double phase, double targetIncrement, double glideDistance, Lanes n,
                  Lanes glideSum) noexcept
{
    return phase + n * targetIncrement + glideDistance * glideSum;
}

/** The ramp's values for the sub-block, stepped while it moves; the padding repeats the last. */
[[gnu::always_inline]] inline void nextValues (LinearRamp& ramp, float* values, int numSamples, int paddedSamples) noexcept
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
    __builtin_cpu_init();
    wideVectors = __builtin_cpu_supports ("avx2");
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

[[gnu::always_inline]] inline void HarmonicTremolo::stepRamps (SubBlock& block, int numSamples, int paddedSamples, float wetStart,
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

[[gnu::always_inline]] inline void HarmonicTremolo::computeBandGains (SubBlock& block, int numChannels, int paddedSamples) const noexcept
{
    const auto t1 = std::clamp (2.0f * shape, 0.0f, 1.0f);
    const auto t2 = std::clamp (2.0f * shape - 1.0f, 0.0f, 1.0f);
    const auto squareNormaliser = t2 > 0.0f ? std::tanh (squareSteepness) : 1.0f;
    const auto lag = static_cast<double> (stereo) * 0.5;
    const auto glideDistance = currentIncrement - targetIncrement;

    const auto shaped = [&] (float v)
    {
        if (shape <= 0.0f)
            return v;

        const auto triangle = std::asin (std::clamp (v, -1.0f, 1.0f)) * twoOverPi;
        if (t2 > 0.0f)
            return triangle + (std::tanh (v * squareSteepness) / squareNormaliser - triangle) * t2;
        return v + (triangle - v) * t1;
    };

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
            const auto sines =
                sineOfCycles (Double8 { phases[0], phases[1], phases[2], phases[3], phases[0] - lag,
                                        phases[1] - lag, phases[2] - lag, phases[3] - lag });
            Float8 v {};
            for (int lane = 0; lane < numChannels * groupSize; ++lane)
                v[lane] = shaped (static_cast<float> (sines[lane]));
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
            for (int k = 0; k < groupSize; ++k)
            {
                block.lowGain[start + k] = DoublePair { low[k], low[groupSize + k] };
                block.highGain[start + k] = DoublePair { high[k], high[groupSize + k] };
            }
        }
        else
        {
            const auto gains = __builtin_convertvector(1.0f - powers[g++] * depthLanes, Double8);
            for (int k = 0; k < groupSize; ++k)
            {
                block.lowGain[start + k] = DoublePair {} + gains[k];
                block.highGain[start + k] = DoublePair {} + gains[groupSize + k];
            }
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
        // Lanes: channel 0's four samples, then channel 1's, each with its sample's curve.
        Double8 x, g, b, o, k;
        for (int lane = 0; lane < 2 * groupSize; ++lane)
        {
            const auto i = start + lane % groupSize;
            x[lane] = block.dry[lane / groupSize][i];
            g[lane] = gain[i];
            b[lane] = bias[i];
            o[lane] = offset[i];
            k[lane] = normaliser[i];
        }

        auto driven = (hyperbolicTangent (x * g + b) - o) * k;
        for (int lane = 0; lane < 2 * groupSize; ++lane)
            if (! (block.drive[start + lane % groupSize] > 0.0f))
                driven[lane] = x[lane];
        for (int sample = 0; sample < groupSize; ++sample)
            block.input[start + sample] = DoublePair { driven[sample], driven[groupSize + sample] };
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

// Every helper of the active path is inlined here, so all of it is compiled for AVX2. Fused
// multiply-adds stay off (AVX2 alone does not enable them), so the samples are those of the
// baseline.
[[gnu::target ("avx2")]] void HarmonicTremolo::runActiveWide (float* const* channels, int numChannels,
                                                             int numSamples, float wetStart,
                                                             float wetEnd) noexcept
{
    runActive (channels, numChannels, numSamples, wetStart, wetEnd);
}

} // namespace quillmere
