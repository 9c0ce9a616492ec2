// Helpers for the preset bar's tests: a bar on a processor whose preset folders live in a temporary
// home, and the real menus and alert windows it opens, found on the X display and answered.
#pragma once

#include "presets/PresetTestSupport.h"

#include <BinaryData.h>

#include "editor/EditorTestSupport.h"
#include "presets/PresetBar.h"

namespace quillmere::test
{

/** Every top-level window of the process whose component is of type T. */
template <typename T> std::vector<T*> desktopWindows()
{
    std::vector<T*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<T*> (desktop.getComponent (i)))
            found.push_back (window);
    return found;
}

inline juce::AlertWindow* findAlert (const juce::String& title)
{
    for (auto* window : desktopWindows<juce::AlertWindow>())
        if (window->getName() == title && window->isCurrentlyModal (false))
            return window;
    return nullptr;
}

/** The message an alert window shows, as its accessible label reads it after the title. */
inline juce::String alertMessage (juce::AlertWindow& window)
{
    juce::StringArray texts;
    for (auto* label : findAll<juce::Label> (window))
        texts.add (label->getText());
    return texts.joinIntoString ("\n").trim().fromFirstOccurrenceOf (window.getName() + ". ", false, false);
}

inline juce::StringArray buttonTexts (juce::AlertWindow& window)
{
    juce::StringArray texts;
    for (auto* button : findAll<juce::TextButton> (window))
        texts.add (button->getButtonText());
    return texts;
}

/** Clicks the alert window's button as the user would, and lets the answer arrive. */
inline void pressButton (juce::AlertWindow& window, const juce::String& text)
{
    for (auto* button : findAll<juce::TextButton> (window))
        if (button->getButtonText() == text)
        {
            button->triggerClick();
            deliverMessages();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

/** Chooses an item of the open popup menu (or its open submenu) by its text, then lets the answer
    arrive. A submenu's item opens the submenu at once; waiting would let the menu follow the
    pointer, which may rest on another item, and close it again. */
inline bool chooseMenuItem (const juce::String& text, bool thenWait = true)
{
    std::function<bool (juce::Component&)> pressIn = [&] (juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text
            && handler->getActions().contains (juce::AccessibilityActionType::press))
            return handler->getActions().invoke (juce::AccessibilityActionType::press);
        for (auto* child : c.getChildren())
            if (pressIn (*child))
                return true;
        return false;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (pressIn (*desktop.getComponent (i)))
        {
            if (thenWait)
                deliverMessages();
            return true;
        }
    return false;
}

/** A preset bar of the editor's unscaled size on a fresh processor, with a count of the times the
    host was told that the program changed. */
class PresetBarTest : public PresetTest
{
protected:
    PresetBarTest()
    {
        const auto tellHost = manager.onPresetChanged;
        manager.onPresetChanged = [this, tellHost]
        {
            ++hostTold;
            tellHost();
        };
        bar->setBounds (0, 0, 1600, 54);
    }

    ~PresetBarTest() override
    {
        bar.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        for (auto* window : desktopWindows<juce::AlertWindow>())
            window->exitModalState (0);
        deliverMessages();
    }

    /** A press and release at the same point of the bar. */
    void click (juce::Point<float> at)
    {
        bar->mouseDown (mouseEvent (*bar, at, juce::ModifierKeys::leftButtonModifier, at));
        bar->mouseUp (mouseEvent (*bar, at, {}, at));
    }

    juce::String fileText (const juce::File& file) { return file.loadFileAsString(); }

    juce::File userFile (const juce::String& name)
    {
        return userFolder().getChildFile (name + presets::presetFileExtension);
    }

    /** Saves the parameters as a user preset, which becomes the current one. */
    juce::File saveUserPreset (const juce::String& name)
    {
        EXPECT_TRUE (manager.savePreset (name).wasOk());
        return userFile (name);
    }

    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::ArchivoNarrowBold_ttf, BinaryData::ArchivoNarrowBold_ttfSize);
    std::unique_ptr<presets::PresetBar> bar = std::make_unique<presets::PresetBar> (manager, typeface);
    int hostTold = 0;
};

/** The same, for what opens real windows: the tests take turns on the shared X server. */
class PresetBarOnScreen : public PresetBarTest
{
protected:
    void SetUp() override
    {
        screen = takeScreen();
        if (screen == nullptr)
            GTEST_SKIP() << "needs an X display";
    }

    void TearDown() override
    {
        bar.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        for (auto* window : desktopWindows<juce::AlertWindow>())
            window->exitModalState (0);
        deliverMessages();
        screen.reset();
    }

    std::unique_ptr<ScreenLock> screen;
};

} // namespace quillmere::test
