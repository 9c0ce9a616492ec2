// The host's transport as an LV2 host tells it: time:Position messages on the plug-in's event
// input. Hosts such as Ardour and jalv send one only when the transport, the position or the tempo
// changes, so the last tempo and position are carried from block to block, advanced by the frames
// processed while the transport plays; the processor reads them as its play head, as over VST3.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <optional>

namespace quillmere
{

class Lv2Transport final : public juce::AudioPlayHead
{
public:
    /** URIDs are mapped here, on the thread that instantiates the plug-in. */
    Lv2Transport (const LV2_URID_Map& map, double sampleRate);

    /** Reads the time:Position messages of one block (events may be nullptr) and fixes the
        position at the block's start for getPosition. Audio thread: allocates nothing. */
    void readBlock (const LV2_Atom_Sequence* events, uint32_t numFrames) noexcept;

    /** The tempo, the position in quarter notes and the playing flag at the start of the block
        last read, as far as the host has told them; nothing before its first valid message. */
    juce::Optional<PositionInfo> getPosition() const override;

private:
    /** What the host has said, true as of one frame of the plug-in's own running count. */
    struct Timing
    {
        std::optional<double> bpm;
        std::optional<double> quarterNotes;
        double speed = 0.0; // 1 plays forward in real time, 0 is stopped
        double beatsPerBar = 4.0;
        double beatUnit = 4.0; // the note value of one beat: 4 is a quarter note
        int64_t frame = 0;
    };

    Timing advancedTo (const Timing& timing, int64_t frame) const noexcept;
    bool applyMessage (const LV2_Atom_Object& message, Timing& timing) const noexcept;

    LV2_URID atomObject, atomBlank, atomInt, atomLong, atomFloat, atomDouble;
    LV2_URID timePosition, timeBeatsPerMinute, timeSpeed, timeBeat, timeBar, timeBarBeat, timeBeatsPerBar,
        timeBeatUnit;
    double sampleRate;

    std::optional<Timing> last;    // the host's last valid message, carried forward
    std::optional<Timing> atStart; // at the start of the block last read
    int64_t blockStart = 0;        // the running count of frames at that start
};

} // namespace quillmere
