// The engine alone: the crossover's flat sum and band edges, the glide, the band gains of the
// oscillator and its shapes, the stereo lag, balance, drive, the idle path, the wet crossfade, and
// sample for sample the same sound as the plain reference transcription of its formulas.
#include <complex>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/HarmonicTremolo.h"
#include "tests/engine/ReferenceTremolo.h"

namespace quillmere
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int settleSamples = 9600; // 200 ms: every band transient has died away by then
constexpr double twoPi = 6.283185307179586;

HarmonicTremolo makeEngine (double crossover = 900.0)
{
    HarmonicTremolo engine;
    engine.targetCrossover = crossover;
    engine.prepare (sampleRate);
    return engine;
}

/** Runs the engine over signal (one or two identical channels), in sub-blocks, fully wet. */
std::vector<float> run (HarmonicTremolo& engine, std::vector<float> signal, int channels = 1,
                        std::vector<float>* secondChannel = nullptr)
{
    std::vector<float> other = signal;
    for (size_t start = 0; start < signal.size(); start += HarmonicTremolo::maxSubBlockSize)
    {
        const auto count =
            static_cast<int> (std::min<size_t> (HarmonicTremolo::maxSubBlockSize, signal.size() - start));
        float* pointers[] { signal.data() + start, other.data() + start };
        engine.process (pointers, channels, count, 1.0f, 1.0f);
    }
    if (secondChannel != nullptr)
        *secondChannel = other;
    return signal;
}

std::vector<float> constant (float value)
{
    return std::vector<float> (settleSamples, value);
}

std::vector<float> nyquist()
{
    std::vector<float> signal (settleSamples);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = i % 2 == 0 ? 1.0f : -1.0f;
    return signal;
}

/** Magnitude in dB at hz of an impulse response. */
double magnitudeDb (const std::vector<double>& response, double hz)
{
    std::complex<double> sum;
    for (size_t n = 0; n < response.size(); ++n)
        sum += response[n] * std::polar (1.0, -twoPi * hz * static_cast<double> (n) / sampleRate);
    return 20.0 * std::log10 (std::abs (sum));
}

/** Freezes the oscillator at phase, so the band gains stand still. */
void freezeAt (HarmonicTremolo& engine, double phase)
{
    engine.phase = phase;
    engine.currentIncrement = engine.targetIncrement = 0.0;
}

/** Low band gain from the settled DC output (the high band blocks DC), high band gain from Nyquist
    (the low band blocks it). */
std::pair<float, float> measuredBandGains (HarmonicTremolo& engine)
{
    auto probe = engine;
    const auto low = run (probe, constant (1.0f)).back();
    probe = engine;
    const auto high = std::abs (run (probe, nyquist()).back());
    return { low, high };
}

TEST (CrossoverFilterBank, SumOfTheBandsIsFlatAtEveryCrossover)
{
    for (const auto crossover : { 200.0, 900.0, 2000.0 })
    {
        auto engine = makeEngine (crossover);
        engine.depth.setCurrentAndTargetValue (0.0f);
        std::vector<float> impulse (settleSamples, 0.0f);
        impulse[0] = 1.0f;
        const auto output = run (engine, impulse);
        const std::vector<double> response (output.begin(), output.end());

        for (double hz = 20.0; hz <= 20000.0; hz *= 1.25)
            EXPECT_NEAR (magnitudeDb (response, hz), 0.0, 0.01)
                << crossover << " Hz crossover at " << hz << " Hz";
    }
}

TEST (CrossoverFilterBank, EachBandIsSixDecibelsDownAtTheCrossover)
{
    for (const auto crossover : { 200.0, 900.0, 2000.0 })
    {
        auto engine = makeEngine (crossover);
        std::vector<double> low (settleSamples), high (settleSamples);
        for (int n = 0; n < settleSamples; ++n)
        {
            const auto x = n == 0 ? 1.0 : 0.0;
            low[static_cast<size_t> (n)] = engine.sections[1].process (engine.sections[0].process (x, 0), 0);
            high[static_cast<size_t> (n)] = engine.sections[3].process (engine.sections[2].process (x, 0), 0);
        }
        EXPECT_NEAR (magnitudeDb (low, crossover), -6.02, 0.01) << crossover;
        EXPECT_NEAR (magnitudeDb (high, crossover), -6.02, 0.01) << crossover;
    }
}

TEST (CrossoverFilterBank, GlidesFrom200To2000HzInAboutFiveTimeConstantsAndRests)
{
    auto engine = makeEngine (200.0);
    engine.targetCrossover = 2000.0;

    int samplesUntilRest = 0;
    double previous = engine.currentCrossover;
    for (int block = 0; block < 400; ++block)
    {
        run (engine, std::vector<float> (HarmonicTremolo::maxSubBlockSize, 0.0f));
        if (engine.currentCrossover != previous)
            samplesUntilRest = (block + 1) * HarmonicTremolo::maxSubBlockSize;
        previous = engine.currentCrossover;
    }

    // ln (1800 Hz / 10 Hz) = 5.2 time constants of 30 ms.
    EXPECT_NEAR (samplesUntilRest / sampleRate, 0.156, 0.01);
    EXPECT_LT (engine.currentCrossover, 2000.0);
    EXPECT_LE (2000.0 - engine.currentCrossover, engine.currentCrossover * HarmonicTremolo::glideThreshold);
}

TEST (Modulator, BandsMoveInOppositePhase)
{
    constexpr float depth = 0.8f;
    const float atZero = 1.0f - 0.32988f * depth; // 0.5^1.6 of the half-wave
    struct Case
    {
        double phase;
        float low, high;
    };
    for (const auto& c : { Case { 0.25, 1.0f - depth, 1.0f }, Case { 0.75, 1.0f, 1.0f - depth },
                           Case { 0.0, atZero, atZero } })
    {
        auto engine = makeEngine();
        engine.depth.setCurrentAndTargetValue (depth);
        freezeAt (engine, c.phase);
        const auto [low, high] = measuredBandGains (engine);
        EXPECT_NEAR (low, c.low, 2.0e-5) << "phase " << c.phase;
        EXPECT_NEAR (high, c.high, 2.0e-5) << "phase " << c.phase;
    }
}

TEST (Modulator, ShapesMorphFromSineThroughTriangleToSoftSquare)
{
    const auto sine = [] (double p) { return std::sin (twoPi * p); };
    const auto triangle = [] (double p) {
        return p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
    };
    const auto square = [&] (double p) { return std::tanh (8.0 * sine (p)) / std::tanh (8.0); };

    struct Case
    {
        float shape;
        std::function<double (double)> wave;
    };
    const Case cases[] { { 0.0f, sine },
                         { 0.25f, [&] (double p) { return 0.5 * (sine (p) + triangle (p)); } },
                         { 0.5f, triangle },
                         { 1.0f, square } };

    for (const auto& c : cases)
        for (const auto phase : { 0.05, 0.2, 0.4, 0.6, 0.9 })
        {
            auto engine = makeEngine();
            engine.depth.setCurrentAndTargetValue (1.0f);
            engine.shape = c.shape;
            freezeAt (engine, phase);
            // With full depth the low band's gain is 1 - ((v + 1) / 2)^1.6: solve it for v.
            const auto low = measuredBandGains (engine).first;
            const auto v = 2.0 * std::pow (std::max (0.0f, 1.0f - low), 1.0 / 1.6) - 1.0;
            EXPECT_NEAR (v, c.wave (phase), 2.0e-4) << "shape " << c.shape << " phase " << phase;
        }
}

TEST (Modulator, SecondChannelLagsByHalfACycleAtFullStereo)
{
    auto engine = makeEngine();
    engine.depth.setCurrentAndTargetValue (1.0f);
    engine.stereo = 1.0f;
    freezeAt (engine, 0.25);
    std::vector<float> right;
    const auto left = run (engine, constant (1.0f), 2, &right);
    EXPECT_NEAR (left.back(), 0.0f, 1.0e-5);  // channel 0's low band silent at the peak
    EXPECT_NEAR (right.back(), 1.0f, 1.0e-5); // channel 1, half a cycle behind, at its trough

    auto mono = makeEngine();
    mono.depth.setCurrentAndTargetValue (1.0f);
    mono.stereo = 1.0f;
    freezeAt (mono, 0.25);
    run (mono, constant (1.0f), 1);
    for (const auto& section : mono.sections)
        EXPECT_EQ (section.z1[1], 0.0) << "a mono signal leaves the second channel's states alone";
}

TEST (Modulator, BalanceTrimsOneBandDownToAQuarter)
{
    struct Case
    {
        float balance, low, high;
    };
    for (const auto& c :
         { Case { 1.0f, 0.25f, 1.0f }, Case { -1.0f, 1.0f, 0.25f }, Case { 0.5f, 0.625f, 1.0f } })
    {
        auto engine = makeEngine();
        engine.depth.setCurrentAndTargetValue (0.0f);
        engine.balance.setCurrentAndTargetValue (c.balance);
        const auto [low, high] = measuredBandGains (engine);
        EXPECT_NEAR (low, c.low, 1.0e-5) << c.balance;
        EXPECT_NEAR (high, c.high, 1.0e-5) << c.balance;
    }
}

TEST (Drive, KeepsAQuarterAtAQuarterAndBendsAsymmetrically)
{
    struct Case
    {
        float drive, input, expected, tolerance;
    };
    const Case cases[] { { 1.0f, 0.25f, 0.25f, 1.0e-5f },
                         { 0.5f, 0.25f, 0.25f, 1.0e-5f },
                         { 1.0f, 1.0f, 0.2502f, 1.0e-4f },
                         { 1.0f, -1.0f, -0.3377f, 1.0e-4f },
                         { 1.0f, 0.0f, 0.0f, 1.0e-9f } };
    for (const auto& c : cases)
    {
        auto engine = makeEngine();
        engine.depth.setCurrentAndTargetValue (0.0f);
        engine.drive.setCurrentAndTargetValue (c.drive);
        // DC passes the low band alone, so the settled output is the drive curve's value.
        EXPECT_NEAR (run (engine, constant (c.input)).back(), c.expected, c.tolerance)
            << c.drive << " " << c.input;
    }
}

TEST (IdlePath, LeavesAudioBitIdenticalAdvancesThePhaseAndClearsStatesOnce)
{
    auto engine = makeEngine();
    engine.targetIncrement = engine.currentIncrement = 4.0 / sampleRate;
    run (engine, constant (0.5f));
    ASSERT_NE (engine.sections[0].z1[0], 0.0);

    auto input = std::vector<float> (HarmonicTremolo::maxSubBlockSize);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (static_cast<float> (i)) * 0.7f;
    auto buffer = input;
    float* pointers[] { buffer.data() };

    auto expectedPhase = engine.phase;
    for (size_t i = 0; i < input.size(); ++i)
        expectedPhase += engine.currentIncrement;
    expectedPhase -= std::floor (expectedPhase);

    engine.process (pointers, 1, static_cast<int> (buffer.size()), 0.0f, 0.0f);
    EXPECT_EQ (0, std::memcmp (buffer.data(), input.data(), input.size() * sizeof (float)));
    EXPECT_NEAR (engine.phase, expectedPhase, 1.0e-12);
    EXPECT_EQ (engine.sections[0].z1[0], 0.0);
    EXPECT_TRUE (engine.statesCleared);

    engine.sections[0].z1[0] = 0.125; // a second idle call must not clear again
    engine.process (pointers, 1, static_cast<int> (buffer.size()), 0.0f, 0.0f);
    EXPECT_EQ (engine.sections[0].z1[0], 0.125);
}

TEST (WetCrossfade, RampsFromTheInputToTheTremoloAcrossTheSubBlock)
{
    auto engine = makeEngine();
    engine.targetIncrement = engine.currentIncrement = 5.0 / sampleRate;
    engine.depth.setCurrentAndTargetValue (0.7f);
    run (engine, constant (0.3f));

    std::vector<float> input (HarmonicTremolo::maxSubBlockSize);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::cos (0.3f * static_cast<float> (i));

    auto fullyWet = engine;
    auto wet = input;
    float* wetPointers[] { wet.data() };
    fullyWet.process (wetPointers, 1, static_cast<int> (wet.size()), 1.0f, 1.0f);

    auto blended = input;
    float* blendPointers[] { blended.data() };
    engine.process (blendPointers, 1, static_cast<int> (blended.size()), 0.0f, 1.0f);

    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto weight = static_cast<float> (i + 1) / static_cast<float> (input.size());
        EXPECT_NEAR (blended[i], input[i] + (wet[i] - input[i]) * weight, 1.0e-6f) << i;
    }
}

/** Every compilation of the active path this processor runs against the reference, over long
    signals with every parameter moving; with cleanDriveChance above 0 each change also turns the
    clean drive on or off with that chance, and in quarter of the changes the sub-blocks afterwards
    switch it again every few calls. Returns the largest difference from the reference. */
void compareWithReference (float cleanDriveChance)
{
    // Below what a 24-bit file can hold for a full-scale signal.
    constexpr double tolerance = 2.0e-7;
    constexpr int seconds = 30;
    constexpr double secondsPerChange = 0.05; // the 30 ms ramps move, then rest

    struct Case
    {
        double rate;
        int channels;
    };
    for (const auto [rate, channels] : { Case { 48000.0, 2 }, Case { 48000.0, 1 }, Case { 44100.0, 2 },
                                         Case { 96000.0, 2 }, Case { 192000.0, 2 } })
    {
        // One engine for every compilation of the active path this processor runs, all of which
        // must give the same samples; the first is the widest, which prepare chooses.
        std::vector<HarmonicTremolo> engines;
        for (const auto path : { VectorPath::avx512, VectorPath::avx2, VectorPath::baseline })
            if (processorRuns (path))
            {
                engines.emplace_back().prepare (rate);
                engines.back().vectorPath = path;
            }
        auto& engine = engines.front();
        test::ReferenceTremolo reference;
        reference.prepare (rate);

        std::mt19937 random (static_cast<unsigned> (rate) + static_cast<unsigned> (channels));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        // Settings at the ends of their ranges (at 0 the engine skips stages) come up often.
        const auto maybeZero = [&] { return unit (random) < 0.3f ? 0.0f : unit (random); };
        const auto maybeEnd = [&] { return unit (random) < 0.2f ? 1.0f : maybeZero(); };

        std::vector<float> left (HarmonicTremolo::maxSubBlockSize), right (left.size());
        auto expectedLeft = left, expectedRight = right;
        auto wet = 1.0f;
        auto flipping = false;
        double largestError = 0.0;
        auto pathsDiffer = false;

        for (int done = 0, nextChange = 0; done < seconds * static_cast<int> (rate);)
        {
            if (done >= nextChange)
            {
                // Everything the processor writes between host blocks, on every engine alike.
                const auto depth = maybeZero(), balance = maybeZero() * (unit (random) < 0.5f ? 1.0f : -1.0f);
                const auto drive = maybeZero(), shape = maybeEnd(), stereo = maybeZero();
                const auto crossover = 200.0 + 1800.0 * unit (random);
                const auto increment = (0.5 + 39.5 * unit (random)) / rate;
                const auto lockPhase = unit (random) < 0.2f;
                const auto lockedPhase = static_cast<double> (unit (random));
                const auto flipClean = cleanDriveChance > 0.0f && unit (random) < cleanDriveChance;
                flipping = cleanDriveChance > 0.0f && unit (random) < 0.25f;
                std::vector<HarmonicTremolo*> all { &reference };
                for (auto& e : engines)
                    all.push_back (&e);
                for (auto* e : all)
                {
                    e->depth.setTargetValue (depth);
                    e->balance.setTargetValue (balance);
                    e->drive.setTargetValue (drive);
                    e->shape = shape;
                    e->stereo = stereo;
                    e->targetCrossover = crossover;
                    e->targetIncrement = increment;
                    if (flipClean)
                        e->cleanDrive = ! e->cleanDrive;
                    if (lockPhase)
                    {
                        e->currentIncrement = increment;
                        e->phase = lockedPhase;
                    }
                }
                nextChange += static_cast<int> (rate * secondsPerChange);
            }

            // A musician switching the mode as fast as the menu allows, or a host's stress test.
            if (flipping && random() % 4 == 0)
            {
                reference.cleanDrive = ! reference.cleanDrive;
                for (auto& e : engines)
                    e.cleanDrive = reference.cleanDrive;
            }

            // Sub-blocks of every length, the wet amount ramping, resting or idle.
            const auto count = 1 + static_cast<int> (random() % HarmonicTremolo::maxSubBlockSize);
            const auto wetStart = wet;
            const auto move = unit (random);
            wet = move < 0.02f ? 0.0f : move < 0.1f ? unit (random) : move < 0.2f ? 1.0f : wet;

            // Now and then digital silence, whose zeros must come out with the same sign too.
            const auto silent = unit (random) < 0.05f;
            for (int i = 0; i < count; ++i)
            {
                left[static_cast<size_t> (i)] = silent ? 0.0f : 2.0f * unit (random) - 1.0f;
                right[static_cast<size_t> (i)] = silent ? 0.0f : 2.0f * unit (random) - 1.0f;
            }
            expectedLeft = left;
            expectedRight = right;
            float* expectedPointers[] { expectedLeft.data(), expectedRight.data() };
            reference.process (expectedPointers, channels, count, wetStart, wet);
            const auto input = std::pair { left, right };
            for (size_t e = 0; e < engines.size(); ++e)
            {
                auto [otherLeft, otherRight] = input;
                float* pointers[] { otherLeft.data(), otherRight.data() };
                engines[e].process (pointers, channels, count, wetStart, wet);
                if (e == 0)
                {
                    left = otherLeft;
                    right = otherRight;
                }
                const auto sameBits = [count] (const std::vector<float>& a, const std::vector<float>& b)
                { return std::memcmp (a.data(), b.data(), static_cast<size_t> (count) * sizeof (float)) == 0; };
                pathsDiffer = pathsDiffer || ! sameBits (otherLeft, left) || ! sameBits (otherRight, right);
            }

            for (size_t i = 0; i < static_cast<size_t> (count); ++i)
                for (const auto error :
                     { std::abs (left[i] - expectedLeft[i]), std::abs (right[i] - expectedRight[i]) })
                    largestError = std::max (largestError, static_cast<double> (error));
            done += count;
        }

        const auto name = juce::String (rate) + " Hz, " + juce::String (channels) + " channels"
                          + (cleanDriveChance > 0.0f ? ", clean drive switched" : "");
        EXPECT_LE (largestError, tolerance) << name;
        EXPECT_FALSE (pathsDiffer) << name << ", " << engines.size() << " vector paths";
        EXPECT_NEAR (engine.phase, reference.phase, 1.0e-9) << name;
        testing::Test::RecordProperty ("largestError " + name.toStdString(),
                                       juce::String (largestError, 3, true).toStdString());
    }
}

TEST (Equivalence, MatchesTheReferenceOverLongSignalsWithEveryParameterMoving)
{
    compareWithReference (0.0f);
}

TEST (Equivalence, TheCleanDriveMatchesTheReferenceAndEveryPathGivesTheSameBits)
{
    compareWithReference (0.5f);
}

} // namespace
} // namespace quillmere
