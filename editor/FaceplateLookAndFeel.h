// The editor window's look and feel: the framework's dark style, with the knobs' value bubble set in
// the faceplate's typeface and colours.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmere
{

class FaceplateLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit FaceplateLookAndFeel (juce::Typeface::Ptr faceplateTypeface);

    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

    static constexpr float bubbleFontHeight = 15.0f;
    static constexpr juce::uint32 bubbleBackground = 0xF01C262E; // near-black blue-grey
    static constexpr juce::uint32 bubbleOutline = 0xFFEBA73A;    // amber
    static constexpr juce::uint32 bubbleText = 0xFFFFD48A;       // pale amber

    const juce::Typeface::Ptr typeface;
};

} // namespace quillmere
