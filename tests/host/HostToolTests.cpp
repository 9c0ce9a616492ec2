// The built VST3 bundle seen through quillmere-host, JUCE's own VST3 hosting: identity,
// parameters and layouts as a DAW sees them, renders that equal an in-process render sample for
// sample, and clear failures on bad input.
#include "TestSupport.h"

#include "host/HostToolTestSupport.h"

#include <map>

namespace quillmere
{
namespace
{
using namespace test;

// The build passes the path in as a macro. It is held as a juce::String so that it can share a
// braced list with juce::String (QUILLMERE_LV2_BUNDLE) in the tests that loop over both bundles,
// since the elements of such a list must have one type.
const juce::String bundlePath { QUILLMERE_VST3_BUNDLE };

using HostTool = HostToolTest;

/** Every check of the tool's runs reads its exit code: a tool that crashed, or that a signal ended,
    must not read as one that succeeded. */
TEST (ToolRuns, ADeathByASignalIsAFailureWithItsSignal)
{
    // The shell sends the signal to itself ($$ is its own process id) after it has printed a line,
    // so the run has both output and a violent end to report.
    const auto run = runProcess ({ "/bin/sh", "-c", "echo before; kill -SEGV $$" }, 10000);
    // This follows the shell convention of 128 plus the signal number. With SIGSEGV at 11, as on
    // Linux, the code is 139, which no check for 0 can take for success.
    EXPECT_EQ (run.exitCode, 128 + SIGSEGV);
    EXPECT_TRUE (run.output.contains ("before")) << run.output;
    EXPECT_TRUE (run.output.contains ("killed by signal " + juce::String (SIGSEGV))) << run.output;
}

// Each expected line is searched for anywhere in the tool's output, so a missing or changed line
// fails by itself with the whole output shown, while the order of the lines is not checked.
TEST_F (HostTool, ShowsTheIdentityLayoutsAndParametersOfTheBundle)
{
    const auto result = runTool ({ "info", bundlePath });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto& out = result.output;

    // After the twelve parameters, the framework's VST3 wrapper adds its program selector.
    for (const auto* line : { "name: Quillmere Zivozodi Zudarav",
                              "vendor: Quillmere DSP",
                              "version: 1.2.0",
                              "category: Fx",
                              "format: VST3",
                              "latency: 0",
                              "tail: 12 s",
                              "layout mono/mono: accepted",
                              "layout stereo/stereo: accepted",
                              "layout mono/stereo: refused",
                              "layout stereo/mono: refused",
                              "parameters: 13",
                              "parameter 0: Tremolo | unit:  | default: On",
                              "parameter 1: Tremolo Speed | unit:  | default: 4.00 Hz",
                              "parameter 2: Tremolo Note | unit:  | default: 1/8",
                              "parameter 3: Tremolo Sync | unit:  | default: Off",
                              "parameter 4: Tremolo Depth | unit: % | default: 60",
                              "parameter 5: Tremolo Shape | unit:  | default: Sine",
                              "parameter 6: Tremolo Stereo | unit: % | default: 0",
                              "parameter 7: Tremolo Balance | unit:  | default: Centre",
                              "parameter 8: Tremolo Drive | unit: % | default: 0",
                              "parameter 9: Tremolo Crossover | unit: Hz | default: 900 Hz",
                              "parameter 10: Output | unit: dB | default: 0.0",
                              "parameter 11: Bypass | unit:  | default: Off",
                              "parameter 12: Program | unit:  | default: Default",
                              "programs: 11",
                              "program 0: Default",
                              "program 6: Quarter Pulse",
                              "program 10: Square Chop" })
        EXPECT_TRUE (out.contains (line)) << "missing \"" << line << "\" in\n" << out;
}

// Renders the same samples twice, once by the tool into a WAV file and once by a processor made
// here, and compares them exactly. Whatever shapes the sound has to be given to both sides alike:
// settings, block size, sample rate, tempo, position and channel layout.
TEST_F (HostTool, RenderThroughVst3EqualsAnInProcessRender)
{
    struct Setting
    {
        const char* id;
        float value;
    };
    // Values are in the parameters' own units, not normalised: 1200 is a crossover in Hz, and note
    // 5 is the sixth choice, 1/4, counting from 0. Sync is switched on so that the tempo and
    // position below have a bearing on the render.
    const Setting settings[] { { "tremoloCrossover", 1200.0f }, { "tremoloDepth", 85.0f },
                               { "tremoloShape", 30.0f },       { "tremoloStereo", 50.0f },
                               { "tremoloDrive", 40.0f },       { "tremoloBalance", -20.0f },
                               { "outputGain", -6.0f },         { "tremoloSync", 1.0f },
                               { "tremoloNote", 5.0f } };
    constexpr double bpm = 100.0;
    // Starting halfway through a beat means that a position lost on the way to the plug-in would
    // not pass for the right one. At 100 bpm the 0.3 s rendered below last half a beat, so the
    // render runs from 1.5 to 2.0.
    constexpr double startPpq = 1.5;

    struct Case
    {
        double sampleRate;
        int blockSize, channels;
    };
    // Every rate is run with blocks of 1, 32, 512 and 4096 samples. The 48000 Hz case with blocks
    // of 512 is the mono one; the rest are stereo.
    const Case cases[] { { 44100.0, 1, 2 }, { 44100.0, 32, 2 }, { 44100.0, 512, 2 }, { 44100.0, 4096, 2 },
                         { 48000.0, 1, 2 }, { 48000.0, 32, 2 }, { 48000.0, 512, 1 }, { 48000.0, 4096, 2 },
                         { 96000.0, 1, 2 }, { 96000.0, 32, 2 }, { 96000.0, 512, 2 }, { 96000.0, 4096, 2 } };

    for (const auto& c : cases)
    {
        // At 44100 Hz this gives 13230 samples: three full blocks of 4096 and 942 left over, so a
        // length that is no multiple of the block size is covered too.
        const auto length = static_cast<int> (c.sampleRate * 0.3);
        const auto input = testSignal (c.channels, length, c.sampleRate);
        // The file name is the same for every case, so each case overwrites the input and output
        // of the one before. The samples are stored as 32-bit floats, so the tool reads exactly
        // what the in-process render starts from.
        const auto inFile = writeWav (input, c.sampleRate);
        const auto outFile = folder.getChildFile ("out.wav");

        juce::StringArray args { "render",
                                 bundlePath,
                                 inFile.getFullPathName(),
                                 outFile.getFullPathName(),
                                 "--block",
                                 juce::String (c.blockSize),
                                 "--sample-rate",
                                 juce::String (c.sampleRate),
                                 "--bpm",
                                 juce::String (bpm),
                                 "--position",
                                 juce::String (startPpq),
                                 "--playing" };
        // Adds one "--set id=value" pair per setting, in the order in which the in-process side
        // applies them further down.
        for (const auto& s : settings)
            args.addArray ({ "--set", juce::String (s.id) + "=" + juce::String (s.value) });
        const auto result = runTool (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        const auto throughVst3 = readFloatWav (outFile);

        // A new processor for each case keeps filter, phase or parameter state of an earlier case
        // out of the comparison.
        auto processor = std::make_unique<QuillmereEffectsAudioProcessor>();
        // One channel gives mono and two give stereo, the same set in and out, which are the
        // layouts the bundle accepts. The layout has to be in place before prepareToPlay, because
        // a prepared processor may not change its buses.
        const auto set = juce::AudioChannelSet::canonicalChannelSet (c.channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor->setBusesLayout (layout));
        // setPlayHead stores a bare pointer, so this object has to stay in scope until the last
        // block is rendered. renderInBlocks receives the same object.
        host::SimulatedPlayHead playHead (bpm, startPpq, true, c.sampleRate);
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (c.sampleRate, c.blockSize);
        for (const auto& s : settings)
            setParameter (processor->parameters, s.id, s.value);
        // Rendering works in place, so it is done on a copy and the input stays as it was written
        // to the file.
        auto inProcess = input;
        renderInBlocks (*processor, inProcess, c.blockSize, &playHead);

        // readFloatWav gives an empty buffer for a file it cannot read, which stops the test here.
        // The loops below index both buffers by the same numbers and rely on the sizes being
        // equal.
        ASSERT_EQ (throughVst3.getNumChannels(), c.channels);
        ASSERT_EQ (throughVst3.getNumSamples(), length);
        // Differences are counted and reported once per case, since a stereo case at 44100 Hz has
        // 26460 samples that could each fail. The increment sits behind the &&, so it runs on a
        // mismatch alone, and the text is written just when the count was still 0.
        int differences = 0;
        juce::String first;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < length; ++i)
                if (throughVst3.getSample (ch, i) != inProcess.getSample (ch, i) && differences++ == 0)
                    first << "first at channel " << ch << ", sample " << i << ": "
                          << throughVst3.getSample (ch, i) << " through VST3, " << inProcess.getSample (ch, i)
                          << " in process";
        EXPECT_EQ (differences, 0) << c.sampleRate << " Hz, block " << c.blockSize << ", " << c.channels
                                   << " channels; " << first;
    }
}

/** The parameter document inside a state block file; null if there is none. */
std::unique_ptr<juce::XmlElement> stateDocument (const juce::File& file)
{
    // A file that cannot be read and a block without a parameter document both come back as null,
    // so callers test the pointer once.
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// Reads a parameter's value, in its own units, from the child element with that id. A missing
// child gives NaN, which equals nothing, so an EXPECT_EQ on it fails instead of a null pointer
// being followed.
double storedValue (const juce::XmlElement& document, const char* id)
{
    const auto* child = document.getChildByAttribute ("id", id);
    return child != nullptr ? child->getDoubleAttribute ("value") : std::nan ("");
}

TEST_F (HostTool, StateSurvivesASaveAndReloadThroughVst3)
{
    const TemporaryHome home; // the tool inherits it: no instance looks into the user's folders
    // A state carrying everything the block holds: values off their defaults, a modified
    // factory preset and two locked parameters.
    QuillmereEffectsAudioProcessor source;
    // The preset is loaded before the edits: loading it afterwards would put its own values over
    // them, and the document could not name a preset that is marked as modified.
    source.presetManager.loadFactoryPreset (9); // "Stereo Swirl"
    setParameter (source.parameters, "tremoloDepth", 45.0f);
    setParameter (source.parameters, "tremoloCrossover", 1234.0f);
    setParameter (source.parameters, "outputGain", -3.5f);
    source.presetManager.setParameterLocked ("tremoloShape", true);
    source.presetManager.setParameterLocked ("outputGain", true);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    const auto original = folder.getChildFile ("original.state");
    // The block is written byte for byte, with no header of its own, so the tool loads exactly
    // what getStateInformation produced.
    ASSERT_TRUE (original.replaceWithData (block.getData(), block.getSize()));

    // One instance loads and saves it; a fresh one loads what the first saved.
    const auto in = writeWav (testSignal (2, 9600, 48000.0), 48000.0).getFullPathName();
    const auto first = folder.getChildFile ("first.state"), second = folder.getChildFile ("second.state");
    const auto firstWav = folder.getChildFile ("first.wav"), secondWav = folder.getChildFile ("second.wav");
    // The order of the two runs matters: the second loads first.state, which the first has just
    // written. The chain is original to first to second, so a loss on either the loading or the
    // saving side shows in one of the saved files.
    for (const auto& [from, to, wav] :
         { std::tuple { original, first, firstWav }, std::tuple { first, second, secondWav } })
    {
        const auto result = runTool ({ "render", bundlePath, in, wav.getFullPathName(), "--load-state",
                                       from.getFullPathName(), "--save-state", to.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;
    }

    // The states are compared as parsed documents, so a failure can print both as readable text.
    // The false passed to isEquivalentTo means that the order of attributes has to match as well.
    const auto expected = stateDocument (original);
    for (const auto& saved : { first, second })
    {
        const auto document = stateDocument (saved);
        ASSERT_NE (document, nullptr) << saved.getFileName();
        EXPECT_TRUE (document->isEquivalentTo (expected.get(), false))
            << document->toString() << "\nexpected\n"
            << expected->toString();
    }
    // Equality alone would also hold if the original lacked these attributes and both saved files
    // lacked them too. These checks make sure that the source state really carried the preset, its
    // modified mark and the locks.
    EXPECT_EQ (expected->getStringAttribute ("preset"), "Stereo Swirl");
    EXPECT_EQ (expected->getStringAttribute ("presetModified"), "1");
    EXPECT_EQ (expected->getStringAttribute ("locked"), "tremoloShape,outputGain");

    // Both instances held the same parameters while rendering.
    const auto firstAudio = readFloatWav (firstWav), secondAudio = readFloatWav (secondWav);
    // The loop below takes its length from this buffer, so an unreadable file, with 0 samples,
    // would pass without a single comparison. 9600 samples are 0.2 s at 48000 Hz.
    ASSERT_EQ (firstAudio.getNumSamples(), 9600);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < firstAudio.getNumSamples(); ++i)
            ASSERT_EQ (firstAudio.getSample (ch, i), secondAudio.getSample (ch, i)) << ch << ", " << i;
}

TEST_F (HostTool, ProgramsSetTheParametersThroughVst3)
{
    const TemporaryHome home;
    const auto in = writeWav (testSignal (2, 4800, 48000.0), 48000.0).getFullPathName();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto state = folder.getChildFile ("saved.state");

    // The preset is chosen by name and the state saved after the render is read back, so the
    // checks see the values the plug-in itself holds and not what the host believes.
    const auto program = runTool ({ "render", bundlePath, in, out, "--preset", "Quarter Pulse",
                                    "--save-state", state.getFullPathName() });
    ASSERT_EQ (program.exitCode, 0) << program.output;
    auto document = stateDocument (state);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("preset"), "Quarter Pulse");
    EXPECT_EQ (document->getStringAttribute ("presetModified"), "0");
    // Stored values are in the parameters' own units: 1 is sync on, 5 is the note 1/4 and 80 is a
    // depth in percent, where a normalised value would be 0.8.
    EXPECT_EQ (storedValue (*document, "tremoloSync"), 1.0);
    EXPECT_EQ (storedValue (*document, "tremoloNote"), 5.0);
    EXPECT_EQ (storedValue (*document, "tremoloDepth"), 80.0);

    // A single setting after a program makes it modified and stays.
    const auto setAfter = runTool ({ "render", bundlePath, in, out, "--preset", "Slow Pulse", "--set",
                                     "tremoloDepth=55", "--save-state", state.getFullPathName() });
    ASSERT_EQ (setAfter.exitCode, 0) << setAfter.output;
    // Both runs save to the same file, so the document has to be read again after the second one;
    // the earlier one still describes Quarter Pulse.
    document = stateDocument (state);
    EXPECT_EQ (storedValue (*document, "tremoloDepth"), 55.0);
    // The default speed is 4 Hz, so 2 can only have come from the preset: the single setting
    // changed the depth and left the rest of the program in place.
    EXPECT_EQ (storedValue (*document, "tremoloSpeed"), 2.0);
    EXPECT_EQ (document->getStringAttribute ("presetModified"), "1");
}

TEST_F (HostTool, ParametersShowWhatTheHostShowsAfterAProgramAndASetting)
{
    // JUCE's VST3 hosting keeps its own copy of the values, which a program change inside the
    // plug-in would leave behind: the texts must be the program's.
    const TemporaryHome home;
    const auto run =
        runTool ({ "parameters", bundlePath, "--preset", "Square Chop", "--set", "tremoloBalance=-30" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Output that is not valid JSON parses to an empty value. Its "parameters" is then no array,
    // and the null check below ends the test before the list is used.
    const auto parsed = juce::JSON::parse (run.output);
    EXPECT_EQ (parsed["preset"].toString(), "Square Chop");
    const auto* list = parsed["parameters"].getArray();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), 12) << run.output; // the plug-in's own, without the wrapper's program selector

    // Looking parameters up by name keeps their order out of the checks. A name that is absent
    // gives an empty value whose fields read as empty text, so it fails as an ordinary mismatch.
    std::map<juce::String, juce::var> byName;
    for (const auto& parameter : *list)
        byName[parameter["name"].toString()] = parameter;
    struct Expected
    {
        const char* name;
        const char* field;
        const char* text;
    };
    // The "current" texts have to follow the preset and the --set, such as a balance of -30 shown
    // as "30% Bass". The limits, defaults and units must not follow them: the depth is at 90 here
    // while its default still reads 60.
    for (const auto& e :
         { Expected { "Tremolo Sync", "current", "On" }, Expected { "Tremolo Note", "current", "1/8" },
           Expected { "Tremolo Depth", "current", "90" }, Expected { "Tremolo Shape", "current", "85%" },
           Expected { "Tremolo Balance", "current", "30% Bass" },
           Expected { "Tremolo Speed", "minimum", "0.50 Hz" },
           Expected { "Tremolo Speed", "maximum", "12.0 Hz" },
           Expected { "Tremolo Crossover", "maximum", "2.0 kHz" },
           Expected { "Tremolo Depth", "default", "60" }, Expected { "Tremolo Depth", "unit", "%" },
           Expected { "Output", "default", "0.0" } })
        EXPECT_EQ (byName[e.name][e.field].toString(), e.text) << e.name << " " << e.field;

    const auto* notes = byName["Tremolo Note"]["values"].getArray();
    ASSERT_NE (notes, nullptr);
    // The order counts, because a choice's value is its place in this list: 0 is 1/16, 5 is 1/4
    // and 8 is 1/1. This is why tremoloNote=9 is refused as out of range in the bad input test.
    EXPECT_EQ (juce::StringArray::fromTokens ("1/16 1/8T 1/8 1/4T 1/8D 1/4 1/4D 1/2 1/1", false),
               [&]
               {
                   juce::StringArray texts;
                   for (const auto& note : *notes)
                       texts.add (note.toString());
                   return texts;
               }());

    const auto unknown = runTool ({ "parameters", bundlePath, "--preset", "No Such Preset" });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("unknown preset: No Such Preset")) << unknown.output;
}

// The failing runs come before the accepted one. They check that out.wav does not exist, and the
// accepted run at the end creates it.
TEST_F (HostTool, BadInputFailsWithOneLineAndWritesNothing)
{
    const auto inFile = writeWav (testSignal (2, 4800, 48000.0), 48000.0);
    const auto notAudio = folder.getChildFile ("notes.wav");
    // The file exists and is named like a WAV file, so the run has to fail on the contents. A path
    // with no file behind it is a case of its own.
    notAudio.replaceWithText ("not audio");
    const auto outFile = folder.getChildFile ("out.wav");
    const auto in = inFile.getFullPathName();
    const auto out = outFile.getFullPathName();

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // The numbers lie just outside a limit where possible: a depth of 101 against 100, a gain of
    // -12.5 against -12, note 9 against 8. "quarter pulse" differs from a real preset by case
    // alone, so preset names have to match exactly.
    const Case cases[] {
        { { "info", folder.getChildFile ("missing.vst3").getFullPathName() }, "no such bundle" },
        { { "render", bundlePath, notAudio.getFullPathName(), out }, "cannot read audio file" },
        { { "render", bundlePath, folder.getChildFile ("missing.wav").getFullPathName(), out },
          "cannot read audio file" },
        { { "render", bundlePath, in, out, "--set", "tremoloWobble=3" }, "unknown parameter: tremoloWobble" },
        { { "render", bundlePath, in, out, "--set", "tremoloDepth=101" }, "value out of range" },
        { { "render", bundlePath, in, out, "--set", "outputGain=-12.5" }, "value out of range" },
        { { "render", bundlePath, in, out, "--set", "tremoloCrossover=150" }, "value out of range" },
        { { "render", bundlePath, in, out, "--set", "tremoloNote=9" }, "value out of range" },
        { { "render", bundlePath, in, out, "--set", "tremoloSpeed=fast" }, "not a number" },
        { { "render", bundlePath, in, out, "--block", "0" }, "block size" },
        { { "render", bundlePath, in, out, "--preset", "Nope" }, "unknown preset: Nope" },
        { { "render", bundlePath, in, out, "--preset", "quarter pulse" }, "unknown preset" },
        { { "render", bundlePath, in, out, "--load-state",
            folder.getChildFile ("missing.state").getFullPathName() },
          "cannot read state file" },
        { { "reload", bundlePath, "--times", "many" }, "bad value: --times many" },
    };
    // EXPECT is used throughout so that one wrong case does not hide the later ones; the arguments
    // in the messages tell which case it was.
    for (const auto& c : cases)
    {
        const auto result = runTool (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // trim takes off the line break that ends the output, so one still found inside means a
        // second line was printed.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "one line: " << result.output;
        EXPECT_FALSE (outFile.exists()) << c.args.joinIntoString (" ");
    }

    // The ends of each range are accepted, and a choice or a switch by its text.
    const auto edges = runTool ({ "render", bundlePath, in, out, "--set", "tremoloDepth=100", "--set",
                                  "outputGain=-12", "--set", "tremoloCrossover=2000", "--set",
                                  "tremoloNote=8", "--set", "tremoloNote=1/8T", "--set", "tremoloSync=On" });
    EXPECT_EQ (edges.exitCode, 0) << edges.output;
    EXPECT_TRUE (outFile.existsAsFile());
}

/** A host shows a parameter's text, lets the user type it back, and checks that the value it reads
    shows the same text: for every parameter, across its range. */
TEST_F (HostTool, EveryParameterReadsItsOwnTextsBackThroughVst3)
{
    const auto run = runTool ({ "texts", bundlePath });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The counts are part of the check: a run that went through fewer parameters or values would
    // not print this line, even if it exited with 0. The twelve are the plug-in's own, without the
    // wrapper's program selector.
    EXPECT_TRUE (run.output.contains ("texts: 12 parameters, 513 values each")) << run.output;
}

/** A host may leave any parameter at any normalised value, switches between their steps among
    them; a restored state then sets each exactly as it stores it, through either format, read
    right after the restore's block, also in a strict validator's rounds of one value moved and the
    state restored at once. */
TEST_F (HostTool, ARestoreSetsEveryParameterExactlyThroughVst3AndLv2)
{
    for (const auto& bundle : { bundlePath, juce::String (QUILLMERE_LV2_BUNDLE) })
        for (const auto* seed : { "1", "2", "3", "4", "5" })
        {
            // Ten runs in all, five seeds for each bundle. The bundle and the seed are printed on
            // failure so that the same run can be repeated alone, and EXPECT lets the other seeds
            // go on.
            const auto run = runTool ({ "restore", bundle, "--seed", seed });
            EXPECT_EQ (run.exitCode, 0) << bundle << ", seed " << seed << ": " << run.output;
            EXPECT_TRUE (run.output.contains ("restore: 12 parameters, 12 restored exactly")) << run.output;
            EXPECT_TRUE (run.output.contains ("restore: 10 validator rounds over 2 states, 0 values read back otherwise"))
                << run.output;
        }
}

TEST_F (HostTool, LoadingAndUnloadingAHundredTimesWhileAutomatedNeitherCrashesNorLeaks)
{
    for (const auto& bundle : { bundlePath, juce::String (QUILLMERE_LV2_BUNDLE) })
    {
        // No --times is passed, so the number of loads is the tool's own default, and the 100
        // given to expectFlatResidentMemory has to go with it.
        const auto run = runTool ({ "reload", bundle });
        // The memory check reads this run's output, so a run that failed ends the test here, with
        // its output, before any figures are judged.
        ASSERT_EQ (run.exitCode, 0) << bundle << ": " << run.output;

        // An instance left behind holds its buffers, parameters and preset lists.
        constexpr double allowedGrowthMb = 4.0;
        expectFlatResidentMemory (run, "instance", 100, allowedGrowthMb);
    }
}

} // namespace
} // namespace quillmere
