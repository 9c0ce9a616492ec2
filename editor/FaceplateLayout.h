// The faceplate's geometry, read once from the embedded layout document.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// A second parameter a knob shows, with its own printed scale, while a switch parameter is on.
struct AlternateLayout
{
    juce::String param;
    juce::String switchParam;                    // key "switch"
    std::vector<juce::Rectangle<float>> labels;  // printed scale values
    std::vector<juce::Rectangle<float>> patches; // areas repainted from the alternate artwork
    bool reversed = false;
    float showFrom = 0.5f; // shown while the switch value is at least this
};

struct KnobLayout
{
    juce::String param;
    juce::String colour; // chooses the cap image
    juce::Point<float> centre;
    float scale = 1.0f;                         // cap size relative to its image
    float hitRadius = 0.0f;                     // radius of the grip circle
    bool reversed = false;                      // minimum at the clockwise end of the arc
    std::vector<juce::Rectangle<float>> labels; // printed values, anticlockwise end first
    std::optional<AlternateLayout> alternate;
};

// A lamp button (its lamp area) or a toggle switch (its slot).
struct ControlLayout
{
    juce::String param;
    juce::Rectangle<float> rect;
};

// Design pixels throughout: origin top left, y down.
struct FaceplateLayout
{
    float width = 1600.0f;
    float height = 720.0f;
    float assetScale = 2.0f; // artwork pixels per design pixel
    std::vector<KnobLayout> knobs;
    std::vector<ControlLayout> buttons;
    std::vector<ControlLayout> switches;
    std::vector<juce::Rectangle<float>> sections; // the framed groups of controls printed on the panel

    // Reads the document text. Never fails: what is missing or of the wrong type reads as zero,
    // empty or false, and text that is not JSON gives zero sizes and no controls.
    static FaceplateLayout parse (const juce::String& documentText);
};
