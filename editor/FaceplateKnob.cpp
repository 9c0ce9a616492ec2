// The faceplate knob: construction, mode, turning by mouse, wheel and keys, and the cap's painting.
// The printed scale around it is in PrintedLegends.cpp.
#include "editor/FaceplateKnob.h"

namespace quillmere
{

namespace
{
constexpr float boundsInGripRadii = 1.5f; // the component's square reaches this far from the centre
constexpr float labelMargin = 9.0f;       // clickable margin around printed values
constexpr float patchMargin = 1.0f;       // around the alternate artwork's patches

// The cap sits on the panel under a light from the upper left. Lengths are design pixels per unit of
// the knob's scale unless said otherwise.
constexpr float capRadius = 37.0f;

/** A soft shadow under the cap: offset from the knob's centre, radii in cap radii, opacity 0..1. */
struct CapShadow
{
    float dx, dy, inner, outer, opacity;
};
constexpr CapShadow capShadows[] {
    { 3.5f, 10.0f, 0.8f, 1.6f, 0.5f },  // wide and faint, cast down and to the right
    { 0.5f, 2.0f, 0.95f, 1.14f, 0.7f }, // tight and dark, where the cap meets the panel
};

/** A sheen on the cap's rim: radius less an inset in design pixels, line thickness in design pixels
    plus a part that grows with the scale, strength 0..1. */
struct RimHighlight
{
    float radius, inset, thickness, thicknessPerScale, strength;
};
constexpr RimHighlight rimHighlights[] {
    { 44.0f, 0.6f, 1.0f, 0.0f, 0.14f }, // the outer edge of the skirt
    { 36.1f, 0.0f, 0.0f, 1.3f, 0.24f }, // the edge of the cap's top
};

juce::Rectangle<float> unite (juce::Rectangle<float> area, juce::Rectangle<float> other)
{
    return other.isEmpty() ? area : area.getUnion (other);
}

/** The knob as screen readers work it: the parameter's normalised value, stepped by the arrow
    keys' step, read and typed as the parameter's own text. */
class KnobValue : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue (FaceplateKnob& knobToWork)
        : knob (knobToWork)
    {
    }

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return knob.getParameter().getValue(); }
    void setValue (double newValue) override { knob.setNormalisedAsOneGesture (newValue); }
    juce::String getCurrentValueAsString() const override { return knob.valueText(); }

    void setValueAsString (const juce::String& text) override
    {
        setValue (knob.getParameter().getValueForText (text));
    }

    AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, knob.arrowStep (false) }; }

private:
    FaceplateKnob& knob;
};
} // namespace

FaceplateKnob::FaceplateKnob (const KnobLayout& entry, juce::RangedAudioParameter& parameterToControl,
                              juce::Image cap, juce::Image light, SparseImage lit, float artworkScale)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
    , param (entry.param)
    , colour (entry.colour)
    , centre (entry.centre)
    , scale (entry.scale)
    , hitRadius (entry.hitRadius)
    , reversed (entry.reversed)
    , labels (entry.labels)
    , alternate (entry.alternate)
    , parameter (&parameterToControl)
    , capImage (std::move (cap))
    , lightImage (std::move (light))
    , litImage (std::move (lit))
    , assetScale (artworkScale)
{
    setName (param);
    setTitle (parameter->name);
    setWantsKeyboardFocus (true);

    // The component covers the grip and every printed value, so clicks on the scale reach it.
    const auto side = 2.0f * boundsInGripRadii * hitRadius;
    auto area = juce::Rectangle<float> (side, side).withCentre (centre);
    for (const auto& label : labels)
        area = unite (area, label.expanded (labelMargin));
    if (alternate)
    {
        for (const auto& label : alternate->labels)
            area = unite (area, label.expanded (labelMargin));
        for (const auto& patch : alternate->patches)
            area = unite (area, patch.expanded (patchMargin));
    }

    const auto bounds = area.getSmallestIntegerContainer();
    setBounds (bounds);
    boundsOrigin = bounds.getPosition().toFloat();
    localCentre = centre - boundsOrigin;
}

void FaceplateKnob::setMode (int newMode, juce::RangedAudioParameter& newParameter)
{
    parameter = &newParameter;
    mode = newMode == 1 && alternate ? 1 : 0;
    setName (mode == 1 ? alternate->param : param);
    setTitle (parameter->name);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
    wheelProportion = -1.0;
    repaint();
}

bool FaceplateKnob::isReversedNow() const noexcept
{
    return mode == 1 && alternate ? alternate->reversed : reversed;
}

const std::vector<juce::Rectangle<float>>& FaceplateKnob::currentLabels() const noexcept
{
    return mode == 1 && alternate ? alternate->labels : labels;
}

double FaceplateKnob::displayedProportion()
{
    const auto p = getMaximum() > getMinimum() ? valueToProportionOfLength (getValue()) : 0.0;
    return isReversedNow() ? 1.0 - p : p;
}

void FaceplateKnob::setProportion (double proportion)
{
    setValue (proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion)), juce::sendNotificationSync);
}

bool FaceplateKnob::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();
    return point.getDistanceFrom (localCentre) <= hitRadius * gripRadiusFactor || labelIndexAt (point) >= 0;
}

void FaceplateKnob::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (labelIndexAt (e.position) >= 0 ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);
    juce::Slider::mouseMove (e);
}

void FaceplateKnob::mouseDown (const juce::MouseEvent& e)
{
    labelClick = false;

    const auto index = labelIndexAt (e.position);
    if (index >= 0 && isEnabled() && ! e.mods.isRightButtonDown() && currentLabels().size() >= 2)
    {
        labelClick = true;
        const auto q = labelProportion (index);
        parameter->beginChangeGesture();
        setProportion (isReversedNow() ? 1.0 - q : q);
        parameter->endChangeGesture();
        return;
    }

    dragProportion = valueToProportionOfLength (getValue());
    lastDragPosition = e.position;
    juce::Slider::mouseDown (e);
}

void FaceplateKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (labelClick || ! isEnabled() || e.mods.isRightButtonDown())
        return;

    // Up and right both turn clockwise, whatever the scale's direction.
    const auto delta =
        static_cast<double> ((lastDragPosition.y - e.position.y) + (e.position.x - lastDragPosition.x));
    lastDragPosition = e.position;

    const auto divisor = e.mods.isShiftDown() ? dragPixelsForArc * fineDragFactor : dragPixelsForArc;
    dragProportion = juce::jlimit (0.0, 1.0, dragProportion + (isReversedNow() ? -delta : delta) / divisor);
    setProportion (dragProportion);
}

void FaceplateKnob::mouseUp (const juce::MouseEvent& e)
{
    if (! labelClick)
        juce::Slider::mouseUp (e);
    labelClick = false;
}

void FaceplateKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void FaceplateKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    auto change = static_cast<double> (std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX
                                                                                         : wheel.deltaY);
    if (wheel.isReversed)
        change = -change;

    // Resynchronise when the knob was moved by other means since the last wheel event.
    const auto base = displayedProportion();
    if (wheelProportion < 0.0 || std::abs (wheelProportion - base) > wheelResyncDistance)
        wheelProportion = base;
    wheelProportion = juce::jlimit (0.0, 1.0, wheelProportion + change * wheelSensitivity);

    parameter->beginChangeGesture();
    setProportion (isReversedNow() ? 1.0 - wheelProportion : wheelProportion);
    parameter->endChangeGesture();
}

double FaceplateKnob::arrowStep (bool fine) const
{
    const auto steps = parameter->getNumSteps();
    return steps >= 2 && steps <= maximumSteppedChoices ? 1.0 / (steps - 1) : fine ? fineKeyStep : keyStep;
}

void FaceplateKnob::setNormalisedAsOneGesture (double value)
{
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (static_cast<float> (juce::jlimit (0.0, 1.0, value)));
    parameter->endChangeGesture();
}

juce::String FaceplateKnob::valueText() const
{
    const auto text = parameter->getCurrentValueAsText();
    const auto unit = parameter->getLabel();
    return unit.isEmpty() || text.endsWith (unit) ? text : text + " " + unit;
}

bool FaceplateKnob::keyPressed (const juce::KeyPress& key)
{
    // Only the arrows are the knob's; every other key goes on to the host.
    const auto code = key.getKeyCode();
    const auto up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const auto down = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    if (! up && ! down)
        return false;

    const auto step = arrowStep (key.getModifiers().isShiftDown());
    setNormalisedAsOneGesture (static_cast<double> (parameter->getValue()) + (up ? step : -step));
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> FaceplateKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<KnobValue> (*this) });
}

void FaceplateKnob::focusGained (FocusChangeType cause)
{
    tabFocused = cause == focusChangedByTabKey;
    repaint();
}

void FaceplateKnob::focusLost (FocusChangeType)
{
    tabFocused = false;
    repaint();
}

void FaceplateKnob::paint (juce::Graphics& g)
{
    constexpr float focusRingDiameter = 2.11f;  // in hit radii
    constexpr float focusRingThickness = 0.06f; // in hit radii
    constexpr float minimumFocusRingThickness = 1.5f;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    paintPrintedScale (g);

    if (tabFocused && hasKeyboardFocus (false))
    {
        const auto diameter = hitRadius * focusRingDiameter;
        g.setColour (juce::Colour (focusRingColour));
        g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (localCentre),
                       std::max (hitRadius * focusRingThickness, minimumFocusRingThickness));
    }

    if (capImage.isValid())
        for (const auto& shadow : capShadows)
            drawSoftShadow (g, localCentre + juce::Point<float> (shadow.dx, shadow.dy) * scale,
                            shadow.inner * capRadius * scale, shadow.outer * capRadius * scale,
                            shadow.opacity);

    const auto imageScale = scale / assetScale;
    const auto angle =
        static_cast<float> (juce::degreesToRadians (displayedProportion() * arcDegrees + arcStartDegrees));
    const auto placeCentred = [&] (const juce::Image& image, float rotation)
    {
        // An image is drawn at the opacity of the current colour, which a rim highlight leaves faint.
        g.setOpacity (1.0f);
        g.drawImageTransformed (
            image, juce::AffineTransform::translation (-0.5f * static_cast<float> (image.getWidth()),
                                                       -0.5f * static_cast<float> (image.getHeight()))
                       .scaled (imageScale)
                       .rotated (rotation)
                       .translated (localCentre));
    };

    if (capImage.isValid())
    {
        placeCentred (capImage, angle);
        for (const auto& rim : rimHighlights)
            drawRimHighlight (g, rim.radius * scale - rim.inset,
                              rim.thickness + rim.thicknessPerScale * scale, rim.strength);
    }

    // The highlight belongs to the room's light, so it stays put while the cap turns.
    if (lightImage.isValid())
        placeCentred (lightImage, 0.0f);
}

void FaceplateKnob::drawSoftShadow (juce::Graphics& g, juce::Point<float> shadowCentre, float inner,
                                    float outer, float opacity) const
{
    constexpr float penumbraShare = 0.45f; // where the shade has dropped to its outer level
    constexpr float outerLevel = 0.35f;

    const auto core = inner / outer;
    juce::ColourGradient gradient (juce::Colours::black.withAlpha (opacity), shadowCentre,
                                   juce::Colours::transparentBlack, shadowCentre.translated (outer, 0.0f),
                                   true);
    gradient.addColour (core, juce::Colours::black.withAlpha (opacity));
    gradient.addColour ((1.0f - core) * penumbraShare + core,
                        juce::Colours::black.withAlpha (outerLevel * opacity));
    g.setGradientFill (gradient);
    g.fillEllipse (juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (shadowCentre));
}

void FaceplateKnob::drawRimHighlight (juce::Graphics& g, float radius, float thickness, float strength) const
{
    // A sheen on the upper-left rim, brightest towards the light at -45 degrees and gone 70 degrees
    // either side of it.
    constexpr int segments = 18;
    constexpr double firstDegree = -115.0, spanDegrees = 140.0;
    constexpr double brightestDegree = -45.0, fadeDegrees = 70.0;

    for (int k = 0; k < segments; ++k)
    {
        const auto a0 = firstDegree + spanDegrees * k / segments;
        const auto a1 = firstDegree + spanDegrees * (k + 1) / segments;
        const auto middle = 0.5 * (a0 + a1);
        const auto c = std::cos (juce::degreesToRadians ((middle - brightestDegree) * 90.0 / fadeDegrees));
        const auto weight = c * c;

        juce::Path arc;
        arc.addCentredArc (localCentre.x, localCentre.y, radius, radius, 0.0f,
                           static_cast<float> (juce::degreesToRadians (a0)),
                           static_cast<float> (juce::degreesToRadians (a1)), true);
        g.setColour (juce::Colours::white.withAlpha (
            static_cast<float> (juce::jlimit (0.0, 1.0, std::max (weight, 0.0) * strength))));
        g.strokePath (
            arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
}

} // namespace quillmere
