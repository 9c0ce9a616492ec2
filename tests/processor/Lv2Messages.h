// The host's side of LV2 time messages for tests: a URID map, and blocks of events holding
// time:Position objects built with the atom forge, field by field, as hosts write them.
#pragma once

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wcast-align", "-Wsign-conversion",
                                     "-Wparentheses", "-Wold-style-cast", "-Wcast-qual", "-Wconversion",
                                     "-Wshadow")
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace quillmere::test
{

/** One property of a time:Position object: its URI and its value as an atom of that type. */
struct TimeField
{
    const char* uri;
    std::variant<int32_t, int64_t, float, double, std::string> value;
};

/** A time:Position object at a frame of its block. */
struct TimeMessage
{
    int64_t frame;
    std::vector<TimeField> fields;
};

class Lv2Host
{
public:
    Lv2Host() { lv2_atom_forge_init (&forge, &map); }

    const LV2_URID_Map& uridMap() const { return map; }

    /** A block's event sequence holding the messages in order; valid until the next call. */
    const LV2_Atom_Sequence* events (const std::vector<TimeMessage>& messages)
    {
        buffer.assign (bufferBytes, 0);
        lv2_atom_forge_set_buffer (&forge, buffer.data(), buffer.size());
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& message : messages)
        {
            lv2_atom_forge_frame_time (&forge, message.frame);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
            for (const auto& field : message.fields)
            {
                lv2_atom_forge_key (&forge, urid (field.uri));
                std::visit ([this] (const auto& value) { write (value); }, field.value);
            }
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        return reinterpret_cast<const LV2_Atom_Sequence*> (buffer.data());
    }

private:
    static constexpr size_t bufferBytes = 8192;

    LV2_URID urid (const char* uri) { return mapUri (this, uri); }

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<Lv2Host*> (handle)->uris;
        return uris.emplace (uri, static_cast<LV2_URID> (uris.size() + 1)).first->second;
    }

    void write (int32_t value) { lv2_atom_forge_int (&forge, value); }
    void write (int64_t value) { lv2_atom_forge_long (&forge, value); }
    void write (float value) { lv2_atom_forge_float (&forge, value); }
    void write (double value) { lv2_atom_forge_double (&forge, value); }
    void write (const std::string& value)
    {
        lv2_atom_forge_string (&forge, value.c_str(), static_cast<uint32_t> (value.size()));
    }

    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map { this, mapUri };
    LV2_Atom_Forge forge {};
    std::vector<uint8_t> buffer;
};

} // namespace quillmere::test
