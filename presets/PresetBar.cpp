// The preset bar (editor side): its zones, painting, name refresh, mouse actions and menus.
#include "presets/PresetBar.h"

#include "presets/HelpPanel.h"
#include "presets/PresetFiles.h"

namespace quillmere::presets
{

namespace
{
// Geometry, in the bar's units.
constexpr float ruleHeight = 1.4f;
// Must equal boxOffset + saveOffset + saveWidth + optionsWidth, here 92 + 422 + 58 + 38 = 610. If
// one of those changes and this doesn't, the group no longer sits in the centre.
constexpr float groupWidth = 610.0f; // label, name box, save and options, centred as one group
constexpr float labelWidth = 76.0f;
constexpr float boxOffset = 92.0f; // from the group's left edge
constexpr float boxWidth = 400.0f, boxHeight = 34.0f;
constexpr float arrowWidth = 34.0f;
// The text is inset by 38 on both sides of the 400-wide box (38 + 324 + 38), so it keeps 4 units
// clear of each 34-wide arrow.
constexpr float nameInset = 38.0f, nameWidth = 324.0f;
constexpr float saveOffset = 422.0f, saveWidth = 58.0f; // from the box's left edge
constexpr float optionsWidth = 38.0f;
constexpr float helpAreaFromRight = 52.0f, helpAreaWidth = 40.0f;
// The ring's centre lies 43 - 11 = 32 units from the right edge, as does the help zone's, 52 - 20
// = 32. Move both together, or the clickable area drifts from the drawing.
constexpr float ringFromRight = 43.0f, ringSize = 22.0f;
constexpr float ringInset = 0.7f, questionInsetX = 0.3f, questionInsetY = 0.5f;
constexpr float boxCorner = 5.0f, lineThickness = 1.4f;
// Text styles: height in the bar's units, extra kerning factor.
constexpr PresetBar::FontStyle labelFont { 11.0f, 0.32f }, arrowFont { 19.0f, 0.0f },
    nameFont { 14.0f, 0.12f }, saveFont { 12.0f, 0.22f }, dotsFont { 18.0f, 0.0f },
    questionFont { 13.0f, 0.0f };
constexpr float nameSqueeze = 0.75f; // narrowest horizontal scale of the name before it is shortened

// Colours, ARGB.
constexpr juce::uint32 backgroundColour = 0xff0e0a0c;
constexpr juce::uint32 ruleColour = 0xff3c2d1c;
constexpr juce::uint32 labelColour = 0xff8c642d;
constexpr juce::uint32 boxFill = 0xff100b0d;
constexpr juce::uint32 boxOutline = 0xff46341e;
constexpr juce::uint32 accentColour = 0xffeba73a;
constexpr juce::uint32 nameColour = 0xffecd6aa;
constexpr float hoverBrightening = 0.35f;

const juce::String previousArrow = juce::String::charToString (0x2039);
const juce::String nextArrow = juce::String::charToString (0x203a);
const juce::String noPresetDash = juce::String::charToString (0x2014);
const juce::String optionsDots = juce::String::repeatedString (juce::String::charToString (0x00b7), 3);

// Options menu items.
constexpr int saveAsItem = 1, deleteItem = 2, showFolderItem = 3, headerItem = 4, cleanDriveItem = 5;
// 125% gets ID 225. The offset keeps sizes clear of the fixed IDs 1 to 5, and optionsMenuChosen
// takes an unmatched ID above it for a size, so new fixed items need IDs of at most 100.
constexpr int sizeItemOffset = 100; // a size item's ID is its percentage plus this
constexpr std::array<int, 3> sizePercents { 100, 125, 150 };

juce::Colour shade (juce::uint32 colour, bool hovered)
{
    return hovered ? juce::Colour (colour).brighter (hoverBrightening) : juce::Colour (colour);
}

juce::String groupHeader (const juce::String& group)
{
    if (group == "Factory")
        return "Factory presets";
    if (group == "User")
        return "User";
    return "From " + group;
}

/** A zone as screen readers see it. */
struct ZoneDescription
{
    PresetBar::Zone zone;
    const char* title;
    const char* description;
    bool opensMenu;
};

// The order matters twice: zoneAt returns the first match, and the constructor adds the screen
// reader elements in this order, which getZoneElements passes on. Zone::none is left out because
// it has no area.
const ZoneDescription zonesFromLeft[] {
    { PresetBar::Zone::previous, "Previous preset", "Loads the preset before this one in the list.", false },
    { PresetBar::Zone::name, "Preset", "Lists every preset to choose from.", true },
    { PresetBar::Zone::next, "Next preset", "Loads the preset after this one in the list.", false },
    { PresetBar::Zone::save, "Save",
      "Saves the settings into the current user preset, or as a new preset under a name you give.", false },
    { PresetBar::Zone::options, "Options",
      "Save as, delete, the presets folder, the editor's size and the clean drive.", true },
    { PresetBar::Zone::help, "Help", "Shows the mouse shortcuts and what every control does.", false },
};
} // namespace

struct PresetBar::Geometry
{
    float hb, bx, by;
    juce::Rectangle<float> label, box, previous, next, name, save, options, help, ring, question;
};

PresetBar::PresetBar (PresetManager& presetManager, juce::Typeface::Ptr typefaceToUse)
    : juce::Component ("Presets")
    , tips { { "Drag up or right", "Turns a knob" },
             { "Shift-drag", "Fine adjustment" },
             { "Double-click a knob", "Back to its default" },
             { "Click a printed value", "Jumps the knob straight to it" },
             { "Rest the pointer on a knob", "Shows its value" },
             { "Click the preset name", "Lists every preset; the arrows step through them" } }
    , manager (presetManager)
    , typeface (std::move (typefaceToUse))
{
    setRepaintsOnMouseActivity (true);

    for (const auto& described : zonesFromLeft)
    {
        const auto zone = described.zone;
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                               [this, zone] { press (zone); });
        if (described.opensMenu)
            actions.addAction (juce::AccessibilityActionType::showMenu, [this, zone] { press (zone); });
        auto valueText = zone == Zone::name ? std::function<juce::String()> ([this] { return spokenName(); })
                                            : std::function<juce::String()>();
        zoneElements.push_back (
            { zone, std::make_unique<AccessibleArea> (juce::AccessibilityRole::button, described.title,
                                                      described.description, std::move (actions),
                                                      std::move (valueText)) });
        addAndMakeVisible (*zoneElements.back().element);
    }
    startTimer (timerPeriodMs);
}

// Defined here, where HelpPanel.h has made TipsPanel a complete type: the bar's header only
// declares it, and the unique_ptr holding the panel can't destroy it without its definition.
PresetBar::~PresetBar() = default;

// Worked out afresh from the current size on each call, so no layout has to be kept up to date. In
// a bar 1000 wide, x0 is 195, the box runs from 287 to 687, save from 709 to 767 and options from
// 767 to 805, which is x0 + 610. The help zone is placed from the right edge instead.
PresetBar::Geometry PresetBar::geometry() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    Geometry g {};
    g.hb = h - ruleHeight;
    const auto x0 = (w - groupWidth) / 2.0f;
    g.bx = x0 + boxOffset;
    g.by = (g.hb - boxHeight) / 2.0f;
    g.label = { x0, 0.0f, labelWidth, g.hb };
    g.box = { g.bx, g.by, boxWidth, boxHeight };
    g.previous = { g.bx, g.by, arrowWidth, boxHeight };
    g.next = { g.bx + boxWidth - arrowWidth, g.by, arrowWidth, boxHeight };
    g.name = { g.bx + nameInset, g.by, nameWidth, boxHeight };
    g.save = { g.bx + saveOffset, 0.0f, saveWidth, g.hb };
    g.options = { g.save.getRight(), 0.0f, optionsWidth, g.hb };
    g.help = { w - helpAreaFromRight, 0.0f, helpAreaWidth, g.hb };
    const auto ringTop = (g.hb - ringSize) / 2.0f;
    // The stroke is centred on the ellipse's outline, so taking 0.7 off every side leaves 20.6,
    // and the 1.4 line brings it back to 22 units.
    g.ring = { w - ringFromRight + ringInset, ringTop + ringInset, ringSize - 2.0f * ringInset,
               ringSize - 2.0f * ringInset };
    g.question = { w - ringFromRight + questionInsetX, ringTop + questionInsetY, ringSize, ringSize };
    return g;
}

juce::Rectangle<float> PresetBar::zoneArea (Zone zone) const
{
    const auto g = geometry();
    switch (zone)
    {
        case Zone::previous:
            return g.previous;
        case Zone::name: // the box between its arrows
            return juce::Rectangle<float>::leftTopRightBottom (g.previous.getRight(), g.box.getY(),
                                                               g.next.getX(), g.box.getBottom());
        case Zone::next:
            return g.next;
        case Zone::save:
            return g.save;
        case Zone::options:
            return g.options;
        case Zone::help:
            return g.help;
        case Zone::none:
            break;
    }
    return {};
}

// Rectangle::contains leaves out the right and bottom edges, so where save ends and options begins
// only options matches. Points outside the zones, such as on the label, give Zone::none.
PresetBar::Zone PresetBar::zoneAt (juce::Point<float> position) const
{
    for (const auto& described : zonesFromLeft)
        if (zoneArea (described.zone).contains (position))
            return described.zone;
    return Zone::none;
}

std::vector<juce::Component*> PresetBar::getZoneElements()
{
    std::vector<juce::Component*> elements;
    for (auto& zoneElement : zoneElements)
        elements.push_back (zoneElement.element.get());
    return elements;
}

// Zones can have fractional edges; rounding outwards keeps an element from being smaller than the
// zone it stands for.
void PresetBar::resized()
{
    for (auto& zoneElement : zoneElements)
        zoneElement.element->setBounds (zoneArea (zoneElement.zone).getSmallestIntegerContainer());
}

std::unique_ptr<juce::AccessibilityHandler> PresetBar::createAccessibilityHandler()
{
    // The bar itself is only paint: screen readers read its zones.
    return createIgnoredAccessibilityHandler (*this);
}

juce::Font PresetBar::makeFont (const juce::Typeface::Ptr& typeface, FontStyle style)
{
    return juce::Font (typeface).withHeight (style.height).withExtraKerningFactor (style.kerning);
}

// The name is read live, but the mark comes from shownModified, which timerCallback refreshes
// every 200 ms; spokenName asks the manager for both. Without a name there is no mark, only the
// dash.
juce::String PresetBar::nameText() const
{
    const auto name = manager.getCurrentName().toUpperCase();
    if (name.isEmpty())
        return noPresetDash;
    return shownModified ? name + " *" : name;
}

juce::String PresetBar::spokenName() const
{
    const auto name = manager.getCurrentName();
    if (name.isEmpty())
        return "No preset";
    return manager.isModified() ? name + " (modified)" : name;
}

void PresetBar::paint (juce::Graphics& g)
{
    // Hover isn't stored: it is read from the pointer's position at each paint, so a repaint is
    // enough to move the highlight.
    const auto hovered = isMouseOver() ? zoneAt (getMouseXYRelative().toFloat()) : Zone::none;
    const auto geo = geometry();

    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (ruleColour));
    g.fillRect (0.0f, geo.hb, static_cast<float> (getWidth()), ruleHeight);

    g.setFont (font (labelFont));
    g.setColour (juce::Colour (labelColour));
    g.drawText ("PRESET", geo.label, juce::Justification::centredRight, true);

    g.setColour (juce::Colour (boxFill));
    g.fillRoundedRectangle (geo.box, boxCorner);
    g.setColour (juce::Colour (boxOutline));
    g.drawRoundedRectangle (geo.box.reduced (lineThickness / 2.0f), boxCorner, lineThickness);

    g.setFont (font (arrowFont));
    g.setColour (shade (accentColour, hovered == Zone::previous));
    g.drawText (previousArrow, geo.previous, juce::Justification::centred, false);
    g.setColour (shade (accentColour, hovered == Zone::next));
    g.drawText (nextArrow, geo.next, juce::Justification::centred, false);

    g.setFont (font (nameFont));
    g.setColour (shade (nameColour, hovered == Zone::name));
    g.drawFittedText (nameText(), geo.name.toNearestInt(), juce::Justification::centred, 1, nameSqueeze);

    g.setFont (font (saveFont));
    g.setColour (shade (accentColour, hovered == Zone::save));
    g.drawText ("SAVE", geo.save, juce::Justification::centred, true);

    g.setFont (font (dotsFont));
    g.setColour (shade (accentColour, hovered == Zone::options));
    g.drawText (optionsDots, geo.options, juce::Justification::centred, false);

    g.setColour (shade (accentColour, hovered == Zone::help));
    g.drawEllipse (geo.ring, lineThickness);
    g.setFont (font (questionFont));
    g.drawText ("?", geo.question, juce::Justification::centred, false);
}

void PresetBar::mouseMove (const juce::MouseEvent&)
{
    repaint();
}

// Polls the manager five times a second and acts only on a difference, so an idle bar neither
// repaints nor calls valueChanged. The shown values are stored before the repaint because nameText
// reads shownModified.
void PresetBar::timerCallback()
{
    const auto modified = manager.isModified();
    const auto name = manager.getCurrentName();
    if (modified != shownModified || name != shownName)
    {
        shownModified = modified;
        shownName = name;
        repaint();
        for (auto& zoneElement : zoneElements)
            if (zoneElement.zone == Zone::name)
                zoneElement.element->valueChanged();
    }
}

// A press that turned into a drag does nothing, even if released over a zone. A click between
// zones reaches press as Zone::none and only repaints.
void PresetBar::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown())
        press (zoneAt (e.position));
}

// Mouse clicks and the screen reader actions both end up here, so they behave alike. Menus and
// dialogs opened from here return at once and do their work later, in callbacks.
void PresetBar::press (Zone zone)
{
    switch (zone)
    {
        case Zone::previous:
            manager.stepPreset (-1);
            break;
        case Zone::next:
            manager.stepPreset (+1);
            break;
        case Zone::name:
            showPresetMenu();
            break;
        case Zone::save:
            // The current user preset is saved back to its own file, under that file's name.
            if (const auto current = manager.getCurrentUserPresetFile(); current.isNotEmpty())
                saveNow (juce::File (current).getFileNameWithoutExtension());
            else
                showSaveDialog();
            break;
        case Zone::options:
            showOptionsMenu();
            break;
        case Zone::help:
            showHelp();
            break;
        case Zone::none:
            break;
    }
    repaint();
}

// A header goes in wherever the group differs from the entry before, so the list must keep each
// group's entries together: Factory, User, Factory would give the Factory header twice. IDs start
// at 1 because PopupMenu keeps 0 for a menu closed without a choice.
juce::PopupMenu PresetBar::createPresetMenu (const std::vector<PresetEntry>& list) const
{
    juce::PopupMenu menu;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const auto& entry = list[k];
        if (k == 0 || entry.group != list[k - 1].group)
            menu.addSectionHeader (groupHeader (entry.group));
        menu.addItem (static_cast<int> (k) + 1, entry.name, true, manager.isCurrentPreset (entry));
    }
    return menu;
}

void PresetBar::showPresetMenu()
{
    // The menu is built first and the list then moves into the callback, so an ID still refers to
    // the list the menu was made from, even if presets were added or deleted meanwhile. The
    // SafePointer turns null if the bar is destroyed while the menu is open.
    auto list = manager.getAllPresets();
    auto menu = createPresetMenu (list);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
            localAreaToGlobal (geometry().box.getSmallestIntegerContainer())),
        [bar = juce::Component::SafePointer<PresetBar> (this), list = std::move (list)] (int result)
        {
            if (bar != nullptr && juce::isPositiveAndNotGreaterThan (result, static_cast<int> (list.size())))
                bar->loadEntry (list[static_cast<size_t> (result - 1)]);
        });
}

// An index of 0 or more marks a factory preset, a negative one a file. onPresetChanged is optional
// and runs after a factory load or a successful file load; a file that fails to load brings up a
// message instead.
void PresetBar::loadEntry (const PresetEntry& entry)
{
    if (entry.factoryIndex >= 0)
    {
        manager.loadFactoryPreset (entry.factoryIndex);
        if (manager.onPresetChanged)
            manager.onPresetChanged();
    }
    else if (manager.loadPresetFile (juce::File (entry.file)))
    {
        if (manager.onPresetChanged)
            manager.onPresetChanged();
    }
    else
    {
        showLoadFailure (entry);
    }
    repaint();
}

juce::PopupMenu PresetBar::createOptionsMenu (const juce::String& currentFile) const
{
    juce::PopupMenu menu;
    if (menuHeaderText.isNotEmpty())
    {
        menu.addItem (headerItem, menuHeaderText, false);
        menu.addSeparator();
    }
    menu.addItem (saveAsItem, "Save as...");
    if (currentFile.isNotEmpty())
        menu.addItem (deleteItem, "Delete \"" + manager.getCurrentName() + "\"");
    else
        menu.addItem (deleteItem, "Delete", false);
    menu.addItem (showFolderItem, "Show presets folder");

    // Without a handler the submenu is left out. The tick needs an exact match: with a
    // currentScalePercent of 110, no size is ticked.
    if (onSizeChosen)
    {
        juce::PopupMenu sizes;
        for (const auto percent : sizePercents)
            sizes.addItem (percent + sizeItemOffset, juce::String (percent) + "%", true,
                           percent == currentScalePercent);
        menu.addSeparator();
        menu.addSubMenu ("Size", sizes);
    }

    // Last, so that the items above keep their places.
    if (isCleanDriveOn && onCleanDriveChosen)
    {
        menu.addSeparator();
        menu.addItem (cleanDriveItem, "Clean drive (oversampled)", true, isCleanDriveOn());
    }
    return menu;
}

void PresetBar::showOptionsMenu()
{
    const auto currentFile = manager.getCurrentUserPresetFile();
    // Recorded as the menu opens and copied into the callback, so Delete acts on the preset named
    // in the menu even if another becomes current meanwhile. The index of -1 marks a file;
    // confirmDelete refuses to delete an entry with a factory index.
    std::optional<PresetEntry> current;
    if (currentFile.isNotEmpty())
        current = PresetEntry { manager.getCurrentName(), -1, currentFile, "User" };

    createOptionsMenu (currentFile)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                            localAreaToGlobal (geometry().options.getSmallestIntegerContainer())),
                        [bar = juce::Component::SafePointer<PresetBar> (this), current] (int result)
                        {
                            if (bar != nullptr)
                                bar->optionsMenuChosen (result, current);
                        });
}

// A menu closed without a choice gives 0, which matches no branch. The handlers are tested again
// because they are public and may have been cleared while the menu was open.
void PresetBar::optionsMenuChosen (int result, const std::optional<PresetEntry>& current)
{
    if (result == saveAsItem)
    {
        showSaveDialog();
    }
    else if (result == deleteItem)
    {
        if (current)
            confirmDelete (*current);
    }
    else if (result == showFolderItem)
    {
        // The folder may not exist before the first save, so it is created before being revealed;
        // createDirectory leaves an existing one as it is.
        const auto folder = getUserPresetFolder (manager.getProductName());
        folder.createDirectory();
        folder.revealToUser();
    }
    else if (result == cleanDriveItem && isCleanDriveOn && onCleanDriveChosen)
        onCleanDriveChosen (! isCleanDriveOn());
    else if (result > sizeItemOffset && onSizeChosen)
    {
        currentScalePercent = result - sizeItemOffset;
        onSizeChosen (currentScalePercent);
    }
}

void PresetBar::showHelp()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // Replacing the pointer destroys a panel opened earlier, which takes itself out of its parent.
    // The new panel keeps its own tips and groups, so later changes to the bar's show only when
    // help is opened again.
    tipsPanel = std::make_unique<TipsPanel> (tips, helpGroups, typeface);
    // The panel shares the bar's units and scale. The transform applies on top of the bounds,
    // hence the inverse: with a bar scaled by 1.5 in a parent 1500 wide, the bounds are 1000 wide
    // and cover all 1500.
    tipsPanel->setTransform (getTransform());
    tipsPanel->setBounds (
        parent->getLocalBounds().toFloat().transformedBy (getTransform().inverted()).toNearestInt());
    parent->addAndMakeVisible (*tipsPanel);
    // A component can take the focus only once it is showing, so this follows addAndMakeVisible.
    // With the focus, the panel receives the Escape key.
    tipsPanel->grabKeyboardFocus();
}

} // namespace quillmere::presets
