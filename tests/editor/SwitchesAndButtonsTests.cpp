// The chrome levers and the IN lamp button on a real editor: clicks and drags with the drag
// threshold, the animated throw, the lamp's size rule and its fade with the power state.
#include "editor/EditorTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

using SwitchTest = EditorTest;

// Each case writes the parameter first, so no case depends on the one before it. The table pins
// the threshold between 3 and 4 pixels: up to 3 the gesture toggles like a click, from 4 the
// direction alone decides, which is why 20 pixels down on a lever that is already on leaves it on.
TEST_F (SwitchTest, ClicksToggleAndDragsSetTheLever)
{
    struct Case
    {
        const char* name;
        bool startsOn;
        float dragPixels; // down is positive; 0 is a plain click
        bool endsOn;
    };
    const Case cases[] {
        { "click", false, 0.0f, true },
        { "click when on", true, 0.0f, false },
        { "3 px down, below the threshold: a click", false, 3.0f, true },
        { "3 px up, below the threshold: a click", true, -3.0f, false },
        { "4 px down switches on and the release keeps it", false, 4.0f, true },
        { "further down when on changes nothing", true, 20.0f, true },
        { "4 px up switches off", true, -4.0f, false },
    };

    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    const auto slot = sync.slotRect.getCentre();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (processor->parameters, ParameterIds::tremoloSync, c.startsOn ? 1.0f : 0.0f);
        // The drag arrives as two moves, halfway and then the full distance. In the 4 pixel case
        // the first move is only 2 pixels, so the threshold is crossed by the second one, measured
        // from the press and not from the previous move.
        if (c.dragPixels == 0.0f)
            click (sync, slot);
        else
            drag (sync, slot,
                  { slot.translated (0.0f, c.dragPixels / 2.0f), slot.translated (0.0f, c.dragPixels) });
        // The parameter is read as a float, so on means the upper half of its range.
        EXPECT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloSync) >= 0.5f, c.endsOn);
    }
}

TEST_F (SwitchTest, ReleaseOutsideTheGripDoesNotToggle)
{
    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    const auto slot = sync.slotRect;
    // Beside the slot, beyond the 12-pixel grip margin across the lever.
    const auto outside = juce::Point<float> (slot.getRight() + 14.0f, slot.getCentreY());
    // 14 pixels to the right of the slot is 2 beyond the margin, so this point must miss.
    EXPECT_FALSE (sync.hitTest (juce::roundToInt (outside.x), juce::roundToInt (outside.y)));
    // 11 pixels to the right is just inside the margin, and 17 pixels above the slot still hits:
    // the grip reaches further along the lever than across it.
    EXPECT_TRUE (
        sync.hitTest (juce::roundToInt (slot.getRight() + 11.0f), juce::roundToInt (slot.getY() - 17.0f)));

    // The press lands on the slot and only the release is outside. The parameter has to stay at 0,
    // because a press alone must not commit the toggle.
    sync.mouseDown (mouseEvent (sync, slot.getCentre()));
    sync.mouseUp (mouseEvent (sync, outside, {}, slot.getCentre()));
    EXPECT_FLOAT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloSync), 0.0f);
}

// The callback is called by hand, so the test counts ticks and measures no real time. 24 frames in
// steps of 3 take 8 ticks, which makes 64 ms at 8 ms a tick.
TEST_F (SwitchTest, AHostDrivenThrowShowsEveryThirdFrameOver64Ms)
{
    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    ASSERT_EQ (sync.frameIndex(), 0);

    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    std::vector<int> frames;
    // The ninth tick is one more than the throw needs and shows that the lever stays on frame 24
    // instead of running past it.
    for (int tick = 0; tick < 9; ++tick)
    {
        sync.timerCallback();
        frames.push_back (sync.frameIndex());
    }
    EXPECT_EQ (frames, (std::vector<int> { 3, 6, 9, 12, 15, 18, 21, 24, 24 }));
}

TEST_F (SwitchTest, ALeverWakesOnlyWhileItMoves)
{
    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    auto& power = control<ChromeSwitch> (ParameterIds::masterBypass);
    EXPECT_FALSE (sync.isTimerRunning());
    EXPECT_FALSE (power.isTimerRunning());

    // A throw from the host starts the lever's timer; landing stops it.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    EXPECT_TRUE (sync.isTimerRunning());
    // The eighth callback both reaches frame 24 and stops the timer; no extra tick is needed to
    // notice the landing.
    for (int tick = 0; tick < 8; ++tick)
        sync.timerCallback();
    EXPECT_EQ (sync.frameIndex(), 24);
    EXPECT_FALSE (sync.isTimerRunning());

    // Turned back halfway through a throw, it runs until it is home again.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 0.0f);
    // Two ticks take the lever from frame 24 back to 18. When the parameter turns on again it
    // continues from there, 21 and then 24, so two more ticks bring it home. A throw that
    // restarted from frame 0 would still be moving at that point.
    sync.timerCallback();
    sync.timerCallback();
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    EXPECT_TRUE (sync.isTimerRunning());
    sync.timerCallback();
    sync.timerCallback();
    EXPECT_EQ (sync.frameIndex(), 24);
    EXPECT_FALSE (sync.isTimerRunning());
}

TEST_F (SwitchTest, TheLeversKeepOnlyTheFramesAThrowShows)
{
    // 25 frames have the indices 0 to 24, and a step of 3 meets the last one exactly. A strip with
    // a single frame keeps just frame 0.
    EXPECT_EQ (ChromeSwitch::framesOfAThrow (25), (std::vector<int> { 0, 3, 6, 9, 12, 15, 18, 21, 24 }));
    EXPECT_EQ (ChromeSwitch::framesOfAThrow (1), (std::vector<int> { 0 }));

    // Every frame a throw reaches draws; the lever is 108 design pixels whichever it is.
    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    // Paints the lever into a fresh transparent image and counts the pixels that are more than
    // half opaque. A frame that was dropped by mistake would leave the image almost empty and fall
    // below the limit of 500.
    const auto drawnPixels = [&]
    {
        juce::Image image (juce::Image::ARGB, sync.getWidth(), sync.getHeight(), true);
        juce::Graphics g (image);
        sync.paintButton (g, false, false);
        auto count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return count;
    };
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    for (int tick = 0; tick < 8; ++tick)
    {
        EXPECT_GT (drawnPixels(), 500) << "frame " << sync.frameIndex();
        sync.timerCallback();
    }
}

TEST_F (SwitchTest, TheEditorSnapsLeversToTheParametersWhenItOpens)
{
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    // The parameter is set before the new editor exists, and no timer callback runs before the
    // checks, so frame 24 can only come from the constructor. The assignment destroys the old
    // editor, so controls must be looked up again afterwards.
    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);
    EXPECT_EQ (control<ChromeSwitch> (ParameterIds::tremoloSync).frameIndex(), 24);
    EXPECT_EQ (control<ChromeSwitch> (ParameterIds::masterBypass).frameIndex(), 0);
}

TEST_F (SwitchTest, AHeldLeverIsDrawnSlightlyTransparent)
{
    auto& sync = control<ChromeSwitch> (ParameterIds::tremoloSync);
    const auto alphaAtSlotCentre = [&] (bool down)
    {
        juce::Image image (juce::Image::ARGB, sync.getWidth(), sync.getHeight(), true);
        juce::Graphics g (image);
        sync.paintButton (g, false, down);
        const auto centre = sync.slotRect.getCentre().toInt();
        return image.getPixelAt (centre.x, centre.y).getFloatAlpha();
    };
    const auto released = alphaAtSlotCentre (false);
    // The released alpha is the divisor below. This stops the test if the slot's centre is not
    // nearly opaque, where the ratio would mean little.
    ASSERT_GT (released, 0.9f);
    // Comparing the ratio keeps the check independent of the artwork's own alpha: a pixel at 0.95
    // has to drop to about 0.874.
    EXPECT_NEAR (alphaAtSlotCentre (true) / released, 0.92f, 0.01f);

    // A press puts the button in its held state, and the release takes it out.
    sync.mouseDown (mouseEvent (sync, sync.slotRect.getCentre()));
    // JUCE passes this state to paintButton as its down argument, which links a real press to the
    // transparency measured above.
    EXPECT_TRUE (sync.isDown());
    sync.mouseUp (mouseEvent (sync, sync.slotRect.getCentre(), {}, sync.slotRect.getCentre()));
    EXPECT_FALSE (sync.isDown());
}

// The unit is the lamp width divided by 40, held between 0.3 and 1. A width of 20 gives 0.5, 10
// would give 0.25 and is raised to 0.3, and 80 would give 2 and is cut to 1.
TEST (InButton, LampUnitFollowsTheLampWidthWithinLimits)
{
    struct Case
    {
        float width, unit;
    };
    for (const auto c :
         { Case { 40.0f, 1.0f }, Case { 20.0f, 0.5f }, Case { 10.0f, 0.3f }, Case { 80.0f, 1.0f } })
        EXPECT_FLOAT_EQ (InButton::lampUnit (c.width), c.unit) << c.width;
}

TEST_F (SwitchTest, TheLampLightsOnlyWhileItsParameterIsOn)
{
    auto& in = control<InButton> (ParameterIds::tremoloOn);
    // The snapshot covers the whole local bounds, so positions in lampRect can be used directly as
    // pixel positions.
    const auto lensCentre = [&]
    {
        const auto image = in.createComponentSnapshot (in.getLocalBounds());
        const auto centre = in.lampRect.getCentre().toInt();
        return image.getPixelAt (centre.x, centre.y);
    };

    // The lit sample is taken before any parameter is touched, so it relies on the parameter being
    // on by default.
    const auto lit = lensCentre();
    setParameter (processor->parameters, ParameterIds::tremoloOn, 0.0f);
    const auto dark = lensCentre();
    EXPECT_GT (lit.getBrightness(), 0.8f);
    EXPECT_LT (dark.getBrightness(), 0.4f);
    // Brightness alone would accept a lamp of any colour; the lit lens must also be more blue than
    // red.
    EXPECT_GT (lit.getFloatBlue(), lit.getFloatRed());
}

TEST_F (SwitchTest, ThePowerLampFadesOverThirteenTicks)
{
    auto& in = control<InButton> (ParameterIds::tremoloOn);
    ASSERT_FLOAT_EQ (in.lampLevel, 1.0f);

    // Bypass on comes first and fades the lamp out, then bypass off fades it in from the level the
    // first pass left. Swapping the two would start a pass already at its target.
    for (const auto bypass : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (bypass);
        setParameter (processor->parameters, ParameterIds::masterBypass, bypass);
        const auto target = bypass > 0.5f ? 0.0f : 1.0f;
        auto previousDistance = 1.0f;
        for (int tick = 1; tick <= 13; ++tick)
        {
            editor->timerCallback();
            const auto distance = std::abs (in.lampLevel - target);
            EXPECT_LT (distance, previousDistance) << tick;
            // The level must equal its target exactly on tick 13 and on no earlier tick, so the
            // last step has to land on the value and not merely come close.
            EXPECT_EQ (distance == 0.0f, tick == 13) << tick;
            previousDistance = distance;
        }
    }
}

TEST_F (SwitchTest, TheEditorsTimerRunsOnlyWhileTheLampOrAScaleCatchesUp)
{
    EXPECT_FALSE (editor->isTimerRunning());

    // The power switched from the editor: the lamp fades and the timer stops when it is there.
    setParameter (processor->parameters, ParameterIds::masterBypass, 1.0f);
    // Waiting for the start comes first: the timer is idle at this point, so a wait for it to stop
    // would succeed at once, before the fade had begun.
    EXPECT_TRUE (pumpUntil ([&] { return editor->isTimerRunning(); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! editor->isTimerRunning(); }));
    EXPECT_FLOAT_EQ (control<InButton> (ParameterIds::tremoloOn).lampLevel, 0.0f);

    // Tempo sync from host automation on another thread: the speed knob takes the note scale.
    std::thread ([&] { processor->parameters.getParameter (ParameterIds::tremoloSync)->setValueNotifyingHost (1.0f); })
        .join();
    // The join guarantees that the parameter has changed, but the knob follows later, so its mode
    // is waited for before the timer's stop is.
    EXPECT_TRUE (pumpUntil ([&] { return knob (ParameterIds::tremoloSpeed).getMode() == 1; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! editor->isTimerRunning(); }));
}

TEST_F (SwitchTest, TheLampStartsFromThePowerStateWithoutFading)
{
    setParameter (processor->parameters, ParameterIds::masterBypass, 1.0f);
    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);
    // The level is checked before any timer tick, so a lamp that began at 1 and faded would fail
    // here. The tremolo's own switch is untouched: the power state alone holds the level at 0.
    EXPECT_FLOAT_EQ (control<InButton> (ParameterIds::tremoloOn).lampLevel, 0.0f);
}

} // namespace
} // namespace quillmere
