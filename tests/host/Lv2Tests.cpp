// The built LV2 bundle as Linux hosts see it: listed by Debian's lilv tools, and loaded through
// JUCE's LV2 hosting by quillmere-host, where it must render, save and restore as the VST3 does.
#include "host/HostToolTestSupport.h"

#include "presets/FactoryPresets.h"

namespace quillmere
{
namespace
{
using namespace test;

// Checks the LV2 bundle from two sides. The lilv command line tools read its description, which is
// compared with the factory presets in the code; the host tool loads it and renders, and the VST3
// bundle's output for the same arguments is the reference. States are read by taking the plug-in's
// own block out of the Turtle text that the tool saves. The lilv tools find plug-ins through
// LV2_PATH, which is changed just for the length of such a run.
const juce::String lv2Bundle { QUILLMERE_LV2_BUNDLE };
const juce::String vst3Bundle { QUILLMERE_VST3_BUNDLE };
// lv2info is given this URI and not a path: lilv looks it up among the bundles it finds.
constexpr const char* lv2Uri = QUILLMERE_LV2_URI;

using Lv2 = HostToolTest;

/** Runs one of the lilv tools with LV2_PATH naming the build's bundle folder alone. */
ToolResult runLilvTool (const juce::StringArray& command)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
    // LV2_PATH names folders that contain bundles, hence the parent of the bundle. Plug-ins
    // installed on the machine stay out of sight, which is what allows lv2ls to be compared with a
    // single URI.
    setenv ("LV2_PATH", juce::File (lv2Bundle).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    const auto result = runProcess (command, 60000);
    // The environment belongs to the whole test process and later child processes inherit it, so
    // the earlier value is put back before returning.
    setenv ("LV2_PATH", previous.toRawUTF8(), 1);
    return result;
}

/** The plug-in's parameter document inside a state the host tool saved through LV2: the format's
    Turtle text, which carries the plug-in's own state block as a string. */
std::unique_ptr<juce::XmlElement> lv2StateDocument (const juce::File& file)
{
    // Takes what stands between the quotes after the StateString key. JUCE's base64 alphabet has
    // no quote in it, so the next quote ends the value.
    const auto text = file.loadFileAsString();
    const auto encoded = text.fromFirstOccurrenceOf ("StateString> \"", false, false)
                             .upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    // JUCE's text form puts the size in front and uses its own alphabet, so it has to be read by
    // MemoryBlock and not by a standard base64 decoder. A missing key leaves the text empty and
    // gives null.
    if (encoded.isEmpty() || ! block.fromBase64Encoding (encoded))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

TEST_F (Lv2, LilvToolsListThePlugInAndItsElevenPresets)
{
    const auto listed = runLilvTool ({ "lv2ls" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    // Equality, not a search: the bundle must hold exactly one plug-in, under this URI.
    EXPECT_EQ (listed.output.trim(), lv2Uri);

    const auto info = runLilvTool ({ "lv2info", lv2Uri });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Name:              Quillmere Zivozodi Zudarav")) << info.output;
    EXPECT_TRUE (info.output.contains ("Author:            Quillmere DSP")) << info.output;
    EXPECT_TRUE (info.output.contains ("http://lv2plug.in/ns/extensions/ui#X11UI")) << info.output;
    // The preset names are the lines between the "Presets:" heading and the first port. Without
    // the heading the list comes out empty and the comparison below fails.
    auto presets = juce::StringArray::fromLines (info.output.fromFirstOccurrenceOf ("Presets:", false, false)
                                                     .upToFirstOccurrenceOf ("Port 0", false, false));
    presets.trim();
    presets.removeEmptyStrings();
    juce::StringArray factory;
    for (const auto& preset : presets::createFactoryPresets())
        factory.add (preset.name);
    // Both lists are sorted, by case, because lilv need not list presets in the order of the code.
    // A missing, extra or doubled name still makes them differ.
    presets.sort (false);
    factory.sort (false);
    EXPECT_EQ (presets, factory);
}

TEST_F (Lv2, TheHostSeesTheTwelveParametersTheProgramsAndTheStereoLayout)
{
    const auto run = runTool ({ "info", lv2Bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The line end is part of the search, so "programs: 11" can't be found inside "programs: 110".
    for (const auto* line : { "name: Quillmere Zivozodi Zudarav", "vendor: Quillmere DSP", "format: LV2",
                              "latency: 0", "layout stereo/stereo: accepted", "programs: 11" })
        EXPECT_TRUE (run.output.contains (juce::String (line) + "\n")) << line << "\n" << run.output;

    QuillmereEffectsAudioProcessor processor;
    // Names come from a live processor, so a renamed parameter needs no change here. The colon
    // before and the bar after keep "Tremolo" from being found in "Tremolo Speed"; 100 is the
    // length limit for the name.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (run.output.contains (": " + parameter->getName (100) + " |"))
            << parameter->getName (100);
    for (const auto& preset : presets::createFactoryPresets())
        EXPECT_TRUE (run.output.contains (": " + preset.name + "\n")) << preset.name;
}

TEST_F (Lv2, RendersEqualTheVst3sSampleForSample)
{
    const auto in = writeWav (testSignal (2, 48000, 48000.0), 48000.0).getFullPathName();
    // The empty row renders the defaults. Block sizes 7 and 33 don't divide the 48000 samples:
    // they leave 1 and 18 over, so the end of the render is tested with a partial block.
    const juce::StringArray cases[] {
        {},
        { "--set", "tremoloShape=85", "--set", "tremoloStereo=100", "--set", "tremoloDrive=50", "--set",
          "tremoloCrossover=1234", "--set", "tremoloBalance=-20", "--set", "outputGain=-3.5" },
        { "--bpm", "110", "--position", "0.5", "--playing", "--set", "tremoloSync=1", "--set",
          "tremoloNote=1", "--set", "tremoloDepth=85", "--block", "100" },
        { "--set", "masterBypass=1", "--set", "tremoloOn=0", "--block", "7" },
        { "--set", "tremoloDrive=100", "--set", "tremoloDepth=0", "--clean-drive", "--block", "33" },
    };
    for (const auto& settings : cases)
    {
        juce::AudioBuffer<float> renders[2];
        for (int format = 0; format < 2; ++format)
        {
            // Both formats write the same file; the first render is read into memory before the
            // second run replaces it.
            const auto out = folder.getChildFile ("out.wav");
            juce::StringArray args { "render", format == 0 ? vst3Bundle : lv2Bundle, in,
                                     out.getFullPathName() };
            args.addArray (settings);
            const auto run = runTool (args);
            ASSERT_EQ (run.exitCode, 0) << run.output;
            renders[format] = readFloatWav (out);
        }
        ASSERT_EQ (renders[1].getNumSamples(), 48000);
        // Compares bytes, which is stricter than comparing numbers: 0.0 and -0.0 count as
        // different.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (renders[0].getReadPointer (ch), renders[1].getReadPointer (ch),
                                       48000 * sizeof (float)))
                << settings.joinIntoString (" ");
    }
}

TEST_F (Lv2, ATransportToldOnlyAtTheStartLocksAsTheVst3sToldAtEveryBlock)
{
    // LV2 hosts send a position only when the transport changes; the plug-in must carry it on. A
    // plug-in that forgot it would fall back to 120 bpm after the first block and drift away.
    const auto in = writeWav (testSignal (2, 96000, 48000.0), 48000.0).getFullPathName();
    // The 2 s at 97 bpm last about 3.23 quarter notes, but 4 at 120 bpm. A lost tempo would thus
    // end about 0.77 quarter notes off, some three of the 1/16 notes set here, far beyond the
    // tolerance.
    for (const auto* block : { "32", "512", "4096" })
    {
        juce::AudioBuffer<float> renders[2];
        for (int format = 0; format < 2; ++format)
        {
            const auto out = folder.getChildFile ("out.wav");
            juce::StringArray args { "render",
                                     format == 0 ? vst3Bundle : lv2Bundle,
                                     in,
                                     out.getFullPathName(),
                                     "--bpm",
                                     "97",
                                     "--position",
                                     "6.25",
                                     "--playing",
                                     "--block",
                                     block,
                                     "--set",
                                     "tremoloSync=1",
                                     "--set",
                                     "tremoloNote=1/16",
                                     "--set",
                                     "tremoloDepth=100" };
            // Only the LV2 run is told the position once; the VST3 run is the reference.
            if (format == 1)
                args.add ("--position-once");
            const auto run = runTool (args);
            ASSERT_EQ (run.exitCode, 0) << run.output;
            renders[format] = readFloatWav (out);
        }
        ASSERT_EQ (renders[1].getNumSamples(), 96000);
        // Not an exact comparison, unlike the test above: a position carried on from block to
        // block may round differently from one told afresh.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 96000; ++i)
                ASSERT_NEAR (renders[0].getSample (ch, i), renders[1].getSample (ch, i), 1.0e-6)
                    << "block " << block << ", channel " << ch << ", sample " << i;
    }
}

TEST_F (Lv2, AStateSavedThroughLv2RestoresEveryParameterThePresetAndItsModifiedMark)
{
    const TemporaryHome home;
    const auto in = writeWav (testSignal (2, 4800, 48000.0), 48000.0).getFullPathName();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto first = folder.getChildFile ("first.state"), second = folder.getChildFile ("second.state");

    // A program chosen through LV2, then one value moved: the preset stays named, marked modified.
    auto run = runTool ({ "render", lv2Bundle, in, out, "--preset", "Stereo Swirl", "--set",
                          "tremoloDepth=45", "--save-state", first.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // No preset or setting is given this time, so the second file can match the first only through
    // the loaded state.
    run = runTool ({ "render", lv2Bundle, in, out, "--load-state", first.getFullPathName(), "--save-state",
                     second.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto saved = lv2StateDocument (first), restored = lv2StateDocument (second);
    // If no document can be taken out, the message shows the raw Turtle text.
    ASSERT_NE (saved, nullptr) << first.loadFileAsString();
    ASSERT_NE (restored, nullptr) << second.loadFileAsString();
    // Checks the first state against known values, since two states that both lacked them would
    // still be equal.
    EXPECT_EQ (saved->getStringAttribute ("preset"), "Stereo Swirl");
    EXPECT_EQ (saved->getStringAttribute ("presetModified"), "1");
    EXPECT_EQ (saved->getChildByAttribute ("id", "tremoloDepth")->getDoubleAttribute ("value"), 45.0);
    EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false)) << restored->toString() << saved->toString();
}

} // namespace
} // namespace quillmere
