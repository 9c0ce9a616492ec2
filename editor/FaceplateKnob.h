// The faceplate's rotary control: a cap image turned over a scale printed on the artwork. It turns by
// dragging up or right, by the wheel and by the arrow keys, jumps to a printed value when that value
// is clicked, lights the printed value nearest its pointer, and can show an alternate parameter with
// its own printed scale.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/FaceplateArtwork.h"
#include "editor/FaceplateLayout.h"

namespace quillmere
{

class FaceplateKnob : public juce::Slider
{
public:
    /** entry and its rectangles are in faceplate design pixels; the images are shared artwork. */
    FaceplateKnob (const KnobLayout& entry, juce::RangedAudioParameter& parameterToControl, juce::Image cap,
                   juce::Image light, SparseImage lit, float artworkScale);

    /** Shows the main parameter (mode 0) or the alternate (mode 1, only if the knob has one), and
        takes newParameter's name as its title. The caller attaches the knob to newParameter right
        after. */
    void setMode (int newMode, juce::RangedAudioParameter& newParameter);
    int getMode() const noexcept { return mode; }
    juce::RangedAudioParameter& getParameter() const noexcept { return *parameter; }

    /** The normalised change of one arrow key: one choice of a parameter with few steps, otherwise
        a fixed share of the range, finer with Shift. */
    double arrowStep (bool fine) const;

    /** Sets the parameter to a normalised value, within 0 to 1, as one change gesture. */
    void setNormalisedAsOneGesture (double value);

    /** The parameter's text as a musician reads it: with its unit where the parameter has one that
        the text does not already carry ("60 %", "0.0 dB", "1.2 kHz", "1/8"). */
    juce::String valueText() const;

    /** The pointer's position along the arc, 0 at the anticlockwise end. */
    double displayedProportion();
    bool isReversedNow() const noexcept;

    // The printed scale of the current mode, in this component's coordinates (defined with the
    // printed legends).
    int labelIndexAt (juce::Point<float> position) const;
    double labelProportion (int index) const;
    int nearestLabel();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    // A copy of the knob's layout entry; centre and rectangles stay in faceplate coordinates.
    const juce::String param, colour;
    const juce::Point<float> centre;
    const float scale, hitRadius;
    const bool reversed;
    const std::vector<juce::Rectangle<float>> labels;
    const std::optional<AlternateLayout> alternate;

    SparseImage altImage, altLitImage; // alternate artwork, handed over by the editor

    static constexpr double arcStartDegrees = -135.0; // anticlockwise end, clockwise from straight up
    static constexpr double arcDegrees = 270.0;       // every printed scale spans -135 to +135 degrees
    static constexpr double dragPixelsForArc = 220.0;
    static constexpr double fineDragFactor = 5.0;   // Shift makes a drag this much finer
    static constexpr double wheelSensitivity = 0.6; // arc proportion per unit of wheel delta
    static constexpr double wheelResyncDistance = 0.02;
    static constexpr double keyStep = 0.02; // normalised, for parameters with many or no steps
    static constexpr double fineKeyStep = 0.004;
    static constexpr int maximumSteppedChoices = 63; // more steps than this count as continuous
    static constexpr float gripRadiusFactor = 1.45f; // grip circle, in hit radii
    static constexpr float labelTolerance = 8.0f;    // a label is hit this far outside its text
    static constexpr juce::uint32 focusRingColour = 0xFFFFC65A;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    const std::vector<juce::Rectangle<float>>& currentLabels() const noexcept;
    void setProportion (double proportion);
    void paintPrintedScale (juce::Graphics& g);
    void drawCutOut (juce::Graphics& g, const SparseImage& image, juce::Rectangle<float> area) const;
    void drawSoftShadow (juce::Graphics& g, juce::Point<float> shadowCentre, float inner, float outer,
                         float opacity) const;
    void drawRimHighlight (juce::Graphics& g, float radius, float thickness, float strength) const;

    juce::RangedAudioParameter* parameter;
    juce::Image capImage, lightImage;
    SparseImage litImage;
    int mode = 0;
    bool tabFocused = false;
    const float assetScale;
    juce::Point<float> localCentre, boundsOrigin;
    bool labelClick = false;
    double wheelProportion = -1.0; // -1: not yet synchronised with the knob
    double dragProportion = 0.0;
    juce::Point<float> lastDragPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaceplateKnob)
};

} // namespace quillmere
