// The parameter document: capture, restore and migration.
#include "processor/ParameterState.h"

#include "services/OutsideText.h"

#include "processor/ParameterLayout.h"

namespace quillmere
{

namespace
{
constexpr int swappedNotesSum = 7; // version 1 stored note 3 as 4 and 4 as 3
constexpr int firstSwappedNote = 3, secondSwappedNote = 4;
} // namespace

juce::XmlElement& parameterElement (juce::XmlElement& document, const juce::String& id)
{
    if (auto* child = document.getChildByAttribute (StateXml::id, id))
        return *child;

    auto* child = document.createNewChildElement (StateXml::parameterTag);
    child->setAttribute (StateXml::id, id);
    return *child;
}

float unnormalisedDefaultOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float unnormalisedValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

std::vector<juce::RangedAudioParameter*> rangedParameters (juce::AudioProcessorValueTreeState& tree)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* parameter : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            result.push_back (ranged);
    return result;
}

std::unique_ptr<juce::XmlElement> captureParameterState (juce::AudioProcessorValueTreeState& tree,
                                                         int version)
{
    auto xml = tree.copyState().createXml();
    xml->setAttribute (StateXml::stateVersion, version);
    return xml;
}

void migrateDocument (juce::XmlElement& root, int fromVersion, int toVersion, const StateMigration& migration)
{
    // Steps below the first version change nothing, so a corrupt, very negative version starts
    // at the first step instead of running through billions of empty ones.
    for (auto step = std::max (fromVersion, firstStateVersion); step < toVersion; ++step)
        migration (root, step);
}

void restoreParameterState (juce::AudioProcessorValueTreeState& tree, int version,
                            const StateMigration& migration, std::unique_ptr<juce::XmlElement> document,
                            const juce::StringArray& kept)
{
    // The framework's tag test ignores letter case; the tree takes only a document of exactly its type.
    if (document == nullptr || document->getTagName() != tree.state.getType().toString())
        return;

    migrateDocument (*document, document->getIntAttribute (StateXml::stateVersion, firstStateVersion),
                     version, migration);

    // Each parameter's element ends up holding exactly the value the parameter takes (the default
    // for a missing or non-finite one, the current value for a kept one), once: the tree then saves
    // back what it restored, also from a damaged document with a value out of range or given twice.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> restored;
    for (auto* parameter : rangedParameters (tree))
    {
        auto& child = parameterElement (*document, parameter->paramID);
        const auto stored = child.getDoubleAttribute (StateXml::value);
        const auto value =
            kept.contains (parameter->paramID) ? unnormalisedValueOf (*parameter)
            : child.hasAttribute (StateXml::value) && std::isfinite (stored)
                ? parameter->convertFrom0to1 (parameter->convertTo0to1 (static_cast<float> (stored)))
                : unnormalisedDefaultOf (*parameter);
        while (child.hasAttribute (StateXml::value))
            child.removeAttribute (StateXml::value);
        child.setAttribute (StateXml::value, static_cast<double> (value));
        if (! kept.contains (parameter->paramID))
            restored.emplace_back (parameter, parameter->convertTo0to1 (value));
    }

    document->setAttribute (StateXml::stateVersion, version);
    tree.replaceState (juce::ValueTree::fromXml (*document));

    // The tree skips a value that snaps to the parameter's current step, so a switch the host left
    // between its steps (Off at 0.38, say) would keep that position: set each as stored, and tell
    // the host of it even where the value stays, since a host may hold a position of its own that
    // the parameter had already snapped (an LV2 host hears only of changes).
    for (auto [parameter, normalised] : restored)
        parameter->setValueNotifyingHost (normalised);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const void* data, size_t size)
{
    // The framework's reader loops for ever on a processing instruction followed by text inside an
    // element; the product writes none after the declaration, so a document holding one is refused.
    const auto text = decodeOutsideText (data, size);
    const auto body =
        text.trimStart().startsWith ("<?xml") ? text.fromFirstOccurrenceOf ("?>", false, false) : text;
    if (body.contains ("<?"))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int size)
{
    constexpr juce::uint32 stateBlockMagic = 0x21324356;
    constexpr int headerBytes = 8; // magic and text length, both 32-bit little-endian
    if (size <= headerBytes || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
        return {};

    const auto length =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return {};
    return parseOutsideXml (juce::addBytesToPointer (data, headerBytes),
                            static_cast<size_t> (std::min (size - headerBytes, length)));
}

void migrateState (juce::XmlElement& root, int fromVersion)
{
    if (fromVersion != firstStateVersion)
        return;

    if (auto* note = root.getChildByAttribute (StateXml::id, ParameterIds::tremoloNote))
    {
        const auto value = note->getDoubleAttribute (StateXml::value);
        if (! std::isfinite (value))
            return;

        const auto n = juce::roundToInt (value);
        if (n == firstSwappedNote || n == secondSwappedNote)
            note->setAttribute (StateXml::value, static_cast<double> (swappedNotesSum - n));
    }
}

} // namespace quillmere
