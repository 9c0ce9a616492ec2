// The help panel opened from the preset bar of a real editor: a fresh panel per click over the whole
// window, the two-column page, its scrolling, and the ways it closes.
#include "presets/PresetBarTestSupport.h"

#include "presets/HelpPanel.h"

namespace quillmere
{
namespace
{
using namespace test;
using TipsPanel = presets::PresetBar::TipsPanel;

// Clicks the help zone of the editor's own preset bar and checks the panel that opens. openPanel()
// sends the bar a press and a release and returns the panel the bar owns, so a reference from an
// earlier call is dead after the next one. The tests read the panel's place in the window, the
// rows of its page, its viewport and its answers to clicks and keys. Positions inside the panel
// are in unscaled units, 1600 across, whatever size the window has.
class HelpPanel : public EditorTest
{
protected:
    presets::PresetBar& bar() { return *findAll<presets::PresetBar> (*editor).front(); }

    TipsPanel& openPanel()
    {
        const juce::Point<float> help (1568.0f, 27.0f);
        bar().mouseDown (mouseEvent (bar(), help, juce::ModifierKeys::leftButtonModifier, help));
        bar().mouseUp (mouseEvent (bar(), help, {}, help));
        return *bar().getTipsPanel();
    }
};

TEST_F (HelpPanel, EachClickOpensAFreshPanelOverTheWholeWindow)
{
    // A SafePointer turns null when its component is deleted, which shows that the second click
    // destroys the first panel and does not just hide it.
    juce::Component::SafePointer<TipsPanel> first (&openPanel());
    auto& second = openPanel();
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second.getParentComponent(), editor.get());
    for (auto* child : editor->getChildren()) // in front of all but the always-on-top corner resizer
        if (child != &second && ! child->isAlwaysOnTop())
            EXPECT_LT (editor->getIndexOfChildComponent (child), editor->getIndexOfChildComponent (&second));
    EXPECT_EQ (second.getName(), "Help");

    const auto covered = editor->getLocalArea (&second, second.getLocalBounds());
    // Scaling the panel to the window rounds to whole pixels, so the far edges may be off by one.
    EXPECT_LE (std::abs (covered.getRight() - editor->getWidth()), 1);
    EXPECT_LE (std::abs (covered.getBottom() - editor->getHeight()), 1);
    EXPECT_EQ (covered.getPosition(), juce::Point<int>());
    EXPECT_EQ (second.getWidth(), 1600);
}

TEST_F (HelpPanel, PageListsShortcutsInTwoColumnsThenTheGroups)
{
    auto& panel = openPanel();
    auto& page = panel.getPage();
    const auto& rows = page.getRows();
    // Two equal columns with a gap of 36 between them: a page 1448 wide gives (1448 - 36) / 2 =
    // 706, and the right column starts at 742.
    const auto colW = (static_cast<float> (page.getWidth()) - 36.0f) / 2.0f;

    // One heading and seven tips, a heading and eight items, then a heading and two items make 20
    // rows, so the indices up to 19 used below are valid.
    ASSERT_GE (rows.size(), 1u + 7u + 1u + 8u + 1u + 2u);
    EXPECT_TRUE (rows[0].heading);
    EXPECT_EQ (rows[0].text, "SHORTCUTS");
    EXPECT_EQ (rows[0].area, juce::Rectangle<float> (0.0f, 0.0f, colW, 26.0f));

    // Tips alternate between the columns, each gesture in amber, then three spaces and the effect
    // in cream; the seventh comes from the editor.
    for (size_t i = 0; i < 7; ++i)
    {
        const auto& row = rows[1 + i];
        EXPECT_FALSE (row.heading);
        EXPECT_FLOAT_EQ (row.area.getX(), i % 2 == 0 ? 0.0f : colW + 36.0f) << i;
        EXPECT_FLOAT_EQ (row.area.getWidth(), colW);
        ASSERT_EQ (row.paragraph.getNumAttributes(), 2);
        EXPECT_EQ (row.paragraph.getAttribute (0).colour.getARGB(), 0xffeba73au);
        EXPECT_EQ (row.paragraph.getAttribute (1).colour.getARGB(), 0xffecd6aau);
    }
    EXPECT_FLOAT_EQ (rows[1].area.getY(), 31.0f);
    EXPECT_FLOAT_EQ (rows[2].area.getY(), 31.0f);
    EXPECT_TRUE (rows[1].paragraph.getText().startsWith ("Drag up or right   Turns a knob"));
    EXPECT_EQ (rows[7].paragraph.getText(), "Click IN or POWER   Switches both together");

    // TREMOLO starts the left column below both columns of tips; OUTPUT goes to the shorter one.
    const auto& tremolo = rows[8];
    EXPECT_TRUE (tremolo.heading);
    EXPECT_EQ (tremolo.text, "TREMOLO");
    EXPECT_FLOAT_EQ (tremolo.area.getX(), 0.0f);
    // Rows 6 and 7 are the last tips of the right and left columns; the heading must clear the
    // taller of the two.
    EXPECT_GT (tremolo.area.getY(), std::max (rows[6].area.getBottom(), rows[7].area.getBottom()));
    const auto& output = rows[17];
    EXPECT_TRUE (output.heading);
    EXPECT_EQ (output.text, "OUTPUT");
    EXPECT_FLOAT_EQ (output.area.getX(), colW + 36.0f);
    EXPECT_TRUE (rows[19].paragraph.getText().startsWith ("IN and POWER   "));
    // Laying the rows out again at the same width gives the height they need, so the page neither
    // cuts off the last row nor ends in blank space.
    EXPECT_EQ (page.getHeight(), page.layoutRows (static_cast<float> (page.getWidth())));
}

TEST_F (HelpPanel, AShortPanelScrollsThePageVerticallyOnly)
{
    auto& panel = openPanel();
    auto& viewport = panel.getViewport();
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (70, 86, 1460, 636));
    EXPECT_EQ (panel.getPage().getWidth(), 1448);
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());

    // At this height the page no longer fits. The vertical bar that appears takes width from the
    // viewport, which must not bring up the horizontal one.
    panel.setSize (1600, 300);
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
}

TEST_F (HelpPanel, ClosesOutsideTheCardOnTheCrossOrOnEscapeAlone)
{
    struct Case
    {
        const char* what;
        std::function<void (TipsPanel&)> act;
        bool closes;
    };
    // Returns an action that keeps the point by value and runs later, on the panel opened for its
    // case.
    const auto clickAt = [this] (float x, float y) {
        return [this, x, y] (TipsPanel& panel) { click (panel, { x, y }); };
    };
    const auto press = [] (juce::KeyPress key)
    { return [key] (TipsPanel& panel) { panel.keyPressed (key); }; };
    const Case cases[] {
        { "outside the card", clickAt (20.0f, 400.0f), true },
        { "below the card", clickAt (800.0f, 760.0f), true },
        { "on the cross", clickAt (1530.0f, 60.0f), true },
        { "Escape", press (juce::KeyPress (juce::KeyPress::escapeKey)), true },
        { "on the title", clickAt (100.0f, 60.0f), false },
        { "Shift+Escape",
          press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& panel = openPanel();
        c.act (panel);
        // The panel hides at once, but its removal from the editor is checked after messages have
        // run. The reference stays good because the bar goes on owning the closed panel.
        EXPECT_EQ (panel.isVisible(), ! c.closes);
        deliverMessages();
        EXPECT_EQ (panel.getParentComponent() == editor.get(), ! c.closes);
        EXPECT_EQ (bar().getTipsPanel(), &panel); // the bar still owns it
    }

    auto& panel = openPanel();
    // Returning false leaves the key unused, so JUCE offers it to the parent components.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ')));
}

} // namespace
} // namespace quillmere
