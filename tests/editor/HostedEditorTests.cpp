// The editor as a DAW shows it: opened through VST3 by quillmere-host in a window of the X server,
// at each size, captured, and opened and closed many times while audio runs.
#include "editor/EditorTestSupport.h"

#include <BinaryData.h>

namespace quillmere
{
namespace
{
using namespace test;

/** The host tool's screenshot command, taking its turn on the shared X server. */
ToolResult runHostTool (const juce::StringArray& arguments)
{
    juce::StringArray command { "screenshot", QUILLMERE_VST3_BUNDLE };
    command.addArray (arguments);
    const ScreenLock screen;
    return runTool (command);
}

/** Luminance averaged over a grid of cells. */
std::vector<double> cellLuminance (const juce::Image& image, juce::Rectangle<int> area)
{
    constexpr int columns = 40, rows = 18;
    std::vector<double> cells;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const auto cell = juce::Rectangle<int> (area.getX() + area.getWidth() * column / columns,
                                                    area.getY() + area.getHeight() * row / rows,
                                                    area.getWidth() / columns, area.getHeight() / rows);
            double sum = 0.0;
            for (int y = cell.getY(); y < cell.getBottom(); ++y)
                for (int x = cell.getX(); x < cell.getRight(); ++x)
                    sum += image.getPixelAt (x, y).getPerceivedBrightness();
            cells.push_back (sum / cell.getWidth() / cell.getHeight());
        }
    return cells;
}

double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    const auto mean = [] (const std::vector<double>& v)
    { return std::accumulate (v.begin(), v.end(), 0.0) / v.size(); };
    const auto ma = mean (a), mb = mean (b);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}

/** How closely the faceplate part of a screenshot follows the panel artwork's light and dark. */
double likenessToThePanel (const juce::Image& shot)
{
    const auto panel =
        juce::ImageCache::getFromMemory (BinaryData::panel_bg_jpg, BinaryData::panel_bg_jpgSize);
    const auto faceplateTop = juce::roundToInt (54.0 * shot.getHeight() / 774.0);
    return correlation (cellLuminance (shot, shot.getBounds().withTrimmedTop (faceplateTop)),
                        cellLuminance (panel, panel.getBounds()));
}

class HostedEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        storeWindowSize (0);
    }

    juce::File folder = juce::File::createTempFile ("quillmere-screenshots");
};

TEST_F (HostedEditor, OpensAtTheStoredSizeAndShowsTheFaceplate)
{
    struct Case
    {
        int stored;
        int width, height;
    };
    for (const auto c : { Case { 100, 1200, 580 }, Case { 125, 1500, 726 }, Case { 150, 1800, 871 } })
    {
        SCOPED_TRACE (c.stored);
        storeWindowSize (c.stored); // the plug-in shares this scratch home with the test
        const auto file = folder.getChildFile ("shot.png");
        const auto run = runHostTool ({ file.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // Through VST3 the window is fitted to the editor's fixed aspect, which a size of whole
        // pixels can miss by half a pixel (1200 x 580 becomes 1199 x 580).
        const auto shot = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (shot.isValid());
        EXPECT_NEAR (shot.getWidth(), c.width, 1);
        EXPECT_NEAR (shot.getHeight(), c.height, 1);
        EXPECT_TRUE (run.output.contains ("editor window: " + juce::String (shot.getWidth()) + " x "
                                          + juce::String (shot.getHeight())))
            << run.output;
        EXPECT_GT (likenessToThePanel (shot), 0.8);
    }
}

TEST_F (HostedEditor, TheHostCanAskForAnotherSize)
{
    storeWindowSize (100);
    const auto file = folder.getChildFile ("shot.png");
    const auto run = runHostTool ({ file.getFullPathName(), "--size", "150", "--set", "tremoloSync=1" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto shot = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (shot.getWidth(), 1800);
    EXPECT_EQ (shot.getHeight(), 871);
    EXPECT_GT (likenessToThePanel (shot), 0.8);
}

TEST_F (HostedEditor, BadArgumentsWriteNothing)
{
    const auto file = folder.getChildFile ("shot.png");
    for (const auto& arguments : { juce::StringArray { file.getFullPathName(), "--set", "tremoloWarble=1" },
                                   juce::StringArray { file.getFullPathName(), "--size", "110" } })
    {
        const auto run = runHostTool (arguments);
        EXPECT_NE (run.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_FALSE (file.exists());
    }
}

TEST_F (HostedEditor, OpeningAndClosingFiftyTimesWhileAudioRunsNeitherCrashesNorLeaks)
{
    const auto file = folder.getChildFile ("shot.png");
    const auto run = runHostTool ({ file.getFullPathName(), "--reopen", "50" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // An editor that stayed behind, or decoded the artwork again, would hold megabytes each time.
    constexpr double allowedGrowthMb = 4.0;
    expectFlatResidentMemory (run, "opening", 50, allowedGrowthMb);
    EXPECT_GT (likenessToThePanel (juce::ImageFileFormat::loadFrom (file)), 0.8);
}

} // namespace
} // namespace quillmere
