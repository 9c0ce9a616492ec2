// The faceplate's artwork as the editors of the process share it. It is decoded when the first editor
// opens and freed when the last one closes, and only what the editors draw is kept: the panel
// background prepared once for each window size in the window's own pixels, the lit and alternate
// printed values as the pieces that carry pixels, the lever frames that a throw shows, and the caps.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace quillmere
{

/** An image of which only some areas carry pixels; it is transparent everywhere else. */
class SparseImage
{
public:
    SparseImage() = default;
    SparseImage (int width, int height);

    /** Gives an area of the image its pixels. Areas never overlap. */
    void add (juce::Rectangle<int> area, juce::Image pixels);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }
    bool isValid() const noexcept { return width > 0 && height > 0; }

    /** Draws the image's area as g.drawImageTransformed (image.getClippedImage (area), transform)
        draws it from the whole image: the same pixels, from the pieces within the area. */
    void drawArea (juce::Graphics& g, juce::Rectangle<int> area, const juce::AffineTransform& transform) const;

private:
    struct Piece
    {
        juce::Rectangle<int> area;
        juce::Image pixels;
    };

    int width = 0, height = 0;
    std::vector<Piece> pieces;
};

class FaceplateArtwork : private juce::Timer
{
public:
    /** The process's artwork, decoded when the first editor asks for it and freed with the last
        editor that holds it. */
    static std::shared_ptr<FaceplateArtwork> acquire();

    /** Gives the memory of the images back to the system. */
    ~FaceplateArtwork() override;

    // Each image is decoded the first time an editor asks for it, and kept from then on.

    /** A cap or the cap light by its resource name ("cap_red_png"); invalid if there is none. */
    juce::Image image (const juce::String& resourceName);

    /** A sparse layer of the faceplate by name ("panel_lit", "panel_alt", "panel_lit_alt"): the
        pieces of panel_pieces.png where panel_pieces.json places them; invalid if there is none. */
    SparseImage layer (const juce::String& name);

    /** A lever filmstrip by its resource name ("toggle_vertical_png") with only the frames that a
        throw shows; invalid if there is none. */
    SparseImage lever (const juce::String& resourceName);

    /** How a size of the window places the panel in the window's pixels: the panel's own coordinates
        to whole pixels from the corner of the area the panel covers, and that area's size. */
    struct Placement
    {
        juce::AffineTransform transform;
        int width = 0, height = 0;

        bool operator== (const Placement& other) const noexcept;
    };

    /** The panel background prepared for a placement, shared by every editor at that size. The first
        editor to ask paints it with paintPanel (given the image to paint on and the full-size
        background); the full-size background is decoded then and let go a moment later. */
    juce::Image panel (const Placement& placement,
                       const std::function<void (juce::Graphics&, const juce::Image&)>& paintPanel);

    /** How long the full-size background stays after a size was prepared: a window being dragged to
        new sizes prepares each from it without decoding it again. */
    static constexpr int fullPanelHoldMs = 1000;

private:
    void timerCallback() override;
    void readLayers();

    std::map<juce::String, juce::Image> images; // the caps and the light, by resource name
    std::map<juce::String, SparseImage> layers;
    std::map<juce::String, SparseImage> levers;
    std::vector<std::pair<Placement, juce::Image>> preparedPanels;
    juce::Image fullPanel;
};

} // namespace quillmere
