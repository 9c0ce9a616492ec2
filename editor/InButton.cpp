// The lamp push button.
#include "editor/InButton.h"

namespace quillmere
{

namespace
{
// Colours of the lamp, ARGB.
constexpr juce::uint32 glowColour = 0xFF50A5FF;
constexpr juce::uint32 bezelColour = 0xFFAEB4BD;
constexpr juce::uint32 lensTop = 0xFF37486A, lensBottom = 0xFF1C293F;
constexpr juce::uint32 lightCentre = 0xFFDCF2FF, lightMiddle = 0xFF4AA3FF, lightEdge = 0xFF1B5FD0;
// Typed uint8 so that withAlpha reads them as 0 to 255: 0x99 is 60 %, 0x2E is 18 %. A float would
// select the overload that expects 0 to 1.
constexpr juce::uint8 topShadeAlpha = 0x99, pressedAlpha = 0x2E;
constexpr juce::uint8 reflectionAlpha = 0x80, gatheredLightAlpha = 0x55;

// Sizes and strengths in lamp units.
constexpr float glowOpacity = 0.65f;
constexpr float glowRadius = 16.0f, glowGrowth = 5.0f, glowCorner = 10.0f;
constexpr float bezelCorner = 5.0f, bezelWidth = 2.0f, lensCorner = 3.0f;
constexpr float topShadeDepth = 7.0f;
constexpr int lensShadowRings = 4;
constexpr float lensShadowOpacity = 0.1625f;
constexpr int lightRings = 6;
constexpr float lightRingOpacity = 0.224f;
constexpr float lightCentreHeight = 0.4f; // of the lens, from its top
// The studio's window reflected in the glass at the upper left, as a share of the lens.
constexpr float reflectionWidth = 0.75f, reflectionHeight = 0.45f;
constexpr float gatheredLightDepth = 5.0f; // the room's light, through the glass, on its lower edge
constexpr float minimumCorner = 0.5f;
constexpr float ringInset = 0.5f; // keeps a one-unit line inside its rectangle
} // namespace

InButton::InButton()
{
    // The lamp never takes the keyboard: Return, Enter and space belong to the host's transport.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// The factor from lamp units to pixels. Half of designLampWidth gives 0.5, unless minimumLampUnit
// is higher; wider lamps stay at 1, so their bezel and corners do not grow.
float InButton::lampUnit (float lampWidth)
{
    return juce::jlimit (minimumLampUnit, 1.0f, lampWidth / designLampWidth);
}

bool InButton::hitTest (int x, int y)
{
    // Only the lamp and its margin take clicks, not the rest of the component where the glow may
    // spread.
    return lampRect.expanded (hitMargin).contains (juce::Point<int> (x, y).toFloat());
}

// Paints from back to front: glow, bezel, unlit glass, light, pressed shade. The glass is drawn
// even when the lamp is lit, because a brightness below 1 lets it show through the light.
void InButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto brightness = getToggleState() ? lampLevel : 0.0f;
    const auto k = lampUnit (lampRect.getWidth());
    const auto inner = lampRect.reduced (bezelWidth * k);

    if (brightness > 0.0f)
    {
        juce::Path glow;
        glow.addRoundedRectangle (lampRect.expanded (glowGrowth * k), glowCorner * k);
        // A shadow without offset spreads evenly and so serves as a glow. Its radius must be a
        // whole number: at k = 0.6, 9.6 becomes 10.
        juce::DropShadow (juce::Colour (glowColour).withAlpha (glowOpacity * brightness),
                          juce::roundToInt (glowRadius * k), {})
            .drawForPath (g, glow);
    }

    g.setColour (juce::Colour (bezelColour));
    g.fillRoundedRectangle (lampRect, bezelCorner * k);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (lensTop), inner.getY(),
                                                       juce::Colour (lensBottom), inner.getBottom()));
    g.fillRoundedRectangle (inner, lensCorner * k);

    juce::Path lens;
    lens.addRoundedRectangle (inner, lensCorner * k);
    {
        // The fills below are plain rectangles and would spill over the lens's round corners
        // without this clip. The block's end lifts it again.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (lens);

        const auto shade = inner.withHeight (topShadeDepth * k);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (topShadeAlpha),
                                                           shade.getY(), juce::Colours::transparentBlack,
                                                           shade.getBottom()));
        g.fillRect (shade);

        // Opacity falls by a quarter per ring: 0.1625, 0.122, 0.081, 0.041. The 0.25 is tied to
        // lensShadowRings, as a fifth ring would be invisible and a sixth negative. Shifting by k
        // pushes the first ring's lower edge out of the clip, so the shade weighs on the top.
        for (int i = 0; i < lensShadowRings; ++i)
        {
            const auto fi = static_cast<float> (i);
            g.setColour (juce::Colours::black.withAlpha ((1.0f - 0.25f * fi) * lensShadowOpacity));
            g.drawRoundedRectangle (inner.reduced (k * fi + ringInset).translated (0.0f, k),
                                    std::max (lensCorner * k - k * fi, minimumCorner), k);
        }

        const auto gathered = inner.withTrimmedTop (inner.getHeight() - gatheredLightDepth * k);
        g.setGradientFill (juce::ColourGradient::vertical (
            juce::Colour (lightMiddle).withAlpha (juce::uint8 { 0 }), gathered.getY(),
            juce::Colour (lightMiddle).withAlpha (gatheredLightAlpha), gathered.getBottom()));
        g.fillRect (gathered);

        const auto reflection =
            inner.withSize (inner.getWidth() * reflectionWidth, inner.getHeight() * reflectionHeight)
                .translated (k, k);
        const auto centre = reflection.getCentre();
        const juce::ColourGradient sheen (juce::Colours::white.withAlpha (reflectionAlpha), centre,
                                          juce::Colours::transparentWhite,
                                          centre.translated (0.5f * reflection.getWidth(), 0.0f), true);
        // The gradient is circular, with half the reflection's width as radius, so it is squashed
        // about its centre to fit the ellipse. For a reflection of 40 by 10 the factor is 0.25,
        // and the sheen ends 20 to the side and 5 above.
        g.setFillType (juce::FillType (sheen).transformed (juce::AffineTransform::scale (
            1.0f, reflection.getHeight() / reflection.getWidth(), centre.x, centre.y)));
        g.fillEllipse (reflection);
    }

    if (brightness > 0.0f)
    {
        // Light and rings are blended together as one picture at this brightness. Each begin needs
        // its endTransparencyLayer.
        g.beginTransparencyLayer (brightness);

        const auto lightPoint =
            juce::Point<float> (inner.getCentreX(), inner.getY() + lightCentreHeight * inner.getHeight());
        // The radius reaches the lower corners, the farthest from a centre above the middle, so
        // lightEdge falls exactly there. In a lens of 32 by 20 the centre lies 16 across and 12 up
        // from the corner, giving a radius of 20.
        juce::ColourGradient light (
            juce::Colour (lightCentre), lightPoint, juce::Colour (lightEdge),
            lightPoint.translated (lightPoint.getDistanceFrom (inner.getBottomRight()), 0.0f), true);
        light.addColour (0.5, juce::Colour (lightMiddle));
        g.setGradientFill (light);
        g.fillRoundedRectangle (inner, lensCorner * k);

        for (int i = 0; i < lightRings; ++i)
        {
            const auto fi = static_cast<float> (i);
            // Squared, the fade drops quickly inwards: the first ring has 0.224, the fourth 0.056.
            // From the fourth ring on the corner radius would be zero or negative, hence
            // minimumCorner.
            const auto fade = 1.0f - fi / static_cast<float> (lightRings);
            g.setColour (juce::Colours::white.withAlpha (fade * fade * lightRingOpacity));
            g.drawRoundedRectangle (inner.reduced (k * fi + ringInset),
                                    std::max (lensCorner * k - k * fi, minimumCorner), k);
        }

        g.endTransparencyLayer();
    }

    // Comes last so that it darkens the lens whether lit or not; the bezel keeps its colour.
    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha (pressedAlpha));
        g.fillRoundedRectangle (inner, lensCorner * k);
    }
}

} // namespace quillmere
