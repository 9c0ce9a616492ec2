// Fuzzes preset files through a real file in a temporary home folder: whatever the bytes, loading
// either succeeds with every parameter in range or fails and changes nothing.
#include "FuzzSupport.h"

#include "TemporaryHome.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto& home = *new quillmere::test::TemporaryHome();
    static auto& processor = *new quillmere::QuillmereEffectsAudioProcessor();
    static const auto file =
        home.folder.getChildFile (juce::String ("fuzzed") + quillmere::presets::presetFileExtension);
    QUILLMERE_FUZZ_CHECK (file.replaceWithData (data, size));

    std::vector<float> before;
    for (auto* parameter : processor.getParameters())
        before.push_back (parameter->getValue());

    if (! processor.presetManager.loadPresetFile (file))
    {
        for (size_t i = 0; i < before.size(); ++i)
            QUILLMERE_FUZZ_CHECK (processor.getParameters()[static_cast<int> (i)]->getValue() == before[i]);
        return 0;
    }

    for (auto* parameter : processor.getParameters())
        QUILLMERE_FUZZ_CHECK (std::isfinite (parameter->getValue()) && parameter->getValue() >= 0.0f
                              && parameter->getValue() <= 1.0f);
    return 0;
}
