// The editor window: its sizes from the settings and the display, the corner resizer, the scaling
// of the faceplate, layouts naming parameters that do not exist, the keys it lets through to the
// host, the value bubble's look, and the painted faceplate.
#include "editor/EditorTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

using EditorWindow = EditorTest;

// Only the width and the main flag vary: the height is 1080, the scale 1.0, and the user area
// equals the total area, so nothing is taken off for a task bar.
juce::Displays::Display displayOfWidth (int width, bool isMain)
{
    juce::Displays::Display display {};
    display.isMain = isMain;
    display.totalArea = display.userArea = { 0, 0, width, 1080 };
    display.scale = 1.0;
    return display;
}

// The rules pinned here: a stored 100, 125 or 150 wins whatever the display is, and anything else
// stored counts as no choice. The default is then 125 on a main display 1620 or 1920 wide, and 100
// on one 1600 wide, on one that is not the main display, or with no display at all.
TEST (WindowSize, StoredChoiceOrADefaultFromTheMainDisplay)
{
    const auto wide = displayOfWidth (1920, true);
    const auto narrow = displayOfWidth (1600, true);
    const auto wideButNotMain = displayOfWidth (1920, false);
    const auto justWideEnough = displayOfWidth (1620, true);

    struct Case
    {
        int stored;
        const juce::Displays::Display* display;
        int expected;
    };
    // The 1600 and 1620 wide displays bracket the width at which the default changes. 110 appears
    // with both a wide and a narrow display, to show that it falls back to the display's default
    // (125 and 100) and is not rounded to the nearest choice.
    const Case cases[] {
        { 0, &wide, 125 },           { 0, &narrow, 100 },         { 0, nullptr, 100 },
        { 0, &wideButNotMain, 100 }, { 0, &justWideEnough, 125 }, { 100, &wide, 100 },
        { 125, &narrow, 125 },       { 150, nullptr, 150 },       { 110, &wide, 125 },
        { 110, &narrow, 100 },       { -5, nullptr, 100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (QuillmereEffectsAudioProcessorEditor::initialWindowPercent (c.stored, c.display, 1600.0f),
                   c.expected)
            << "stored " << c.stored << ", display "
            << (c.display != nullptr ? c.display->userArea.getWidth() : 0);
}

// The heights follow from the faceplate's 1600 by 774 aspect: 1500 * 774 / 1600 is 725.6, hence
// 726, and 1800 gives 870.75, hence 871.
TEST (WindowSize, EditorsOpenAtTheStoredSize)
{
    // Under a display (the test screen is 2560 pixels wide) no choice means 125 %, without one 100 %.
    const auto defaultSize = haveDisplay() ? juce::Point<int> (1500, 726) : juce::Point<int> (1200, 580);
    struct Case
    {
        int stored;
        juce::Point<int> size;
    };
    const Case cases[] { { 0, defaultSize },
                         { 100, { 1200, 580 } },
                         { 125, { 1500, 726 } },
                         { 150, { 1800, 871 } },
                         { 110, defaultSize } };

    QuillmereEffectsAudioProcessor processor;
    for (const auto& c : cases)
    {
        // The choice has to be stored before the editor is built, since the size is checked
        // straight after construction. Each editor ends with its turn of the loop, so only one is
        // open at a time.
        storeWindowSize (c.stored);
        QuillmereEffectsAudioProcessorEditor editor (processor);
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), c.size) << c.stored;
    }
    // This is a plain TEST without the fixture's TearDown, so it must clear the process-wide
    // setting itself or later tests would open at 110.
    storeWindowSize (0);
}

TEST_F (EditorWindow, AChosenSizeIsOnDiskAtOnceAndOpensTheNextEditor)
{
    const auto file = sharedSettings().getFile();
    // Nothing here saves the settings after this call, so the value found in the file below can
    // only have been written by the call itself.
    editor->chooseWindowSize (125);
    EXPECT_EQ (editor->getWidth(), 1500);
    EXPECT_EQ (editor->getHeight(), 726);

    // The file is parsed directly because sharedSettings() would answer from memory and could not
    // show whether anything had been saved.
    const auto onDisk = juce::parseXML (file);
    ASSERT_NE (onDisk, nullptr);
    const auto* value = onDisk->getChildByAttribute ("name", SettingsKeys::windowSize);
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getIntAttribute ("val"), 125);

    // A second processor shares no state with the first, so the size can reach its editor only
    // through the settings.
    QuillmereEffectsAudioProcessor otherInstance;
    QuillmereEffectsAudioProcessorEditor next (otherInstance);
    EXPECT_EQ (next.getWidth(), 1500);
    EXPECT_EQ (next.getHeight(), 726);
}

TEST_F (EditorWindow, OpeningAndResizingStoreNothing)
{
    const auto file = sharedSettings().getFile();
    // The fixture's SetUp has already opened an editor and saved the settings. With the file
    // deleted and the editor built again, a file found at the end must come from opening or
    // resizing.
    file.deleteFile();
    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);

    auto corners = findAll<juce::ResizableCornerComponent> (*editor);
    ASSERT_EQ (corners.size(), 1u);
    auto& corner = *corners.front();
    EXPECT_EQ (corner.getBounds(),
               juce::Rectangle<int> (editor->getWidth() - 18, editor->getHeight() - 18, 18, 18));

    struct Case
    {
        juce::Point<float> drag;
        juce::Point<int> expected;
    };
    // This point is in the corner's own coordinates, (9, 9) in an 18 pixel square, so it stays
    // right as each resize moves the corner.
    const auto start = corner.getLocalBounds().toFloat().getCentre();
    for (const auto c :
         { Case { { 5000.0f, 5000.0f }, { 2400, 1161 } }, Case { { -5000.0f, -5000.0f }, { 1000, 484 } } })
    {
        // Each drag starts from the size the previous one left. The 5000 pixels exceed the whole
        // range of widths, 1000 to 2400, so the limit is reached from either end.
        drag (corner, start, { start + c.drag });
        // At the fixed aspect a limit can be missed by the rounding of the other side.
        EXPECT_NEAR (editor->getWidth(), c.expected.x, 1);
        EXPECT_NEAR (editor->getHeight(), c.expected.y, 1);
    }

    // Anything between keeps the faceplate's aspect.
    drag (corner, start, { start + juce::Point<float> (437.0f, 100.0f) });
    // One pixel of tolerance covers the rounding to whole pixels: a width of 1500 asks for a
    // height of 725.6 and gets 726.
    EXPECT_NEAR (editor->getWidth() * 774.0 / 1600.0, editor->getHeight(), 1.0);

    EXPECT_FALSE (file.existsAsFile());
    // The file check alone would miss a value set in memory and not yet saved, so the key is
    // looked up as well.
    EXPECT_FALSE (sharedSettings().containsKey (SettingsKeys::windowSize));
}

TEST_F (EditorWindow, TheFaceplateScalesWithTheWindowAndKnobsStayOnTheirArtwork)
{
    editor->setSize (1800, 871);
    // The two scales differ slightly because the height is rounded: 871 / 774 is about 1.1253
    // against 1.125 across. Using one for both would be up to a quarter of a pixel out at the
    // bottom, beyond the 0.01 tolerated below.
    constexpr auto sx = 1800.0f / 1600.0f, sy = 871.0f / 774.0f;
    for (auto* k : findAll<FaceplateKnob> (*editor))
    {
        // The knob's centre is kept in its parent's coordinates, so its position is subtracted
        // before the point is mapped to the window.
        const auto local = k->centre - k->getPosition().toFloat();
        const auto inWindow = editor->getLocalPoint (k, local);
        EXPECT_NEAR (inWindow.x, k->centre.x * sx, 0.01f) << k->param;
        // The faceplate starts 54 design units down, below the strip: a centre at y 297 lands at
        // (297 + 54) * 871 / 774, about 395.
        EXPECT_NEAR (inWindow.y, (k->centre.y + 54.0f) * sy, 0.01f) << k->param;
    }
}

TEST_F (EditorWindow, ALayoutNamingMissingParametersLeavesThoseControlsOut)
{
    // The speed knob's alternate names a parameter this plug-in does not have; a knob, a button and
    // a switch name others.
    const auto layoutDocument = R"({ "width": 1600, "height": 720, "assetScale": 2,
        "knobs": [
          { "param": "tremoloSpeed", "colour": "red", "centre": { "x": 916.59, "y": 297 }, "scale": 0.86,
            "hitRadius": 37.84, "reversed": true,
            "labels": [ { "rect": { "x": 867.7, "y": 335.19, "w": 10.2, "h": 11.18 } },
                        { "rect": { "x": 956.54, "y": 335.19, "w": 7.66, "h": 11.18 } } ],
            "alternate": { "param": "tremoloSwing", "switch": "tremoloSync",
                           "labels": [ { "rect": { "x": 863.88, "y": 335.19, "w": 17.85, "h": 11.18 } } ] } },
          { "param": "tremoloWarble", "colour": "blue", "centre": { "x": 500, "y": 300 }, "scale": 0.86, "hitRadius": 37.84 } ],
        "buttons": [ { "param": "tremoloOn", "rect": { "x": 624.28, "y": 635, "w": 40, "h": 40 } },
                     { "param": "tremoloBoost", "rect": { "x": 100, "y": 635, "w": 40, "h": 40 } } ],
        "switches": [ { "param": "masterPhase", "slot": { "x": 1369, "y": 77, "w": 36, "h": 56 } } ] })";

    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor, layoutDocument);
    // Of the two knobs and two buttons in the document one each remains, and its only switch is
    // dropped. This check stops the test on failure because the knob is used below.
    ASSERT_EQ (findAll<FaceplateKnob> (*editor).size(), 1u);
    EXPECT_EQ (findAll<InButton> (*editor).size(), 1u);
    EXPECT_EQ (findAll<ChromeSwitch> (*editor).size(), 0u);

    auto& speed = knob (ParameterIds::tremoloSpeed);
    // The sync parameter is what would switch the knob to its alternate. With the alternate's
    // parameter missing, the knob must stay in mode 0 even when sync is on.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    // The timer callback is called by hand, so the editor catches up with the parameter without
    // waiting for messages to run.
    editor->timerCallback();
    EXPECT_EQ (speed.getMode(), 0);
    EXPECT_EQ (speed.getParameter().getParameterID(), ParameterIds::tremoloSpeed);

    // The knob still works its main parameter.
    click (speed, labelCentre (speed, speed.labels, 1));
    EXPECT_FLOAT_EQ (parameterValue (processor->parameters, ParameterIds::tremoloSpeed), 0.0f);
}

TEST_F (EditorWindow, ADocumentThatIsNotJsonGivesAnEmptyFaceplateOfTheDesignSize)
{
    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor, "not a layout");
    EXPECT_TRUE (findAll<FaceplateKnob> (*editor).empty());
    EXPECT_GT (editor->getWidth(), 0);
    // No expectation follows: the call itself has to get through with no controls on the
    // faceplate.
    editor->timerCallback();
}

TEST_F (EditorWindow, TheValueBubbleUsesTheFaceplateTypefaceAndColours)
{
    auto& crossover = knob (ParameterIds::tremoloCrossover);
    // The look is fetched through the knob, so the test sees whatever the knob really inherits
    // from the components above it.
    auto& lookAndFeel = crossover.getLookAndFeel();

    const auto font = lookAndFeel.getSliderPopupFont (crossover);
    EXPECT_EQ (font.getTypefaceName(), "Archivo Narrow");
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (crossover), juce::BubbleComponent::above);
    EXPECT_EQ (crossover.findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xF01C262Eu);
    EXPECT_EQ (crossover.findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0xFFEBA73Au);
    EXPECT_EQ (crossover.findColour (juce::TooltipWindow::textColourId).getARGB(), 0xFFFFD48Au);
    EXPECT_EQ (crossover.getTextFromValue (crossover.getValue()), "900 Hz");

    // A press shows the bubble on the faceplate, so it scales with it; the release lets it go.
    auto* faceplate = crossover.getParentComponent();
    // The search is repeated on each call, as the bubble comes and goes, and starts at the
    // faceplate, so a bubble placed elsewhere in the editor would not be counted.
    const auto bubbles = [&] { return findAll<juce::BubbleComponent> (*faceplate).size(); };
    const auto centre = centreOf (crossover);
    // Press and release are sent separately, not through click(), so that the bubble can be
    // counted while the button is down.
    crossover.mouseDown (mouseEvent (crossover, centre, juce::ModifierKeys::leftButtonModifier, centre));
    EXPECT_EQ (bubbles(), 1u);
    crossover.mouseUp (mouseEvent (crossover, centre, {}, centre));
    EXPECT_EQ (bubbles(), 0u);
}

TEST_F (EditorWindow, PaintsTheFaceplateUnderAStripOfBackground)
{
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // Window pixels per design unit. At 1200 by 580 this is about 0.749, so the design point (100,
    // 20) is read at pixel (75, 15).
    const auto scale = static_cast<float> (editor->getHeight()) / 774.0f;

    // The strip holds the preset bar, dark beside its controls.
    EXPECT_EQ (
        image.getPixelAt (juce::roundToInt (100.0f * scale), juce::roundToInt (20.0f * scale)).getARGB(),
        0xFF0E0A0Cu);

    // The faceplate shows the panel artwork, and the printed serial number in amber.
    juce::Colour darkest = juce::Colours::white, brightest = juce::Colours::black;
    for (int x = 0; x < editor->getWidth(); x += 7)
    {
        const auto pixel = image.getPixelAt (x, juce::roundToInt ((54.0f + 400.0f) * scale));
        darkest = pixel.getBrightness() < darkest.getBrightness() ? pixel : darkest;
        brightest = pixel.getBrightness() > brightest.getBrightness() ? pixel : brightest;
    }
    // A flat fill would give a difference of 0, so a spread above 0.2 along this one row shows
    // that artwork was drawn.
    EXPECT_GT (brightest.getBrightness() - darkest.getBrightness(), 0.2f);

    auto amber = 0;
    // The box is given in faceplate units with the strip's 54 added to y. At 1200 by 580 it covers
    // rows 94 to 108 and columns 55 to 149, 1425 pixels, of which more than 20 must be amber.
    for (int y = juce::roundToInt ((54.0f + 71.0f) * scale); y < juce::roundToInt ((54.0f + 91.0f) * scale);
         ++y)
        for (int x = juce::roundToInt (74.0f * scale); x < juce::roundToInt (200.0f * scale); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > 150 && p.getBlue() < 100)
                ++amber;
    EXPECT_GT (amber, 20);
}

TEST_F (EditorOnScreen, KeysTheControlsDoNotUseReachTheHost)
{
    const juce::KeyPress hostKeys[] { juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '),
                                      juce::KeyPress (juce::KeyPress::returnKey),
                                      juce::KeyPress ('r', {}, 'r'), juce::KeyPress (juce::KeyPress::homeKey),
                                      juce::KeyPress (juce::KeyPress::numberPad0) };

    const auto checkAll = [&] (const char* where)
    {
        for (const auto& key : hostKeys)
            EXPECT_FALSE (keyIsUsed (key)) << where << ": " << key.getTextDescription();
    };

    checkAll ("nothing focused");

    // A knob clicked takes the arrows, and nothing else.
    auto& depth = knob (ParameterIds::tremoloDepth);
    // The click goes through the window's peer because calling the knob's mouseDown directly would
    // not move the keyboard focus.
    clickThroughWindow (depth, depth.getLocalBounds().toFloat().getCentre());
    // Without the focus on the knob, the next check would only repeat the one with nothing
    // focused, so the test stops here.
    ASSERT_TRUE (depth.hasKeyboardFocus (false));
    checkAll ("knob focused");
    EXPECT_TRUE (keyIsUsed (juce::KeyPress (juce::KeyPress::upKey)));

    // A lever or the lamp button never takes the keyboard, and a click on one leaves no control with it.
    auto& power = control<ChromeSwitch> (ParameterIds::masterBypass);
    auto& in = control<InButton> (ParameterIds::tremoloOn);
    EXPECT_FALSE (power.getWantsKeyboardFocus());
    EXPECT_FALSE (in.getWantsKeyboardFocus());
    clickThroughWindow (power, power.slotRect.getCentre());
    clickThroughWindow (in, in.lampRect.getCentre());
    // The knob held the focus before these two clicks, so this also shows that clicking a control
    // that refuses the keyboard takes it away from the knob.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    checkAll ("after clicking the switches");
}

TEST_F (EditorOnScreen, TheFocusRingShowsOnlyAfterTab)
{
    auto& drive = knob (ParameterIds::tremoloDrive);
    // Adds up the brightness at 36 points, 10 degrees apart, on the circle where the ring is
    // drawn. Each point adds 0 to 1, so the sum lies between 0 and 36 and is compared with the
    // unfocused sum, not with a fixed value.
    const auto ringBrightness = [&]
    {
        const auto image = drive.createComponentSnapshot (drive.getLocalBounds());
        const auto centre = drive.centre - drive.getPosition().toFloat();
        const auto radius = drive.hitRadius * 2.11f / 2.0f;
        auto sum = 0.0f;
        for (int i = 0; i < 36; ++i)
        {
            const auto angle = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 36.0f;
            // Angle 0 is at the top and angles run clockwise, since y grows downwards.
            const auto p = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
            sum += image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getBrightness();
        }
        return sum;
    };

    const auto unfocused = ringBrightness();
    clickThroughWindow (drive, drive.getLocalBounds().toFloat().getCentre());
    ASSERT_TRUE (drive.hasKeyboardFocus (false));
    // The knob has the focus here, but from the mouse, so the sum must stay within 0.5 of the
    // unfocused one.
    EXPECT_NEAR (ringBrightness(), unfocused, 0.5f);

    // Tab away and back: the knob now shows its ring.
    ASSERT_TRUE (keyIsUsed (juce::KeyPress (juce::KeyPress::tabKey)));
    ASSERT_FALSE (drive.hasKeyboardFocus (false));
    ASSERT_TRUE (keyIsUsed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    ASSERT_TRUE (drive.hasKeyboardFocus (false));
    // A rise of 3.0 over 36 points is about 0.08 a point on average, well clear of the 0.5 allowed
    // for no ring.
    EXPECT_GT (ringBrightness(), unfocused + 3.0f);

    auto& depth = knob (ParameterIds::tremoloDepth);
    // Clicking another knob moves the focus, and the ring must go with it.
    clickThroughWindow (depth, depth.getLocalBounds().toFloat().getCentre());
    EXPECT_FALSE (drive.hasKeyboardFocus (false));
    EXPECT_NEAR (ringBrightness(), unfocused, 0.5f);
}

} // namespace
} // namespace quillmere
