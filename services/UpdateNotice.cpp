// "UPDATE AVAILABLE" on the faceplate.
#include "services/UpdateNotice.h"

namespace quillmere
{

UpdateNotice::UpdateNotice (std::shared_ptr<UpdateCheck> checkToShow, juce::Typeface::Ptr faceplateTypeface)
    : check (std::move (checkToShow))
    , typeface (std::move (faceplateTypeface))
{
    if (check != nullptr)
    {
        check->startOnce();
        startTimer (pollIntervalMs);
    }
}

bool UpdateNotice::isShown() const noexcept
{
    return check != nullptr && check->isUpdateAvailable();
}

void UpdateNotice::paint (juce::Graphics& g)
{
    if (! isShown())
        return;

    auto font = juce::Font (typeface).withPointHeight (fontPointHeight);
    font.setExtraKerningFactor (kerning);
    g.setFont (font);
    g.setColour (hovered ? textColour.brighter (hoverBrightening) : textColour);
    g.drawText ("UPDATE AVAILABLE", juce::Rectangle<int> (0, textTop, getWidth(), textHeight),
                juce::Justification::centredLeft, false);
}

bool UpdateNotice::hitTest (int, int y)
{
    return y >= textTop && isShown();
}

void UpdateNotice::setHovered (bool shouldBeHovered)
{
    if (hovered != shouldBeHovered)
    {
        hovered = shouldBeHovered;
        repaint();
    }
}

void UpdateNotice::mouseEnter (const juce::MouseEvent& e)
{
    setHovered (e.y >= textTop);
}

void UpdateNotice::mouseMove (const juce::MouseEvent& e)
{
    setHovered (e.y >= textTop);
}

void UpdateNotice::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void UpdateNotice::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && isShown() && e.y >= textTop)
        openPage (juce::URL (check->downloadPageUrl));
}

void UpdateNotice::timerCallback()
{
    const auto shown = isShown();
    if (shown != lastShown)
    {
        lastShown = shown;
        repaint();
    }
    if (shown)
        stopTimer();
}

} // namespace quillmere
