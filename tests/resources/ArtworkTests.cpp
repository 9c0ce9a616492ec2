// The embedded artwork against the layout document: sizes, overlays that line up with the
// printed scales, labels placed on their knobs' circles, caps and levers the right way round,
// and the typeface.
#include "editor/FaceplateArtwork.h"
#include "editor/FaceplateLayout.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
constexpr float arcStartDegrees = -135.0f;
constexpr float arcDegrees = 270.0f;
constexpr float cutOutGrowth = 2.0f;    // design pixels the editor cuts out around a label
constexpr float transparentFrom = 4.0f; // design pixels from a label beyond which overlays are empty
constexpr int filmstripFrames = 25;

juce::Image image (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

/** A sparse layer, as the editor keeps it in pieces, put together as one image. */
juce::Image layerImage (const char* name)
{
    const auto layer = quillmere::FaceplateArtwork().layer (name);
    juce::Image whole (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    juce::Graphics g (whole);
    layer.drawArea (g, layer.getBounds(), {});
    return whole;
}

FaceplateLayout embeddedLayout()
{
    return FaceplateLayout::parse (
        juce::String::createStringFromData (BinaryData::layout_json, BinaryData::layout_jsonSize));
}

// The artwork pixels a design rectangle covers, rounded outward.
juce::Rectangle<int> artworkArea (juce::Rectangle<float> designRect, float assetScale)
{
    return (designRect * assetScale).getSmallestIntegerContainer();
}

struct AlphaMap
{
    explicit AlphaMap (const juce::Image& im)
        : width (im.getWidth())
        , height (im.getHeight())
    {
        const juce::Image::BitmapData bitmap (im, juce::Image::BitmapData::readOnly);
        alpha.resize ((size_t) (width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                alpha[(size_t) (y * width + x)] = bitmap.getPixelColour (x, y).getAlpha();
    }

    // Pixels inside the area that are not fully opaque.
    int countNotOpaque (juce::Rectangle<int> area) const
    {
        int count = 0;
        area = area.getIntersection ({ width, height });
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += alpha[(size_t) (y * width + x)] != 255;
        return count;
    }

    // Pixels outside every one of the areas that are not fully transparent.
    int countVisibleOutside (const std::vector<juce::Rectangle<int>>& areas) const
    {
        std::vector<bool> near ((size_t) (width * height), false);
        for (auto area : areas)
        {
            area = area.getIntersection ({ width, height });
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    near[(size_t) (y * width + x)] = true;
        }
        int count = 0;
        for (size_t i = 0; i < alpha.size(); ++i)
            count += ! near[i] && alpha[i] != 0;
        return count;
    }

    int width, height;
    std::vector<juce::uint8> alpha;
};

std::vector<juce::Rectangle<int>> areasAround (const std::vector<juce::Rectangle<float>>& rects, float growth,
                                               float assetScale)
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& r : rects)
        areas.push_back (artworkArea (r.expanded (growth), assetScale));
    return areas;
}

std::vector<juce::Rectangle<float>> allMainLabels (const FaceplateLayout& layout)
{
    std::vector<juce::Rectangle<float>> labels;
    for (const auto& knob : layout.knobs)
        labels.insert (labels.end(), knob.labels.begin(), knob.labels.end());
    return labels;
}

// Summed brightness of an image's pixels in an area.
float brightness (const juce::Image& im, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += im.getPixelAt (x, y).getBrightness();
    return sum;
}

// Centre of the opaque pixels of one square filmstrip frame, relative to the frame's centre.
juce::Point<float> opaqueCentroid (const juce::Image& strip, int frame)
{
    const int side = strip.getHeight();
    const juce::Image::BitmapData bitmap (strip, juce::Image::BitmapData::readOnly);
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (bitmap.getPixelColour (frame * side + x, y).getAlpha() > 250)
            {
                sx += x;
                sy += y;
                ++n;
            }
    return { (float) (sx / n - side / 2.0), (float) (sy / n - side / 2.0) };
}
} // namespace

TEST (Artwork, EveryImageHasItsSize)
{
    struct Case
    {
        const char* name;
        juce::Image im;
        int width, height;
        bool alpha;
    };
    const Case cases[] = {
        { "panel_bg", image (BinaryData::panel_bg_jpg, BinaryData::panel_bg_jpgSize), 3200, 1440, false },
        { "panel_lit", layerImage ("panel_lit"), 3200, 1440, true },
        { "panel_alt", layerImage ("panel_alt"), 3200, 1440, true },
        { "panel_lit_alt", layerImage ("panel_lit_alt"), 3200, 1440, true },
        { "cap_red", image (BinaryData::cap_red_png, BinaryData::cap_red_pngSize), 258, 258, true },
        { "cap_dark", image (BinaryData::cap_dark_png, BinaryData::cap_dark_pngSize), 258, 258, true },
        { "cap_blue", image (BinaryData::cap_blue_png, BinaryData::cap_blue_pngSize), 258, 258, true },
        { "cap_knurl", image (BinaryData::cap_knurl_png, BinaryData::cap_knurl_pngSize), 174, 174, true },
        { "cap_light", image (BinaryData::cap_light_png, BinaryData::cap_light_pngSize), 152, 152, true },
        { "toggle_vertical", image (BinaryData::toggle_vertical_png, BinaryData::toggle_vertical_pngSize), 6000,
          240, true },
        { "toggle_horizontal", image (BinaryData::toggle_horizontal_png, BinaryData::toggle_horizontal_pngSize),
          6000, 240, true },
    };
    for (const auto& c : cases)
    {
        const auto& im = c.im;
        ASSERT_TRUE (im.isValid()) << c.name;
        EXPECT_EQ (im.getWidth(), c.width) << c.name;
        EXPECT_EQ (im.getHeight(), c.height) << c.name;
        EXPECT_EQ (im.hasAlphaChannel(), c.alpha) << c.name;
    }
}

TEST (Artwork, LitLayerCoversEveryPrintedValueAndNothingElse)
{
    const auto layout = embeddedLayout();
    const auto litImage = layerImage ("panel_lit");
    const AlphaMap lit (litImage);
    const auto labels = allMainLabels (layout);

    for (const auto& area : areasAround (labels, cutOutGrowth, layout.assetScale))
        EXPECT_EQ (lit.countNotOpaque (area), 0) << area.toString();
    EXPECT_EQ (lit.countVisibleOutside (areasAround (labels, transparentFrom, layout.assetScale)), 0);

    // Each value glows: its lit cut-out is clearly brighter than the printed one under it.
    constexpr float glowGain = 1.15f;
    const auto background = image (BinaryData::panel_bg_jpg, BinaryData::panel_bg_jpgSize);
    for (const auto& area : areasAround (labels, cutOutGrowth, layout.assetScale))
        EXPECT_GT (brightness (litImage, area), glowGain * brightness (background, area)) << area.toString();
}

TEST (Artwork, AlternateLayersCoverTheNoteScale)
{
    const auto layout = embeddedLayout();
    ASSERT_TRUE (layout.knobs.at (0).alternate.has_value());
    const auto& note = *layout.knobs.at (0).alternate;
    const AlphaMap alt (layerImage ("panel_alt"));
    const AlphaMap litAlt (layerImage ("panel_lit_alt"));

    for (const auto& area : areasAround (note.patches, 0.0f, layout.assetScale))
    {
        EXPECT_EQ (alt.countNotOpaque (area), 0) << area.toString();
        EXPECT_EQ (litAlt.countNotOpaque (area), 0) << area.toString();
    }
    for (const auto& area : areasAround (note.labels, cutOutGrowth, layout.assetScale))
        EXPECT_EQ (litAlt.countNotOpaque (area), 0) << area.toString();

    auto away = areasAround (note.patches, transparentFrom - cutOutGrowth, layout.assetScale);
    EXPECT_EQ (alt.countVisibleOutside (away), 0);
    const auto aroundLabels = areasAround (note.labels, transparentFrom, layout.assetScale);
    away.insert (away.end(), aroundLabels.begin(), aroundLabels.end());
    EXPECT_EQ (litAlt.countVisibleOutside (away), 0);
}

// Each label is centred on a circle about its knob at -135 + 270 i / (n - 1) degrees clockwise
// from straight up. The document writes coordinates to the hundredth of a design pixel, so a
// centre may be off its exact place by a few hundredths; 0.05 design pixels (a fortieth of an
// artwork pixel) and 0.05 degrees (0.05 pixels of arc at these radii) allow that rounding and
// nothing more: a label one artwork pixel off its place fails.
TEST (Artwork, LabelsSitOnTheirKnobsCircles)
{
    constexpr float radiusTolerance = 0.05f;
    constexpr float angleToleranceDegrees = 0.05f;
    const std::map<juce::String, float> radius { { "tremoloSpeed", 61.9f },   { "tremoloDepth", 61.9f },
                                                 { "tremoloShape", 61.9f },   { "tremoloCrossover", 61.9f },
                                                 { "tremoloBalance", 61.9f }, { "tremoloDrive", 61.9f },
                                                 { "tremoloStereo", 68.8f },  { "outputGain", 66.6f } };
    // The wave symbols sit just inside the ends of the arc.
    const std::map<juce::String, std::vector<float>> ownAngles { { "tremoloShape",
                                                                   { -132.2f, 0.0f, 132.3f } } };

    const auto check = [&] (const KnobLayout& knob, const std::vector<juce::Rectangle<float>>& labels)
    {
        const auto n = labels.size();
        ASSERT_GE (n, 2u) << knob.param;
        for (size_t i = 0; i < n; ++i)
        {
            const auto own = ownAngles.find (knob.param);
            const float expected = own != ownAngles.end()
                                       ? own->second.at (i)
                                       : arcStartDegrees + arcDegrees * (float) i / (float) (n - 1);
            const auto offset = labels[i].getCentre() - knob.centre;
            const float angle = juce::radiansToDegrees (std::atan2 (offset.x, -offset.y));
            EXPECT_NEAR (offset.getDistanceFromOrigin(), radius.at (knob.param), radiusTolerance)
                << knob.param << " label " << i;
            EXPECT_NEAR (angle, expected, angleToleranceDegrees) << knob.param << " label " << i;
        }
    };

    const auto layout = embeddedLayout();
    for (const auto& knob : layout.knobs)
    {
        check (knob, knob.labels);
        if (knob.alternate)
            check (knob, knob.alternate->labels);
    }
}

TEST (Artwork, CapPointersPointStraightUp)
{
    struct Case
    {
        const char* name;
        const void* data;
        int size;
        bool blackPointer; // the knurled cap has a black line, the others a cream one
    };
    const Case cases[] = { { "red", BinaryData::cap_red_png, BinaryData::cap_red_pngSize, false },
                           { "dark", BinaryData::cap_dark_png, BinaryData::cap_dark_pngSize, false },
                           { "blue", BinaryData::cap_blue_png, BinaryData::cap_blue_pngSize, false },
                           { "knurl", BinaryData::cap_knurl_png, BinaryData::cap_knurl_pngSize, true } };
    constexpr float minimumRise = 20.0f; // pixels from the cap's centre up to the pointer's middle

    for (const auto& c : cases)
    {
        const auto cap = image (c.data, c.size);
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < cap.getHeight(); ++y)
            for (int x = 0; x < cap.getWidth(); ++x)
            {
                const auto colour = cap.getPixelAt (x, y);
                const bool pointer = c.blackPointer
                                         ? colour.getBrightness() < 0.15f
                                         : colour.getBrightness() > 0.75f && colour.getSaturation() < 0.3f;
                if (colour.getAlpha() == 255 && pointer)
                {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        ASSERT_GT (n, 0.0) << c.name;
        const float half = (float) cap.getWidth() / 2.0f;
        EXPECT_NEAR (sx / n, half, 2.0) << c.name << ": pointer centred left to right";
        EXPECT_LT (sy / n, half - minimumRise) << c.name << ": pointer above the centre";
    }
}

TEST (Artwork, LeversThrowFromUpOrLeftToDownOrRight)
{
    const auto vertical = image (BinaryData::toggle_vertical_png, BinaryData::toggle_vertical_pngSize);
    const auto horizontal = image (BinaryData::toggle_horizontal_png, BinaryData::toggle_horizontal_pngSize);
    ASSERT_EQ (vertical.getWidth(), vertical.getHeight() * filmstripFrames);
    ASSERT_EQ (horizontal.getWidth(), horizontal.getHeight() * filmstripFrames);

    EXPECT_LT (opaqueCentroid (vertical, 0).y, -5.0f);
    EXPECT_GT (opaqueCentroid (vertical, filmstripFrames - 1).y, 5.0f);
    EXPECT_LT (opaqueCentroid (horizontal, 0).x, -5.0f);
    EXPECT_GT (opaqueCentroid (horizontal, filmstripFrames - 1).x, 5.0f);
}

TEST (Artwork, TypefaceLoadsFromMemoryWithEveryGlyph)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::ArchivoNarrowBold_ttf, (size_t) BinaryData::ArchivoNarrowBold_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Archivo Narrow");

    // A character the font lacks is drawn with its placeholder outline; compare against that.
    juce::Path placeholder;
    typeface->getOutlineForGlyph ((int) 0xe000, placeholder);

    const juce::String drawn = juce::String::fromUTF8 ("\u2039\u203a\u2014\u00b7") + "0123456789%+-./:()"
                               + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const auto c : drawn)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1) << (int) c;
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty()) << (int) c;
        EXPECT_NE (outline.toString(), placeholder.toString())
            << "missing U+" << juce::String::toHexString ((int) c);
    }
}
