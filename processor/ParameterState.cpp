// The parameter document: capture, restore and migration.
#include "processor/ParameterState.h"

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
                            const StateMigration& migration, std::unique_ptr<juce::XmlElement> document)
{
    // The framework's tag test ignores letter case; the tree takes only a document of exactly its type.
    if (document == nullptr || document->getTagName() != tree.state.getType().toString())
        return;

    migrateDocument (*document, document->getIntAttribute (StateXml::stateVersion, firstStateVersion),
                     version, migration);

    for (auto* parameter : rangedParameters (tree))
    {
        auto& child = parameterElement (*document, parameter->paramID);
        if (! child.hasAttribute (StateXml::value)
            || ! std::isfinite (child.getDoubleAttribute (StateXml::value)))
            child.setAttribute (StateXml::value, static_cast<double> (unnormalisedDefaultOf (*parameter)));
    }

    document->setAttribute (StateXml::stateVersion, version);
    tree.replaceState (juce::ValueTree::fromXml (*document));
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
