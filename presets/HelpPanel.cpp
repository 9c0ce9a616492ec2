// The help panel: the card over the editor and the two-column page of shortcuts and controls.
#include "presets/HelpPanel.h"

namespace quillmere::presets
{

namespace
{
// The card, in the editor's unscaled units.
constexpr float cardLeft = 40.0f, cardTop = 30.0f;
constexpr float cardCorner = 8.0f, outlineThickness = 1.4f;
constexpr float titleLeft = 70.0f, titleTop = 46.0f, titleHeight = 28.0f;
constexpr float contentInset = 30.0f; // from the card's left and right edges to the title and page
// The cross is centred in the close area: across, 42 - 12 / 2 and 50 - 28 / 2 both lie 36 from the
// card's right edge; down, 54 + 6 and 46 + 14 are both 60. Move the two sets together.
constexpr float crossFromRight = 42.0f, crossSize = 12.0f, crossTop = 54.0f, crossThickness = 1.6f;
constexpr float closeAreaFromRight = 50.0f, closeAreaSize = 28.0f, closeAreaTop = 46.0f;
// These repeat the card's geometry as whole numbers: 70 is cardLeft + contentInset (40 + 30), and
// 86 is cardTop + pageTopInCard (30 + 56). A change to one side needs the other changed too.
constexpr int pageLeft = 70, pageTop = 86;
constexpr float pageTopInCard = 56.0f, pageBottomMargin = 22.0f;
// Kept free at the page's right for the 8 unit scroll bar, which leaves 4 units between it and the
// text.
constexpr int scrollBarRoom = 12;
constexpr int scrollBarThickness = 8;

// The page.
constexpr float columnGap = 36.0f;
// The advance includes the heading's own height, so 5 units stay free below its rule.
constexpr float headingHeight = 26.0f, headingAdvance = 31.0f;
constexpr float rowGap = 9.0f, afterTips = 18.0f, afterGroup = 14.0f;
constexpr float lineSpacing = 3.0f;
constexpr float unlimitedHeight = 10000000.0f;
const juce::String gestureSeparator = "   ";

// Text styles: height in the editor's unscaled units, extra kerning factor.
constexpr PresetBar::FontStyle titleFont { 17.0f, 0.32f }, headingFont { 14.0f, 0.3f },
    gestureFont { 15.5f, 0.04f }, explanationFont { 15.5f, 0.0f };

// Colours, ARGB.
constexpr juce::uint32 cardColour = 0xff0e0a0c;
constexpr juce::uint32 outlineColour = 0xff8c642d; // also the headings and the scroll bar's thumb
constexpr juce::uint32 ruleColour = 0xff3c2d1c;
constexpr juce::uint32 accentColour = 0xffeba73a;
constexpr juce::uint32 bodyColour = 0xffecd6aa;
constexpr juce::uint32 veilColour = 0x99000000;
} // namespace

PresetBar::HelpText::HelpText (std::vector<Tip> tipsToShow, std::vector<HelpGroup> groupsToShow,
                               juce::Typeface::Ptr typefaceToUse)
    : tips (std::move (tipsToShow))
    , groups (std::move (groupsToShow))
    , typeface (std::move (typefaceToUse))
{
}

// Builds one wrapped paragraph in two styles and measures it at the given width, so that the
// caller can place the next row below it.
PresetBar::HelpText::HelpRow PresetBar::HelpText::paragraphRow (const juce::String& gesture,
                                                                const juce::String& meaning,
                                                                juce::Point<float> at, float width) const
{
    HelpRow row;
    row.spokenText = gesture + ": " + meaning;
    row.paragraph.append (gesture + gestureSeparator, font (gestureFont), juce::Colour (accentColour));
    row.paragraph.append (meaning, font (explanationFont), juce::Colour (bodyColour));
    row.paragraph.setWordWrap (juce::AttributedString::byWord);
    row.paragraph.setLineSpacing (lineSpacing);
    row.paragraph.setJustification (juce::Justification::topLeft);

    juce::TextLayout layout;
    layout.createLayout (row.paragraph, width, unlimitedHeight);
    // The row keeps the full column width, not the text's own, so that painting wraps the lines
    // just as they were measured.
    row.area = { at.x, at.y, width, layout.getHeight() };
    return row;
}

// Rebuilds all rows and their accessible elements for the given width and returns the page height.
// A cursor per column, columnY, tracks where that column's next row goes. With a width of 748,
// each column is (748 - 36) / 2 = 356 wide and the second starts at 392.
int PresetBar::HelpText::layoutRows (float width)
{
    rows.clear();
    const auto colW = (width - columnGap) / 2.0f;
    const float columnX[] { 0.0f, colW + columnGap };
    float columnY[] { 0.0f, 0.0f };

    const auto addHeading = [&] (const juce::String& title, int column)
    {
        // The capitals are for painting only; the spoken text keeps the title as it was written.
        rows.push_back ({ { columnX[column], columnY[column], colW, headingHeight },
                          title.toUpperCase(),
                          {},
                          true,
                          title });
        columnY[column] += headingAdvance;
    };
    const auto addParagraph = [&] (const juce::String& gesture, const juce::String& meaning, int column)
    {
        rows.push_back (paragraphRow (gesture, meaning, { columnX[column], columnY[column] }, colW));
        // The height is known only once the paragraph has been laid out, so the cursor moves after
        // the row is added.
        columnY[column] += rows.back().area.getHeight() + rowGap;
    };

    addHeading ("Shortcuts", 0);
    // The heading stands in the left column alone; the right one skips the same height so that the
    // first two tips start level.
    columnY[1] = columnY[0];

    // Tips alternate: even indices go left, odd ones right.
    for (size_t i = 0; i < tips.size(); ++i)
        addParagraph (tips[i].gesture, tips[i].effect, static_cast<int> (i % 2));

    // Both columns restart level below the longer one, so no group begins beside a tip.
    columnY[0] = columnY[1] = std::max (columnY[0], columnY[1]) + afterTips;

    for (const auto& group : groups)
    {
        // Each group goes whole into the column that is shorter so far, and a tie goes left: with
        // the cursors at 200 and 180 it goes right. The choice is made once, before the heading
        // moves the cursor.
        const auto column = columnY[0] <= columnY[1] ? 0 : 1;
        addHeading (group.title, column);
        for (const auto& [label, explanation] : group.items)
            addParagraph (label, explanation, column);
        columnY[column] += afterGroup;
    }

    // The old elements are destroyed here, so pointers from getRowElements hold only until the
    // next layout.
    rowElements.clear();
    for (const auto& row : rows)
    {
        rowElements.push_back (
            std::make_unique<AccessibleArea> (juce::AccessibilityRole::staticText, row.spokenText));
        // Rounds outwards, so the element covers the whole of its fractional row.
        rowElements.back()->setBounds (row.area.getSmallestIntegerContainer());
        addAndMakeVisible (*rowElements.back());
    }

    return juce::roundToInt (std::max (columnY[0], columnY[1]));
}

// Returns the elements in the order the rows were made, tips first and then group by group, which
// is the reading order. rowElements keeps ownership.
std::vector<juce::Component*> PresetBar::HelpText::getRowElements() const
{
    std::vector<juce::Component*> elements;
    for (const auto& element : rowElements)
        elements.push_back (element.get());
    return elements;
}

void PresetBar::HelpText::paint (juce::Graphics& g)
{
    for (const auto& row : rows)
    {
        if (row.heading)
        {
            g.setFont (font (headingFont));
            g.setColour (juce::Colour (outlineColour));
            g.drawText (row.text, row.area, juce::Justification::centredLeft, true);
            g.setColour (juce::Colour (ruleColour));
            g.fillRect (row.area.getX(), row.area.getBottom() - 1.0f, row.area.getWidth(), 1.0f);
        }
        else
        {
            row.paragraph.draw (g, row.area);
        }
    }
}

// page takes a copy of the typeface, so the move into the panel's own member has to come after it.
PresetBar::TipsPanel::TipsPanel (std::vector<Tip> tips, std::vector<HelpGroup> groups,
                                 juce::Typeface::Ptr typefaceToUse)
    : juce::Component ("Help")
    , page (std::move (tips), std::move (groups), typefaceToUse)
    , closeElement (juce::AccessibilityRole::button, "Close", "Closes the help.",
                    juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                            [this] { closePanel(); }))
    , typeface (std::move (typefaceToUse))
{
    setTitle ("Help");
    setDescription ("The mouse shortcuts and what every control does.");
    setFocusContainerType (FocusContainerType::focusContainer);
    // Without keyboard focus the panel would not receive the Escape key itself.
    setWantsKeyboardFocus (true);
    // False leaves ownership with the panel: page is a member, and the viewport must not delete
    // it.
    viewport.setViewedComponent (&page, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (outlineColour));
    addAndMakeVisible (viewport);
    addAndMakeVisible (closeElement);
}

juce::Rectangle<float> PresetBar::TipsPanel::card() const
{
    // A panel smaller than the margins gives an empty card rather than a negative size.
    return { cardLeft, cardTop, std::max (0.0f, static_cast<float> (getWidth()) - 2.0f * cardLeft),
             std::max (0.0f, static_cast<float> (getHeight()) - 2.0f * cardTop) };
}

juce::Rectangle<float> PresetBar::TipsPanel::closeArea() const
{
    return { card().getRight() - closeAreaFromRight, closeAreaTop, closeAreaSize, closeAreaSize };
}

void PresetBar::TipsPanel::resized()
{
    const auto c = card();
    const auto vw = juce::roundToInt (std::max (0.0f, c.getWidth() - 2.0f * contentInset));
    // In a panel of 900 by 600 the card is 820 by 540, so the viewport is 820 - 60 = 760 wide and
    // 540 - 56 - 22 = 462 high.
    const auto vh =
        juce::roundToInt (std::max (0.0f, std::max (0.0f, c.getHeight() - pageTopInCard) - pageBottomMargin));
    viewport.setBounds (pageLeft, pageTop, vw, vh);

    const auto pageWidth = vw - scrollBarRoom;
    // layoutRows must get the same width the page is set to; its result becomes the height that
    // the viewport scrolls over.
    page.setSize (pageWidth, page.layoutRows (static_cast<float> (pageWidth)));
    closeElement.setBounds (closeArea().getSmallestIntegerContainer());
}

void PresetBar::TipsPanel::paint (juce::Graphics& g)
{
    const auto c = card();
    // The veil covers the whole panel and so has to be painted before the card.
    g.fillAll (juce::Colour (veilColour));

    g.setColour (juce::Colour (cardColour));
    g.fillRoundedRectangle (c, cardCorner);
    g.setColour (juce::Colour (outlineColour));
    // A stroke is centred on its path, so the path is inset by half the thickness, 0.7, to keep
    // the outline within the card.
    g.drawRoundedRectangle (c.getX() + outlineThickness / 2.0f, c.getY() + outlineThickness / 2.0f,
                            std::max (0.0f, c.getWidth() - outlineThickness),
                            std::max (0.0f, c.getHeight() - outlineThickness), cardCorner, outlineThickness);

    g.setColour (juce::Colour (accentColour));
    g.setFont (font (titleFont));
    g.drawText ("HELP",
                juce::Rectangle<float> (titleLeft, titleTop,
                                        std::max (0.0f, c.getWidth() - 2.0f * contentInset), titleHeight),
                juce::Justification::centredLeft, true);

    const auto x = c.getRight() - crossFromRight;
    g.drawLine (x, crossTop, x + crossSize, crossTop + crossSize, crossThickness);
    g.drawLine (x + crossSize, crossTop, x, crossTop + crossSize, crossThickness);
}

void PresetBar::TipsPanel::mouseUp (const juce::MouseEvent& e)
{
    // Releasing outside the card or on the cross closes the panel; elsewhere on the card nothing
    // happens.
    if (! card().contains (e.position) || closeArea().contains (e.position))
        closePanel();
}

bool PresetBar::TipsPanel::keyPressed (const juce::KeyPress& key)
{
    const auto withModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                               | juce::ModifierKeys::altModifier;
    // Only Escape without Shift, Ctrl or Alt is consumed; returning false leaves other keys to be
    // handled further up.
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! key.getModifiers().testFlags (withModifiers))
    {
        closePanel();
        return true;
    }
    return false;
}

std::unique_ptr<juce::ComponentTraverser> PresetBar::TipsPanel::createFocusTraverser()
{
    // The cross sits on the title line, above the page.
    auto elements = page.getRowElements();
    // Put in front of the rows so that the close button is read first. The rows are fetched anew
    // for each traverser, which therefore matches the latest layout.
    elements.insert (elements.begin(), &closeElement);
    return std::make_unique<FixedOrderTraverser> (std::move (elements));
}

std::unique_ptr<juce::AccessibilityHandler> PresetBar::TipsPanel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

// Hides the panel at once but takes it out of its parent in a later message, because this runs
// inside the panel's own mouse, key or accessibility callback.
void PresetBar::TipsPanel::closePanel()
{
    juce::MessageManager::callAsync (
        [panel = juce::Component::SafePointer<TipsPanel> (this)]
        {
            // The panel may have been deleted or already removed by the time the message arrives;
            // the safe pointer is then null, or there is no parent.
            if (panel != nullptr)
                if (auto* parent = panel->getParentComponent())
                    parent->removeChildComponent (panel);
        });
    setVisible (false);
}

} // namespace quillmere::presets
