// The faceplate's shared artwork.
#include "editor/FaceplateArtwork.h"

#include <BinaryData.h>

#include "editor/ChromeSwitch.h"
#include "services/ProcessWide.h"

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace quillmere
{

namespace
{
constexpr const char* piecesImage = "panel_pieces_png";
constexpr const char* piecesTable = "panel_pieces_json";

/** An embedded image decoded on its own, outside the framework's image cache, so that it goes when
    the artwork goes; invalid if there is no such resource or it does not decode. */
juce::Image decode (const juce::String& resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
}

/** A whole number read from a table, or -1 if it is not one. */
int wholeNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() ? static_cast<int> (value) : -1;
}
} // namespace

SparseImage::SparseImage (int w, int h)
    : width (w)
    , height (h)
{
}

void SparseImage::add (juce::Rectangle<int> area, juce::Image pixels)
{
    pieces.push_back ({ area, std::move (pixels) });
}

void SparseImage::drawArea (juce::Graphics& g, juce::Rectangle<int> area, const juce::AffineTransform& transform) const
{
    for (const auto& piece : pieces)
    {
        const auto shown = piece.area.getIntersection (area);
        if (shown.isEmpty())
            continue;
        const auto offset = shown.getPosition() - area.getPosition();
        g.drawImageTransformed (piece.pixels.getClippedImage (shown - piece.area.getPosition()),
                                juce::AffineTransform::translation (static_cast<float> (offset.x),
                                                                    static_cast<float> (offset.y))
                                    .followedBy (transform));
    }
}

bool FaceplateArtwork::Placement::operator== (const Placement& other) const noexcept
{
    return transform == other.transform && width == other.width && height == other.height;
}

FaceplateArtwork::~FaceplateArtwork()
{
    images.clear();
    layers.clear();
    levers.clear();
    preparedPanels.clear();
    fullPanel = {};
#if defined(__GLIBC__)
    // The C library keeps freed blocks for the next allocation unless asked, and megabytes of
    // artwork would stay with the host's process for its whole life.
    malloc_trim (0);
#endif
}

std::shared_ptr<FaceplateArtwork> FaceplateArtwork::acquire()
{
    return acquireProcessWide<FaceplateArtwork>();
}

juce::Image FaceplateArtwork::image (const juce::String& resourceName)
{
    auto found = images.find (resourceName);
    if (found == images.end())
        found = images.emplace (resourceName, decode (resourceName)).first;
    return found->second;
}

SparseImage FaceplateArtwork::layer (const juce::String& name)
{
    if (layers.empty())
        readLayers();
    const auto found = layers.find (name);
    return found != layers.end() ? found->second : SparseImage();
}

void FaceplateArtwork::readLayers()
{
    int tableSize = 0;
    const auto* tableData = BinaryData::getNamedResource (piecesTable, tableSize);
    const auto atlas = decode (piecesImage);
    if (tableData == nullptr || ! atlas.isValid())
        return;

    // Each layer: "size": [width, height], "pieces": [[x, y, width, height, atlas x, atlas y], ...].
    const auto table = juce::JSON::parse (juce::String::createStringFromData (tableData, tableSize));
    if (auto* names = table.getDynamicObject())
        for (const auto& [name, entry] : names->getProperties())
        {
            const auto& size = entry["size"];
            SparseImage layer (wholeNumber (size[0]), wholeNumber (size[1]));
            if (const auto* list = entry["pieces"].getArray())
                for (const auto& piece : *list)
                {
                    const juce::Rectangle<int> area (wholeNumber (piece[0]), wholeNumber (piece[1]),
                                                     wholeNumber (piece[2]), wholeNumber (piece[3]));
                    const auto source = area.withPosition (wholeNumber (piece[4]), wholeNumber (piece[5]));
                    if (! area.isEmpty() && layer.getBounds().contains (area) && atlas.getBounds().contains (source))
                        layer.add (area, atlas.getClippedImage (source));
                }
            if (layer.isValid())
                layers.emplace (name.toString(), layer);
        }
}

SparseImage FaceplateArtwork::lever (const juce::String& resourceName)
{
    if (const auto found = levers.find (resourceName); found != levers.end())
        return found->second;

    // Frames are squares side by side; the others a throw never shows are not kept.
    const auto strip = decode (resourceName);
    SparseImage kept (strip.getWidth(), strip.getHeight());
    const auto side = strip.getHeight();
    if (side > 0)
        for (const auto frame : ChromeSwitch::framesOfAThrow (strip.getWidth() / side))
        {
            const juce::Rectangle<int> area (frame * side, 0, side, side);
            kept.add (area, strip.getClippedImage (area).createCopy());
        }
    return levers.emplace (resourceName, strip.isValid() ? kept : SparseImage()).first->second;
}

juce::Image FaceplateArtwork::panel (const Placement& placement,
                                     const std::function<void (juce::Graphics&, const juce::Image&)>& paintPanel)
{
    for (const auto& [prepared, image] : preparedPanels)
        if (prepared == placement)
            return image;

    if (! fullPanel.isValid())
        fullPanel = decode ("panel_bg_jpg");
    juce::Image image (juce::Image::RGB, std::max (1, placement.width), std::max (1, placement.height), false);
    {
        juce::Graphics g (image);
        paintPanel (g, fullPanel);
    }
    startTimer (fullPanelHoldMs);

    // Sizes no editor shows any more go; a size is in use while an editor holds its image.
    preparedPanels.erase (std::remove_if (preparedPanels.begin(), preparedPanels.end(),
                                          [] (const auto& entry) { return entry.second.getReferenceCount() <= 1; }),
                          preparedPanels.end());
    preparedPanels.emplace_back (placement, image);
    return image;
}

void FaceplateArtwork::timerCallback()
{
    stopTimer();
    fullPanel = {};
}

} // namespace quillmere
