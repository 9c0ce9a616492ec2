// What screen readers see of the editor's painted parts: an area of a painted component that is an
// element of its own (a zone of the preset bar, a line of the help panel), and the traverser that
// reads a fixed list of elements in order. The editor reads its faceplate with it too.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmere::presets
{

/** A part of a painted component that accessibility clients see as an element with its own role,
    title, description, actions and read-only value. It paints nothing, leaves the mouse to the
    component it lies on and never takes the keyboard; it is read even where its parent has
    scrolled it out of sight. */
class AccessibleArea : public juce::Component
{
public:
    AccessibleArea (juce::AccessibilityRole role, const juce::String& title,
                    const juce::String& description = {}, juce::AccessibilityActions actions = {},
                    std::function<juce::String()> valueText = {});

    /** Tells accessibility clients that the value changed. */
    void valueChanged();

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const juce::AccessibilityRole role;
    const juce::AccessibilityActions actions;
    const std::function<juce::String()> valueText;
};

/** The element before (direction -1) or after (+1) current in order, or null. */
juce::Component* neighbourOf (const std::vector<juce::Component*>& order, const juce::Component* current,
                              int direction);

/** Reads the given elements in the given order, leaving out those that are not showing. */
class FixedOrderTraverser : public juce::ComponentTraverser
{
public:
    explicit FixedOrderTraverser (std::vector<juce::Component*> elementsInOrder);

    juce::Component* getDefaultComponent (juce::Component*) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component*) override;

private:
    std::vector<juce::Component*> elements;
};

} // namespace quillmere::presets
