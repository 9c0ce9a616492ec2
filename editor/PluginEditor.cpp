// The editor window and its faceplate.
#include "editor/PluginEditor.h"

#include <BinaryData.h>

#include <map>
#include <numeric>
#include <tuple>

#include "presets/HelpPanel.h"
#include "processor/ParameterLayout.h"
#include "services/SettingsStore.h"

namespace quillmere
{

namespace
{
constexpr const char* serialNumber = "SERIAL ZRV00022";
constexpr const char* versionMenuHeader = "Version 1.2.0 (ZRV00022)";
// Both areas are in the faceplate's design pixels, because their components are its children and
// scale with it. The legend ends at y = 91 and the notice starts at 93.
const juce::Rectangle<int> serialLegendArea { 74, 71, 300, 20 };
const juce::Rectangle<int> updateNoticeArea { 74, 93, 230, 42 }; // right under the serial number

constexpr int tooltipDelayMs = 700;
constexpr int bubbleHoverTimeoutMs = 1500;
// Added on each side, so a 40-pixel lamp at whole coordinates gets a component 92 pixels square.
constexpr float buttonMargin = 26.0f; // room around a lamp for its glow
constexpr float switchMargin = 40.0f; // room around a slot for the lever's body

// Window sizes, as fractions of the design width.
constexpr float sizeOfHundredPercent = 0.75f;
// With a design width of 1600 the window can be dragged from 1000 to 2400 pixels wide. The largest
// menu size, 150 percent, is 1800 pixels and stays within that.
constexpr float smallestSize = 0.625f;
constexpr float largestSize = 1.5f;
constexpr int largerDefaultPercent = 125;
constexpr int smallerDefaultPercent = 100;
constexpr int displaySpareWidth = 120; // pixels the main display needs beside the larger default
// The stored window size counts only if it is one of these; initialWindowPercent() treats any
// other number as no choice.
constexpr std::array<int, 3> windowPercents { 100, 125, 150 };

// Screen readers read controls whose centres lie less than this far apart in height (design pixels)
// as one row, from the left.
constexpr float readingRowTolerance = 40.0f;

// Lighting laid over the whole faceplate, ARGB.
constexpr juce::uint32 glowCentre = 0x1AFFE2B0, glowEdge = 0x00FFE2B0;
// On a faceplate 720 pixels high this puts the centre at y = -108, so only the lower part of the
// glow falls on the panel.
constexpr float glowHeight = -0.15f; // of the faceplate's height: the glow's centre sits above it
constexpr juce::uint32 vignetteCentre = 0x00000000, vignetteMiddle = 0x0D000000, vignetteEdge = 0x3D000000;
constexpr float vignetteHeight = 0.38f, vignetteMiddleStop = 0.55f, vignetteRadius = 0.72f;
constexpr juce::uint32 bottomShadeTop = 0x00000000, bottomShadeBottom = 0x1F000000;
constexpr float bottomShadeStart = 0.72f;

/** Where a component's own coordinates land in the pixels of the window it paints into: through the
    positions and transforms of every parent up to the window's component, and the window's scale. */
juce::AffineTransform windowTransformOf (const juce::Component& component)
{
    // Three mapped points are enough to recover the whole transform: the origin gives the
    // translation, and the steps to (1, 0) and (0, 1) give the two columns of the matrix. At three
    // quarters of the design size, across is (0.75, 0) and down is (0, 0.75).
    auto* top = component.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&component, juce::Point<float>());
    const auto across = top->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)) - origin;
    const auto down = top->getLocalPoint (&component, juce::Point<float> (0.0f, 1.0f)) - origin;
    // Without a native window there is no platform scale to read, so the factor is 1.
    const auto* peer = top->getPeer();
    return juce::AffineTransform (across.x, down.x, origin.x, across.y, down.y, origin.y)
        .scaled (peer != nullptr ? static_cast<float> (peer->getPlatformScaleFactor()) : 1.0f);
}

juce::String embeddedLayoutDocument()
{
    return juce::String::createStringFromData (BinaryData::layout_json, BinaryData::layout_jsonSize);
}

/** A document that failed to parse has no size; the faceplate keeps its design size then. */
FaceplateLayout readLayout (const juce::String& document)
{
    auto layout = FaceplateLayout::parse (document);
    const FaceplateLayout designSize;
    // One bad value replaces all three, so the artwork scale and the size always come from the
    // same source. They must be positive because resized() divides by the sizes and the knobs
    // divide by the artwork scale. Controls that were read stay in the layout.
    if (layout.width <= 0.0f || layout.height <= 0.0f || layout.assetScale <= 0.0f)
    {
        layout.width = designSize.width;
        layout.height = designSize.height;
        layout.assetScale = designSize.assetScale;
    }
    return layout;
}

/** A parameter's default in its own units, as a knob's double click restores it. */
double defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    // The default arrives normalised. It is limited to 0..1 before the conversion, then snapped so
    // that a double click lands on a value the parameter can really take.
    const auto& range = parameter.getNormalisableRange();
    return static_cast<double> (range.snapToLegalValue (
        range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue()))));
}

// A parameter that was not found, given as null, reads as off.
bool isOn (const std::atomic<float>* value)
{
    constexpr float onFrom = 0.5f;
    return value != nullptr && value->load() >= onFrom;
}

/** A line of the help panel, and the parameters of the controls it explains: their description
    for screen readers. */
struct ControlHelp
{
    const char* label;
    const char* explanation;
    // One line may serve several parameters: a knob's main and alternate parameter can share it,
    // as can two controls that move together.
    std::vector<const char*> parameters;
};

// The tables serve twice: helpLines() turns them into the help panel's text, and explanationOf()
// searches them by parameter. A control whose parameter is listed in neither table gets an empty
// description.
const std::vector<ControlHelp> tremoloHelp {
    { "SPEED",
      "How fast it pulses; with SYNC on, a note value locked to the session tempo.",
      { ParameterIds::tremoloSpeed, ParameterIds::tremoloNote } },
    { "TEMPO",
      "FREE pulses at the SPEED knob's rate; SYNC locks the pulse to the session tempo.",
      { ParameterIds::tremoloSync } },
    { "DEPTH", "How deep the pulse is.", { ParameterIds::tremoloDepth } },
    { "SHAPE", "From a smooth sine through a triangle to a choppy square.", { ParameterIds::tremoloShape } },
    { "CROSSOVER",
      "Harmonic tremolo splits the sound into lows and highs that pulse in turn; this sets where they split.",
      { ParameterIds::tremoloCrossover } },
    { "BALANCE", "Leans the sound toward the bass or the treble band.", { ParameterIds::tremoloBalance } },
    { "DRIVE", "Valve warmth and grit before the tremolo, as in the amp.", { ParameterIds::tremoloDrive } },
    { "WIDTH", "Stereo movement of the pulse.", { ParameterIds::tremoloStereo } },
};

const std::vector<ControlHelp> outputHelp {
    { "LEVEL", "Final output level.", { ParameterIds::outputGain } },
    { "IN and POWER",
      "Switch the effect in or out (they move together).",
      { ParameterIds::tremoloOn, ParameterIds::masterBypass } },
};

std::vector<std::pair<juce::String, juce::String>> helpLines (const std::vector<ControlHelp>& help)
{
    std::vector<std::pair<juce::String, juce::String>> lines;
    for (const auto& line : help)
        lines.emplace_back (line.label, line.explanation);
    return lines;
}

/** The help panel's explanation of the control of a parameter. */
juce::String explanationOf (const juce::String& parameterId)
{
    // The ids are compared as text, since a juce::String stands on one side. The first match wins,
    // so a parameter listed twice would take its earlier line.
    for (const auto* help : { &tremoloHelp, &outputHelp })
        for (const auto& line : *help)
            for (const auto* id : line.parameters)
                if (parameterId == id)
                    return line.explanation;
    return {};
}

/** An element of the faceplate and the point it is read at: the centre of its knob, lamp or slot. */
struct PlacedElement
{
    // Not owned. The editor keeps the components in unique pointers, so the address stays the same
    // when a pointer moves into its vector.
    juce::Component* element;
    juce::Point<float> anchor;
};

/** Indices of points, row by row from the top and each row from the left; a row holds the points
    lying less than readingRowTolerance below its topmost one. */
std::vector<size_t> rowsFromTheTop (const std::vector<juce::Point<float>>& points)
{
    std::vector<size_t> order (points.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    // From here on the points are visited from the top down, which the row grouping below depends
    // on. The order among equal heights does not matter, as the last sort settles it by x.
    std::sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return points[a].y < points[b].y; });

    std::vector<float> rowTop (points.size());
    for (size_t k = 0; k < order.size(); ++k)
    {
        // A row is measured from its topmost point, not from the previous one. Heights 100, 130
        // and 150 give rows {100, 130} and {150}: 130 lies 30 below the top, but 150 lies 50 below
        // it, although it is only 20 below its neighbour. A distance of exactly 40 starts a new
        // row.
        const auto y = points[order[k]].y;
        const auto previousTop = k > 0 ? rowTop[order[k - 1]] : y;
        rowTop[order[k]] = y - previousTop < readingRowTolerance ? previousTop : y;
    }
    // Points of a row carry the identical copied top, so comparing tops for equality works.
    // Comparing heights with a tolerance inside the sort would not give a consistent order, which
    // std::sort requires.
    std::sort (order.begin(), order.end(),
               [&] (size_t a, size_t b)
               { return std::tie (rowTop[a], points[a].x) < std::tie (rowTop[b], points[b].x); });
    return order;
}

/** The faceplate's elements as screen readers read them: those outside the printed sections (above
    them), then each section's, the sections and the elements within each read row by row. */
std::vector<juce::Component*> faceplateReadingOrder (const std::vector<PlacedElement>& elements,
                                                     const std::vector<juce::Rectangle<float>>& sections)
{
    std::vector<juce::Point<float>> corners;
    for (const auto& section : sections)
        corners.push_back (section.getTopLeft());

    // Region 0 lies outside every section, region k + 1 is the section read k-th.
    std::vector<size_t> regionOfSection (sections.size());
    // Sections are ordered by their top left corners under the same row rule as the elements
    // within them.
    const auto sectionOrder = rowsFromTheTop (corners);
    for (size_t k = 0; k < sectionOrder.size(); ++k)
        regionOfSection[sectionOrder[k]] = k + 1;
    const auto regionOf = [&] (juce::Point<float> anchor)
    {
        // Where sections overlap, the one listed first in the layout takes the element, so each
        // element belongs to exactly one region.
        for (size_t s = 0; s < sections.size(); ++s)
            if (sections[s].contains (anchor))
                return regionOfSection[s];
        return size_t { 0 };
    };

    std::vector<juce::Component*> ordered;
    // The bound is inclusive because region 0 comes on top of the sections. With no sections the
    // loop runs once and reads all elements as a single group.
    for (size_t region = 0; region <= sections.size(); ++region)
    {
        // The two lists grow together, so an index into anchors is also the index of its element.
        // The pointers refer into elements, which does not change meanwhile.
        std::vector<const PlacedElement*> inRegion;
        std::vector<juce::Point<float>> anchors;
        for (const auto& placed : elements)
            if (regionOf (placed.anchor) == region)
            {
                inRegion.push_back (&placed);
                anchors.push_back (placed.anchor);
            }
        for (const auto index : rowsFromTheTop (anchors))
            ordered.push_back (inRegion[index]->element);
    }
    return ordered;
}
} // namespace

QuillmereEffectsAudioProcessorEditor::Faceplate::Faceplate (std::shared_ptr<FaceplateArtwork> sharedArtwork)
    : artwork (std::move (sharedArtwork))
{
    // Holds because paint() fills the whole of the bounds first; the framework then need not paint
    // what lies behind.
    setOpaque (true);
}

void QuillmereEffectsAudioProcessorEditor::Faceplate::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    // The panel is drawn once for each size, in the window's own pixels, by the drawing it replaces:
    // painting the faceplate then copies those pixels into place.
    const auto toWindow = windowTransformOf (*this);
    const auto bounds = getLocalBounds().toFloat();
    // Rounded outwards, so a panel edge that falls inside a pixel still has that pixel in the
    // image.
    const auto area = bounds.transformedBy (toWindow).getSmallestIntegerContainer();
    // The shift moves the area's corner to (0, 0) of the image. What remains in the transform is
    // the scale and the fraction of a pixel by which the panel misses the whole-pixel corner.
    const FaceplateArtwork::Placement placement {
        toWindow.translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())),
        area.getWidth(), area.getHeight()
    };
    if (! (placement == panelPlacement) || ! panel.isValid())
    {
        panel = {}; // lets the artwork forget a size no editor shows any more
        panel = artwork->panel (placement,
                                [&] (juce::Graphics& pg, const juce::Image& fullPanel)
                                {
                                    // Filled before the transform is added, so the colour reaches
                                    // every pixel of the image, including edge pixels that the
                                    // panel covers only in part.
                                    pg.fillAll (juce::Colour (backgroundColour));
                                    pg.addTransform (placement.transform);
                                    pg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                    // Without a decoded background the image keeps the plain
                                    // colour, and the controls still have something to sit on.
                                    if (fullPanel.isValid())
                                        pg.drawImage (fullPanel, bounds);
                                });
        panelPlacement = placement;
    }
    // The prepared image is already in window pixels, while g still applies the faceplate's own
    // transform. Placing the image at its area and then undoing toWindow cancels that transform,
    // so each image pixel lands on one window pixel without resampling.
    g.drawImageTransformed (panel, juce::AffineTransform::translation (area.getPosition().toFloat())
                                       .followedBy (toWindow.inverted()));
}

std::unique_ptr<juce::AccessibilityHandler>
QuillmereEffectsAudioProcessorEditor::Faceplate::createAccessibilityHandler()
{
    // The faceplate itself is only paint: screen readers read the controls on it.
    return createIgnoredAccessibilityHandler (*this);
}

// Runs after the controls have painted, so the light falls on caps, lamps and levers as well as on
// the panel. All positions are shares of the size, in design pixels.
void QuillmereEffectsAudioProcessorEditor::Faceplate::paintOverChildren (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // A warm glow from above.
    const juce::Point<float> glowPoint (w / 2.0f, glowHeight * h);
    // Radial, fading out at half the width from its centre: on a 1600 by 720 faceplate that is 800
    // pixels around (800, -108).
    g.setGradientFill (juce::ColourGradient (juce::Colour (glowCentre), glowPoint, juce::Colour (glowEdge),
                                             glowPoint.translated (w / 2.0f, 0.0f), true));
    g.fillAll();

    // A vignette.
    const juce::Point<float> vignettePoint (w / 2.0f, vignetteHeight * h);
    // With a width of 1600 the radius is 1152 pixels, and the middle colour sits at 55 percent of
    // it, about 634 pixels from the centre. The darkening is therefore slight over the middle and
    // gathers towards the corners.
    juce::ColourGradient vignette (juce::Colour (vignetteCentre), vignettePoint, juce::Colour (vignetteEdge),
                                   vignettePoint.translated (vignetteRadius * w, 0.0f), true);
    vignette.addColour (vignetteMiddleStop, juce::Colour (vignetteMiddle));
    g.setGradientFill (vignette);
    g.fillAll();

    // A shade along the bottom.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (bottomShadeTop), bottomShadeStart * h,
                                                       juce::Colour (bottomShadeBottom), h));
    // On a height of 720 the shade begins at about y = 518. Above that the gradient keeps its
    // first colour, which is fully transparent.
    g.fillAll();
}

QuillmereEffectsAudioProcessorEditor::QuillmereEffectsAudioProcessorEditor (
    QuillmereEffectsAudioProcessor& processorToEdit)
    : QuillmereEffectsAudioProcessorEditor (processorToEdit, embeddedLayoutDocument())
{
}

// Members are initialised in the order of their declaration, whatever the order of this list.
// lookAndFeel must therefore be declared before the members that take its typeface, and artwork
// before faceplate, which is given a share of it.
QuillmereEffectsAudioProcessorEditor::QuillmereEffectsAudioProcessorEditor (
    QuillmereEffectsAudioProcessor& processorToEdit, const juce::String& layoutDocument)
    : juce::AudioProcessorEditor (processorToEdit)
    , lookAndFeel (juce::Typeface::createSystemTypefaceFor (BinaryData::ArchivoNarrowBold_ttf,
                                                            BinaryData::ArchivoNarrowBold_ttfSize))
    , layout (readLayout (layoutDocument))
    , artwork (FaceplateArtwork::acquire())
    , faceplate (artwork)
    , processor (processorToEdit)
    , serialLegend (serialNumber, lookAndFeel.typeface)
    , updateNotice (processorToEdit.getUpdateCheck(), lookAndFeel.typeface)
    , presetBar (processorToEdit.presetManager, lookAndFeel.typeface)
{
    auto& parameters = processor.parameters;

    setLookAndFeel (&lookAndFeel);
    // The faceplate and the preset bar keep their design sizes for good; resized() fits them to
    // the window by transform alone, so every child can be placed in design pixels.
    faceplate.setBounds (0, presetBarHeight, juce::roundToInt (layout.width),
                         juce::roundToInt (layout.height));
    addAndMakeVisible (faceplate);

    const auto litImage = artwork->layer ("panel_lit");
    const auto lightImage = artwork->image ("cap_light_png");
    std::vector<PlacedElement> faceplateElements;

    for (const auto& entry : layout.knobs)
    {
        auto* parameter = parameters.getParameter (entry.param);
        // A layout entry whose parameter the processor does not have gets no control. The buttons
        // and switches below follow the same rule.
        if (parameter == nullptr)
            continue;

        auto knob = std::make_unique<FaceplateKnob> (entry, *parameter, capImageFor (entry.colour),
                                                     lightImage, litImage, layout.assetScale);
        faceplate.addAndMakeVisible (*knob);
        // Creating the attachment gives the knob the parameter's range and current value.
        knobAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            parameters, entry.param, *knob));
        // Must follow the attachment, which sets a double click value of its own.
        // updateAlternates() repeats the call for the same reason.
        knob->setDoubleClickReturnValue (true, defaultValueOf (*parameter));
        // Shown both while dragging and while hovering. With the faceplate as its parent the
        // bubble scales along with the panel.
        knob->setPopupDisplayEnabled (true, true, &faceplate, bubbleHoverTimeoutMs);
        knob->setDescription (explanationOf (entry.param));
        // The layout's centre is used, not the middle of the component, because the component's
        // bounds also stretch over the printed values and may be lopsided.
        faceplateElements.push_back ({ knob.get(), entry.centre });

        // A layout may name an alternate this parameter set lacks: the knob then keeps its main one.
        if (entry.alternate && parameters.getParameter (entry.alternate->param) != nullptr)
        {
            knob->altImage = artwork->layer ("panel_alt");
            knob->altLitImage = artwork->layer ("panel_lit_alt");
            // The attachment is remembered by its index because updateAlternates() replaces the
            // object at that place; entries of knobAttachments must not be removed or reordered.
            // The current parameter starts empty, so the first updateAlternates() attaches the
            // knob anew even when the mode stays 0.
            alternates.push_back ({ knob.get(),
                                    knobAttachments.size() - 1,
                                    parameters.getRawParameterValue (entry.alternate->switchParam),
                                    entry.alternate->showFrom,
                                    entry.param,
                                    entry.alternate->param,
                                    {} });
        }
        knobs.push_back (std::move (knob));
    }

    for (const auto& entry : layout.buttons)
    {
        const auto* parameter = parameters.getParameter (entry.param);
        if (parameter == nullptr)
            continue;

        auto button = std::make_unique<InButton>();
        const auto bounds = entry.rect.expanded (buttonMargin).getSmallestIntegerContainer();
        button->setBounds (bounds);
        // The bounds are whole pixels while the lamp need not be. A lamp at x = 100.5, 40 wide,
        // gives bounds from 74 to 167 and a lampRect starting at 26.5, so the lamp keeps its exact
        // place on the panel.
        button->lampRect = entry.rect - bounds.getPosition().toFloat();
        button->setName (entry.param);
        button->setTitle (parameter->name);
        button->setDescription (explanationOf (entry.param));
        faceplateElements.push_back ({ button.get(), entry.rect.getCentre() });
        faceplate.addAndMakeVisible (*button);
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            parameters, entry.param, *button));
        inButtons.push_back (std::move (button));
    }

    for (const auto& entry : layout.switches)
    {
        const auto* parameter = parameters.getParameter (entry.param);
        if (parameter == nullptr)
            continue;

        auto lever = std::make_unique<ChromeSwitch>();
        const auto bounds = entry.rect.expanded (switchMargin).getSmallestIntegerContainer();
        lever->setBounds (bounds);
        lever->slotRect = entry.rect - bounds.getPosition().toFloat();
        // A slot wider than it is high takes the horizontal lever; a square one counts as
        // vertical.
        lever->filmstrip = artwork->lever (
            entry.rect.getWidth() > entry.rect.getHeight() ? "toggle_horizontal_png" : "toggle_vertical_png");
        lever->setName (entry.param);
        lever->setTitle (parameter->name);
        lever->setDescription (explanationOf (entry.param));
        faceplateElements.push_back ({ lever.get(), entry.rect.getCentre() });
        faceplate.addAndMakeVisible (*lever);
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            parameters, entry.param, *lever));
        // Called after the attachment, which has by then set the button to the parameter's state.
        lever->snapLever();
        switches.push_back (std::move (lever));
    }

    // Run once here so that a knob whose switch is already on opens with its alternate parameter.
    updateAlternates();

    masterBypassValue = parameters.getRawParameterValue (ParameterIds::masterBypass);
    // Bypass on means lamp dark. The lamp starts at its target, so opening the editor shows no
    // fade.
    powerLamp = isOn (masterBypassValue) ? 0.0f : 1.0f;
    for (auto& button : inButtons)
        button->lampLevel = powerLamp;

    serialLegend.setBounds (serialLegendArea);
    serialLegend.setAccessible (false); // printed on the panel, not a control
    faceplate.addAndMakeVisible (serialLegend);
    updateNotice.setBounds (updateNoticeArea);
    // The notice joins the reading order, unlike the serial legend, which is left out of the list.
    faceplateElements.push_back ({ &updateNotice, updateNoticeArea.toFloat().getCentre() });
    faceplate.addAndMakeVisible (updateNotice);

    presetBar.setBounds (0, 0, juce::roundToInt (layout.width), presetBarHeight);
    presetBar.menuHeaderText = versionMenuHeader;
    presetBar.dialogArea = &faceplate;
    presetBar.tips.push_back ({ "Click IN or POWER", "Switches both together" });
    presetBar.helpGroups.push_back ({ "Tremolo", helpLines (tremoloHelp) });
    presetBar.helpGroups.push_back ({ "Output", helpLines (outputHelp) });
    addAndMakeVisible (presetBar);

    // Screen readers get the preset bar first, then the faceplate. The list holds plain pointers
    // to components that the editor owns.
    readingOrder = presetBar.getZoneElements();
    for (auto* element : faceplateReadingOrder (faceplateElements, layout.sections))
        readingOrder.push_back (element);
    setTitle (processor.getName());

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Passing true also delivers the events of all nested children, which the editor's mouseEnter,
    // mouseExit and mouseDown rely on.
    addMouseListener (this, true);

    watchedParameters.add (ParameterIds::masterBypass);
    // Several knobs may share one switch. Keeping each id once means one registration per
    // parameter, and the destructor removes exactly what this list holds.
    for (const auto& binding : alternates)
        watchedParameters.addIfNotAlreadyThere (binding.knob->alternate->switchParam);
    for (const auto& id : watchedParameters)
        parameters.addParameterListener (id, this);

    const auto* mainDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // With nothing stored the setting reads as 0, which is not an offered size, so the display
    // decides.
    const auto percent = initialWindowPercent (sharedSettings().getIntValue (SettingsKeys::windowSize, 0),
                                               mainDisplay, layout.width);
    presetBar.currentScalePercent = percent;
    presetBar.onSizeChosen = [this] (int chosen) { chooseWindowSize (chosen); };
    presetBar.isCleanDriveOn = [this] { return processor.isCleanDrive(); };
    presetBar.onCleanDriveChosen = [this] (bool on)
    {
        // The host is told that the state changed, so that the project is saved with the choice.
        processor.setCleanDrive (on);
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    };
    // Setting the size calls resized(), so this comes after the children have their design bounds.
    applyWindowSize (layout.width, windowAspect(), percent);
}

QuillmereEffectsAudioProcessorEditor::~QuillmereEffectsAudioProcessorEditor()
{
    // Done first, so that no parameter change can reach the editor while it is being taken apart.
    for (const auto& id : watchedParameters)
        processor.parameters.removeParameterListener (id, this);
    stopTimer();
    // The look and feel is a member and dies with the editor, so the component has to let go of it
    // beforehand.
    setLookAndFeel (nullptr);
}

void QuillmereEffectsAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void QuillmereEffectsAudioProcessorEditor::resized()
{
    // The height of the preset bar counts towards the design height. Width and height get separate
    // factors, so the content fills the window exactly even though the height was rounded to whole
    // pixels.
    const auto scale = juce::AffineTransform::scale (
        static_cast<float> (getWidth()) / layout.width,
        static_cast<float> (getHeight()) / (layout.height + static_cast<float> (presetBarHeight)));
    faceplate.setTransform (scale);
    presetBar.setTransform (scale);
}

void QuillmereEffectsAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    // Entering any child arrives here too, so a window that already exists is kept.
    if (! tooltipWindow)
        tooltipWindow.emplace (this, tooltipDelayMs);
}

void QuillmereEffectsAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // Moving from one control to the next also counts as an exit. Asking about the children as
    // well keeps the tooltip window until the pointer has left the editor altogether.
    if (! isMouseOver (true))
        tooltipWindow.reset();
}

void QuillmereEffectsAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Looks from the clicked component up to the editor, because the click may hit a part of a
    // control that takes keys. If nothing on the way wants them, the editor gives up the keyboard,
    // so that keys can go to the host again.
    for (auto* c = e.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
        if (c->getWantsKeyboardFocus())
            return;
    giveAwayKeyboardFocus();
}

namespace
{
/** The keyboard traverser of the editor: the framework's order over the controls that take keys,
    limited to the help panel while it is shown, and no default control for a click to hand the
    keyboard to. */
class ControlTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit ControlTraverser (const juce::Component* helpPanel)
        : panel (helpPanel)
    {
    }

    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        auto all = juce::KeyboardFocusTraverser::getAllComponents (parent);
        // The panel is tested separately because isParentOf() is false for the component itself. A
        // null panel means no limit.
        if (panel != nullptr)
            all.erase (std::remove_if (all.begin(), all.end(),
                                       [this] (const juce::Component* c)
                                       { return c != panel && ! panel->isParentOf (c); }),
                       all.end());
        return all;
    }

private:
    // Both directions step through the filtered list above, so neither can reach a control outside
    // the help panel while it is shown. current must not be null.
    juce::Component* step (juce::Component* current, int direction)
    {
        return presets::neighbourOf (getAllComponents (current->findKeyboardFocusContainer()), current,
                                     direction);
    }

    const juce::Component* panel;
};
} // namespace

std::unique_ptr<juce::ComponentTraverser> QuillmereEffectsAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // The panel is looked up when the traverser is made, so a traverser is valid only for the
    // state of the help panel at that moment.
    return std::make_unique<ControlTraverser> (shownHelpPanel());
}

std::unique_ptr<juce::ComponentTraverser> QuillmereEffectsAudioProcessorEditor::createFocusTraverser()
{
    // While the help panel is shown it is the only element offered, which keeps the controls
    // underneath from being read.
    if (auto* panel = shownHelpPanel())
        return std::make_unique<presets::FixedOrderTraverser> (std::vector<juce::Component*> { panel });
    return std::make_unique<presets::FixedOrderTraverser> (readingOrder);
}

presets::PresetBar::TipsPanel* QuillmereEffectsAudioProcessorEditor::shownHelpPanel() const
{
    auto* panel = presetBar.getTipsPanel();
    // A panel that exists but is hidden gives null as well, so callers need to test only the
    // pointer.
    return panel != nullptr && panel->isShowing() ? panel : nullptr;
}

float QuillmereEffectsAudioProcessorEditor::windowAspect() const noexcept
{
    // Uses the same design height as resized(). If the two differed, the panel would be stretched
    // in one direction.
    return layout.width / (layout.height + static_cast<float> (presetBarHeight));
}

juce::Image QuillmereEffectsAudioProcessorEditor::capImageFor (const juce::String& colour) const
{
    if (colour == "red")
        return artwork->image ("cap_red_png");
    if (colour == "blue")
        return artwork->image ("cap_blue_png");
    // The rest of the colour name goes into the resource name. If there is no such image, the
    // search falls through to the dark cap, as any unknown colour does.
    if (colour.startsWith ("knurl"))
        if (auto knurled = artwork->image ("cap_" + colour + "_png"); knurled.isValid())
            return knurled;
    return artwork->image ("cap_dark_png");
}

int QuillmereEffectsAudioProcessorEditor::initialWindowPercent (int storedPercent,
                                                                const juce::Displays::Display* mainDisplay,
                                                                float designWidth)
{
    if (std::find (windowPercents.begin(), windowPercents.end(), storedPercent) != windowPercents.end())
        return storedPercent;

    // For a design width of 1600 this is 1600 * 0.75 * 1.25 + 120 = 1620 pixels. A display with
    // exactly that usable width still gets the larger default; a missing display gets the smaller
    // one.
    const auto widthNeeded =
        designWidth * sizeOfHundredPercent * static_cast<float> (largerDefaultPercent) / 100.0f
        + static_cast<float> (displaySpareWidth);
    return mainDisplay != nullptr && mainDisplay->isMain
                   && static_cast<float> (mainDisplay->userArea.getWidth()) >= widthNeeded
               ? largerDefaultPercent
               : smallerDefaultPercent;
}

void QuillmereEffectsAudioProcessorEditor::applyWindowSize (float designWidth, float aspect, int percent)
{
    setResizable (true, true);
    // The height limits are derived from the width limits by the same aspect that is fixed below,
    // so the two constraints agree.
    setResizeLimits (
        juce::roundToInt (designWidth * smallestSize), juce::roundToInt (designWidth * smallestSize / aspect),
        juce::roundToInt (designWidth * largestSize), juce::roundToInt (designWidth * largestSize / aspect));
    getConstrainer()->setFixedAspectRatio (static_cast<double> (aspect));

    // For a design width of 1600, 125 percent gives 125 * 0.75 / 100 * 1600 = 1500 pixels. The
    // height then follows from the rounded width.
    const auto width =
        juce::roundToInt (static_cast<float> (percent) * sizeOfHundredPercent / 100.0f * designWidth);
    setSize (width, juce::roundToInt (static_cast<float> (width) / aspect));
}

void QuillmereEffectsAudioProcessorEditor::chooseWindowSize (int percent)
{
    auto& settings = sharedSettings();
    settings.setValue (SettingsKeys::windowSize, percent);
    {
        // The inner scope releases the lock before the window is resized, so no layout work runs
        // while it is held.
        const juce::ScopedLock lock (settings.getLock());
        settings.saveIfNeeded();
    }
    applyWindowSize (layout.width, windowAspect(), percent);
}

// Returns false when a switch over had to wait for the end of a drag; timerCallback() then keeps
// the timer going and tries again.
bool QuillmereEffectsAudioProcessorEditor::updateAlternates()
{
    auto settled = true;
    for (auto& binding : alternates)
    {
        // A switch parameter that was not found counts as 0, which with a threshold above 0 shows
        // the main parameter.
        const auto switchValue = binding.switchValue != nullptr ? binding.switchValue->load() : 0.0f;
        const auto mode = switchValue >= binding.showFrom ? 1 : 0;
        const auto& id = mode == 1 ? binding.alternateParamID : binding.mainParamID;
        // The mode alone is not enough: a newly made binding already has mode 0 but no current
        // parameter yet, and must still pass through the steps below once.
        if (mode == binding.knob->getMode() && id == binding.currentParamID)
            continue;

        // A knob the user is turning keeps its parameter until the release, so the gesture its
        // attachment began is also ended on that parameter.
        if (binding.knob->getThumbBeingDragged() >= 0)
        {
            settled = false;
            continue;
        }

        // Both parameters were found when the binding was made.
        auto& parameter = *processor.parameters.getParameter (id);
        binding.currentParamID = id;
        // The old attachment has to go first. Assigning the new one directly would build it while
        // the old one still listened to the knob, and the new range and value would be written to
        // the old parameter. setMode() comes in between so that the knob already points to the new
        // parameter when its attachment moves it.
        knobAttachments[binding.attachmentIndex].reset();
        binding.knob->setMode (mode, parameter);
        knobAttachments[binding.attachmentIndex] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, id,
                                                                                    *binding.knob);
        binding.knob->setDoubleClickReturnValue (true, defaultValueOf (parameter));
    }
    return settled;
}

bool QuillmereEffectsAudioProcessorEditor::stepPowerLamp()
{
    const auto target = isOn (masterBypassValue) ? 0.0f : 1.0f;
    if (juce::approximatelyEqual (powerLamp, target))
        return true;

    // Each step covers a set share of the distance left, so the change slows towards the end and
    // would not arrive by itself. The snap ends it, which also lets the timer stop.
    powerLamp += (target - powerLamp) * lampEasing;
    if (std::abs (target - powerLamp) < lampSnapDistance)
        powerLamp = target;

    for (auto& button : inButtons)
    {
        button->lampLevel = powerLamp;
        button->repaint();
    }
    return juce::approximatelyEqual (powerLamp, target);
}

void QuillmereEffectsAudioProcessorEditor::timerCallback()
{
    // Kept in a variable so that both steps run on each call: within the condition, a first
    // operand that is false would skip the second. The timer stops once both have settled. If it
    // is not running and work remains, this call starts it.
    const auto alternatesSettled = updateAlternates();
    if (stepPowerLamp() && alternatesSettled)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (timerPeriodMs);
}

// Listeners are called on whichever thread changes the parameter, which may be the audio thread,
// so no component is touched here.
void QuillmereEffectsAudioProcessorEditor::parameterChanged (const juce::String&, float)
{
    parametersMoved.trigger();
}

} // namespace quillmere
