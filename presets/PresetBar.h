// The strip across the top of the editor: the current preset's name with its modified mark, arrows
// that step through presets, the list of every preset, saving, the options menu and the help panel.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "presets/AccessibleArea.h"
#include "presets/PresetManager.h"

namespace quillmere::presets
{

class PresetBar : public juce::Component, private juce::Timer
{
public:
    /** A mouse gesture and what it does, listed in the help panel. */
    struct Tip
    {
        juce::String gesture, effect;
    };

    /** A section of the help panel: a title and its (control label, explanation) pairs. */
    struct HelpGroup
    {
        juce::String title;
        std::vector<std::pair<juce::String, juce::String>> items;
    };

    enum class Zone
    {
        none = 0,
        previous = 1,
        name = 2,
        next = 3,
        save = 4,
        options = 5,
        help = 6
    };

    /** A text style of the bar and its panel: a height in the bar's units and an extra kerning
        factor, in the bar's typeface. */
    struct FontStyle
    {
        float height, kerning;
    };

    static juce::Font makeFont (const juce::Typeface::Ptr& typeface, FontStyle style);

    class TipsPanel;
    class HelpText;

    PresetBar (PresetManager& presetManager, juce::Typeface::Ptr typefaceToUse);
    ~PresetBar() override;

    /** Runs with a percentage when the user picks an editor size in the options menu. */
    std::function<void (int)> onSizeChosen;

    /** The instance's clean drive, offered last in the options menu when both are set: whether it is
        on (the item's tick), and what runs with the new choice when the user picks the item. It is
        the instance's own choice, not a preset's, so the editor and not the preset manager gives it. */
    std::function<bool()> isCleanDriveOn;
    std::function<void (bool)> onCleanDriveChosen;
    int currentScalePercent = 100; // the size ticked in the size menu
    std::vector<Tip> tips;
    std::vector<HelpGroup> helpGroups;

    /** The first, disabled item of the options menu; left out when empty. */
    juce::String menuHeaderText;

    /** What the bar's dialogs open centred over (the editor's faceplate); the bar itself if none. */
    juce::Component* dialogArea = nullptr;

    Zone zoneAt (juce::Point<float> position) const;
    juce::Rectangle<float> zoneArea (Zone zone) const;

    /** Does what a click on the zone does. */
    void press (Zone zone);

    /** What the name box shows: the current name in capitals with the modified mark, or a dash. */
    juce::String nameText() const;

    /** What a screen reader reads for the name box: the current name as written, followed by
        "(modified)" when the parameters moved away from it, or "No preset". */
    juce::String spokenName() const;

    /** The zones as screen readers see them, from left to right. */
    std::vector<juce::Component*> getZoneElements();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void showPresetMenu();
    void loadEntry (const PresetEntry& entry);
    void showOptionsMenu();
    void showHelp();

    /** The preset list as a menu: a header before each group, item k + 1 for entry k. */
    juce::PopupMenu createPresetMenu (const std::vector<PresetEntry>& list) const;

    /** The options menu; currentFile is this product's current user preset file, or empty. */
    juce::PopupMenu createOptionsMenu (const juce::String& currentFile) const;

    void showSaveDialog();
    void saveAs (const juce::String& name);
    void confirmDelete (const PresetEntry& entry);

    /** Shows a failure's message; an empty message (a success) shows nothing. */
    void showProblem (const juce::String& message);

    TipsPanel* getTipsPanel() const noexcept { return tipsPanel.get(); }

    static constexpr int timerPeriodMs = 200;

private:
    struct Geometry;
    struct ZoneElement
    {
        Zone zone;
        std::unique_ptr<AccessibleArea> element;
    };

    Geometry geometry() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    juce::Font font (FontStyle style) const { return makeFont (typeface, style); }
    void timerCallback() override;
    void optionsMenuChosen (int result, const std::optional<PresetEntry>& current);
    void showLoadFailure (const PresetEntry& entry);
    void saveNow (const juce::String& name);
    juce::Component* dialogOwner() { return dialogArea != nullptr ? dialogArea : this; }

    PresetManager& manager;
    const juce::Typeface::Ptr typeface;
    std::unique_ptr<TipsPanel> tipsPanel; // the help panel last opened
    std::vector<ZoneElement> zoneElements;
    bool shownModified = false;
    juce::String shownName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};

} // namespace quillmere::presets
