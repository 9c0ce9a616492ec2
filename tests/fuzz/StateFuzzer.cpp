// Fuzzes the host state block as a host hands it back from a project: whatever the bytes, every
// parameter stays finite and within its range, and the state then saved reads back unchanged.
#include "FuzzSupport.h"

#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto& processor = *new quillmere::QuillmereEffectsAudioProcessor();
    processor.setStateInformation (data, static_cast<int> (size));

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        QUILLMERE_FUZZ_CHECK (std::isfinite (value) && value >= range.start && value <= range.end);
    }

    juce::MemoryBlock saved, savedAgain;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    processor.getStateInformation (savedAgain);
    QUILLMERE_FUZZ_CHECK (saved == savedAgain);
    return 0;
}
