// The host's transport over LV2, carried from block to block.
#include "processor/Lv2Transport.h"

#include "engine/ParameterMapping.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wcast-align", "-Wsign-conversion",
                                     "-Wparentheses", "-Wold-style-cast", "-Wcast-qual")
#include <lv2/atom/util.h>
#include <lv2/time/time.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace quillmere
{

namespace
{
constexpr double quarterNotesPerWholeNote = 4.0;
constexpr double secondsPerMinute = 60.0;

/** A present value that must be a finite number above (or, when zero is allowed, at) 0. */
bool isAbove (const std::optional<double>& value, bool zeroAllowed) noexcept
{
    return ! value || (std::isfinite (*value) && (*value > 0.0 || (zeroAllowed && *value == 0.0)));
}

bool isFinite (const std::optional<double>& value) noexcept
{
    return ! value || std::isfinite (*value);
}
} // namespace

Lv2Transport::Lv2Transport (const LV2_URID_Map& map, double rate)
    : sampleRate (rate)
{
    const auto urid = [&map] (const char* uri) { return map.map (map.handle, uri); };
    atomObject = urid (LV2_ATOM__Object);
    atomBlank = urid (LV2_ATOM__Blank);
    atomInt = urid (LV2_ATOM__Int);
    atomLong = urid (LV2_ATOM__Long);
    atomFloat = urid (LV2_ATOM__Float);
    atomDouble = urid (LV2_ATOM__Double);
    timePosition = urid (LV2_TIME__Position);
    timeBeatsPerMinute = urid (LV2_TIME__beatsPerMinute);
    timeSpeed = urid (LV2_TIME__speed);
    timeBeat = urid (LV2_TIME__beat);
    timeBar = urid (LV2_TIME__bar);
    timeBarBeat = urid (LV2_TIME__barBeat);
    timeBeatsPerBar = urid (LV2_TIME__beatsPerBar);
    timeBeatUnit = urid (LV2_TIME__beatUnit);
}

void Lv2Transport::readBlock (const LV2_Atom_Sequence* events, uint32_t numFrames) noexcept
{
    atStart.reset();
    if (last)
        atStart = advancedTo (*last, blockStart);

    if (events != nullptr)
    {
        for (const auto* event = lv2_atom_sequence_begin (&events->body);
             ! lv2_atom_sequence_is_end (&events->body, events->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            const auto& body = event->body;
            if ((body.type != atomObject && body.type != atomBlank)
                || body.size < sizeof (LV2_Atom_Object_Body))
                continue;
            const auto& message = *reinterpret_cast<const LV2_Atom_Object*> (&body);
            if (message.body.otype != timePosition)
                continue;

            // A message holds from its own frame on. The block's start keeps what was carried to
            // it, unless the message comes at that frame or nothing was carried yet.
            const auto frame = blockStart + std::clamp<int64_t> (event->time.frames, 0, numFrames);
            Timing timing;
            if (last)
                timing = advancedTo (*last, frame);
            timing.frame = frame;
            if (! applyMessage (message, timing))
                continue;

            last = timing;
            if (frame == blockStart || ! atStart)
                atStart = advancedTo (timing, blockStart);
        }
    }
    blockStart += numFrames;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2Transport::getPosition() const
{
    if (! atStart)
        return {};

    PositionInfo info;
    if (atStart->bpm)
        info.setBpm (*atStart->bpm);
    if (atStart->quarterNotes)
        info.setPpqPosition (*atStart->quarterNotes);
    info.setIsPlaying (atStart->speed != 0.0);
    return info;
}

Lv2Transport::Timing Lv2Transport::advancedTo (const Timing& timing, int64_t frame) const noexcept
{
    // Measured from the message itself, not summed block by block, so that the position does not
    // depend on the host's block sizes.
    auto advanced = timing;
    if (advanced.quarterNotes && advanced.speed != 0.0)
        *advanced.quarterNotes += static_cast<double> (frame - timing.frame) * timing.speed
                                  * timing.bpm.value_or (HostTiming {}.bpm) / (secondsPerMinute * sampleRate);
    advanced.frame = frame;
    return advanced;
}

bool Lv2Transport::applyMessage (const LV2_Atom_Object& message, Timing& timing) const noexcept
{
    const LV2_Atom *bpmAtom = nullptr, *speedAtom = nullptr, *beatAtom = nullptr, *barAtom = nullptr,
                   *barBeatAtom = nullptr, *beatsPerBarAtom = nullptr, *beatUnitAtom = nullptr;
    LV2_Atom_Object_Query query[] { { timeBeatsPerMinute, &bpmAtom }, { timeSpeed, &speedAtom },
                                    { timeBeat, &beatAtom },          { timeBar, &barAtom },
                                    { timeBarBeat, &barBeatAtom },    { timeBeatsPerBar, &beatsPerBarAtom },
                                    { timeBeatUnit, &beatUnitAtom },  { 0, nullptr } };
    lv2_atom_object_query (&message, query);

    // Missing values stay missing; a value of another type is not a number.
    const auto number = [this] (const LV2_Atom* atom) -> std::optional<double>
    {
        if (atom == nullptr)
            return {};
        if (atom->type == atomDouble && atom->size >= sizeof (double))
            return reinterpret_cast<const LV2_Atom_Double*> (atom)->body;
        if (atom->type == atomFloat && atom->size >= sizeof (float))
            return reinterpret_cast<const LV2_Atom_Float*> (atom)->body;
        if (atom->type == atomLong && atom->size >= sizeof (int64_t))
            return static_cast<double> (reinterpret_cast<const LV2_Atom_Long*> (atom)->body);
        if (atom->type == atomInt && atom->size >= sizeof (int32_t))
            return reinterpret_cast<const LV2_Atom_Int*> (atom)->body;
        return std::numeric_limits<double>::quiet_NaN();
    };
    const auto bpm = number (bpmAtom), speed = number (speedAtom), beat = number (beatAtom),
               bar = number (barAtom), barBeat = number (barBeatAtom), beatsPerBar = number (beatsPerBarAtom),
               beatUnit = number (beatUnitAtom);

    // One value that is not a number or makes no sense spoils the whole message.
    if (! (isAbove (bpm, false) && isFinite (speed) && isFinite (beat) && isAbove (bar, true)
           && isAbove (barBeat, true) && isAbove (beatsPerBar, false) && isAbove (beatUnit, false)))
        return false;

    if (bpm)
        timing.bpm = bpm;
    if (speed)
        timing.speed = *speed;
    if (beatsPerBar)
        timing.beatsPerBar = *beatsPerBar;
    if (beatUnit)
        timing.beatUnit = *beatUnit;

    // The running beat where the host sends it (exact across changes of metre); otherwise the bar
    // and the beat within it, exact while the metre stays as the host last told.
    const auto quarterNotesPerBeat = quarterNotesPerWholeNote / timing.beatUnit;
    if (beat)
        timing.quarterNotes = *beat * quarterNotesPerBeat;
    else if (bar && barBeat)
        timing.quarterNotes = (*bar * timing.beatsPerBar + *barBeat) * quarterNotesPerBeat;
    return true;
}

} // namespace quillmere
