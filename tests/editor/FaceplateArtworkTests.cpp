// The artwork the process's editors share: the panel as each size prepares it draws what the
// full-size panel draws, editors at one size share it, sizes no editor shows go, and everything goes
// with the last editor.
#include "editor/EditorTestSupport.h"

#include <BinaryData.h>

namespace quillmere
{
namespace
{
using namespace test;

using FaceplateArtworkTest = EditorTest;

/** The greatest difference of any colour channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    auto largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

TEST_F (FaceplateArtworkTest, ThePanelPreparedForASizeDrawsWhatTheFullPanelDraws)
{
    const auto full = juce::ImageCache::getFromMemory (BinaryData::panel_bg_jpg, BinaryData::panel_bg_jpgSize);
    auto& faceplate = *knob (ParameterIds::tremoloDepth).getParentComponent();

    // The menu's sizes and some a window can be dragged to.
    for (const auto width : { 1200, 1500, 1800, 1044, 1356, 2400 })
    {
        editor->setSize (width, juce::roundToInt (static_cast<float> (width) * 774.0f / 1600.0f));
        const auto paintInWindow = [&] (const std::function<void (juce::Graphics&)>& paint)
        {
            // As the window paints the faceplate: its transform, then its position.
            juce::Image window (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (window);
            g.addTransform (faceplate.getTransform());
            g.setOrigin (faceplate.getPosition());
            g.reduceClipRegion (faceplate.getLocalBounds());
            paint (g);
            return window;
        };
        const auto prepared = paintInWindow ([&] (juce::Graphics& g) { faceplate.paint (g); });
        const auto direct = paintInWindow (
            [&] (juce::Graphics& g)
            {
                g.fillAll (juce::Colour (QuillmereEffectsAudioProcessorEditor::backgroundColour));
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (full, faceplate.getLocalBounds().toFloat());
            });
        EXPECT_LE (largestDifference (prepared, direct), 2) << width;
    }
}

TEST_F (FaceplateArtworkTest, EditorsShareTheArtworkAndItGoesWithTheLastOne)
{
    std::weak_ptr<FaceplateArtwork> shared = FaceplateArtwork::acquire();
    ASSERT_FALSE (shared.expired());
    auto second = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);
    EXPECT_EQ (shared.lock(), FaceplateArtwork::acquire());

    editor.reset();
    EXPECT_FALSE (shared.expired());
    second.reset();
    EXPECT_TRUE (shared.expired());
}

TEST (FaceplateArtwork, EachSizeIsPreparedOnceAndGoesWhenNoEditorShowsIt)
{
    FaceplateArtwork artwork;
    auto paints = 0;
    const auto paint = [&] (juce::Graphics& g, const juce::Image& fullPanel)
    {
        ++paints;
        EXPECT_EQ (fullPanel.getWidth(), 3200);
        g.fillAll (juce::Colours::red);
    };
    const FaceplateArtwork::Placement small { juce::AffineTransform::scale (0.75f), 1200, 540 };
    const FaceplateArtwork::Placement large { juce::AffineTransform::scale (1.125f), 1800, 810 };

    auto shown = artwork.panel (small, paint);
    EXPECT_EQ (shown.getWidth(), 1200);
    EXPECT_EQ (artwork.panel (small, paint), shown);
    EXPECT_EQ (paints, 1);

    // Another size while the first is still shown keeps both; once nobody shows the first, the next
    // new size lets it go, and asking for it again prepares it again.
    auto other = artwork.panel (large, paint);
    EXPECT_EQ (artwork.panel (small, paint), shown);
    EXPECT_EQ (paints, 2);
    shown = {};
    other = {};
    other = artwork.panel ({ juce::AffineTransform::scale (1.0f), 1600, 720 }, paint);
    EXPECT_EQ (paints, 3);
    EXPECT_TRUE (artwork.panel (small, paint).isValid());
    EXPECT_EQ (paints, 4);
}

} // namespace
} // namespace quillmere
