// Fuzzes the parameters' text-to-value reading as a host uses it when the user types a value:
// whatever the text, the parameter ends up at a legal value within its range.
#include "FuzzSupport.h"

#include "services/OutsideText.h"

#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto& processor = *new quillmere::QuillmereEffectsAudioProcessor();
    if (size == 0)
        return 0;

    const auto& parameters = processor.getParameters();
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[data[0] % parameters.size()]);
    const auto text = quillmere::decodeOutsideText (data + 1, size - 1);

    const auto normalised = parameter->getValueForText (text);
    QUILLMERE_FUZZ_CHECK (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);

    parameter->setValueNotifyingHost (normalised);
    const auto& range = parameter->getNormalisableRange();
    const auto value = processor.parameters.getRawParameterValue (parameter->getParameterID())->load();
    QUILLMERE_FUZZ_CHECK (value >= range.start && value <= range.end);
    QUILLMERE_FUZZ_CHECK (parameter->getText (parameter->getValue(), 0).isNotEmpty());
    return 0;
}
