// The editor as a DAW shows it: opened through VST3 by quillmere-host in a window of the X server,
// at each size, captured, opened and closed many times while audio runs, and driven by real mouse
// and key events of the window system, with what the host then sees.
#include "editor/EditorTestSupport.h"

#include <BinaryData.h>

#include "editor/FaceplateLayout.h"

namespace quillmere
{
namespace
{
using namespace test;

/** The host tool's screenshot command, taking its turn on the shared X server. */
ToolResult runHostTool (const juce::StringArray& arguments)
{
    juce::StringArray command { "screenshot", QUILLMERE_VST3_BUNDLE };
    command.addArray (arguments);
    const ScreenLock screen;
    return runTool (command);
}

/** Luminance averaged over a grid of cells. */
std::vector<double> cellLuminance (const juce::Image& image, juce::Rectangle<int> area)
{
    constexpr int columns = 40, rows = 18;
    std::vector<double> cells;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const auto cell = juce::Rectangle<int> (area.getX() + area.getWidth() * column / columns,
                                                    area.getY() + area.getHeight() * row / rows,
                                                    area.getWidth() / columns, area.getHeight() / rows);
            double sum = 0.0;
            for (int y = cell.getY(); y < cell.getBottom(); ++y)
                for (int x = cell.getX(); x < cell.getRight(); ++x)
                    sum += image.getPixelAt (x, y).getPerceivedBrightness();
            cells.push_back (sum / cell.getWidth() / cell.getHeight());
        }
    return cells;
}

double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    const auto mean = [] (const std::vector<double>& v)
    { return std::accumulate (v.begin(), v.end(), 0.0) / v.size(); };
    const auto ma = mean (a), mb = mean (b);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}

/** How closely the faceplate part of a screenshot follows the panel artwork's light and dark. */
double likenessToThePanel (const juce::Image& shot)
{
    const auto panel =
        juce::ImageCache::getFromMemory (BinaryData::panel_bg_jpg, BinaryData::panel_bg_jpgSize);
    const auto faceplateTop = juce::roundToInt (54.0 * shot.getHeight() / 774.0);
    return correlation (cellLuminance (shot, shot.getBounds().withTrimmedTop (faceplateTop)),
                        cellLuminance (panel, panel.getBounds()));
}

class HostedEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        storeWindowSize (0);
    }

    juce::File folder = juce::File::createTempFile ("quillmere-screenshots");
};

TEST_F (HostedEditor, OpensAtTheStoredSizeAndShowsTheFaceplate)
{
    struct Case
    {
        int stored;
        int width, height;
    };
    for (const auto c : { Case { 100, 1200, 580 }, Case { 125, 1500, 726 }, Case { 150, 1800, 871 } })
    {
        SCOPED_TRACE (c.stored);
        storeWindowSize (c.stored); // the plug-in shares this scratch home with the test
        const auto file = folder.getChildFile ("shot.png");
        const auto run = runHostTool ({ file.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // Through VST3 the window is fitted to the editor's fixed aspect, which a size of whole
        // pixels can miss by half a pixel (1200 x 580 becomes 1199 x 580).
        const auto shot = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (shot.isValid());
        EXPECT_NEAR (shot.getWidth(), c.width, 1);
        EXPECT_NEAR (shot.getHeight(), c.height, 1);
        EXPECT_TRUE (run.output.contains ("editor window: " + juce::String (shot.getWidth()) + " x "
                                          + juce::String (shot.getHeight())))
            << run.output;
        EXPECT_GT (likenessToThePanel (shot), 0.8);
    }
}

TEST_F (HostedEditor, TheHostCanAskForAnotherSize)
{
    storeWindowSize (100);
    const auto file = folder.getChildFile ("shot.png");
    const auto run = runHostTool ({ file.getFullPathName(), "--size", "150", "--set", "tremoloSync=1" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto shot = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (shot.getWidth(), 1800);
    EXPECT_EQ (shot.getHeight(), 871);
    EXPECT_GT (likenessToThePanel (shot), 0.8);
}

TEST_F (HostedEditor, OpensThroughLv2AsAnX11Ui)
{
    const auto file = folder.getChildFile ("shot.png");
    const ScreenLock screen;
    const auto run =
        runTool ({ "screenshot", QUILLMERE_LV2_BUNDLE, file.getFullPathName(), "--size", "100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto shot = juce::ImageFileFormat::loadFrom (file);
    EXPECT_NEAR (shot.getWidth(), 1200, 1);
    EXPECT_NEAR (shot.getHeight(), 580, 1);
    EXPECT_GT (likenessToThePanel (shot), 0.8);
}

TEST_F (HostedEditor, TheCostCommandMeasuresEveryStageFromTheFirstInstanceToClosing)
{
    const TemporaryHome home; // the tool inherits it: the update check's cache goes there
    const ScreenLock screen;
    const auto run = runTool ({ "cost", QUILLMERE_VST3_BUNDLE, "--size", "100", "--seconds", "1" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    for (const auto* stage : { "first instance:", "idle, no editor", "playing, no editor", "editor's first open:",
                               "idle, editor open", "memory added by the editor:", "playing, editor open",
                               "idle, editor closed", "memory kept after closing:" })
        EXPECT_TRUE (run.output.contains (stage)) << stage << "\n" << run.output;
    EXPECT_TRUE (run.output.contains ("wake-ups/s")) << run.output;
    EXPECT_NE (runTool ({ "cost", QUILLMERE_VST3_BUNDLE, "--seconds", "0" }).exitCode, 0);
}

TEST_F (HostedEditor, BadArgumentsWriteNothing)
{
    const auto file = folder.getChildFile ("shot.png");
    for (const auto& arguments : { juce::StringArray { file.getFullPathName(), "--set", "tremoloWarble=1" },
                                   juce::StringArray { file.getFullPathName(), "--size", "160" } })
    {
        const auto run = runHostTool (arguments);
        EXPECT_NE (run.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_FALSE (file.exists());
    }
}

TEST_F (HostedEditor, OpeningAndClosingFiftyTimesWhileAudioRunsNeitherCrashesNorLeaks)
{
    const auto file = folder.getChildFile ("shot.png");
    const auto run = runHostTool ({ file.getFullPathName(), "--reopen", "50" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // An editor that stayed behind, or decoded the artwork again, would hold megabytes each time.
    constexpr double allowedGrowthMb = 4.0;
    expectFlatResidentMemory (run, "opening", 50, allowedGrowthMb);
    EXPECT_GT (likenessToThePanel (juce::ImageFileFormat::loadFrom (file)), 0.8);
}

/** Steps of the host tool's interact command on the editor at 100 % (1200 x 581), given in the
    editor's design units: a faceplate point lies below the 54 units of the preset bar. */
struct Input
{
    static constexpr float scaleX = 1200.0f / 1600.0f, scaleY = 581.0f / 774.0f;
    static constexpr float barHeight = 54.0f;

    static juce::String move (juce::Point<float> window)
    {
        return "mousemove " + juce::String (juce::roundToInt (window.x)) + " "
               + juce::String (juce::roundToInt (window.y));
    }
    static juce::String onBar (juce::Point<float> p, int button = 1)
    {
        return move ({ p.x * scaleX, p.y * scaleY }) + " click " + juce::String (button);
    }
    static juce::String onFaceplate (juce::Point<float> p, int button = 1)
    {
        return onBar ({ p.x, p.y + barHeight }, button);
    }
    static constexpr int wheelUp = 4;
};

/** The host tool's interact command at 100 %, taking its turn on the shared X server; every step's
    line of output, in order, and the values at the end. The steps may hold "--until NAME" after a
    step whose follow-up the tool waits for. */
struct Interaction
{
    ToolResult run;
    juce::StringArray steps, values;

    explicit Interaction (const juce::StringArray& stepsToSend, const juce::StringArray& options = {})
    {
        juce::StringArray command { "interact", QUILLMERE_VST3_BUNDLE, "--size", "100" };
        command.addArray (options);
        command.addArray (stepsToSend);
        {
            const ScreenLock screen;
            run = runTool (command);
        }
        for (const auto& line : juce::StringArray::fromLines (run.output))
            (line.startsWith ("step ") ? steps : values).add (line);
    }

    /** What the host saw in a step: "nothing", or each parameter's gestures and whether it changed. */
    juce::String seenIn (int step) const { return steps[step].fromFirstOccurrenceOf ("): ", false, false); }
};

const FaceplateLayout& layout()
{
    static const auto parsed = FaceplateLayout::parse (
        juce::String::fromUTF8 (BinaryData::layout_json, BinaryData::layout_jsonSize));
    return parsed;
}

const KnobLayout& knobLayout (const char* parameter)
{
    for (const auto& knob : layout().knobs)
        if (knob.param == parameter)
            return knob;
    throw std::runtime_error (parameter);
}

/** The brightness (luma, 0..255) of one cap's face in a screenshot of the editor: the cap's top
    inside its edge, less the pointer at the parameter's default. The upper-left part is the half
    towards the light, across the diagonal from the lower left to the upper right. */
struct CapFace
{
    static constexpr float topRadius = 36.0f;       // design pixels per unit of the knob's scale
    static constexpr float faceShare = 0.85f;       // of the top's radius: the edge is left out
    static constexpr float pointerHalfWidth = 3.0f; // design pixels per unit of the knob's scale

    CapFace (const juce::Image& shot, const KnobLayout& knob, float defaultProportion)
    {
        const auto sx = static_cast<float> (shot.getWidth()) / layout().width;
        const auto sy = static_cast<float> (shot.getHeight()) / (layout().height + Input::barHeight);
        const auto centre = juce::Point<float> (knob.centre.x * sx, (knob.centre.y + Input::barHeight) * sy);
        const auto proportion = knob.reversed ? 1.0f - defaultProportion : defaultProportion;
        const auto pointer = static_cast<float> (
            juce::degreesToRadians (FaceplateKnob::arcStartDegrees + FaceplateKnob::arcDegrees * proportion));
        const auto pointerDirection = juce::Point<float> (std::sin (pointer), -std::cos (pointer));
        const auto radius = faceShare * topRadius * knob.scale * sx;
        const auto halfWidth = pointerHalfWidth * knob.scale * sx;

        const auto area = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
        for (auto y = static_cast<int> (area.getY()); y <= static_cast<int> (area.getBottom()); ++y)
            for (auto x = static_cast<int> (area.getX()); x <= static_cast<int> (area.getRight()); ++x)
            {
                const auto offset = juce::Point<float> (static_cast<float> (x), static_cast<float> (y))
                                    + juce::Point<float> (0.5f, 0.5f) - centre;
                const auto along = offset.getDotProduct (pointerDirection);
                const auto across = std::abs (offset.x * pointerDirection.y - offset.y * pointerDirection.x);
                if (offset.getDistanceFromOrigin() >= radius || (along > 0.0f && across < halfWidth))
                    continue;
                const auto c = pixels.getPixelColour (x, y);
                const auto luma = 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue();
                (offset.x + offset.y < 0.0f ? upperLeft : lowerRight).push_back (luma);
            }
    }

    static float percentile (std::vector<float> values, float share)
    {
        const auto nth = values.begin() + static_cast<std::ptrdiff_t> (share * (values.size() - 1));
        std::nth_element (values.begin(), nth, values.end());
        return *nth;
    }

    std::vector<float> all() const
    {
        auto values = upperLeft;
        values.insert (values.end(), lowerRight.begin(), lowerRight.end());
        return values;
    }

    std::vector<float> upperLeft, lowerRight;
};

/** Every cap is lit from the upper left, as a photograph of the panel shows it: at every window size
    the half of its face towards the light is clearly brighter, and the face is not one flat tone. */
TEST_F (HostedEditor, EveryCapIsLitFromTheUpperLeftAtEverySize)
{
    constexpr float minimumLeadOfTheLitHalf = 8.0f; // levels of 255, median against median
    constexpr float minimumSpan = 12.0f;            // levels of 255, 5th to 95th percentile

    const QuillmereEffectsAudioProcessor processor;
    for (const auto* size : { "100", "125", "150" })
    {
        const auto file = folder.getChildFile (juce::String ("caps-") + size + ".png");
        const auto run = runHostTool ({ file.getFullPathName(), "--size", size });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto shot = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (shot.isValid());

        for (const auto& knob : layout().knobs)
        {
            SCOPED_TRACE (juce::String (size) + " % " + knob.param);
            const auto* parameter = processor.parameters.getParameter (knob.param);
            ASSERT_NE (parameter, nullptr);
            const CapFace face (shot, knob, parameter->getDefaultValue());
            EXPECT_GE (CapFace::percentile (face.upperLeft, 0.5f)
                           - CapFace::percentile (face.lowerRight, 0.5f),
                       minimumLeadOfTheLitHalf);
            const auto values = face.all();
            EXPECT_GE (CapFace::percentile (values, 0.95f) - CapFace::percentile (values, 0.05f),
                       minimumSpan);
        }
    }
}

/** Return, Enter and space start and stop the transport in most hosts: no blank spot of the editor
    hands them to a control, with or without the help panel over it. */
TEST_F (HostedEditor, KeysReachTheHostAfterAClickOnABlankSpot)
{
    const juce::StringArray keys { "key Return", "key KP_Enter", "key space", "key Tab",
                                   "key Return", "key KP_Enter", "key space" };
    const auto helpButton = juce::Point<float> (1568.0f, 27.0f);
    const auto blankOfHelpCard = juce::Point<float> (800.0f, 700.0f);
    const juce::String clicks[] {
        Input::onFaceplate ({ 750.0f, 505.0f }), // between the knobs
        Input::onFaceplate ({ 200.0f, 660.0f }), // the panel's lower left
        Input::onBar ({ 266.0f, 27.0f }),        // the bar left of the preset name
        Input::onFaceplate (knobLayout (ParameterIds::tremoloDepth).centre), // a knob takes the arrows...
        Input::onFaceplate ({ 750.0f, 505.0f }),                             // ...until a blank spot is hit
        Input::onFaceplate ({ 1387.0f, 105.0f }),                            // the POWER lever
        Input::onFaceplate ({ 644.0f, 655.0f }),                             // the IN lamp
        Input::onBar (helpButton),
        Input::onBar (blankOfHelpCard),
    };
    // The lever and the lamp switch both: the plug-in follows one switch with the other from a timer,
    // and those steps last until the host has seen it.
    const std::map<juce::String, juce::String> followUps { { clicks[5], "Tremolo" },
                                                           { clicks[6], "Bypass" } };
    juce::StringArray steps, arguments;
    for (const auto& click : clicks)
    {
        steps.add (click);
        arguments.add (click);
        if (const auto followUp = followUps.find (click); followUp != followUps.end())
            arguments.addArray ({ "--until", followUp->second });
        steps.addArray (keys);
        arguments.addArray (keys);
    }

    const Interaction interaction (arguments);
    ASSERT_EQ (interaction.run.exitCode, 0) << interaction.run.output;
    ASSERT_EQ (interaction.steps.size(), steps.size()) << interaction.run.output;
    for (int i = 0; i < steps.size(); ++i)
    {
        // Keys switch nothing.
        const auto switched = followUps.count (steps[i]) > 0;
        EXPECT_EQ (interaction.seenIn (i).contains ("Tremolo:"), switched) << interaction.steps[i];
        EXPECT_EQ (interaction.seenIn (i).contains ("Bypass:"), switched) << interaction.steps[i];
    }
    EXPECT_TRUE (interaction.values.contains ("value Tremolo: On")) << interaction.run.output;
    EXPECT_TRUE (interaction.values.contains ("value Bypass: Off")) << interaction.run.output;
}

/** The host records one edit per action: a click on a printed value, a turn of the wheel, a press
    and release on a knob, an arrow key. */
TEST_F (HostedEditor, EveryActionOnAKnobIsOneGestureAtTheHost)
{
    const auto& depth = knobLayout (ParameterIds::tremoloDepth);
    const auto& shape = knobLayout (ParameterIds::tremoloShape);
    const auto& drive = knobLayout (ParameterIds::tremoloDrive);
    struct Step
    {
        juce::String input, seen;
    };
    const Step steps[] {
        { Input::onFaceplate (depth.labels[1].getCentre()), "Tremolo Depth: 1 gesture, changed" }, // "25"
        { Input::onFaceplate (shape.centre, Input::wheelUp), "Tremolo Shape: 1 gesture, changed" },
        { Input::onFaceplate (drive.centre), "Tremolo Drive: 1 gesture" },
        { "key Up", "Tremolo Drive: 1 gesture, changed" },
        { "key shift+Down", "Tremolo Drive: 1 gesture, changed" },
    };
    juce::StringArray inputs;
    for (const auto& step : steps)
        inputs.add (step.input);

    const Interaction interaction (inputs);
    ASSERT_EQ (interaction.run.exitCode, 0) << interaction.run.output;
    for (int i = 0; i < static_cast<int> (std::size (steps)); ++i)
        EXPECT_EQ (interaction.seenIn (i), steps[i].seen) << steps[i].input;
    EXPECT_TRUE (interaction.values.contains ("value Tremolo Depth: 25")) << interaction.run.output;
}

/** A musician steps through the presets with the bar's arrows: a file in the user's preset folder
    is read by the plug-in's own reader, with the old format's quirks, and never sets the bypass. */
TEST_F (HostedEditor, TheArrowsLoadAPresetFileThroughThePlugInsOwnReader)
{
    const TemporaryHome home; // the tool inherits it
    const auto presetFolder = home.folder.getChildFile (".config/Quillmere DSP/Presets/Zivozodi Zudarav");
    ASSERT_TRUE (presetFolder.createDirectory());
    // Version 1 stored "1/8D" (now index 4) as 3; the bypass and another product's parameter are
    // not this preset's to set.
    ASSERT_TRUE (presetFolder.getChildFile ("Mine.quillmere-preset")
                     .replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<QuillmerePreset product="Quillmere Zivozodi Zudarav" name="Mine">
  <Parameters stateVersion="1">
    <PARAM id="tremoloDepth" value="33.0"/>
    <PARAM id="tremoloShape" value="50.0"/>
    <PARAM id="tremoloNote" value="3.0"/>
    <PARAM id="masterBypass" value="1.0"/>
    <PARAM id="reverbSize" value="7.0"/>
  </Parameters>
</QuillmerePreset>)"));

    // From "Default", past the ten other factory presets to the first user preset.
    constexpr int stepsToTheUserPreset = 11;
    const auto state = home.folder.getChildFile ("saved.state");
    juce::StringArray steps;
    for (int i = 0; i < stepsToTheUserPreset; ++i)
        steps.add (Input::onBar ({ 970.0f, 27.0f }));
    const Interaction interaction (steps, { "--save-state", state.getFullPathName() });
    ASSERT_EQ (interaction.run.exitCode, 0) << interaction.run.output;

    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    const auto document =
        juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("preset"), "Mine");
    EXPECT_EQ (document->getStringAttribute ("presetModified"), "0");
    const auto stored = [&] (const char* id)
    { return document->getChildByAttribute ("id", id)->getDoubleAttribute ("value"); };
    EXPECT_EQ (stored (ParameterIds::tremoloDepth), 33.0);
    EXPECT_EQ (stored (ParameterIds::tremoloShape), 50.0);
    EXPECT_EQ (stored (ParameterIds::tremoloNote), 4.0);
    EXPECT_EQ (stored (ParameterIds::masterBypass), 0.0);
    EXPECT_TRUE (interaction.values.contains ("value Tremolo Note: 1/8D")) << interaction.run.output;
}

} // namespace
} // namespace quillmere
