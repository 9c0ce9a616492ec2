// The lamp push button: a square button whose blue lamp is drawn in code. It lights while its
// parameter is on, dimmed by the editor while the power comes up or goes down.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmere
{

class InButton : public juce::ToggleButton
{
public:
    InButton();

    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The drawing unit of a lamp lampWidth pixels wide: 1 for the 40-pixel lamp of the faceplate. */
    static float lampUnit (float lampWidth);

    juce::Rectangle<float> lampRect; // in this component's coordinates
    float lampLevel = 1.0f;          // 0..1, the power lamp's brightness

    static constexpr float designLampWidth = 40.0f;
    static constexpr float minimumLampUnit = 0.3f;
    static constexpr float hitMargin = 3.0f;
};

} // namespace quillmere
