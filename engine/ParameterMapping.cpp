// Pure mappings from parameter values to the engine's rates and phases.
#include "engine/ParameterMapping.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace quillmere
{

// Stateless conversions: the two speed functions invert each other over the anchor table, and
// noteIndexFor yields the bounded index that syncedRate and lockedPhase use unchecked.
float speedToRate (float speedPosition) noexcept
{
    constexpr auto lastPosition = static_cast<float> (speedScale.size() - 1);
    // With this argument order a NaN comes out as the last position, so the cast to int stays
    // defined.
    const auto p = speedPosition < 0.0f ? 0.0f : std::min (lastPosition, speedPosition);
    // Position 8 takes segment 7 with fraction 1, keeping index + 1 inside the table.
    const auto i = std::min (static_cast<int> (p), static_cast<int> (speedScale.size()) - 2);
    const auto index = static_cast<size_t> (i);
    return speedScale[index]
           * std::pow (speedScale[index + 1] / speedScale[index], p - static_cast<float> (i));
}

float rateToSpeed (float hz) noexcept
{
    const auto rate = std::clamp (hz, speedScale.front(), speedScale.back());
    // The search leaves out the last anchor, so 12 Hz falls in segment 7 and gives 7 + 1 = 8.
    const auto above = std::upper_bound (speedScale.begin(), speedScale.end() - 1, rate);
    const auto i = static_cast<size_t> (std::distance (speedScale.begin(), above)) - 1;
    return static_cast<float> (i)
           + std::log (rate / speedScale[i]) / std::log (speedScale[i + 1] / speedScale[i]);
}

int noteIndexFor (float rawNoteValue) noexcept
{
    return juce::jlimit (0, static_cast<int> (noteDivisions.size()) - 1, juce::roundToInt (rawNoteValue));
}

double syncedRate (double bpm, int noteIndex) noexcept
{
    const auto beats = noteDivisions[static_cast<size_t> (noteIndex)].beatsPerCycle;
    // 1/8D at 120 bpm lasts 0.75 * 60 / 120 = 0.375 s, about 2.67 Hz.
    return 1.0 / (beats * 60.0 / std::clamp (bpm, minimumSyncBpm, maximumSyncBpm));
}

double lockedPhase (double ppqPosition, int noteIndex) noexcept
{
    const auto cycles = ppqPosition / noteDivisions[static_cast<size_t> (noteIndex)].beatsPerCycle;
    // Unlike truncation, floor also wraps negative positions upwards: -0.25 cycles gives 0.75.
    return cycles - std::floor (cycles);
}

} // namespace quillmere
