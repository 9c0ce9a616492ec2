// The host's transport over LV2: time:Position messages made by hand as Ardour, jalv and other
// hosts write them, read block by block as the plug-in's play head.
#include <gtest/gtest.h>

#include "processor/Lv2Messages.h"
#include "processor/Lv2Transport.h"

namespace quillmere
{
namespace
{
using namespace test;

constexpr double sampleRate = 48000.0;
constexpr uint32_t blockFrames = 512;

/** A position as Ardour writes it: every field, at the start of a block. */
TimeMessage ardourMessage (int64_t bar, float barBeat, float bpm, float speed = 1.0f, int64_t frame = 0)
{
    return { frame,
             { { LV2_TIME__frame, int64_t { 0 } },
               { LV2_TIME__speed, speed },
               { LV2_TIME__barBeat, barBeat },
               { LV2_TIME__bar, bar },
               { LV2_TIME__beatUnit, int32_t { 4 } },
               { LV2_TIME__beatsPerBar, 4.0f },
               { LV2_TIME__beatsPerMinute, bpm } } };
}

/** Quarter notes the transport moves in a number of frames at a tempo. */
double quarterNotes (double frames, double bpm)
{
    return frames / sampleRate * bpm / 60.0;
}

struct Lv2TransportTest : ::testing::Test
{
    Lv2Host host;
    Lv2Transport transport { host.uridMap(), sampleRate };

    juce::AudioPlayHead::PositionInfo readBlock (const std::vector<TimeMessage>& messages = {},
                                                 uint32_t frames = blockFrames)
    {
        transport.readBlock (messages.empty() ? nullptr : host.events (messages), frames);
        return transport.getPosition().orFallback (juce::AudioPlayHead::PositionInfo {});
    }
};

TEST_F (Lv2TransportTest, APositionSentOnceIsCarriedWhilePlayingAndHeldWhileStopped)
{
    auto position = readBlock ({ ardourMessage (2, 1.5f, 97.0f) });
    EXPECT_EQ (position.getBpm().orFallback (0.0), 97.0);
    EXPECT_EQ (position.getPpqPosition().orFallback (-1.0), 9.5);
    EXPECT_TRUE (position.getIsPlaying());

    // Blocks without a message, of any length: the position runs on from the message.
    double framesBefore = blockFrames;
    for (const uint32_t length : { 512u, 32u, 4096u, 0u, 1u, 777u })
    {
        position = readBlock ({}, length);
        EXPECT_DOUBLE_EQ (position.getPpqPosition().orFallback (-1.0),
                          9.5 + quarterNotes (framesBefore, 97.0))
            << length;
        EXPECT_EQ (position.getBpm().orFallback (0.0), 97.0);
        EXPECT_TRUE (position.getIsPlaying());
        framesBefore += length;
    }

    // Stopped: the position holds, and the next start begins where the host says.
    position = readBlock ({ ardourMessage (3, 0.25f, 97.0f, 0.0f) });
    EXPECT_FALSE (position.getIsPlaying());
    for (int block = 0; block < 3; ++block)
    {
        position = readBlock();
        EXPECT_EQ (position.getPpqPosition().orFallback (-1.0), 12.25);
        EXPECT_FALSE (position.getIsPlaying());
    }
    position = readBlock ({ ardourMessage (0, 0.0f, 120.0f) });
    EXPECT_EQ (position.getPpqPosition().orFallback (-1.0), 0.0);
    EXPECT_TRUE (position.getIsPlaying());
    position = readBlock();
    EXPECT_DOUBLE_EQ (position.getPpqPosition().orFallback (-1.0), quarterNotes (blockFrames, 120.0));
}

TEST_F (Lv2TransportTest, WhatEachKindOfMessageTellsTheProcessor)
{
    // A host that never sends a position: no play head information at all.
    readBlock();
    EXPECT_FALSE (transport.getPosition().hasValue());

    // A tempo alone is kept until another comes, without a position to lock to.
    auto position = readBlock ({ { 0, { { LV2_TIME__beatsPerMinute, 140.0f } } } });
    position = readBlock();
    EXPECT_EQ (position.getBpm().orFallback (0.0), 140.0);
    EXPECT_FALSE (position.getPpqPosition().hasValue());

    // The running beat counts beats of the beat unit (eighths in 6/8) and is taken before the
    // bar; without it, bar and beat within the bar give the same place. Any numeric atom type.
    const std::vector<TimeField> sixEight { { LV2_TIME__beatUnit, int64_t { 8 } },
                                            { LV2_TIME__beatsPerBar, 6.0 },
                                            { LV2_TIME__speed, 1.0 } };
    auto withBeat = sixEight;
    withBeat.push_back ({ LV2_TIME__beat, 9.0 });
    withBeat.push_back ({ LV2_TIME__bar, int64_t { 7 } });
    withBeat.push_back ({ LV2_TIME__barBeat, 5.0f });
    EXPECT_EQ (readBlock ({ { 0, withBeat } }).getPpqPosition().orFallback (-1.0), 4.5);
    auto withBar = sixEight;
    withBar.push_back ({ LV2_TIME__bar, int32_t { 1 } });
    withBar.push_back ({ LV2_TIME__barBeat, 3.0 });
    position = readBlock ({ { 0, withBar } });
    EXPECT_EQ (position.getPpqPosition().orFallback (-1.0), 4.5);
    EXPECT_EQ (position.getBpm().orFallback (0.0), 140.0);
}

TEST_F (Lv2TransportTest, AMessageWithAValueThatIsNotANumberOrMakesNoSenseCountsAsNone)
{
    const std::pair<const char*, TimeField> spoilers[] {
        { "tempo 0", { LV2_TIME__beatsPerMinute, 0.0f } },
        { "tempo below 0", { LV2_TIME__beatsPerMinute, -90.0 } },
        { "tempo NaN", { LV2_TIME__beatsPerMinute, std::numeric_limits<double>::quiet_NaN() } },
        { "tempo as text", { LV2_TIME__beatsPerMinute, std::string ("120") } },
        { "bar below 0", { LV2_TIME__bar, int64_t { -1 } } },
        { "beat in bar infinite", { LV2_TIME__barBeat, std::numeric_limits<float>::infinity() } },
        { "zero beats per bar", { LV2_TIME__beatsPerBar, 0.0f } },
        { "beat unit 0", { LV2_TIME__beatUnit, int32_t { 0 } } },
        { "speed NaN", { LV2_TIME__speed, std::numeric_limits<float>::quiet_NaN() } },
        { "running beat infinite", { LV2_TIME__beat, -std::numeric_limits<double>::infinity() } },
    };
    for (const auto& [name, spoiler] : spoilers)
    {
        // Before any good message: still nothing.
        Lv2Transport fresh { host.uridMap(), sampleRate };
        auto message = ardourMessage (5, 2.0f, 60.0f);
        const auto same = [&spoiler = spoiler] (const TimeField& field) { return field.uri == spoiler.uri; };
        message.fields.erase (std::remove_if (message.fields.begin(), message.fields.end(), same),
                              message.fields.end());
        message.fields.push_back (spoiler);
        fresh.readBlock (host.events ({ message }), blockFrames);
        EXPECT_FALSE (fresh.getPosition().hasValue()) << name;

        // After one: the carried position and tempo, as if the bad message had not come.
        readBlock ({ ardourMessage (1, 0.0f, 100.0f) });
        const auto position = readBlock ({ message });
        EXPECT_DOUBLE_EQ (position.getPpqPosition().orFallback (-1.0),
                          4.0 + quarterNotes (blockFrames, 100.0))
            << name;
        EXPECT_EQ (position.getBpm().orFallback (0.0), 100.0) << name;
        EXPECT_TRUE (position.getIsPlaying()) << name;
    }
}

TEST_F (Lv2TransportTest, AMessageInsideABlockHoldsFromItsFrame)
{
    // A tempo change 200 frames into the second block: that block starts at the old tempo, the
    // next one where the new tempo has taken the transport from the change.
    readBlock ({ ardourMessage (0, 0.0f, 120.0f) });
    const auto atChange = quarterNotes (blockFrames + 200, 120.0);
    auto change = ardourMessage (0, static_cast<float> (atChange), 60.0f, 1.0f, 200);
    auto position = readBlock ({ change });
    EXPECT_EQ (position.getBpm().orFallback (0.0), 120.0);
    EXPECT_DOUBLE_EQ (position.getPpqPosition().orFallback (-1.0), quarterNotes (blockFrames, 120.0));
    position = readBlock();
    EXPECT_EQ (position.getBpm().orFallback (0.0), 60.0);
    EXPECT_NEAR (position.getPpqPosition().orFallback (-1.0),
                 atChange + quarterNotes (blockFrames - 200, 60.0),
                 1.0e-7); // the host's beat within the bar is a 32-bit float

    // A first message inside a block: its block starts where that message puts it.
    Lv2Transport fresh { host.uridMap(), sampleRate };
    fresh.readBlock (host.events ({ ardourMessage (0, 1.0f, 120.0f, 1.0f, 100) }), blockFrames);
    EXPECT_DOUBLE_EQ (fresh.getPosition()
                          .orFallback (juce::AudioPlayHead::PositionInfo {})
                          .getPpqPosition()
                          .orFallback (-1.0),
                      1.0 - quarterNotes (100, 120.0));
}

} // namespace
} // namespace quillmere
