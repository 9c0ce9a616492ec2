// The editor window's look and feel.
#include "editor/FaceplateLookAndFeel.h"

namespace quillmere
{

FaceplateLookAndFeel::FaceplateLookAndFeel (juce::Typeface::Ptr faceplateTypeface)
    : typeface (std::move (faceplateTypeface))
{
    // The background's alpha of 0xF0 leaves the bubble about 94 % opaque; outline and text are
    // fully opaque.
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (bubbleBackground));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (bubbleOutline));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (bubbleText));
}

juce::Font FaceplateLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (typeface).withHeight (bubbleFontHeight);
}

int FaceplateLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // Placements are flags that can be combined; with this one alone the bubble is not put beside
    // or below the knob.
    return juce::BubbleComponent::above;
}

} // namespace quillmere
