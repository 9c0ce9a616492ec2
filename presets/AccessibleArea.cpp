// Accessible areas of painted components and the fixed reading order.
#include "presets/AccessibleArea.h"

namespace quillmere::presets
{

namespace
{
// Makes painted parts readable as elements and walks them in a fixed order. When JUCE asks an
// AccessibleArea for its handler, it builds an AreaHandler, which carries a ReadOnlyValue only if
// a value function was given. That function runs on each query, so no text is cached and
// valueChanged merely announces that there is something new to fetch. FixedOrderTraverser filters
// its list down to what is showing, and neighbourOf steps through the result.
class ReadOnlyValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyValue (std::function<juce::String()> textOfValue)
        : text (std::move (textOfValue))
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString (const juce::String&) override {}

private:
    const std::function<juce::String()> text;
};

class AreaHandler : public juce::AccessibilityHandler
{
public:
    // An empty valueText gets no value interface at all, because calling an empty std::function
    // would throw.
    AreaHandler (juce::Component& area, juce::AccessibilityRole areaRole,
                 juce::AccessibilityActions areaActions, const std::function<juce::String()>& valueText)
        : juce::AccessibilityHandler (area, areaRole, std::move (areaActions),
                                      valueText ? Interfaces { std::make_unique<ReadOnlyValue> (valueText) }
                                                : Interfaces {})
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        return juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
    }
};
} // namespace

AccessibleArea::AccessibleArea (juce::AccessibilityRole roleToShow, const juce::String& title,
                                const juce::String& description, juce::AccessibilityActions actionsToOffer,
                                std::function<juce::String()> textOfValue)
    : role (roleToShow)
    , actions (std::move (actionsToOffer))
    , valueText (std::move (textOfValue))
{
    setTitle (title);
    setDescription (description);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void AccessibleArea::valueChanged()
{
    // There may be no handler, for instance before the component is in a window; then there is
    // nobody to tell.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> AccessibleArea::createAccessibilityHandler()
{
    return std::make_unique<AreaHandler> (*this, role, actions, valueText);
}

juce::Component* neighbourOf (const std::vector<juce::Component*>& order, const juce::Component* current,
                              int direction)
{
    const auto at = std::find (order.begin(), order.end(), current);
    // An unknown current gives null. For the traverser that includes an element that has just been
    // hidden, since the filtered list no longer holds it.
    if (at == order.end())
        return nullptr;
    // The index is signed, so stepping back from the first element gives -1 and fails the range
    // test instead of wrapping round.
    const auto index = std::distance (order.begin(), at) + direction;
    return index >= 0 && index < static_cast<std::ptrdiff_t> (order.size())
               ? order[static_cast<size_t> (index)]
               : nullptr;
}

// The pointers are not owned: each must be non-null and outlive the traverser, which dereferences
// them on every query.
FixedOrderTraverser::FixedOrderTraverser (std::vector<juce::Component*> elementsInOrder)
    : elements (std::move (elementsInOrder))
{
}

juce::Component* FixedOrderTraverser::getDefaultComponent (juce::Component*)
{
    const auto all = getAllComponents (nullptr);
    return all.empty() ? nullptr : all.front();
}

juce::Component* FixedOrderTraverser::getNextComponent (juce::Component* current)
{
    return neighbourOf (getAllComponents (nullptr), current, 1);
}

juce::Component* FixedOrderTraverser::getPreviousComponent (juce::Component* current)
{
    return neighbourOf (getAllComponents (nullptr), current, -1);
}

std::vector<juce::Component*> FixedOrderTraverser::getAllComponents (juce::Component*)
{
    std::vector<juce::Component*> showing;
    std::copy_if (elements.begin(), elements.end(), std::back_inserter (showing),
                  [] (const juce::Component* c) { return c->isShowing(); });
    return showing;
}

} // namespace quillmere::presets
