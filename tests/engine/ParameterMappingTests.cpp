// Speed positions to rates, note values to tempo-synced rates, and the phase lock to the host.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ParameterMapping.h"

namespace quillmere
{
namespace
{

TEST (ParameterMapping, SpeedPositionsAreGeometricBetweenAnchors)
{
    struct Case
    {
        float position, hz;
    };
    // Halfway between anchors the rate is their geometric mean: position 4.5 gives sqrt (4 * 6),
    // about 4.899 Hz, where a linear blend would give 5. Positions -1 and 10 hold the end rates.
    for (const auto& c :
         { Case { -1.0f, 0.5f }, Case { 0.0f, 0.5f }, Case { 2.0f, 2.0f }, Case { 4.0f, 4.0f },
           Case { 4.5f, std::sqrt (24.0f) }, Case { 7.5f, 10.0f * std::sqrt (1.2f) }, Case { 8.0f, 12.0f },
           Case { 10.0f, 12.0f } })
        EXPECT_NEAR (speedToRate (c.position), c.hz, 1.0e-5f) << c.position;
}

TEST (ParameterMapping, NoteValuesFollowTheTempoWithinItsClamp)
{
    struct Case
    {
        double bpm;
        int note;
        double hz;
    };
    // The rate is bpm / 60 times the note's cycles per beat: 90 bpm at note 1 is 1.5 * 3 = 4.5 Hz.
    // Tempos of 5000 and 1 must match 999 and 20.
    for (const auto& c : { Case { 120.0, 5, 2.0 }, Case { 999.0, 0, 66.6 }, Case { 5000.0, 0, 66.6 },
                           Case { 20.0, 8, 1.0 / 12.0 }, Case { 1.0, 8, 1.0 / 12.0 }, Case { 90.0, 1, 4.5 } })
        EXPECT_NEAR (syncedRate (c.bpm, c.note), c.hz, 1.0e-9) << c.bpm << " bpm, note " << c.note;
}

TEST (ParameterMapping, NoteChoiceRoundsHalvesToEvenAndClamps)
{
    struct Case
    {
        float raw;
        int index;
    };
    // 2.5 separates half-to-even from half-up rounding, which would give 3.
    for (const auto& c :
         { Case { 2.5f, 2 }, Case { 3.5f, 4 }, Case { 2.6f, 3 }, Case { -3.0f, 0 }, Case { 12.0f, 8 } })
        EXPECT_EQ (noteIndexFor (c.raw), c.index) << c.raw;
}

TEST (ParameterMapping, PhaseLocksToTheHostPositionAlsoInPreRoll)
{
    struct Case
    {
        double ppq;
        int note;
        double phase;
    };
    // Phase is the fraction of position over cycle length: 3.5 beats / 2 = 1.75 gives 0.75. Before
    // zero it must wrap upwards, since truncating -0.5 would leave a negative phase.
    for (const auto& c :
         { Case { 3.5, 7, 0.75 }, Case { -0.5, 5, 0.5 }, Case { 0.0, 2, 0.0 }, Case { 10.25, 0, 0.0 } })
        EXPECT_NEAR (lockedPhase (c.ppq, c.note), c.phase, 1.0e-12) << c.ppq;
}

} // namespace
} // namespace quillmere
