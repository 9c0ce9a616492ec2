// The help panel the preset bar opens over the whole editor: a card titled "HELP" with a close
// cross, holding a scrollable page of the mouse shortcuts and an explanation of every control.
#pragma once

#include "presets/PresetBar.h"

namespace quillmere::presets
{

/** The scrollable page: the shortcuts in two columns, then the help groups. */
class PresetBar::HelpText : public juce::Component
{
public:
    struct HelpRow
    {
        juce::Rectangle<float> area;
        juce::String text;                // a heading's text
        juce::AttributedString paragraph; // a tip or an explanation
        bool heading = false;
        juce::String spokenText; // what a screen reader reads: the heading as written, or the paragraph
    };

    HelpText (std::vector<Tip> tipsToShow, std::vector<HelpGroup> groupsToShow,
              juce::Typeface::Ptr typefaceToUse);

    /** Lays the rows out for a page of the given width, each with a text element over it for
        screen readers, and returns the page's height. */
    int layoutRows (float width);

    void paint (juce::Graphics& g) override;

    const std::vector<HelpRow>& getRows() const noexcept { return rows; }

    /** The rows' text elements, in the order of the rows. */
    std::vector<juce::Component*> getRowElements() const;

private:
    juce::Font font (FontStyle style) const { return makeFont (typeface, style); }
    HelpRow paragraphRow (const juce::String& gesture, const juce::String& meaning, juce::Point<float> at,
                          float width) const;

    const std::vector<Tip> tips;
    const std::vector<HelpGroup> groups;
    const juce::Typeface::Ptr typeface;
    std::vector<HelpRow> rows;
    std::vector<std::unique_ptr<AccessibleArea>> rowElements;
};

/** The veil over the editor and the card on it. Clicking outside the card or on its cross, or
    pressing Escape, closes it. Screen readers see a group of its own holding the cross as a close
    button and the page's rows as text. */
class PresetBar::TipsPanel : public juce::Component
{
public:
    TipsPanel (std::vector<Tip> tips, std::vector<HelpGroup> groups, juce::Typeface::Ptr typefaceToUse);

    /** Hides the panel at once and takes it out of the editor on the next turn of the message loop. */
    void closePanel();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    HelpText& getPage() noexcept { return page; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

private:
    juce::Rectangle<float> card() const;
    juce::Rectangle<float> closeArea() const;
    juce::Font font (FontStyle style) const { return makeFont (typeface, style); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    HelpText page;
    juce::Viewport viewport;
    AccessibleArea closeElement;
    const juce::Typeface::Ptr typeface;
};

} // namespace quillmere::presets
