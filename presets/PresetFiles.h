// User preset files on disk: the per-product folders, the legal form of a typed name and the
// scan of a folder. Reading and writing a file is the preset manager's work.
#pragma once

#include <juce_core/juce_core.h>

namespace quillmere::presets
{

inline constexpr const char* presetFileExtension = ".quillmere-preset";

/** The folder of a product's user presets: "Quillmere DSP/Presets/<name without the brand word>"
    in the user's application data folder. Nothing here creates it. */
juce::File getUserPresetFolder (const juce::String& productName);

/** The form of a typed name that names both the preset and its file; may be empty. */
juce::String makeLegalPresetName (const juce::String& name);

/** The preset files directly inside folder (no subfolders), sorted by path without regard to case. */
juce::Array<juce::File> findPresetFiles (const juce::File& folder);

} // namespace quillmere::presets
