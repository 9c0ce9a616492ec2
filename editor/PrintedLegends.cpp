// The printed legends: the knobs' live scale values (click targets, the lit value nearest the
// pointer, the alternate scale) cut out of the artwork, and the serial number printed as text.
#include "editor/FaceplateKnob.h"
#include "editor/PrintedLegend.h"

namespace quillmere
{

namespace
{
constexpr float litMargin = 2.0f;       // the lit cut-out reaches this far around a printed value
constexpr float centreTieBreak = 0.01f; // where tolerance zones overlap, the nearer centre wins

// Zero inside the area or on its edge, since at most one difference per axis is positive. Outside,
// it is the straight distance to the nearest edge or corner: 3 to the right and 4 below gives 5.
float distanceToArea (juce::Point<float> point, juce::Rectangle<float> area)
{
    const auto dx = std::max ({ area.getX() - point.x, 0.0f, point.x - area.getRight() });
    const auto dy = std::max ({ area.getY() - point.y, 0.0f, point.y - area.getBottom() });
    return std::hypot (dx, dy);
}
} // namespace

int FaceplateKnob::labelIndexAt (juce::Point<float> position) const
{
    // The labels are held in the artwork's coordinates, so the component's own position is shifted
    // by boundsOrigin; drawCutOut subtracts it again.
    const auto point = position + boundsOrigin;
    const auto& scaleLabels = currentLabels();

    auto best = -1;
    auto bestScore = 0.0f;
    for (size_t i = 0; i < scaleLabels.size(); ++i)
    {
        const auto d = distanceToArea (point, scaleLabels[i]);
        if (d > labelTolerance)
            continue;

        // Inside two overlapping areas d is 0 for both, so only the centres decide: 4 and 6 away
        // score 0.04 and 0.06, and the first wins.
        const auto score = d + centreTieBreak * point.getDistanceFrom (scaleLabels[i].getCentre());
        if (best < 0 || score < bestScore)
        {
            best = static_cast<int> (i);
            bestScore = score;
        }
    }
    return best;
}

// The index must be valid, as it is not checked here. The angle runs clockwise from straight up,
// hence x before the negated y: a label directly right of the centre is at 90 degrees. The limit
// holds labels printed just beyond the arc's ends at 0 or 1.
double FaceplateKnob::labelProportion (int index) const
{
    const auto offset = currentLabels()[static_cast<size_t> (index)].getCentre() - centre;
    const auto degrees =
        juce::radiansToDegrees (std::atan2 (static_cast<double> (offset.x), static_cast<double> (-offset.y)));
    return juce::jlimit (0.0, 1.0, (degrees - arcStartDegrees) / arcDegrees);
}

// Compares positions along the arc, not distances on the faceplate. Gives -1 only when there are
// no labels; on a tie the lower index stays.
int FaceplateKnob::nearestLabel()
{
    const auto pointer = displayedProportion();
    auto best = -1;
    auto bestDistance = 0.0;
    for (int i = 0; i < static_cast<int> (currentLabels().size()); ++i)
    {
        const auto distance = std::abs (labelProportion (i) - pointer);
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void FaceplateKnob::drawCutOut (juce::Graphics& g, const SparseImage& image,
                                juce::Rectangle<float> area) const
{
    if (! image.isValid())
        return;

    const auto source = (area * assetScale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    if (source.isEmpty())
        return;

    // Placed from the rounded-out pixels, not from the area, so that the cut-out stays in register
    // with the artwork: at a scale of 2, an x of 10.3 starts at pixel 20 and is drawn at 10.0.
    const auto topLeft = source.getPosition().toFloat() / assetScale - boundsOrigin;
    image.drawArea (g, source, juce::AffineTransform::scale (1.0f / assetScale).translated (topLeft));
}

void FaceplateKnob::paintPrintedScale (juce::Graphics& g)
{
    // The patches go down first, because the lit value is drawn over them.
    const auto alternateShown = mode == 1 && alternate;
    if (alternateShown)
        for (const auto& patch : alternate->patches)
            drawCutOut (g, altImage, patch);

    if (const auto lit = nearestLabel(); lit >= 0)
    {
        drawCutOut (g, alternateShown ? altLitImage : litImage,
                    currentLabels()[static_cast<size_t> (lit)].expanded (litMargin));
    }
}

PrintedLegend::PrintedLegend (juce::String textToPrint, juce::Typeface::Ptr faceplateTypeface)
    : text (std::move (textToPrint))
    , typeface (std::move (faceplateTypeface))
{
    // Clicks on the lettering go to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
}

void PrintedLegend::paint (juce::Graphics& g)
{
    auto font = juce::Font (typeface).withPointHeight (pointHeight);
    font.setExtraKerningFactor (kerning);
    g.setFont (font);
    g.setColour (juce::Colour (inkColour));
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false);
}

} // namespace quillmere
