// A chrome toggle lever drawn from a filmstrip: worked by a click or by dragging the lever, and
// animated between its two positions whatever changed the parameter.
#pragma once

#include "editor/FaceplateArtwork.h"

namespace quillmere
{

class ChromeSwitch : public juce::ToggleButton, public juce::Timer
{
public:
    ChromeSwitch();

    /** Puts the lever where the toggle state says, without animation. */
    void snapLever();

    /** The filmstrip frame for the lever's current position: 0 up or left, the last down or right. */
    int frameIndex() const;

    /** The frame of a strip of frameCount frames that shows the lever at a position (-1 to +1). */
    static int frameFor (float position, int frameCount);

    /** Every frame of a strip of frameCount frames that the lever can show: a lever stands at either
        end, or a whole number of ticks on its way from one. */
    static std::vector<int> framesOfAThrow (int frameCount);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Every change of the toggle state comes here, whatever made it: a lever away from where the
        state says starts its throw. */
    void buttonStateChanged() override;

    /** One step of a throw; the lever's timer runs only until the lever lands. */
    void timerCallback() override;

    juce::Rectangle<float> slotRect; // in this component's coordinates
    SparseImage filmstrip;           // square frames side by side
    float leverPosition = -1.0f;     // -1 off (up or left) to +1 on (down or right)

    static constexpr int tickMs = 8;
    static constexpr float travelPerTick = 0.25f; // a full throw takes 8 ticks
    static constexpr int dragThreshold = 4;       // pixels along the lever's axis
    static constexpr float leverScale = 0.45f;    // filmstrip pixels to design pixels
    static constexpr float heldOpacity = 0.92f;

private:
    bool isHorizontal() const noexcept { return slotRect.getWidth() > slotRect.getHeight(); }
    float targetPosition() const noexcept { return getToggleState() ? 1.0f : -1.0f; }

    bool dragged = false;
};

} // namespace quillmere
