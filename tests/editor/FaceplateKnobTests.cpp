// The faceplate knob and its printed scale, driven with synthesised mouse, wheel and key events on
// a real editor: drags, label clicks, wheel and arrows, the alternate note scale, the lit value.
#include "editor/EditorTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

using KnobTest = EditorTest;

/** Counts the change gestures a parameter reports to the host. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};

struct DragCase
{
    const char* name;
    juce::Point<float> movement; // in 11 equal steps
    juce::ModifierKeys mods;
    float expectedNormalised;
};

TEST_F (KnobTest, DragTurnsClockwiseUpOrRightWhateverTheScalesDirection)
{
    const auto shift =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // Every case starts at normalised 1.0, shown as 0.0. Moving 110 px up or right takes half the
    // travel, so 220 px would be the whole of it, and Shift cuts that to a fifth: 0.1 instead of
    // 0.5. The diagonal checks that the axes add up: 60 px up and 60 px left cancel, leaving 1.0.
    // Dragging down pushes against the stop and must clamp there.
    const DragCase cases[] {
        { "up 110 px", { 0.0f, -110.0f }, juce::ModifierKeys::leftButtonModifier, 0.5f },
        { "up 110 px with Shift", { 0.0f, -110.0f }, shift, 0.9f },
        { "right 110 px", { 110.0f, 0.0f }, juce::ModifierKeys::leftButtonModifier, 0.5f },
        { "diagonally up-left", { -60.0f, -60.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f },
        { "down past the end", { 0.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f },
    };

    auto& speed = knob (ParameterIds::tremoloSpeed);
    const auto centre = centreOf (speed);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (processor->parameters, ParameterIds::tremoloSpeed, 8.0f); // reversed: anticlockwise end
        ASSERT_NEAR (speed.displayedProportion(), 0.0, 1.0e-6);

        speed.mouseDown (mouseEvent (speed, centre, c.mods, centre));
        constexpr int steps = 11;
        // Each event carries the whole movement since the press, not the last increment: for 110
        // px the offsets are 10, 20 and so on. Counting from 1 to steps inclusive makes the last
        // drag event land on the full movement, where the button is then released.
        for (int i = 1; i <= steps; ++i)
            speed.mouseDrag (
                mouseEvent (speed, centre + c.movement * (static_cast<float> (i) / steps), c.mods, centre));
        speed.mouseUp (mouseEvent (speed, centre + c.movement, {}, centre));

        EXPECT_NEAR (normalised (ParameterIds::tremoloSpeed), c.expectedNormalised, 1.0e-4);
        EXPECT_NEAR (speed.displayedProportion(), 1.0 - c.expectedNormalised, 1.0e-4);
    }
}

TEST_F (KnobTest, DragIsOneGestureFromPressToRelease)
{
    GestureCounter counter;

    auto* depth = processor->parameters.getParameter (ParameterIds::tremoloDepth);
    depth->addListener (&counter);
    auto& k = knob (ParameterIds::tremoloDepth);
    const auto centre = centreOf (k);
    drag (k, centre, { centre.translated (0, -10), centre.translated (0, -20), centre.translated (0, -30) });
    // The counter is a local while the processor belongs to the fixture, so it must be
    // unregistered before the test returns, or the parameter would keep a pointer to a dead
    // object.
    depth->removeListener (&counter);

    EXPECT_EQ (counter.begun, 1);
    EXPECT_EQ (counter.ended, 1);
}

struct LabelCase
{
    const char* knob;
    size_t label;
    bool sync;
    const char* parameter;
    float expected; // in the parameter's own units
};

TEST_F (KnobTest, ClickingAPrintedValueSetsIt)
{
    // The expected value can differ from the print: on the crossover, "300" sets 317 and "1.2k"
    // sets 1262. The balance entries click tick marks, whose rectangles have no size in the
    // layout, so it is the margin around them that makes them clickable.
    const LabelCase cases[] {
        { ParameterIds::tremoloSpeed, 4, false, ParameterIds::tremoloSpeed, 4.0f }, // "4"
        { ParameterIds::tremoloSpeed, 8, false, ParameterIds::tremoloSpeed, 0.0f }, // ".5", clockwise end
        { ParameterIds::tremoloSpeed, 0, false, ParameterIds::tremoloSpeed, 8.0f }, // "12"
        { ParameterIds::tremoloSpeed, 5, true, ParameterIds::tremoloNote, 5.0f },   // "1/4"
        { ParameterIds::tremoloCrossover, 1, false, ParameterIds::tremoloCrossover, 317.0f },  // "300"
        { ParameterIds::tremoloCrossover, 4, false, ParameterIds::tremoloCrossover, 1262.0f }, // "1.2k"
        { ParameterIds::tremoloShape, 0, false, ParameterIds::tremoloShape, 1.0f },            // sine
        { ParameterIds::tremoloShape, 1, false, ParameterIds::tremoloShape, 50.0f },           // triangle
        { ParameterIds::tremoloShape, 2, false, ParameterIds::tremoloShape, 99.0f },           // square
        { ParameterIds::tremoloBalance, 1, false, ParameterIds::tremoloBalance, -50.0f },      // tick mark
        { ParameterIds::tremoloBalance, 3, false, ParameterIds::tremoloBalance, 50.0f },       // tick mark
        { ParameterIds::outputGain, 7, false, ParameterIds::outputGain, 2.0f },                // "+2"
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.knob) + " label " + juce::String (static_cast<int> (c.label)));
        setParameter (processor->parameters, ParameterIds::tremoloSync, c.sync ? 1.0f : 0.0f);
        // The knob changes scale on the editor's timer tick, so the test runs one by hand. Without
        // it the speed knob could still be in the previous case's mode while the click goes to the
        // other scale's labels.
        editor->timerCallback();

        auto& k = knob (c.knob);
        const auto& rects = c.sync ? k.alternate->labels : k.labels;
        click (k, labelCentre (k, rects, c.label));
        EXPECT_NEAR (parameterValue (processor->parameters, c.parameter), c.expected, 1.0e-3);
    }
}

TEST_F (KnobTest, LabelsAreHitUpToEightPixelsOutsideTheirPrint)
{
    auto& speed = knob (ParameterIds::tremoloSpeed);
    const auto four = speed.labels[4];
    const auto origin = speed.getPosition().toFloat();

    struct Case
    {
        float pixelsLeft;
        bool hits;
    };
    // The distances straddle the 8 px margin with room to spare: hitTest takes whole pixels, and
    // rounding moves a point by at most half a pixel, which cannot carry 6 or 9 across 8.
    for (const auto c : { Case { 0.0f, true }, Case { 6.0f, true }, Case { 9.0f, false } })
    {
        SCOPED_TRACE (c.pixelsLeft);
        setParameter (processor->parameters, ParameterIds::tremoloSpeed, 1.0f);
        const auto point = juce::Point<float> (four.getX() - c.pixelsLeft, four.getCentreY()) - origin;

        EXPECT_EQ (speed.labelIndexAt (point), c.hits ? 4 : -1);
        EXPECT_EQ (speed.hitTest (juce::roundToInt (point.x), juce::roundToInt (point.y)), c.hits);
        if (c.hits)
        {
            click (speed, point);
            EXPECT_NEAR (parameterValue (processor->parameters, ParameterIds::tremoloSpeed), 4.0f, 1.0e-3);
        }
    }
}

TEST_F (KnobTest, GripCircleStartsADragAndTheFaceplateBetweenKnobsReachesNone)
{
    auto& speed = knob (ParameterIds::tremoloSpeed);
    const auto centre = centreOf (speed);
    // The grip reaches past hitRadius. In the layout that radius is 44 x 0.86 = 37.84 for this
    // knob, so the point lies about 53 px below the centre. labelIndexAt must return -1 there, or
    // a press would jump to a printed value instead of starting a drag.
    const auto insideGrip = centre.translated (0.0f, 1.4f * speed.hitRadius);
    EXPECT_TRUE (speed.hitTest (juce::roundToInt (insideGrip.x), juce::roundToInt (insideGrip.y)));
    EXPECT_EQ (speed.labelIndexAt (insideGrip), -1);

    // Half-way between the shape and the crossover knobs, below their scales.
    const auto between = juce::Point<float> ((395.39f + 569.13f) / 2.0f, 400.0f);
    for (auto* k : findAll<FaceplateKnob> (*editor))
    {
        const auto local = between - k->getPosition().toFloat();
        EXPECT_FALSE (k->getLocalBounds().contains (local.toInt())
                      && k->hitTest (juce::roundToInt (local.x), juce::roundToInt (local.y)))
            << k->param;
    }
}

TEST_F (KnobTest, RightButtonOnALabelNeverJumps)
{
    auto& speed = knob (ParameterIds::tremoloSpeed);
    setParameter (processor->parameters, ParameterIds::tremoloSpeed, 4.0f);
    const auto at = labelCentre (speed, speed.labels, 0);
    click (speed, at, juce::ModifierKeys::rightButtonModifier);
    // A left click on label 0 would set 8.0. This drag has the right button down and moves 50 px
    // up, enough to turn the knob by 50 / 220, about 0.23, if it were taken for an ordinary drag;
    // the value has to stay at 4.0.
    speed.mouseDrag (mouseEvent (speed, at.translated (0, -50), juce::ModifierKeys::rightButtonModifier, at));
    EXPECT_FLOAT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloSpeed), 4.0f);
}

TEST_F (KnobTest, WheelUpTurnsClockwiseAndArrowUpRaisesTheNormalisedValue)
{
    auto& speed = knob (ParameterIds::tremoloSpeed); // reversed
    const auto centre = centreOf (speed);

    const auto before = speed.displayedProportion();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    speed.mouseWheelMove (mouseEvent (speed, centre, {}, centre), wheel);
    EXPECT_NEAR (speed.displayedProportion() - before, 0.06, 1.0e-4);

    // Small deltas accumulate instead of being lost to the value's rounding.
    wheel.deltaY = 0.001f;
    for (int i = 0; i < 10; ++i)
        speed.mouseWheelMove (mouseEvent (speed, centre, {}, centre), wheel);
    EXPECT_NEAR (speed.displayedProportion() - before, 0.066, 1.0e-4);

    // The wheel works on the pointer and the keys on the value, which are opposite directions on a
    // reversed scale: the key adds 0.02 to the normalised value, so the pointer falls from before
    // + 0.066 to about before + 0.046.
    const auto value = normalised (ParameterIds::tremoloSpeed);
    EXPECT_TRUE (speed.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (normalised (ParameterIds::tremoloSpeed) - value, 0.02f, 1.0e-5);
    EXPECT_LT (speed.displayedProportion(), before + 0.066); // the pointer went back anticlockwise
}

TEST_F (KnobTest, ArrowKeysStepOneChoiceOrAFixedShareOfTheRange)
{
    struct Case
    {
        const char* knob;
        bool sync;
        juce::KeyPress key;
        const char* parameter;
        float expectedChange; // normalised
    };
    const auto shift = juce::ModifierKeys::shiftModifier;
    // One note choice is 1/8 because nine choices have eight gaps. The cases share one processor,
    // so the left arrow takes back the step the up arrow made. On the speed scale a press is 0.02,
    // and Shift makes it a fifth, 0.004. The right arrow raises the value there too, although the
    // scale is reversed.
    const Case cases[] { { ParameterIds::tremoloSpeed, true, juce::KeyPress (juce::KeyPress::upKey),
                           ParameterIds::tremoloNote, 1.0f / 8.0f },
                         { ParameterIds::tremoloSpeed, true, juce::KeyPress (juce::KeyPress::leftKey),
                           ParameterIds::tremoloNote, -1.0f / 8.0f },
                         { ParameterIds::tremoloSpeed, false, juce::KeyPress (juce::KeyPress::rightKey),
                           ParameterIds::tremoloSpeed, 0.02f },
                         { ParameterIds::tremoloSpeed, false,
                           juce::KeyPress (juce::KeyPress::downKey, shift, 0), ParameterIds::tremoloSpeed,
                           -0.004f },
                         { ParameterIds::tremoloDepth, false, juce::KeyPress (juce::KeyPress::upKey),
                           ParameterIds::tremoloDepth, 0.02f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + c.key.getTextDescription());
        setParameter (processor->parameters, ParameterIds::tremoloSync, c.sync ? 1.0f : 0.0f);
        editor->timerCallback();
        const auto before = normalised (c.parameter);
        EXPECT_TRUE (knob (c.knob).keyPressed (c.key));
        EXPECT_NEAR (normalised (c.parameter) - before, c.expectedChange, 1.0e-4);
    }
}

TEST_F (KnobTest, SyncDuringADragWaitsForTheRelease)
{
    GestureCounter speedGestures, noteGestures;

    auto* speedParameter = processor->parameters.getParameter (ParameterIds::tremoloSpeed);
    auto* noteParameter = processor->parameters.getParameter (ParameterIds::tremoloNote);
    speedParameter->addListener (&speedGestures);
    noteParameter->addListener (&noteGestures);

    auto& speed = knob (ParameterIds::tremoloSpeed);
    const auto centre = centreOf (speed);
    speed.mouseDown (mouseEvent (speed, centre, juce::ModifierKeys::leftButtonModifier, centre));
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    editor->timerCallback();
    // The tick has seen the sync switch, but the button is still down, so the knob keeps the speed
    // scale. Changing parameter here would finish on the note a drag that had begun on the speed.
    // The test releases the button and runs another tick before it expects the note scale.
    EXPECT_EQ (speed.getMode(), 0);
    speed.mouseUp (mouseEvent (speed, centre, {}, centre));
    editor->timerCallback();
    EXPECT_EQ (speed.getMode(), 1);

    speedParameter->removeListener (&speedGestures);
    noteParameter->removeListener (&noteGestures);
    // Starts are compared with ends rather than with a fixed number: what matters is that neither
    // parameter is left with an open gesture across the change of scale.
    EXPECT_EQ (speedGestures.begun, speedGestures.ended);
    EXPECT_EQ (noteGestures.begun, noteGestures.ended);
}

TEST_F (KnobTest, SyncFromTheHostMovesTheSpeedKnobToTheNoteWithinOneTick)
{
    // The unit line under the knob name: the panel prints the speed unit there, and the alternate
    // artwork covers it with the note word.
    auto& speed = knob (ParameterIds::tremoloSpeed);
    // The last patch is the unit line, an order the layout test pins. Its rectangle is in editor
    // coordinates, so the knob's position is taken off to find the pixel to sample.
    const auto unitLine =
        (speed.alternate->patches.back() - speed.getPosition().toFloat()).getCentre().toInt();
    const auto unitLineCovered = [&]
    {
        // The snapshot holds what the knob itself paints and not the panel behind it, so full
        // alpha means that the knob's own artwork covers that spot.
        return speed.createComponentSnapshot (speed.getLocalBounds())
                   .getPixelAt (unitLine.x, unitLine.y)
                   .getAlpha()
               == 255;
    };
    EXPECT_FALSE (unitLineCovered());

    setParameter (processor->parameters, ParameterIds::tremoloNote, 6.0f);
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (unitLineCovered());

    EXPECT_EQ (speed.getMode(), 1);
    EXPECT_EQ (speed.getName(), ParameterIds::tremoloNote);
    EXPECT_EQ (speed.getParameter().getParameterID(), ParameterIds::tremoloNote);
    EXPECT_NEAR (speed.displayedProportion(), 6.0 / 8.0, 1.0e-6); // the note scale is not reversed
    EXPECT_EQ (speed.nearestLabel(), 6);                          // "1/4D" is lit

    // A double click now restores the note's default, and leaves the speed alone.
    setParameter (processor->parameters, ParameterIds::tremoloSpeed, 7.0f);
    const auto centre = centreOf (speed);
    speed.mouseDoubleClick (mouseEvent (speed, centre, juce::ModifierKeys::leftButtonModifier, centre, 2));
    EXPECT_FLOAT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloNote), 2.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloSpeed), 7.0f);

    // Leaving sync brings back the reversed speed scale with the 7.0 that was set while the note
    // was showing: 1 - 7/8 = 0.125.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 0.0f);
    editor->timerCallback();
    EXPECT_EQ (speed.getMode(), 0);
    EXPECT_EQ (speed.getName(), ParameterIds::tremoloSpeed);
    EXPECT_NEAR (speed.displayedProportion(), 1.0 - 7.0 / 8.0, 1.0e-6);
}

TEST_F (KnobTest, TheLitValueIsTheOneNearestThePointer)
{
    auto& depth = knob (ParameterIds::tremoloDepth); // 0, 25, 50, 75, 100 evenly
    struct Case
    {
        float value;
        int lit;
    };
    // Labels are 25 apart, so the light passes from the first to the second at 12.5: 12 lights
    // label 0 and 13 label 1. 60 is 10 away from label 2 and 15 from label 3.
    for (const auto c :
         { Case { 0.0f, 0 }, Case { 12.0f, 0 }, Case { 13.0f, 1 }, Case { 60.0f, 2 }, Case { 100.0f, 4 } })
    {
        setParameter (processor->parameters, ParameterIds::tremoloDepth, c.value);
        EXPECT_EQ (depth.nearestLabel(), c.lit) << c.value;
    }
}

TEST_F (KnobTest, TheLitCutOutComesFromTheLitArtwork)
{
    // Paint the depth knob at 0 and at 100: only the area of the lit value changes between them.
    auto& depth = knob (ParameterIds::tremoloDepth);
    const auto brightnessAt = [&] (float value, size_t label)
    {
        setParameter (processor->parameters, ParameterIds::tremoloDepth, value);
        const auto image = depth.createComponentSnapshot (depth.getLocalBounds());
        const auto area = (depth.labels[label] - depth.getPosition().toFloat()).toNearestInt();
        auto sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };
    // Each call sets its own value before painting, so the order in which the arguments are
    // evaluated does not matter. The two checks pull in opposite directions: a picture that was
    // brighter all over at one value would pass one and fail the other.
    EXPECT_GT (brightnessAt (0.0f, 0), brightnessAt (100.0f, 0) * 1.05f);
    EXPECT_GT (brightnessAt (100.0f, 4), brightnessAt (0.0f, 4) * 1.05f);
}

} // namespace
} // namespace quillmere
