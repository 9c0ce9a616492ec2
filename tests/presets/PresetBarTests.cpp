// The preset bar: its zones at the editor's sizes, the name it shows and when, its clicks, and the
// preset and options menus it builds and answers.
#include "presets/PresetBarTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;
using Zone = presets::PresetBar::Zone;

// Checks the preset bar's zones, name, clicks and menus without opening its menus on a screen.
// Tests on EditorTest use the bar an editor has set up, with its scaling and callbacks; those on
// PresetBarTest use a bare bar, driven by clicks at fixed points and by calls to the preset
// manager. Menus are built as PopupMenu objects and read item by item. The name follows the
// parameters on a timer, so the test of the modified mark waits for it while messages run.
struct ZoneCase
{
    float x, y;
    Zone zone;
};

// Points at the edges of every zone, in the editor's unscaled units: left and top edges belong to
// a zone, right and bottom edges do not.
const ZoneCase zoneCases[] {
    { 495.0f, 27.0f, Zone::none },     { 571.0f, 27.0f, Zone::none },     { 586.9f, 27.0f, Zone::none },
    { 587.0f, 27.0f, Zone::previous }, { 620.9f, 27.0f, Zone::previous }, { 621.0f, 27.0f, Zone::name },
    { 952.9f, 27.0f, Zone::name },     { 953.0f, 27.0f, Zone::next },     { 986.9f, 27.0f, Zone::next },
    { 987.0f, 27.0f, Zone::none },     { 700.0f, 9.2f, Zone::none },      { 700.0f, 9.3f, Zone::name },
    { 700.0f, 43.2f, Zone::name },     { 700.0f, 43.3f, Zone::none },     { 1008.9f, 27.0f, Zone::none },
    { 1009.0f, 0.0f, Zone::save },     { 1066.9f, 52.5f, Zone::save },    { 1009.0f, 52.6f, Zone::none },
    { 1067.0f, 27.0f, Zone::options }, { 1104.9f, 27.0f, Zone::options }, { 1105.0f, 27.0f, Zone::none },
    { 1547.9f, 27.0f, Zone::none },    { 1548.0f, 0.0f, Zone::help },     { 1587.9f, 52.5f, Zone::help },
    { 1588.0f, 27.0f, Zone::none },
};

using PresetBarZones = EditorTest;

// Zones are defined in unscaled units, so the same table must hold at both sizes. The trip through
// the window's coordinates shows that the editor's transform and the bar's zones agree.
TEST_F (PresetBarZones, EdgesAtTheUnscaledSizeAndAt150Percent)
{
    auto& bar = *findAll<presets::PresetBar> (*editor).front();
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1600, 54));

    for (const auto percent : { 100, 150 })
    {
        bar.onSizeChosen (percent);
        // Width and height are rounded to pixels separately, so each has its own factor. At 150
        // percent the window is 1800 by 871, which gives 1800 / 1600 = 1.125 across and 871 / 774
        // = about 1.1253 down.
        const auto scaleX = static_cast<float> (editor->getWidth()) / 1600.0f;
        const auto scaleY = static_cast<float> (editor->getHeight()) / 774.0f;
        for (const auto& c : zoneCases)
        {
            // Where the point lies in the scaled window, and back into the bar, as a click there
            // reaches it. A hundredth of a unit right of and below the point keeps it on its side of
            // an edge through the rounding of the two transforms.
            constexpr float nudge = 0.01f;
            const auto inWindow = juce::Point<float> ((c.x + nudge) * scaleX, (c.y + nudge) * scaleY);
            // The editor's transform is undone here. At 150 percent the point at x 587 goes to
            // 587.01 * 1.125 = about 660.39 in the window and comes back as about 587.01, just
            // inside the previous arrow.
            const auto inBar = bar.getLocalPoint (editor.get(), inWindow);
            EXPECT_EQ (bar.zoneAt (inBar), c.zone) << percent << "% at " << c.x << ", " << c.y;
        }
    }
}

TEST_F (PresetBarZones, TheEditorGivesItsBarTheVersionTipsHelpAndSize)
{
    auto& bar = *findAll<presets::PresetBar> (*editor).front();
    EXPECT_EQ (bar.getName(), "Presets");
    EXPECT_EQ (bar.menuHeaderText, "Version 1.2.0 (ZRV00022)");
    ASSERT_EQ (bar.tips.size(), 7u);
    EXPECT_EQ (bar.tips[6].gesture, "Click IN or POWER");
    EXPECT_EQ (bar.tips[6].effect, "Switches both together");
    ASSERT_EQ (bar.helpGroups.size(), 2u);
    EXPECT_EQ (bar.helpGroups[0].title, "Tremolo");
    EXPECT_EQ (bar.helpGroups[0].items.size(), 8u);
    EXPECT_EQ (bar.helpGroups[1].title, "Output");
    EXPECT_EQ (bar.helpGroups[1].items.back().first, "IN and POWER");

    // The size it ticks is the one the editor opened at; a choice resizes the window and is kept.
    EXPECT_EQ (bar.currentScalePercent, editor->getWidth() == 1500 ? 125 : 100);
    bar.onSizeChosen (150);
    EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), juce::Point<int> (1800, 871));
    // The setting holds the percentage, not the width in pixels, and is written as part of the
    // choice itself.
    EXPECT_EQ (sharedSettings().getIntValue (SettingsKeys::windowSize), 150);
}

TEST_F (PresetBarZones, TheOptionsMenuTicksTheInstancesCleanDrive)
{
    auto& bar = *findAll<presets::PresetBar> (*editor).front();
    // An empty optional means that the menu has no such row, which is different from a row that is
    // there but not ticked. The menu is built anew at each call, so the tick shows the processor's
    // state at that moment.
    const auto cleanDriveRow = [] (const presets::PresetBar& menuBar)
    {
        const auto menu = menuBar.createOptionsMenu ({});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Clean drive (oversampled)")
                return std::optional<bool> (it.getItem().isTicked);
        return std::optional<bool>();
    };
    EXPECT_EQ (cleanDriveRow (bar), std::optional<bool> (false));
    processor->setCleanDrive (true);
    EXPECT_EQ (cleanDriveRow (bar), std::optional<bool> (true));

    // Picking it switches the instance, and the host learns that its state changed.
    struct StateWatch : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Changes of other kinds, such as a new program, don't count here. The earlier
            // setCleanDrive (true) came before the listener was added, so the count covers the
            // menu choice alone.
            changes += details.nonParameterStateChanged ? 1 : 0;
        }
    } watch;
    processor->addListener (&watch);
    bar.onCleanDriveChosen (false);
    // The processor holds a plain pointer to the listener, so it has to be taken off before the
    // local object goes out of scope.
    processor->removeListener (&watch);
    EXPECT_FALSE (processor->isCleanDrive());
    EXPECT_EQ (watch.changes, 1);

    // A bar outside the plug-in's editor has no instance to offer it for.
    presets::PresetBar alone (processor->presetManager, nullptr);
    EXPECT_EQ (cleanDriveRow (alone), std::optional<bool>());
}

using PresetBarName = PresetBarTest;

TEST_F (PresetBarName, ModifiedMarkFollowsTheParameters)
{
    // The bar looks at the parameters on its timer.
    const auto comesToShow = [this] (const juce::String& text)
    { return pumpUntil ([&] { return bar->nameText() == text; }); };

    EXPECT_TRUE (comesToShow ("DEFAULT")) << bar->nameText();
    setParameter (parameters, ParameterIds::tremoloDepth, 61.0f);
    EXPECT_TRUE (comesToShow ("DEFAULT *")) << bar->nameText();
    // Going back to the preset's own value removes the mark again: it comes from comparing values,
    // not from a flag that stays set after the first change.
    setParameter (parameters, ParameterIds::tremoloDepth, 60.0f);
    EXPECT_TRUE (comesToShow ("DEFAULT")) << bar->nameText();

    manager.clearCurrentPreset();
    // With no current preset the name is empty, and the bar shows a long dash (U+2014) in its
    // place.
    EXPECT_TRUE (comesToShow (juce::String::charToString (0x2014))) << bar->nameText();
}

TEST_F (PresetBarName, ALongNameStaysInsideTheBox)
{
    // The -1 and the empty file make this neither a factory nor a user preset, so just the name
    // matters for the drawing.
    manager.setCurrentPreset ("An extremely long preset name that could never fit into the name box at all",
                              -1, {});
    const auto image = bar->createComponentSnapshot (bar->getLocalBounds());

    // Name text is cream; nothing of it may reach the arrows or lie outside the box.
    const auto isText = [] (juce::Colour c) { return c.getRed() > 120 && c.getBlue() > 80; };
    auto inside = 0, outside = 0;
    for (int y = 10; y < 43; ++y)
        for (int x = 560; x < 1010; ++x)
        {
            if (! isText (image.getPixelAt (x, y)))
                continue;
            // The name zone runs from 621 to 953. Text must keep 4 units clear of both ends, hence
            // 625 to 949; the scan from 560 to 1010 takes in both arrows and some bar beyond them.
            if (x >= 625 && x < 949)
                ++inside;
            else
                ++outside;
        }
    // Without this lower bound a bar that drew no name at all would pass the check below.
    EXPECT_GT (inside, 100);
    EXPECT_EQ (outside, 0);
}

using PresetBarClicks = PresetBarTest;

TEST_F (PresetBarClicks, ArrowsStepAndADragDoesNothing)
{
    // The bar starts on Default, the first entry. Next goes to the second, the first click on
    // previous goes back to Default and the second wraps round to the last, Square Chop. That
    // makes three steps, each told to the host once.
    click ({ 970.0f, 27.0f });
    EXPECT_EQ (manager.getCurrentName(), "Swirl Tremolo");
    click ({ 600.0f, 27.0f });
    click ({ 600.0f, 27.0f });
    EXPECT_EQ (manager.getCurrentName(), "Square Chop");
    EXPECT_EQ (hostTold, 3);

    // Pressed on the next arrow, dragged and released on it again.
    const juce::Point<float> from (960.0f, 27.0f), to (975.0f, 30.0f);
    bar->mouseDown (mouseEvent (*bar, from, juce::ModifierKeys::leftButtonModifier, from));
    // Both points lie in the next zone, 953 to 987, so it is the movement between press and
    // release that stops the step, not the place of the release.
    bar->mouseDrag (mouseEvent (*bar, to, juce::ModifierKeys::leftButtonModifier, from));
    bar->mouseUp (mouseEvent (*bar, to, {}, from));
    EXPECT_EQ (manager.getCurrentName(), "Square Chop");

    // With no current preset, next gives the first entry and previous the last.
    manager.clearCurrentPreset();
    click ({ 970.0f, 27.0f });
    EXPECT_EQ (manager.getCurrentName(), "Default");
    manager.clearCurrentPreset();
    click ({ 600.0f, 27.0f });
    EXPECT_EQ (manager.getCurrentName(), "Square Chop");
}

TEST_F (PresetBarClicks, SaveOverwritesTheCurrentUserPresetsOwnFile)
{
    // A file whose stored name differs from its file name: SAVE writes that file and no other.
    const auto slow = writeFile (userFolder(), juce::String ("Slow") + presets::presetFileExtension,
                                 ownPreset ("Fast", param (ParameterIds::tremoloDepth, "20")));
    const auto fast = writeFile (userFolder(), juce::String ("Fast") + presets::presetFileExtension,
                                 ownPreset ("Fast", param (ParameterIds::tremoloDepth, "45")));
    const auto fastBefore = fileText (fast);
    ASSERT_TRUE (manager.loadPresetFile (slow));

    setParameter (parameters, ParameterIds::tremoloDepth, 33.0f);
    ASSERT_TRUE (manager.isModified());
    // With a user preset current, a click on SAVE writes at once. With a factory preset it opens
    // the name dialog instead, as the dialog tests show.
    click ({ 1030.0f, 27.0f });

    EXPECT_FALSE (manager.isModified());
    // The closing quote is left out so that both "33" and "33.0" match.
    EXPECT_TRUE (fileText (slow).contains ("value=\"33"));
    EXPECT_EQ (fileText (fast), fastBefore);
    EXPECT_EQ (juce::File (manager.getCurrentUserPresetFile()), slow);
    EXPECT_TRUE (desktopWindows<juce::AlertWindow>().empty());
}

using PresetBarMenus = PresetBarTest;

// One menu item copied out for comparison. Separators get no row, so row numbers count headers and
// entries alone.
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled, ticked, header;
};

std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    // The iterator stays on the top level unless told otherwise; a submenu shows up as one row and
    // its items have to be read separately.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader });
    }
    return rows;
}

TEST_F (PresetBarMenus, PresetMenuHasAHeaderPerGroupAndNumbersEveryEntry)
{
    // Without files, only the factory group.
    auto rows = rowsOf (bar->createPresetMenu (manager.getAllPresets()));
    // One header and the eleven factory presets.
    ASSERT_EQ (rows.size(), 12u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "Factory presets");

    writeFile (userFolder(), "B.quillmere-preset", ownPreset ("B", ""));
    const auto a = writeFile (userFolder(), "a.quillmere-preset", ownPreset ("a", ""));
    writeFile (folderOf ("Quillmere Reverb"), "Hall.quillmere-preset", ownPreset ("Hall", ""));
    ASSERT_TRUE (manager.loadPresetFile (a));
    setParameter (parameters, ParameterIds::tremoloDepth, 12.0f); // a modified preset is still ticked

    rows = rowsOf (bar->createPresetMenu (manager.getAllPresets()));
    // The 12 rows from before, then a header with two user presets and a header with one from the
    // other product: 12 + 3 + 2 = 17. The new headers therefore stand at 12 and 15.
    ASSERT_EQ (rows.size(), 17u);
    const std::vector<std::pair<size_t, juce::String>> headers { { 0, "Factory presets" },
                                                                 { 12, "User" },
                                                                 { 15, "From Quillmere Reverb" } };
    // Counts entries across all groups. Headers take no number, so the last id is 11 + 2 + 1 = 14
    // although there are 17 rows.
    auto id = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto header =
            std::find_if (headers.begin(), headers.end(), [i] (auto& h) { return h.first == i; });
        EXPECT_EQ (rows[i].header, header != headers.end()) << i;
        if (header != headers.end())
        {
            EXPECT_EQ (rows[i].text, header->second);
            continue;
        }
        EXPECT_EQ (rows[i].id, ++id) << rows[i].text;
        EXPECT_TRUE (rows[i].enabled);
        EXPECT_EQ (rows[i].ticked, rows[i].text == "a") << rows[i].text;
    }
    EXPECT_EQ (id, 14);
    EXPECT_EQ (rows[1].text, "Default");
    // "a" was written after "B" but comes before it: the order ignores letter case and the time of
    // writing.
    EXPECT_EQ (rows[13].text, "a");
    EXPECT_EQ (rows[14].text, "B");
    EXPECT_EQ (rows[16].text, "Hall");
}

TEST_F (PresetBarMenus, OptionsMenuOffersDeleteOnlyForThisProductsCurrentFile)
{
    bar->menuHeaderText = "Version 1.2.0 (ZRV00022)";
    // An empty callback is enough, since its presence alone makes the bar offer the Size submenu.
    bar->onSizeChosen = [] (int) {};
    bar->currentScalePercent = 125;

    const auto mine = saveUserPreset ("Mine");
    const auto theirs =
        writeFile (folderOf ("Quillmere Reverb"), "Hall.quillmere-preset", ownPreset ("Hall", ""));
    struct Case
    {
        const char* what;
        std::function<void()> makeCurrent;
        juce::String deleteText;
        bool deleteEnabled;
    };
    // An ASSERT inside these lambdas leaves the lambda, not the test; the checks that follow would
    // still run against the preset current before.
    const Case cases[] {
        { "factory preset", [this] { manager.loadFactoryPreset (3); }, "Delete", false },
        { "own file", [&] { ASSERT_TRUE (manager.loadPresetFile (mine)); }, "Delete \"Mine\"", true },
        { "another product's file", [&] { ASSERT_TRUE (manager.loadPresetFile (theirs)); }, "Delete", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.makeCurrent();
        const auto menu = bar->createOptionsMenu (manager.getCurrentUserPresetFile());

        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Version 1.2.0 (ZRV00022)");
        EXPECT_FALSE (it.getItem().isEnabled);
        ASSERT_TRUE (it.next());
        EXPECT_TRUE (it.getItem().isSeparator);

        const auto rows = rowsOf (menu);
        // The header text, Save as, Delete, the folder and Size. This bar belongs to no editor, so
        // it has no clean drive row.
        ASSERT_EQ (rows.size(), 5u);
        EXPECT_EQ (rows[1].text, "Save as...");
        EXPECT_EQ (rows[2].id, 2);
        EXPECT_EQ (rows[2].text, c.deleteText);
        EXPECT_EQ (rows[2].enabled, c.deleteEnabled);
        EXPECT_EQ (rows[3].text, "Show presets folder");
        EXPECT_EQ (rows[4].text, "Size");

        // The submenu belongs to the menu, not to the iterator, so this pointer is good for as
        // long as the menu lives in this pass of the loop.
        const juce::PopupMenu* sizes = nullptr;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (items.getItem().text == "Size")
                sizes = items.getItem().subMenu.get();
        ASSERT_NE (sizes, nullptr);
        const auto sizeRows = rowsOf (*sizes);
        ASSERT_EQ (sizeRows.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            // The three sizes are 100, 125 and 150, with ids 200, 225 and 250. Adding 100 keeps
            // them apart from small ids such as Delete's 2.
            const auto percent = 100 + 25 * static_cast<int> (i);
            EXPECT_EQ (sizeRows[i].id, percent + 100);
            EXPECT_EQ (sizeRows[i].text, juce::String (percent) + "%");
            EXPECT_EQ (sizeRows[i].ticked, percent == 125);
        }
    }

    // Without a header text or a size callback, neither is offered.
    bar->menuHeaderText = {};
    bar->onSizeChosen = nullptr;
    const auto rows = rowsOf (bar->createOptionsMenu ({}));
    // Save as, Delete and the folder remain.
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].text, "Save as...");
}

} // namespace
} // namespace quillmere
