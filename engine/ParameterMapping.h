// Pure mappings from the plug-in's parameter values to the engine's rates and phases: the speed
// scale, the tempo-synced note values and the host timing they are locked to.
#pragma once

#include <array>

namespace quillmere
{

/** The host's tempo, musical position and transport, read once per host block. */
struct HostTiming
{
    double bpm = 120.0;
    double ppqPosition = 0.0; // quarter notes
    bool isPlaying = false;
};

/** A tempo-synced rate: a name shown to the user and the beats (quarter notes) one cycle lasts. */
struct NoteDivision
{
    const char* name;
    double beatsPerCycle;
};

inline constexpr std::array<NoteDivision, 9> noteDivisions { {
    { "1/16", 0.25 },
    { "1/8T", 1.0 / 3.0 },
    { "1/8", 0.5 },
    { "1/4T", 2.0 / 3.0 },
    { "1/8D", 0.75 },
    { "1/4", 1.0 },
    { "1/4D", 1.5 },
    { "1/2", 2.0 },
    { "1/1", 4.0 },
} };

/** Anchor rates in Hz of the free-running speed control; its value is a position 0..8 on this scale. */
inline constexpr std::array<float, 9> speedScale { 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f };

inline constexpr double minimumSyncBpm = 20.0;
inline constexpr double maximumSyncBpm = 999.0;
inline constexpr double minimumRateHz = 0.01;
inline constexpr double maximumRateHz = 40.0;

/** Rate in Hz for a speed position: geometric between neighbouring anchors of speedScale. */
float speedToRate (float speedPosition) noexcept;

/** The speed position whose rate is hz (clamped to the scale's 0.5 to 12 Hz): speedToRate's inverse. */
float rateToSpeed (float hz) noexcept;

/** Index into noteDivisions for the raw value of the note choice (rounded half to even, clamped). */
int noteIndexFor (float rawNoteValue) noexcept;

/** Rate in Hz of one cycle per note value at the given tempo (clamped to 20..999 bpm). */
double syncedRate (double bpm, int noteIndex) noexcept;

/** Oscillator phase in [0, 1) that a note-locked tremolo has at the given host position. */
double lockedPhase (double ppqPosition, int noteIndex) noexcept;

} // namespace quillmere
