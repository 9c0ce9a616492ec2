// The eleven built-in presets: the host's program list and the first entries of the preset list.
#pragma once

#include <juce_core/juce_core.h>

namespace quillmere::presets
{

/** One built-in preset: the parameters it sets, in their own units; the rest stay at their defaults. */
struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

/** The built-in presets, "Default" first; the index is the program number. */
std::vector<FactoryPreset> createFactoryPresets();

} // namespace quillmere::presets
