// The chrome toggle lever.
#include "editor/ChromeSwitch.h"

namespace quillmere
{

namespace
{
// The lever's grip reaches beyond its slot: across the axis and along it.
constexpr float gripAcross = 12.0f;
constexpr float gripAlong = 18.0f;
} // namespace

ChromeSwitch::ChromeSwitch()
{
    // The lever never takes the keyboard: Return, Enter and space belong to the host's transport.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ChromeSwitch::snapLever()
{
    // A throw still under way needs no stopping here: its next tick finds the lever at the target
    // and ends the timer.
    leverPosition = targetPosition();
    repaint();
}

int ChromeSwitch::frameIndex() const
{
    const auto frameSide = filmstrip.getHeight();
    // Frames are square, so width over height is their count; an empty strip counts as one frame
    // and gives 0.
    return frameFor (leverPosition, frameSide > 0 ? filmstrip.getWidth() / frameSide : 1);
}

int ChromeSwitch::frameFor (float position, int frameCount)
{
    const auto last = std::max (1, frameCount) - 1;
    // Maps -1 to +1 onto 0 to last: with 33 frames, position -0.75 gives 0.125 * 32 = frame 4.
    return juce::jlimit (0, last, juce::roundToInt ((position + 1.0f) / 2.0f * static_cast<float> (last)));
}

std::vector<int> ChromeSwitch::framesOfAThrow (int frameCount)
{
    std::vector<int> frames;
    // Walks both directions at once, with the end position included. FaceplateArtwork keeps only
    // these frames, so a full throw of 2 must stay a whole number of ticks; otherwise a throw
    // reversed midway could need a frame that was dropped.
    for (auto travelled = 0.0f; travelled < 2.0f + travelPerTick; travelled += travelPerTick)
    {
        frames.push_back (frameFor (std::min (-1.0f + travelled, 1.0f), frameCount));
        frames.push_back (frameFor (std::max (1.0f - travelled, -1.0f), frameCount));
    }
    // unique removes only neighbouring duplicates, hence the sort.
    std::sort (frames.begin(), frames.end());
    frames.erase (std::unique (frames.begin(), frames.end()), frames.end());
    return frames;
}

bool ChromeSwitch::hitTest (int x, int y)
{
    const auto grip = isHorizontal() ? slotRect.expanded (gripAlong, gripAcross)
                                     : slotRect.expanded (gripAcross, gripAlong);
    return grip.contains (juce::Point<int> (x, y).toFloat());
}

void ChromeSwitch::mouseDown (const juce::MouseEvent&)
{
    dragged = false;
    setState (buttonDown); // only for the held lever's look; the press itself switches nothing
}

void ChromeSwitch::mouseDrag (const juce::MouseEvent& e)
{
    const auto distance = isHorizontal() ? e.getDistanceFromDragStartX() : e.getDistanceFromDragStartY();
    if (std::abs (distance) < dragThreshold)
        return;

    dragged = true;
    // The direction from the press decides the state: +6 pixels switches on, returning to +2
    // changes nothing, -5 switches off.
    if (getToggleState() != (distance > 0))
        setToggleState (distance > 0, juce::sendNotificationSync);
}

void ChromeSwitch::mouseUp (const juce::MouseEvent& e)
{
    // A drag has already set the state, so toggling here again would undo it.
    if (! dragged && hitTest (e.x, e.y))
        setToggleState (! getToggleState(), juce::sendNotificationSync);
    dragged = false;
    setState (isMouseOver() ? buttonOver : buttonNormal);
}

void ChromeSwitch::buttonStateChanged()
{
    // Hovering and pressing also call this, so the timer starts only if the lever is out of place.
    if (! juce::approximatelyEqual (leverPosition, targetPosition()) && ! isTimerRunning())
        startTimer (tickMs);
}

void ChromeSwitch::timerCallback()
{
    const auto target = targetPosition();
    // The target is read afresh each tick, so a change midway turns the lever round. The clamp
    // makes it land exactly, which stops the timer.
    leverPosition += juce::jlimit (-travelPerTick, travelPerTick, target - leverPosition);
    if (juce::approximatelyEqual (leverPosition, target))
        stopTimer();
    repaint();
}

void ChromeSwitch::paintButton (juce::Graphics& g, bool, bool down)
{
    if (! filmstrip.isValid())
        return;

    const auto side = filmstrip.getHeight();
    const auto drawnSide = static_cast<float> (side) * leverScale;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (down ? heldOpacity : 1.0f);
    // Scales the frame about its corner, then moves it so that its centre falls on the slot's
    // centre.
    filmstrip.drawArea (
        g, { frameIndex() * side, 0, side, side },
        juce::AffineTransform::scale (leverScale)
            .translated (slotRect.getCentre() - juce::Point<float> (drawnSide, drawnSide) / 2.0f));
}

} // namespace quillmere
