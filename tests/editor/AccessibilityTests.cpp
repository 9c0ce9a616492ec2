// The editor as screen readers see it, through JUCE's accessibility handlers in a real window: the
// tree of elements in reading order, the help panel's, values read and typed, steps, toggles, the
// preset bar's zones with their menus and dialogs, and keys that still reach the host.
#include "presets/PresetBarTestSupport.h"

#include "presets/HelpPanel.h"
#include "services/UpdateNotice.h"

namespace quillmere
{
namespace
{
using namespace test;
using Action = juce::AccessibilityActionType;

// A role without a name here prints as "other (n)", so an unexpected one shows up as a readable
// difference in the compared tree instead of stopping the test.
juce::String roleName (juce::AccessibilityRole role)
{
    using Role = juce::AccessibilityRole;
    const std::map<Role, const char*> names { { Role::button, "button" },   { Role::toggleButton, "toggle" },
                                              { Role::slider, "slider" },   { Role::hyperlink, "link" },
                                              { Role::staticText, "text" }, { Role::group, "group" } };
    const auto found = names.find (role);
    return found != names.end() ? found->second : "other (" + juce::String (static_cast<int> (role)) + ")";
}

/** "role | title | value | actions" of an element; a settable value adds "set", a ranged one the
    step it is changed by. */
juce::String describe (const juce::AccessibilityHandler& element)
{
    juce::StringArray actions;
    // The order of this list fixes the order of the words: a toggle that offers both always reads
    // "press toggle". "set" and "step" are added further down and so come last.
    for (const auto& [action, name] :
         { std::pair (Action::press, "press"), std::pair (Action::toggle, "toggle"),
           std::pair (Action::showMenu, "showMenu"), std::pair (Action::focus, "focus") })
        if (element.getActions().contains (action))
            actions.add (name);

    juce::String value;
    // An element without a value interface keeps an empty value, which leaves two spaces between
    // the bars, as in "button | Save |  | press".
    if (const auto* valueInterface = element.getValueInterface())
    {
        value = valueInterface->getCurrentValueAsString();
        if (! valueInterface->isReadOnly())
            actions.add ("set");
        // Only a valid range has an interval to report. A knob at 0.02 yields "set step 0.02",
        // while a toggle's value yields neither word.
        if (const auto range = valueInterface->getRange(); range.isValid())
            actions.add ("step " + juce::String (range.getInterval()));
    }
    // The last bar is written even when there are no actions, so such rows end in "| " and the
    // expected tables must keep that trailing space.
    return roleName (element.getRole()) + " | " + element.getTitle() + " | " + value + " | "
           + actions.joinIntoString (" ");
}

/** Every element below root, depth first, each indented by two spaces a level. */
juce::StringArray elementsBelow (const juce::AccessibilityHandler& root, int depth = 0)
{
    juce::StringArray lines;
    // getChildren() leaves out ignored elements and follows the focus order, so the lines come out
    // in the order a screen reader walks them. A child of root gets no indent, its own children
    // two spaces.
    for (const auto* child : root.getChildren())
    {
        lines.add (juce::String::repeatedString ("  ", depth) + describe (*child));
        lines.addArray (elementsBelow (*child, depth + 1));
    }
    return lines;
}

/** The elements below root, a line each, as the tables below write them. */
juce::String treeBelow (const juce::AccessibilityHandler& root)
{
    return elementsBelow (root).joinIntoString ("\n");
}

/** The change gestures the host is told of, per parameter. */
class HostGestures : private juce::AudioProcessorParameter::Listener
{
public:
    // Counting starts here, so an object made after a test's preparations leaves their gestures
    // out. It holds a reference and must go before the processor does.
    explicit HostGestures (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostGestures() override
    {
        // Each parameter keeps a plain pointer to its listeners, so none may be left behind when a
        // short-lived counter goes out of scope in the middle of a test.
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    /** "id begun/ended" for each parameter that had a gesture, by ID. */
    juce::String seen() const
    {
        // The map is sorted by ID, so the text doesn't depend on which parameter moved first. A
        // parameter with no gesture has no entry, and no gestures at all give an empty string.
        juce::StringArray lines;
        for (const auto& [id, count] : counts)
            lines.add (id + " " + juce::String (count.first) + "/" + juce::String (count.second));
        return lines.joinIntoString (", ");
    }

    /** Whether every parameter that had a gesture had exactly one. */
    bool eachOnce() const
    {
        // True for an empty map as well, so the tests that use it also look for a particular ID in
        // seen().
        return std::all_of (counts.begin(), counts.end(),
                            [] (const auto& entry) { return entry.second == std::pair (1, 1); });
    }

private:
    // Values may change any number of times within a gesture; only beginnings and ends are
    // counted.
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int index, bool starting) override
    {
        // The first gesture of a parameter creates its entry at 0/0. The cast to a reference
        // throws for a parameter that carries no ID, rather than counting it under a wrong name.
        auto& count =
            counts[dynamic_cast<juce::AudioProcessorParameterWithID&> (*processor.getParameters()[index])
                       .paramID];
        (starting ? count.first : count.second)++;
    }

    juce::AudioProcessor& processor;
    // Begun first, ended second: a gesture left open shows as "1/0", one made twice as "2/2".
    std::map<juce::String, std::pair<int, int>> counts;
};

/** The editor in its window, read through its accessibility handlers. */
class Accessibility : public EditorOnScreen
{
protected:
    // Fetched anew on each call, because a test may replace the editor. It throws because a
    // reference can't stand for a missing handler, and the test framework reports the exception as
    // a failure.
    juce::AccessibilityHandler& root()
    {
        auto* handler = editor->getAccessibilityHandler();
        if (handler == nullptr)
            throw std::runtime_error ("the editor has no accessibility handler");
        return *handler;
    }

    /** The element with this title anywhere in the tree. */
    juce::AccessibilityHandler& element (const juce::String& title)
    {
        // A std::function, so that the lambda can call itself. The search is depth first and takes
        // the first exact match: "Tremolo" doesn't stop at "Tremolo Sync", which comes earlier in
        // the tree.
        std::function<juce::AccessibilityHandler*(const juce::AccessibilityHandler&)> find =
            [&] (const juce::AccessibilityHandler& parent) -> juce::AccessibilityHandler*
        {
            for (auto* child : parent.getChildren())
                if (child->getTitle() == title)
                    return child;
                else if (auto* below = find (*child))
                    return below;
            return nullptr;
        };
        if (auto* found = find (root()))
            return *found;
        throw std::runtime_error ("no element " + title.toStdString());
    }

    // For elements that have a value interface, such as knobs, levers and the preset zone; "Save"
    // and "Help" have none.
    juce::String valueOf (const juce::String& title)
    {
        return element (title).getValueInterface()->getCurrentValueAsString();
    }

    void invoke (const juce::String& title, Action action)
    {
        // invoke() returns false when the element doesn't offer the action. The assertion leaves
        // only this helper, so the calling test carries on after a failure.
        ASSERT_TRUE (element (title).getActions().invoke (action)) << title;
    }

    presets::PresetBar& bar() { return *findAll<presets::PresetBar> (*editor).front(); }

    // Gives the component itself, for keys and positions that the accessibility handler doesn't
    // offer. The title follows the mode: with sync on, the speed knob is found as "Tremolo Note".
    FaceplateKnob& knobTitled (const juce::String& title)
    {
        for (auto* k : findAll<FaceplateKnob> (*editor))
            if (k->getTitle() == title)
                return *k;
        throw std::runtime_error ("no knob titled " + title.toStdString());
    }

    // Each test gets a new fixture and with it an empty home, so a preset saved by one, such as
    // "Slow Swell", can't turn up in the next one's list.
    TemporaryHome home; // the user's preset folder of these tests
};

// The preset bar from the left, then the faceplate: the POWER lever above the sections, the
// HARMONIC TREMOLO section row by row, and the OUTPUT section.
const juce::StringArray defaultTree {
    "button | Previous preset |  | press",
    "button | Preset | Default | press showMenu",
    "button | Next preset |  | press",
    "button | Save |  | press",
    "button | Options |  | press showMenu",
    "button | Help |  | press",
    "toggle | Bypass | Off | press toggle",
    "slider | Tremolo Crossover | 900 Hz | set step 0.02",
    "slider | Tremolo Shape | Sine | set step 0.02",
    "toggle | Tremolo Sync | Off | press toggle",
    "slider | Tremolo Speed | 4.00 Hz | set step 0.02",
    "slider | Tremolo Drive | 0 % | set step 0.02",
    "slider | Tremolo Balance | Centre | set step 0.02",
    "slider | Tremolo Depth | 60 % | set step 0.02",
    "toggle | Tremolo | On | press toggle",
    "slider | Tremolo Stereo | 0 % | set step 0.02",
    "slider | Output | 0.0 dB | set step 0.02",
};

TEST_F (Accessibility, TheTreeReadsThePanelInOrder)
{
    EXPECT_EQ (root().getTitle(), "Quillmere Zivozodi Zudarav");
    // Comparing the whole tree as one text also catches an extra, missing or misplaced element,
    // which looking up single titles would not.
    EXPECT_EQ (treeBelow (root()), defaultTree.joinIntoString ("\n"));

    // With SYNC on the speed knob works the note, one choice a step, and the preset is modified.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    // The editor takes over the changed mode in its timer callback, called by hand here so the
    // test needn't wait for the timer.
    editor->timerCallback();
    auto expected = defaultTree;
    expected.set (1, "button | Preset | Default (modified) | press showMenu");
    expected.set (9, "toggle | Tremolo Sync | On | press toggle");
    // Only rows 1, 9 and 10 differ from the default tree. A step of 0.125 is an eighth of the
    // normalised range, which makes nine positions from 0 to 1.
    expected.set (10, "slider | Tremolo Note | 1/8 | set step 0.125");
    EXPECT_EQ (treeBelow (root()), expected.joinIntoString ("\n"));
}

TEST_F (Accessibility, EveryControlIsTitledAndDescribed)
{
    // Each faceplate control carries the help panel's line for it.
    struct Case
    {
        const char* title;
        const char* helpLabel;
    };
    const Case cases[] { { "Bypass", "IN and POWER" },
                         { "Tremolo Crossover", "CROSSOVER" },
                         { "Tremolo Shape", "SHAPE" },
                         { "Tremolo Sync", "TEMPO" },
                         { "Tremolo Speed", "SPEED" },
                         { "Tremolo Drive", "DRIVE" },
                         { "Tremolo Balance", "BALANCE" },
                         { "Tremolo Depth", "DEPTH" },
                         { "Tremolo", "IN and POWER" },
                         { "Tremolo Stereo", "WIDTH" },
                         { "Output", "LEVEL" } };
    // An unknown label yields an empty string, not a failure; the loop below therefore checks for
    // text first.
    const auto helpLine = [this] (const juce::String& label)
    {
        for (const auto& group : bar().helpGroups)
            for (const auto& [itemLabel, explanation] : group.items)
                if (itemLabel == label)
                    return explanation;
        return juce::String();
    };
    for (const auto& c : cases)
    {
        // Without this, a misspelt label and a control with no description would compare as equal,
        // both being empty.
        EXPECT_TRUE (helpLine (c.helpLabel).isNotEmpty()) << c.helpLabel;
        EXPECT_EQ (element (c.title).getDescription(), helpLine (c.helpLabel)) << c.title;
    }

    // The zones say what they do.
    for (const auto* zone : { "Previous preset", "Preset", "Next preset", "Save", "Options", "Help" })
        EXPECT_GT (element (zone).getDescription().length(), 10) << zone;
}

TEST_F (Accessibility, TheUpdateNoticeIsALinkOnlyWhileShown)
{
    // A fresh check reads a cached list naming a newer version.
    editor.reset();
    // The editor refers to its processor and so had to go first.
    processor.reset();
    // On Linux this folder lies below HOME, which the fixture has redirected, so the file lands in
    // the temporary home. It has to be there before the new processor is made.
    const auto cache = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("Quillmere DSP/update-check.txt");
    ASSERT_TRUE (cache.getParentDirectory().createDirectory());
    ASSERT_TRUE (cache.replaceWithText (juce::String (juce::Time::currentTimeMillis())
                                        + "\nQuillmere Zivozodi Zudarav 1.2.1\n"));
    processor = std::make_unique<QuillmereEffectsAudioProcessor>();
    editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Change broadcasters send their messages through the message loop, so a result reaches the
    // notice only once the loop has run.
    deliverMessages();
    // The former window's peer went with the former editor, so the fixture's pointer has to follow
    // the new window.
    peer = editor->getPeer();

    auto expected = defaultTree;
    expected.insert (6, "link | Update available |  | press"); // under the serial number, left of POWER
    EXPECT_EQ (treeBelow (root()), expected.joinIntoString ("\n"));

    auto& notice = *findAll<UpdateNotice> (*editor).front();
    juce::String opened;
    // Replaces the default, which would start a real browser, and records the address the press
    // hands over.
    notice.openPage = [&] (const juce::URL& url) { opened = url.toString (false); };
    invoke ("Update available", Action::press);
    EXPECT_EQ (opened, processor->getUpdateCheck()->downloadPageUrl);
    EXPECT_TRUE (element ("Update available").getDescription().isNotEmpty());
}

TEST_F (Accessibility, TheHelpPanelIsReadAloneWithItsLines)
{
    invoke ("Help", Action::press);
    // The preset bar and faceplate are absent while the panel is open. An item's label and
    // explanation form one row, so a screen reader speaks them together; adjacent literals are
    // joined into one line.
    const juce::StringArray expected {
        "group | Help |  | ",
        "  button | Close |  | press",
        "  text | Shortcuts |  | ",
        "  text | Drag up or right: Turns a knob |  | ",
        "  text | Shift-drag: Fine adjustment |  | ",
        "  text | Double-click a knob: Back to its default |  | ",
        "  text | Click a printed value: Jumps the knob straight to it |  | ",
        "  text | Rest the pointer on a knob: Shows its value |  | ",
        "  text | Click the preset name: Lists every preset; the arrows step through them |  | ",
        "  text | Click IN or POWER: Switches both together |  | ",
        "  text | Tremolo |  | ",
        "  text | SPEED: How fast it pulses; with SYNC on, a note value locked to the session tempo. |  | ",
        "  text | TEMPO: FREE pulses at the SPEED knob's rate; SYNC locks the pulse to the session tempo. |  "
        "| ",
        "  text | DEPTH: How deep the pulse is. |  | ",
        "  text | SHAPE: From a smooth sine through a triangle to a choppy square. |  | ",
        "  text | CROSSOVER: Harmonic tremolo splits the sound into lows and highs that pulse in turn; this "
        "sets where they split. |  | ",
        "  text | BALANCE: Leans the sound toward the bass or the treble band. |  | ",
        "  text | DRIVE: Valve warmth and grit before the tremolo, as in the amp. |  | ",
        "  text | WIDTH: Stereo movement of the pulse. |  | ",
        "  text | Output |  | ",
        "  text | LEVEL: Final output level. |  | ",
        "  text | IN and POWER: Switch the effect in or out (they move together). |  | ",
    };
    EXPECT_EQ (treeBelow (root()), expected.joinIntoString ("\n"));

    // A page too short for its text still shows every line to a screen reader.
    auto& panel = *bar().getTipsPanel();
    panel.setSize (panel.getWidth(), 300);
    EXPECT_EQ (treeBelow (root()), expected.joinIntoString ("\n"));

    invoke ("Close", Action::press);
    // The reference is still read after closing, so Close has to hide the panel rather than delete
    // it at once.
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (treeBelow (root()), defaultTree.joinIntoString ("\n"));
}

TEST_F (Accessibility, KnobsTakeTheirOwnTextsAsOneGestureEach)
{
    struct Case
    {
        const char* title;
        const char* typed;
        const char* readBack;
        const char* parameter;
    };
    namespace ids = ParameterIds;
    // The cases run in turn on one processor. The unit may be left out, as "12" reads back as
    // "12.0 Hz", and the reading is rounded for display, as "45.4" shows "45 %".
    const Case cases[] {
        { "Tremolo Speed", "4.90 Hz", "4.90 Hz", ids::tremoloSpeed },
        { "Tremolo Speed", "12", "12.0 Hz", ids::tremoloSpeed },
        { "Tremolo Depth", "45 %", "45 %", ids::tremoloDepth },
        { "Tremolo Depth", "45.4", "45 %", ids::tremoloDepth },
        { "Tremolo Shape", "Triangle", "Triangle", ids::tremoloShape },
        { "Tremolo Shape", "25%", "25%", ids::tremoloShape },
        { "Tremolo Crossover", "1.2 kHz", "1.2 kHz", ids::tremoloCrossover },
        { "Tremolo Crossover", "450 Hz", "450 Hz", ids::tremoloCrossover },
        { "Tremolo Balance", "30% Bass", "30% Bass", ids::tremoloBalance },
        { "Tremolo Drive", "12 %", "12 %", ids::tremoloDrive },
        { "Tremolo Stereo", "100 %", "100 %", ids::tremoloStereo },
        { "Output", "-3.5 dB", "-3.5 dB", ids::outputGain },
        { "Output", "20 dB", "12.0 dB", ids::outputGain }, // beyond the range: its end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " <- " + c.typed);
        const HostGestures gestures (*processor);
        element (c.title).getValueInterface()->setValueAsString (c.typed);
        EXPECT_EQ (valueOf (c.title), c.readBack);
        // The whole string is compared, so a gesture on any other parameter fails the case too.
        EXPECT_EQ (gestures.seen(), juce::String (c.parameter) + " 1/1");
    }

    // In sync mode the speed knob takes note values.
    setParameter (processor->parameters, ParameterIds::tremoloSync, 1.0f);
    editor->timerCallback();
    // Made after the switch to sync, because setParameter() wraps its write in a gesture of its
    // own that would be counted here.
    const HostGestures gestures (*processor);
    element ("Tremolo Note").getValueInterface()->setValueAsString ("1/4");
    EXPECT_EQ (valueOf ("Tremolo Note"), "1/4");
    EXPECT_EQ (gestures.seen(), juce::String (ParameterIds::tremoloNote) + " 1/1");
}

TEST_F (Accessibility, AStepIsTheArrowKeysStepAndOneGesture)
{
    struct Case
    {
        const char* title;
        bool sync;
        double from; // normalised
        int direction;
        double expectedChange; // to within the parameter's own grid: 0.1 dB is 0.004 of the output's range
    };
    // A step stops at the end of the range: 0.99 + 0.02 would be 1.01, so the value ends at 1 and
    // the change is 0.01. From 1.0 upward or 0.0 downward it is 0.
    const Case cases[] {
        { "Tremolo Depth", false, 0.5, 1, 0.02 },
        { "Tremolo Depth", false, 0.5, -1, -0.02 },
        { "Tremolo Crossover", false, 0.5, 1, 0.02 },
        { "Tremolo Speed", false, 0.5, -1, -0.02 },
        { "Output", false, 0.5, 1, 0.02 },
        { "Tremolo Note", true, 0.25, 1, 0.125 },
        { "Tremolo Note", true, 0.25, -1, -0.125 },
        { "Tremolo Depth", false, 0.99, 1, 0.01 }, // to the end
        { "Tremolo Note", true, 1.0, 1, 0.0 },
        { "Tremolo Shape", false, 0.0, -1, 0.0 },
    };
    // Rounding to a grid of 0.004 moves a value by at most 0.002, which this lets through while
    // still telling a step of 0.02 from no step at all.
    constexpr double gridTolerance = 0.0025;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " from " + juce::String (c.from) + " by "
                      + juce::String (c.direction));
        // Written for every case, on or off, since the mode of the case before would otherwise
        // remain. The refresh must follow before the lookup, as it decides between "Tremolo Speed"
        // and "Tremolo Note".
        setParameter (processor->parameters, ParameterIds::tremoloSync, c.sync ? 1.0f : 0.0f);
        editor->timerCallback();
        auto* value = element (c.title).getValueInterface();
        const auto change = [&] (const std::function<void()>& step)
        {
            // Puts the knob back to the same start for both ways of stepping, and does so before
            // the counter exists, so this write's gesture isn't counted.
            value->setValue (c.from);
            const HostGestures gestures (*processor);
            step();
            // Keeps the counts after the last space, "1/1" from "id 1/1", so no parameter need be
            // named. A step at the end of the range must make its gesture too, though the value
            // stays.
            EXPECT_EQ (gestures.seen().fromLastOccurrenceOf (" ", false, false), "1/1");
            return value->getCurrentValue() - c.from;
        };

        // As a screen reader steps, by the range's interval; then by the arrow key.
        const auto byScreenReader = change (
            [&]
            { value->setValue (value->getCurrentValue() + c.direction * value->getRange().getInterval()); });
        const auto byKey = change (
            [&]
            {
                knobTitled (c.title).keyPressed (
                    juce::KeyPress (c.direction > 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey));
            });
        EXPECT_NEAR (byScreenReader, c.expectedChange, gridTolerance);
        // Much tighter than the check above: both ways start from the same value and land on the
        // same grid, so they must agree almost exactly.
        EXPECT_NEAR (byKey, byScreenReader, 1.0e-6);
    }
}

TEST_F (Accessibility, LeversAndTheLampToggleAsOneGestureWithoutTakingTheKeyboard)
{
    // IN and POWER move together: the processor links the other one a moment later.
    namespace ids = ParameterIds;
    // The same text serves for both levers, since seen() sorts by ID and not by which lever was
    // worked.
    const auto inAndPower = juce::String (ids::masterBypass) + " 1/1, " + ids::tremoloOn + " 1/1";
    struct Case
    {
        const char* title;
        Action action;
        juce::String seen;
    };
    const Case cases[] {
        { "Tremolo Sync", Action::toggle, juce::String (ids::tremoloSync) + " 1/1" },
        { "Tremolo Sync", Action::press, juce::String (ids::tremoloSync) + " 1/1" },
        { "Bypass", Action::toggle, inAndPower },
        { "Bypass", Action::press, inAndPower },
        { "Tremolo", Action::press, inAndPower },
        { "Tremolo", Action::toggle, inAndPower },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + (c.action == Action::press ? " pressed" : " toggled"));
        // Read for each case, because the cases build on one another: every control is worked
        // twice, the second time from the state the first one left.
        const auto before = valueOf (c.title);
        const HostGestures gestures (*processor);
        element (c.title).grabFocus(); // where a screen reader's cursor would be
        invoke (c.title, c.action);
        EXPECT_TRUE (pumpUntil ([&] { return gestures.seen() == c.seen; })) << gestures.seen();
        // The wait ends as soon as the counts match. Delivering the rest and comparing again below
        // catches a link that answers back and would make a second gesture.
        deliverMessages();
        EXPECT_EQ (valueOf (c.title), before == "On" ? "Off" : "On");
        // The two have opposite senses: Bypass "Off" goes with Tremolo "On". That holds in the
        // sync cases as well, which touch neither.
        EXPECT_NE (valueOf ("Tremolo"), valueOf ("Bypass"));
        EXPECT_EQ (gestures.seen(), c.seen);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    }
}

TEST_F (Accessibility, TheZonesStepChooseAndSavePresets)
{
    // The second step undoes the first, so the part after the loop starts from "Default" again.
    for (const auto& [zone, preset] :
         { std::pair ("Next preset", "Swirl Tremolo"), std::pair ("Previous preset", "Default") })
    {
        const HostGestures stepping (*processor);
        invoke (zone, Action::press);
        EXPECT_EQ (valueOf ("Preset"), preset);
        EXPECT_TRUE (stepping.eachOnce()) << zone << ": " << stepping.seen();
        EXPECT_TRUE (stepping.seen().contains (ParameterIds::tremoloDepth))
            << zone << ": " << stepping.seen();
    }

    // One percent away from the default of 60 is enough to count as modified. The editor's timer
    // isn't called in between, so the zone's value must follow without it.
    setParameter (processor->parameters, ParameterIds::tremoloDepth, 61.0f);
    EXPECT_EQ (valueOf ("Preset"), "Default (modified)");
    processor->presetManager.clearCurrentPreset();
    EXPECT_EQ (valueOf ("Preset"), "No preset");

    // The preset menu opens and is chosen from through the menu's own elements.
    const HostGestures choosing (*processor);
    invoke ("Preset", Action::showMenu);
    ASSERT_TRUE (chooseMenuItem ("Deep Swell"));
    EXPECT_EQ (valueOf ("Preset"), "Deep Swell");
    EXPECT_TRUE (choosing.eachOnce()) << choosing.seen();
    EXPECT_TRUE (choosing.seen().contains (ParameterIds::tremoloDepth)) << choosing.seen();

    // SAVE asks for a name in the framework's own dialog, which is read and worked the same way.
    invoke ("Save", Action::press);
    auto* dialog = findAlert ("Save preset");
    ASSERT_NE (dialog, nullptr);
    auto* window = dialog->getAccessibilityHandler();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_EQ (window->getDescription(), "Save preset. Name for this preset:");
    juce::AccessibilityHandler* field = nullptr;
    juce::StringArray buttons;
    for (auto* child : window->getChildren())
    {
        // The field is found by its role, as it is reached without relying on a title; the buttons
        // are collected in reading order.
        if (child->getRole() == juce::AccessibilityRole::editableText)
            field = child;
        if (child->getRole() == juce::AccessibilityRole::button)
            buttons.add (child->getTitle());
    }
    EXPECT_EQ (buttons, juce::StringArray ({ "Save", "Cancel" }));
    ASSERT_NE (field, nullptr);
    field->getTextInterface()->setText ("Slow Swell");
    for (auto* child : window->getChildren())
        if (child->getTitle() == "Save")
            child->getActions().invoke (Action::press);
    // The dialog finishes closing through the message loop. The pointers into it, dialog, window
    // and field, must not be used from here on.
    deliverMessages();
    EXPECT_EQ (findAlert ("Save preset"), nullptr);
    EXPECT_EQ (valueOf ("Preset"), "Slow Swell");
    EXPECT_TRUE (presets::getUserPresetFolder (processor->presetManager.getProductName())
                     .getChildFile (juce::String ("Slow Swell") + presets::presetFileExtension)
                     .existsAsFile());

    // The options menu offers its items the same way.
    invoke ("Options", Action::press);
    ASSERT_TRUE (chooseMenuItem ("Save as..."));
    ASSERT_NE (findAlert ("Save preset"), nullptr);
    // Dismisses the dialog without a name; delivering the messages lets it close before the
    // fixture is torn down.
    findAlert ("Save preset")->exitModalState (0);
    deliverMessages();
}

TEST_F (Accessibility, OnlyAKnobTakesTheKeyboardFromAScreenReaderAndOnlyTheArrows)
{
    const juce::KeyPress hostKeys[] { juce::KeyPress (juce::KeyPress::returnKey),
                                      juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') };
    for (const auto* title :
         { "Preset", "Save", "Help", "Bypass", "Tremolo Sync", "Tremolo", "Tremolo Depth" })
    {
        SCOPED_TRACE (title);
        auto& focused = element (title);
        focused.grabFocus();
        // With false, focus on a child doesn't count: the element itself must have it.
        EXPECT_TRUE (focused.hasFocus (false));
        const auto isKnob = focused.getRole() == juce::AccessibilityRole::slider;
        // Accessibility focus and keyboard focus are separate: every element listed takes the
        // first, but only the knob may take the second.
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(),
                   isKnob ? &focused.getComponent() : nullptr);

        const HostGestures gestures (*processor);
        for (const auto& key : hostKeys)
            EXPECT_FALSE (keyIsUsed (key)) << key.getTextDescription();
        // Unused isn't enough; the keys must have no effect either. Return on a focused "Save" or
        // "Help" would otherwise open the dialog or the panel.
        EXPECT_EQ (gestures.seen(), "");
        EXPECT_EQ (findAlert ("Save preset"), nullptr);
        EXPECT_EQ (bar().getTipsPanel(), nullptr);
        // Comes last because the arrow moves the knob, and its gesture would spoil the check for
        // none above.
        EXPECT_EQ (keyIsUsed (juce::KeyPress (juce::KeyPress::upKey)), isKnob);
    }
}

TEST_F (Accessibility, PointingFindsTheControlUnderThePointerAndNothingOnBarePanel)
{
    auto& depth = knobTitled ("Tremolo Depth");
    const auto onScreen = [] (juce::Component& c, juce::Point<float> local)
    { return c.localPointToGlobal (local).roundToInt(); };
    // centre is in the parent's coordinates, so the knob's position is taken off first: a centre
    // at 150 in a knob placed at 100 is 50 in its own.
    EXPECT_EQ (root().getChildAt (onScreen (depth, depth.centre - depth.getPosition().toFloat())),
               &element ("Tremolo Depth"));
    // The point is given in the coordinates of the knob's parent. Where no control lies, the
    // search must give null and not the nearest control.
    EXPECT_EQ (root().getChildAt (onScreen (*depth.getParentComponent(), { 750.0f, 505.0f })), nullptr);
}

} // namespace
} // namespace quillmere
