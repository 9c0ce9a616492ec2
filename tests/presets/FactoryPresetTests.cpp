// The built-in presets applied through the parameters: exact table values, a complete sound every
// time, and the bypass and locked parameters left alone.
#include "processor/StateTestSupport.h"

#include "presets/FactoryPresets.h"

namespace quillmere
{
namespace
{
using namespace test;

// Loads built-in presets by index through a real processor's preset manager and reads the
// parameters back. The first test builds its expectation from the preset table and the parameter
// defaults, the second moves the parameters off their defaults before a load, and the third starts
// from a bypassed processor. The bypass acts through the message loop, so that test pumps messages
// on both sides of the load.
TEST (FactoryPresets, EachGivesBackItsTableValuesAndDefaultsForTheRest)
{
    QuillmereEffectsAudioProcessor processor;
    const auto table = presets::createFactoryPresets();
    ASSERT_EQ (table.size(), 11u);

    // Each preset follows a different one; "Swirl Tremolo" follows the synced "Quarter Pulse".
    for (const auto index : { 6, 1, 7, 9, 10, 0, 2, 8, 3, 5, 4 })
    {
        processor.presetManager.loadFactoryPreset (index);
        const auto& preset = table[static_cast<size_t> (index)];
        EXPECT_EQ (processor.presetManager.getCurrentName(), preset.name);
        EXPECT_EQ (processor.getCurrentProgram(), index);
        EXPECT_FALSE (processor.presetManager.isModified());

        for (const auto* id : ParameterIds::all)
        {
            // The default stands unless the table lists this id, so a value left over from the
            // preset loaded before shows up as a mismatch.
            auto expected = defaultOf (processor.parameters, id);
            for (const auto& [listed, value] : preset.values)
                if (listed == id)
                    expected = value;
            EXPECT_EQ (parameterValue (processor.parameters, id), expected) << preset.name << ": " << id;
        }
    }
}

TEST (FactoryPresets, DefaultResetsAllButTheBypassAndLockedParameters)
{
    QuillmereEffectsAudioProcessor processor;
    // Starting from default values, a load that reset nothing would pass unnoticed.
    setAwayFromDefaults (processor.parameters);
    processor.presetManager.setParameterLocked ("outputGain", true);

    processor.presetManager.loadFactoryPreset (0);
    for (const auto* id : ParameterIds::all)
    {
        const auto kept = juce::String (id) == "masterBypass" || juce::String (id) == "outputGain";
        EXPECT_EQ (parameterValue (processor.parameters, id),
                   kept ? awayFromDefaults().at (id) : defaultOf (processor.parameters, id))
            << id;
    }
}

TEST (FactoryPresets, EighthChopWhileBypassedTurnsTheBypassOff)
{
    QuillmereEffectsAudioProcessor processor;
    setParameter (processor.parameters, "masterBypass", 1.0f);
    // Wait until the bypass has switched the tremolo off, so that the 1 read after the load can
    // only come from the preset.
    ASSERT_TRUE (pumpUntil ([&] { return parameterValue (processor.parameters, "tremoloOn") == 0.0f; }));

    processor.presetManager.loadFactoryPreset (7);
    EXPECT_EQ (parameterValue (processor.parameters, "masterBypass"), 1.0f) << "the preset itself leaves it";
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloOn"), 1.0f);

    // The bypass lets go later, once messages run, and must not take the preset's tremoloOn back
    // with it.
    EXPECT_TRUE (pumpUntil ([&] { return parameterValue (processor.parameters, "masterBypass") == 0.0f; }));
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloOn"), 1.0f);
}

} // namespace
} // namespace quillmere
