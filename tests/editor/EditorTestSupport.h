// Helpers for the editor's tests: an editor on a fresh processor, its controls found by type and
// parameter, synthesised mouse events, and a real window where the test needs an X display.
#pragma once

#include "TestSupport.h"

#include "editor/PluginEditor.h"
#include "processor/ParameterLayout.h"
#include "services/SettingsStore.h"

namespace quillmere::test
{

/** Every component of type T below root, in depth-first order. */
template <typename T> std::vector<T*> findAll (juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*> (child))
            found.push_back (match);
        const auto below = findAll<T> (*child);
        found.insert (found.end(), below.begin(), below.end());
    }
    return found;
}

/** A mouse event at position in component's own coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    juce::Point<float> downPosition = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             clicks,
             position != downPosition };
}

/** Whether an X display is there to show windows on. */
inline bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** Held by every test that shows a window, for as long as the window is there: the tests share one
    X server, and a window another test puts on top would end up in a screenshot. */
class ScreenLock
{
public:
    ScreenLock() { lock.enter(); }
    ~ScreenLock() { lock.exit(); }

private:
    juce::InterProcessLock lock {
        "quillmere-test-screen"
        + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).retainCharacters ("0123456789")
    };
};

/** Keeps X protocol errors from ending the test process: without a window manager, the server
    reports errors that Xlib's default handler treats as fatal. */
void ignoreXErrors();

/** Takes the shared X server for a test that shows windows, keeping X errors from ending the
    process; null where there is no display, and the test is then skipped. */
inline std::unique_ptr<ScreenLock> takeScreen()
{
    if (! haveDisplay())
        return nullptr;
    ignoreXErrors();
    return std::make_unique<ScreenLock>();
}

/** Stores a window size choice in the process's settings (0 removes it), as the size menu does. */
inline void storeWindowSize (int percent)
{
    auto& settings = sharedSettings();
    if (percent == 0)
        settings.removeValue (SettingsKeys::windowSize);
    else
        settings.setValue (SettingsKeys::windowSize, percent);
    settings.saveIfNeeded();
}

/** A processor at its defaults and an editor on it, built without a window. */
class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        storeWindowSize (0);
        editor = std::make_unique<QuillmereEffectsAudioProcessorEditor> (*processor);
    }

    void TearDown() override
    {
        editor.reset();
        storeWindowSize (0);
    }

    FaceplateKnob& knob (const char* mainParameter)
    {
        for (auto* k : findAll<FaceplateKnob> (*editor))
            if (k->param == mainParameter)
                return *k;
        throw std::runtime_error ("no knob for " + std::string (mainParameter));
    }

    template <typename Control> Control& control (const char* parameterId)
    {
        for (auto* c : findAll<Control> (*editor))
            if (c->getName() == parameterId)
                return *c;
        throw std::runtime_error ("no control for " + std::string (parameterId));
    }

    /** The knob's centre in its own coordinates. */
    static juce::Point<float> centreOf (const FaceplateKnob& k)
    {
        return k.centre - k.getPosition().toFloat();
    }

    float normalised (const char* id) { return processor->parameters.getParameter (id)->getValue(); }

    /** The centre of the knob's i-th printed label, in the knob's coordinates. */
    static juce::Point<float> labelCentre (FaceplateKnob& k, const std::vector<juce::Rectangle<float>>& rects,
                                           size_t i)
    {
        return rects[i].getCentre() - k.getPosition().toFloat();
    }

    void click (juce::Component& c, juce::Point<float> at,
                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown (mouseEvent (c, at, mods, at));
        c.mouseUp (mouseEvent (c, at, mods.withoutMouseButtons(), at));
    }

    /** A press at from, drags through each point in turn, and a release at the last. */
    void drag (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> through,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown (mouseEvent (c, from, mods, from));
        auto last = from;
        for (auto point : through)
        {
            c.mouseDrag (mouseEvent (c, point, mods, from));
            last = point;
        }
        c.mouseUp (mouseEvent (c, last, mods.withoutMouseButtons(), from));
    }

    std::unique_ptr<QuillmereEffectsAudioProcessor> processor =
        std::make_unique<QuillmereEffectsAudioProcessor>();
    std::unique_ptr<QuillmereEffectsAudioProcessorEditor> editor;
};

/** The editor in a window of its own, for what needs a real peer: focus and key dispatch. */
class EditorOnScreen : public EditorTest
{
protected:
    void SetUp() override
    {
        screen = takeScreen();
        if (screen == nullptr)
            GTEST_SKIP() << "needs an X display";
        EditorTest::SetUp();
        editor->addToDesktop (0);
        editor->setVisible (true);
        deliverMessages();
        peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
    }

    bool keyIsUsed (const juce::KeyPress& key)
    {
        const auto down = peer->handleKeyUpOrDown (true);
        const auto pressed = peer->handleKeyPress (key);
        const auto up = peer->handleKeyUpOrDown (false);
        return down || pressed || up;
    }

    void clickThroughWindow (juce::Component& c, juce::Point<float> local)
    {
        const auto at = editor->getLocalPoint (&c, local);
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time + 10);
        deliverMessages();
    }

    void TearDown() override
    {
        EditorTest::TearDown();
        screen.reset();
    }

    std::unique_ptr<ScreenLock> screen;
    juce::ComponentPeer* peer = nullptr;
};

} // namespace quillmere::test
