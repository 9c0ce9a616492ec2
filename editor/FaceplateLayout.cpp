/*
 * Turns the layout document's JSON text into plain structs. parse reads the root object once and
 * passes each knob to readKnob, which calls readAlternate where there is one, while buttons,
 * switches and sections go through the list helpers. There is no error path: a missing key gives a
 * void var, which converts to zero, false, empty text or no array. List order is kept, so the
 * document's label order becomes the order of the printed scale.
 */
#include "FaceplateLayout.h"

namespace
{
float number (const juce::var& object, const char* key)
{
    return static_cast<float> (static_cast<double> (object[key]));
}

juce::String text (const juce::var& object, const char* key)
{
    return object[key].toString();
}

juce::Rectangle<float> rectangle (const juce::var& r)
{
    return { number (r, "x"), number (r, "y"), number (r, "w"), number (r, "h") };
}

// An array of plain rectangles.
std::vector<juce::Rectangle<float>> rectangles (const juce::var& list)
{
    std::vector<juce::Rectangle<float>> result;
    // getArray gives null for anything but an array, so a missing list leaves the result empty.
    if (const auto* array = list.getArray())
        for (const auto& element : *array)
            result.push_back (rectangle (element));
    return result;
}

// An array of entries (printed labels, sections), each holding its rectangle under "rect".
std::vector<juce::Rectangle<float>> entryRectangles (const juce::var& list)
{
    std::vector<juce::Rectangle<float>> result;
    if (const auto* array = list.getArray())
        for (const auto& element : *array)
            result.push_back (rectangle (element["rect"]));
    return result;
}

// Tells an absent key from one that reads as zero. A key holding null still counts as present.
bool hasProperty (const juce::var& object, const char* key)
{
    const auto* dynamicObject = object.getDynamicObject();
    return dynamicObject != nullptr && dynamicObject->hasProperty (key);
}

AlternateLayout readAlternate (const juce::var& a)
{
    AlternateLayout alternate;
    alternate.param = text (a, "param");
    alternate.switchParam = text (a, "switch");
    // Without this test a missing key would read as 0, which even a switch value of 0 reaches,
    // instead of keeping the default 0.5.
    if (hasProperty (a, "showFrom"))
        alternate.showFrom = number (a, "showFrom");
    alternate.reversed = static_cast<bool> (a["reversed"]);
    alternate.labels = entryRectangles (a["labels"]);
    alternate.patches = rectangles (a["patches"]);
    return alternate;
}

KnobLayout readKnob (const juce::var& k)
{
    KnobLayout knob;
    knob.param = text (k, "param");
    knob.colour = text (k, "colour");
    const auto& centre = k["centre"];
    knob.centre = { number (centre, "x"), number (centre, "y") };
    knob.scale = number (k, "scale");
    knob.hitRadius = number (k, "hitRadius");
    knob.reversed = static_cast<bool> (k["reversed"]);
    knob.labels = entryRectangles (k["labels"]);
    if (hasProperty (k, "alternate"))
        knob.alternate = readAlternate (k["alternate"]);
    return knob;
}

// rectKey names the rectangle's key, since buttons keep theirs under "rect" and switches under
// "slot".
std::vector<ControlLayout> controls (const juce::var& list, const char* rectKey)
{
    std::vector<ControlLayout> result;
    if (const auto* array = list.getArray())
        for (const auto& element : *array)
            result.push_back ({ text (element, "param"), rectangle (element[rectKey]) });
    return result;
}
} // namespace

FaceplateLayout FaceplateLayout::parse (const juce::String& documentText)
{
    const auto root = juce::JSON::parse (documentText);

    FaceplateLayout layout;
    // These three overwrite the struct's defaults even when the key is missing.
    layout.width = number (root, "width");
    layout.height = number (root, "height");
    layout.assetScale = number (root, "assetScale");

    if (const auto* knobs = root["knobs"].getArray())
        for (const auto& k : *knobs)
            layout.knobs.push_back (readKnob (k));

    layout.buttons = controls (root["buttons"], "rect");
    layout.switches = controls (root["switches"], "slot");
    layout.sections = entryRectangles (root["sections"]);
    return layout;
}
