// Makes the plug-in's own code write what it keeps for the user, as it does in a DAW: the settings
// file (a window size of 100 %), a user preset and the update check's cache. Prints where each went;
// scripts/windows.sh runs it under Wine and expects them in %APPDATA%\Quillmere DSP.
#include "processor/PluginProcessor.h"
#include "services/SettingsStore.h"

#include <cstdio>

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quillmere::QuillmereEffectsAudioProcessor processor;

    auto& settings = quillmere::sharedSettings();
    settings.setValue (quillmere::SettingsKeys::windowSize, 100);
    if (! settings.saveIfNeeded())
        return 1;

    if (auto saved = processor.presetManager.savePreset ("Windows check"); saved.failed())
    {
        std::fprintf (stderr, "%s\n", saved.getErrorMessage().toRawUTF8());
        return 1;
    }

    // The current version: the editor finds the cache fresh and shows no update notice.
    const auto& updateCheck = *processor.getUpdateCheck();
    updateCheck.writeCachedVersions (updateCheck.productName + " " + updateCheck.currentVersion + "\n",
                                     juce::Time::currentTimeMillis());

    for (const auto& file :
         { settings.getFile(), juce::File (processor.presetManager.getCurrentUserPresetFile()),
           updateCheck.cacheFile })
        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    return 0;
}
