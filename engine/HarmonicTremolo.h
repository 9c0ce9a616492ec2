// The harmonic tremolo: an optional valve-style drive, a Linkwitz-Riley crossover into a low and
// a high band, and one oscillator that modulates the two bands in opposite phase.
#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere
{

/** One second-order section in transposed direct form II, with its state for two channels. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0; // feed-forward, divided by a0
    double a1 = 0.0, a2 = 0.0;           // feedback, divided by a0
    double z1[2] {};                     // first state word per channel
    double z2[2] {};                     // second state word per channel

    double process (double x, int channel) noexcept
    {
        const auto y = b0 * x + z1[channel];
        z1[channel] = b1 * x - a1 * y + z2[channel];
        z2[channel] = b2 * x - a2 * y;
        return y;
    }
};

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

    /** Sample rate, crossover coefficients, rate glide and ramp lengths; clears the states and phase. */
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

private:
    void advancePhase() noexcept;
};

} // namespace quillmere
