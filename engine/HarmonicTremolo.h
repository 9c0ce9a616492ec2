// The harmonic tremolo: an optional valve-style drive, a Linkwitz-Riley crossover into a low and
// a high band, and one oscillator that modulates the two bands in opposite phase.
#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/CleanDrive.h"
#include "engine/Crossover.h"
#include "engine/VectorTypes.h"
#include "engine/WideVectors.h"

namespace quillmere
{

using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/**
    The engine of the plug-in. The processor writes the targets (shape, stereo, targetCrossover,
    targetIncrement and the three ramps) once per host block and calls process() for every
    sub-block of at most maxSubBlockSize samples, in place, on the audio thread.
*/
class HarmonicTremolo
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int maxSubBlockSize = 32;

    /** Sample rate, crossover coefficients, rate glide and ramp lengths; clears the states and phase.
        Must run before the first process. */
    void prepare (double newSampleRate) noexcept;

    /** Processes numSamples samples of numChannels (1 or 2) channels in place; the wet amount runs
        linearly from wetStart to wetEnd across the sub-block, 0 leaving the input untouched. */
    void process (float* const* channels, int numChannels, int numSamples, float wetStart,
                  float wetEnd) noexcept;

    /** Clears the filter states and the oscillator phase; everything else keeps its value. */
    void reset() noexcept;

    void clearFilterStates() noexcept;

    /** Makes hz the current crossover and recomputes the coefficients of all four sections. */
    void setCrossover (double hz) noexcept;

    /** One step of the current crossover towards its target, at the start of an active sub-block. */
    void glideCrossover (int numSamples) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    static constexpr double glideTimeSeconds = 0.03;
    static constexpr double glideThreshold = 0.005;  // relative distance below which the glide rests
    static constexpr double rampTimeSeconds = 0.03;  // depth, balance and drive
    static constexpr double rateGlideSeconds = 0.05; // time constant of the rate glide
    static constexpr float maxDriveDecibels = 24.0f;
    static constexpr double driveBiasAtFull = 0.15;     // makes the drive curve asymmetric
    static constexpr double driveReferenceLevel = 0.25; // the input level the drive leaves unchanged
    static constexpr float balanceTrimRange = 0.75f;    // a band goes down to 0.25 at full balance
    static constexpr float gainCurveExponent = 1.6f;
    static constexpr float squareSteepness = 8.0f;
    static constexpr double cleanFadeSeconds = 0.02; // the crossfade between the two drive modes

    double sampleRate = 48000.0;
    float shape = 0.0f;  // 0 sine, 0.5 triangle, 1 soft square
    float stereo = 0.0f; // phase lag of channel 1 in half cycles
    double targetCrossover = 900.0;
    double currentCrossover = 0.0;
    std::array<BiquadSection, 4> sections {}; // 0, 1: low-pass cascade; 2, 3: high-pass cascade
    double phase = 0.0;                       // cycles, in [0, 1)
    double currentIncrement = 0.0;            // cycles per sample
    double targetIncrement = 0.0;
    double incrementCoefficient = 0.0;
    LinearRamp depth, balance, drive;
    bool statesCleared = false;

    /** The clean drive: while the drive is above 0 its curve runs oversampled (CleanDrive.h), the
        standard drive's sound staying what it is when this is off. Written by the processor; a change
        crossfades between the two over cleanFadeSeconds, both running meanwhile. */
    bool cleanDrive = false;

    /** The clean drive's share of the crossover's input, 0 to 1: moving towards 1 while the clean
        drive is on and the drive above 0 or moving, towards 0 otherwise. */
    LinearRamp cleanShare;

    /** The compilation that runs active sub-blocks: prepare chooses the widest the processor has
        (AVX-512, AVX2 or the baseline on x86-64; the baseline elsewhere). All give the same samples
        bit for bit. */
    VectorPath vectorPath = VectorPath::baseline;

private:
    using Float4 = vectors::Float4;
    using Double4 = vectors::Double4;
    using DoublePair = vectors::DoublePair;
    static constexpr int chunkSize = vectors::chunkSize;

    /** The lanes per step of the stages whose chains of dependent steps are long (the oscillator,
        the logarithms, the drive's curve): eight registers of the path side by side, at most a
        whole sub-block, which the processor overlaps. GCC turns arithmetic on such vectors into the
        same operations on each register; it is the stages that move lanes about that run in single
        registers. */
    template <VectorPath path>
    static constexpr int longChainLanes =
        std::min (8 * static_cast<int> (registerLanes<path>), maxSubBlockSize);

    /** The stages' padding: the sub-block rounded up to a whole number of these samples, so that
        the long chains' steps, two channels of half their lanes, end within it. */
    static constexpr int paddingSize = maxSubBlockSize / 2;

    /** The drive stage's constants for drive amounts, one in each lane: the curve
        (tanh (g x + b) - tanh b) N. */
    template <typename Lanes> struct DriveCurvesOf
    {
        Lanes gain, bias, offset, normaliser;
    };
    using DriveCurves = DriveCurvesOf<Double4>;

    /** The same curves in the form the clean drive runs at its top rate: with
        2^(2 log2 e (g x + b)) = a / q and a_b / q_b the same at x = 0,
        (tanh (g x + b) - tanh b) N = (a q_b - a_b q) s / (a + q) with s = 2 N / (a_b + q_b). Its
        exponential is shorter, and it is exactly 0 at x = 0, where a and q are a_b and q_b. */
    struct TopRateCurves
    {
        Double4 exponentGain, exponentBias, biasNumerator, biasDenominator, scale;
    };

    /** The clean drive's form of the curve at rest (TopRateCurves). */
    struct TopRateCurve
    {
        double exponentGain = 0.0, exponentBias = 0.0, biasNumerator = 1.0, biasDenominator = 1.0,
               scale = 0.0;
    };

    /** The gain curves: the low band's of channel 0 and of channel 1, then the high band's. With
        one oscillator value per sample both channels share channel 0's. */
    static constexpr int numCurves = 2 * maxChannels;

    /** The samples the clean drive takes up to its top rate and down again at a time. */
    static constexpr int cleanSamplesPerStep = 16;

    /** One active sub-block on its way through the stages, each of which runs over whole chunks of
        eight samples from one array to the next; entries past the sub-block are padding up to a
        whole chunk. */
    struct SubBlock
    {
        int numChannels = 0, numSamples = 0, paddedSamples = 0;
        int numOscillators = 1; // 2 when channel 1 has an oscillator value of its own (stereo lag)
        bool modulated = false; // the depth ramp moves or rests away from 0
        bool trimmed = false;   // the balance ramp moves or rests away from 0
        bool driveMoves = false;
        bool driven = false;      // the drive ramp moves or rests above 0
        bool standardRuns = true; // the clean share moves or rests at 0
        bool cleanRuns = false;   // the clean share moves or rests at 1

        // The input; zeros in the padding and for channel 1 of mono.
        alignas (64) float dry[maxChannels][maxSubBlockSize];
        alignas (64) float depth[maxSubBlockSize];
        alignas (64) float drive[maxSubBlockSize]; // only while the drive moves
        alignas (64) float mix[maxSubBlockSize];
        alignas (64) float cleanShare[maxSubBlockSize]; // only while it moves
        alignas (64) float lowTrim[maxSubBlockSize];
        alignas (64) float highTrim[maxSubBlockSize];
        alignas (64) float curves[numCurves][maxSubBlockSize];     // the half-waves, then the gains
        alignas (64) double exponents[numCurves][maxSubBlockSize]; // 1.6 log2 of the half-waves

        /** The crossover's input, dry or driven, channel 0 and channel 1 of each sample. */
        alignas (64) DoublePair input[maxSubBlockSize];

        /** The crossover's output, sample by sample: the low band's channel 0 and channel 1, and
            the high band's. */
        alignas (64) DoublePair lowBands[maxSubBlockSize];
        alignas (64) DoublePair highBands[maxSubBlockSize];
    };

    template <typename Floats, typename Lanes = typename vectors::LaneTypes<Floats>::Wide>
    static DriveCurvesOf<Lanes> driveCurvesFor (Floats amounts) noexcept;
    template <VectorPath path> static TopRateCurves topRateCurvesFor (const DriveCurves& curves) noexcept;

    /** An active sub-block from the dry input to the blended output. Inline, with every helper of
        its stages, so that it is compiled for each vector path (runCompiledFor), with the same
        arithmetic. */
    template <VectorPath path>
    void runActive (float* const* channels, int numChannels, int numSamples, float wetStart,
                    float wetEnd) noexcept;

    void advanceOscillator (int numSamples) noexcept;

    /** Steps the three ramps through the sub-block: depth, drive, the trims and the mix. */
    template <VectorPath path> void stepRamps (SubBlock& block, float wetStart, float wetEnd) noexcept;

    /** The oscillator's stages for the whole sub-block: its values (sine, shaped) and their
        half-waves; 1.6 times the logarithms of these. Then the bands' gains for one chunk from
        start, in place of the half-waves. */
    template <VectorPath path> void computeOscillator (SubBlock& block) const noexcept;
    template <VectorPath path> static void computeExponents (SubBlock& block) noexcept;
    template <VectorPath path> static void computeGains (SubBlock& block, int start) noexcept;

    /** The crossover's input for the whole sub-block: the dry samples, driven where the drive
        amount is above 0. */
    template <VectorPath path> void computeInput (SubBlock& block) const noexcept;

    /** The clean drive's part of the crossover's input for the whole sub-block: the dry samples up to
        the top rate, driven there, and down again; crossfaded with the standard drive's input while
        the clean share moves. */
    template <VectorPath path> void computeCleanInput (SubBlock& block) noexcept;

    /** The drive's curve at the top rate, factor samples of both channels for each sample of the
        sub-block. */
    template <VectorPath path>
    void driveTopRate (const SubBlock& block, int first, int numSamples, vectors::DoublePair* top,
                       int factor) const noexcept;

    /** The bands, the gains and trims applied, summed and blended with the dry samples in place. */
    template <VectorPath path> static void mixBands (SubBlock& block) noexcept;

    /** Every stage after the ramps, from the dry samples to the blended ones in place. */
    template <VectorPath path> void runStages (SubBlock& block) noexcept;

    // The rate glide in closed form, so that no sample waits for the one before it: after n samples
    // the distance from the target increment has shrunk by glideDecay[n], and the phase has moved
    // by n target increments plus the starting distance times glideSum[n].
    std::array<double, maxSubBlockSize + 1> glideDecay {}, glideSum {};

    // The drive curve of the amount at rest, recomputed only when the amount moves. (Plain numbers:
    // a member of a vector type would not have the alignment the wider paths give it.)
    float restingDriveAmount = 0.0f;
    double restingDriveGain = 1.0, restingDriveBias = 0.0, restingDriveOffset = 0.0,
           restingDriveNormaliser = 1.0;
    TopRateCurve restingTopRate;

    CleanDriveFilters cleanFilters;
};

} // namespace quillmere
