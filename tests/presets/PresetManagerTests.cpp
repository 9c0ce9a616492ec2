// The preset manager: the modified test, stepping through the list, adopting a preset by name,
// file identity, saving, locked parameters and the change gestures of its writes.
#include "presets/PresetTestSupport.h"

#include "presets/FactoryPresets.h"

namespace quillmere
{
namespace
{
using namespace test;

using PresetManagerTest = PresetTest;

TEST_F (PresetManagerTest, ModifiedWhenAControlMovesAndNotOnceItIsBack)
{
    EXPECT_EQ (manager.getCurrentName(), "Default");
    EXPECT_EQ (manager.getCurrentFactoryIndex(), 0);
    EXPECT_FALSE (manager.isModified());

    setParameter (parameters, "tremoloDepth", 61.0f);
    EXPECT_TRUE (manager.isModified());
    setParameter (parameters, "tremoloDepth", 60.0f);
    EXPECT_FALSE (manager.isModified());

    setParameter (parameters, "masterBypass", 1.0f);
    EXPECT_FALSE (manager.isModified()) << "the bypass is no part of a preset";

    manager.clearCurrentPreset();
    setParameter (parameters, "tremoloDepth", 20.0f);
    EXPECT_EQ (manager.getCurrentName(), "");
    EXPECT_FALSE (manager.isModified()) << "no preset is never modified";
    for (const auto& entry : manager.getAllPresets())
        EXPECT_FALSE (manager.isCurrentPreset (entry)) << entry.name;
}

TEST_F (PresetManagerTest, SteppingWrapsBothWaysAndSkipsUnreadableFiles)
{
    auto changes = 0;
    manager.onPresetChanged = [&changes] { ++changes; };
    const auto stepFrom = [this] (int factoryIndex, int delta)
    {
        manager.loadFactoryPreset (factoryIndex);
        manager.stepPreset (delta);
        return manager.getCurrentName();
    };

    // Factory presets only.
    EXPECT_EQ (stepFrom (10, 1), "Default");
    EXPECT_EQ (stepFrom (0, -1), "Square Chop");
    EXPECT_EQ (stepFrom (4, 1), "Deep Swell") << "a factory step loads the preset";
    EXPECT_EQ (value ("tremoloDepth"), 90.0f);
    EXPECT_EQ (changes, 3);

    // User files follow in name order, then other products' files.
    writeFile (userFolder(), "b.quillmere-preset", ownPreset ("b", param ("tremoloDepth", "22")));
    const auto a =
        writeFile (userFolder(), "A.quillmere-preset", ownPreset ("A", param ("tremoloDepth", "11")));
    writeFile (folderOf ("Quillmere Reverb"), "Hall.quillmere-preset",
               presetText (R"(product="Quillmere Reverb" name="Hall")", param ("tremoloDepth", "33")));
    EXPECT_EQ (stepFrom (10, 1), "A");
    EXPECT_EQ (value ("tremoloDepth"), 11.0f);
    manager.stepPreset (1);
    EXPECT_EQ (manager.getCurrentName(), "b");
    manager.stepPreset (1);
    EXPECT_EQ (manager.getCurrentName(), "Hall");
    manager.stepPreset (1);
    EXPECT_EQ (manager.getCurrentName(), "Default");
    EXPECT_EQ (stepFrom (0, -1), "Hall");

    // A damaged file is skipped in the direction of travel.
    ASSERT_TRUE (a.replaceWithText ("<QuillmerePreset product="));
    EXPECT_EQ (stepFrom (10, 1), "b");
    manager.stepPreset (-1);
    EXPECT_EQ (manager.getCurrentName(), "Square Chop");
}

TEST_F (PresetManagerTest, RestoringAdoptsAPresetByNameWithoutLoadingIt)
{
    setParameter (parameters, "tremoloDepth", 44.0f);
    manager.restoreCurrentPreset ("Stereo Swirl", false);
    EXPECT_EQ (manager.getCurrentFactoryIndex(), 9);
    EXPECT_EQ (value ("tremoloDepth"), 44.0f);
    EXPECT_FALSE (manager.isModified()) << "the restored values are the reference";

    manager.restoreCurrentPreset ("Stereo Swirl", true);
    EXPECT_TRUE (manager.isModified()) << "the host state said so";
    manager.loadFactoryPreset (9);
    EXPECT_FALSE (manager.isModified());

    // A file preset is found by its name; names are matched exactly.
    const auto mine = writeFile (userFolder(), "Mine.quillmere-preset", ownPreset ("Mine", {}));
    manager.restoreCurrentPreset ("Mine", false);
    EXPECT_EQ (manager.getCurrentFactoryIndex(), -1);
    EXPECT_EQ (manager.getCurrentUserPresetFile(), mine.getFullPathName());
    manager.restoreCurrentPreset ("stereo swirl", false);
    EXPECT_EQ (manager.getCurrentFactoryIndex(), -1);

    // A name behind which there is nothing: shown, never current, stepping starts at either end.
    const auto list = manager.getAllPresets();
    for (const auto delta : { 1, -1 })
    {
        manager.restoreCurrentPreset ("Lost Song", false);
        EXPECT_EQ (manager.getCurrentName(), "Lost Song");
        EXPECT_EQ (manager.getCurrentFactoryIndex(), -1);
        EXPECT_EQ (manager.getCurrentUserPresetFile(), "");
        EXPECT_FALSE (manager.isModified());
        for (const auto& entry : list)
            EXPECT_FALSE (manager.isCurrentPreset (entry)) << entry.name;

        manager.stepPreset (delta);
        EXPECT_EQ (manager.getCurrentName(), delta > 0 ? "Default" : "Mine");
    }
}

TEST_F (PresetManagerTest, SavingMakesTheFileTheCurrentUserPreset)
{
    ASSERT_TRUE (manager.savePreset ("Mine").wasOk());
    const auto file = userFolder().getChildFile ("Mine.quillmere-preset");
    EXPECT_EQ (manager.getCurrentName(), "Mine");
    EXPECT_EQ (manager.getCurrentFactoryIndex(), -1);
    EXPECT_FALSE (manager.isModified());
    EXPECT_EQ (manager.getCurrentUserPresetFile(), file.getFullPathName());

    // The same file named in another letter case is the same preset.
    EXPECT_TRUE (manager.isCurrentPreset ({ "Mine", -1, file.getFullPathName().toUpperCase(), "User" }));
    EXPECT_FALSE (manager.isCurrentPreset ({ "Mine", 0, {}, "Factory" }));

    // Once deleted, it is no user preset file any more.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (manager.getCurrentUserPresetFile(), "");

    // Another product's file is current, but not this product's own to replace or delete.
    const auto hall = writeFile (folderOf ("Quillmere Reverb"), "Hall.quillmere-preset",
                                 presetText (R"(product="Quillmere Reverb" name="Hall")", {}));
    ASSERT_TRUE (manager.loadPresetFile (hall));
    EXPECT_TRUE (manager.isCurrentPreset ({ "Hall", -1, hall.getFullPathName(), "Quillmere Reverb" }));
    EXPECT_EQ (manager.getCurrentUserPresetFile(), "");
}

TEST_F (PresetManagerTest, LockedParametersAreLeftAloneAndNeverMakeAPresetModified)
{
    setParameter (parameters, "tremoloDepth", 33.0f);
    manager.setParameterLocked ("tremoloDepth", true);
    manager.setParameterLocked ("tremoloDepth", true);
    EXPECT_EQ (manager.getLockedParameters(), juce::StringArray ("tremoloDepth"));

    manager.loadFactoryPreset (5); // "Deep Swell": depth 90, speed 1
    EXPECT_EQ (value ("tremoloDepth"), 33.0f);
    EXPECT_EQ (value ("tremoloSpeed"), 1.0f);
    setParameter (parameters, "tremoloDepth", 50.0f);
    EXPECT_FALSE (manager.isModified());

    manager.setParameterLocked ("tremoloDepth", false);
    EXPECT_FALSE (manager.isParameterLocked ("tremoloDepth"));
    EXPECT_TRUE (manager.isModified());
}

TEST_F (PresetManagerTest, PresetsWriteInsideChangeGesturesAndOnlyWhatChanges)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        juce::StringArray events;
        void parameterValueChanged (int index, float) override
        {
            events.add ("value " + juce::String (index));
        }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.add ((starting ? "begin " : "end ") + juce::String (index));
        }
    };

    Recorder recorder;
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&recorder);

    manager.loadFactoryPreset (5); // from defaults: speed (index 1) and depth (index 4) change
    EXPECT_EQ (recorder.events,
               juce::StringArray ({ "begin 1", "value 1", "end 1", "begin 4", "value 4", "end 4" }));

    // From another preset each parameter is written once, straight to its new value, never by way
    // of its default: to "Quarter Pulse" the speed goes back to its default, the note (2) and sync
    // (3) change, and the depth goes from 90 to 80.
    recorder.events.clear();
    manager.loadFactoryPreset (6);
    EXPECT_EQ (recorder.events,
               juce::StringArray ({ "begin 1", "value 1", "end 1", "begin 2", "value 2", "end 2", "begin 3",
                                    "value 3", "end 3", "begin 4", "value 4", "end 4" }));

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&recorder);
}

/** A host may leave any parameter at any normalised value, a switch or a choice between its steps
    among them. Whatever restores values afterwards (a host state, a preset file, a program) leaves
    each parameter exactly at its stored value's normalised form, and a parameter it keeps (the
    bypass, a locked one) exactly where it was. */
TEST_F (PresetManagerTest, EveryRestoreSetsEachParameterExactlyFromBetweenSteps)
{
    QuillmereEffectsAudioProcessor source;
    setAwayFromDefaults (source.parameters);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    ASSERT_TRUE (source.presetManager.savePreset ("Away").wasOk());
    const auto presetFile = userFolder().getChildFile ("Away.quillmere-preset");

    struct Case
    {
        const char* what;
        std::function<void()> restore;
        std::map<juce::String, float> stored; // in the parameters' own units; others are kept
    };
    auto awayWithoutBypass = awayFromDefaults();
    awayWithoutBypass.erase (ParameterIds::masterBypass);
    awayWithoutBypass.erase (ParameterIds::tremoloSync); // locked below
    std::map<juce::String, float> program;               // "Quarter Pulse": what it stores over the defaults
    for (const auto* id : ParameterIds::all)
        if (juce::String (id) != ParameterIds::masterBypass && juce::String (id) != ParameterIds::tremoloSync)
            program[id] = defaultOf (parameters, id);
    const auto factory = presets::createFactoryPresets();
    for (const auto& [id, value] : factory[6].values)
        if (program.count (id) != 0)
            program[id] = value;

    const Case cases[] {
        { "host state",
          [&] { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); },
          awayFromDefaults() },
        { "preset file", [&] { ASSERT_TRUE (manager.loadPresetFile (presetFile)); }, awayWithoutBypass },
        { "program", [&] { processor.setCurrentProgram (6); }, program },
    };

    juce::Random random (3);
    for (const auto& c : cases)
    {
        manager.setParameterLocked (ParameterIds::tremoloSync, false);
        std::map<juce::String, float> before;
        for (auto* parameter : processor.getParameters())
        {
            // Off every step: a switch at 0.38, a choice a little beside one.
            const auto value = 0.05f + 0.9f * random.nextFloat();
            parameter->setValueNotifyingHost (value);
            before[dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID] = parameter->getValue();
        }
        manager.setParameterLocked (ParameterIds::tremoloSync,
                                    c.stored.count (ParameterIds::tremoloSync) == 0);

        c.restore();

        for (const auto* id : ParameterIds::all)
        {
            auto* parameter = parameters.getParameter (id);
            const auto stored = c.stored.find (id);
            const auto expected =
                stored != c.stored.end() ? parameter->convertTo0to1 (stored->second) : before[id];
            EXPECT_EQ (parameter->getValue(), expected) << c.what << ": " << id;
        }
    }
}

} // namespace
} // namespace quillmere
