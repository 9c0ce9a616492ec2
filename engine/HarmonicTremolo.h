// The harmonic tremolo: an optional valve-style drive, a Linkwitz-Riley crossover into a low and
// a high band, and one oscillator that modulates the two bands in opposite phase.
#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/Crossover.h"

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

    /** Whether active sub-blocks run in 256-bit vectors: set by prepare where the processor has
        AVX2 (x86-64 only). Both ways give the same samples bit for bit. */
    bool wideVectors = false;

private:
    /** The drive stage's constants for one drive amount; 0 leaves the signal as it is. */
    struct DriveCurve
    {
        float amount = 0.0f;
        double gain = 1.0, bias = 0.0, offset = 0.0, normaliser = 1.0;
    };

    /** Per-sample values of one active sub-block, computed a few samples at a time before the
        filters run; pairs hold channel 0 and channel 1, entries past the sub-block are padding. */
    struct SubBlock
    {
        float dry[maxChannels][maxSubBlockSize]; // the input, zeros in the padding and for channel 1 of mono
        float depth[maxSubBlockSize], drive[maxSubBlockSize], mix[maxSubBlockSize];
        float lowTrim[maxSubBlockSize], highTrim[maxSubBlockSize];
        bool driven = false; // the drive ramp moves or rests above 0
        DoublePair lowGain[maxSubBlockSize], highGain[maxSubBlockSize];
        DoublePair input[maxSubBlockSize]; // the filters' input: dry, or driven
        float wet[maxChannels][maxSubBlockSize];
    };

    static DriveCurve driveCurveFor (float amount) noexcept;

    /** An active sub-block from the dry input to the blended output; compiled for the baseline of
        the processor family (SSE2 on x86-64, NEON on aarch64) and, on x86-64, once more for AVX2,
        with the same arithmetic. */
    void runActive (float* const* channels, int numChannels, int numSamples, float wetStart,
                    float wetEnd) noexcept;
    void runActiveBaseline (float* const* channels, int numChannels, int numSamples, float wetStart,
                            float wetEnd) noexcept;
    void runActiveWide (float* const* channels, int numChannels, int numSamples, float wetStart,
                        float wetEnd) noexcept;

    void advanceOscillator (int numSamples) noexcept;

    /** Steps the three ramps through the sub-block; fills depth, drive, the trims and the mix. */
    void stepRamps (SubBlock& block, int numSamples, int paddedSamples, float wetStart,
                    float wetEnd) noexcept;

    /** The oscillator's band gains for every sample of the sub-block. */
    void computeBandGains (SubBlock& block, int numChannels, int paddedSamples) const noexcept;

    /** The filters' input: the dry samples, driven where the drive amount is above 0. */
    void computeInput (SubBlock& block, int paddedSamples) noexcept;

    // The rate glide in closed form, so that no sample waits for the one before it: after n samples
    // the distance from the target increment has shrunk by glideDecay[n], and the phase has moved
    // by n target increments plus the starting distance times glideSum[n].
    std::array<double, maxSubBlockSize + 1> glideDecay {}, glideSum {};
    DriveCurve driveCurve; // the curve of the last drive value, recomputed only when it moves
};

} // namespace quillmere
