// The user's machine-wide preferences of the plug-in: one settings file shared by every instance
// in the process. It holds the editor's window size.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace quillmere
{

namespace SettingsKeys
{
/** The editor's window size in percent (100, 125 or 150); absent until the user picks a size. */
inline constexpr const char* windowSize = "windowSize";
} // namespace SettingsKeys

/** The process's one settings file, "Settings.xml" in the folder "Quillmere DSP" of the user's
    application data; made on first use and kept until the library is unloaded. */
juce::PropertiesFile& sharedSettings();

} // namespace quillmere
