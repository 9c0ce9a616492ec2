// A line of text printed on the faceplate in its own lettering, such as the serial number.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmere
{

class PrintedLegend : public juce::Component
{
public:
    PrintedLegend (juce::String textToPrint, juce::Typeface::Ptr faceplateTypeface);

    void paint (juce::Graphics& g) override;

    const juce::String text;
    const juce::Typeface::Ptr typeface;

    static constexpr float pointHeight = 12.0f;
    static constexpr float kerning = 0.28f;
    static constexpr juce::uint32 inkColour = 0xFFE8A83F; // the amber of the printed lettering
};

} // namespace quillmere
