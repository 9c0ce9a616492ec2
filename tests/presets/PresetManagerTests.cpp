// The preset manager: the modified test, stepping through the list, adopting a preset by name,
// file identity, saving, locked parameters and the change gestures of its writes.
#include "presets/PresetTestSupport.h"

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

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&recorder);
}

} // namespace
} // namespace quillmere
