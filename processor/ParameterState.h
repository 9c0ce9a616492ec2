// The parameter document that every stored form carries (host state and preset files): capturing
// the parameter tree as versioned XML, restoring it, and migrating documents of older versions.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{

/** The document version this build writes; every accepted document ends up at this version. */
inline constexpr int currentStateVersion = 13;

/** The version of a document that names none; also the first migration step. */
inline constexpr int firstStateVersion = 1;

/** Names in the document. */
namespace StateXml
{
inline constexpr const char* stateVersion = "stateVersion";
inline constexpr const char* parameterTag = "PARAM";
inline constexpr const char* id = "id";
inline constexpr const char* value = "value";
} // namespace StateXml

/** One migration step: brings a document root from the given version to the next, in place. */
using StateMigration = std::function<void (juce::XmlElement& root, int fromVersion)>;

/** The tree's current state as a "Parameters" element with one "PARAM" child per parameter. */
std::unique_ptr<juce::XmlElement> captureParameterState (juce::AudioProcessorValueTreeState& tree,
                                                         int version);

/** Migrates the document up to version, fills in missing or non-finite values with the defaults
    and makes it the tree's state: afterwards every parameter's normalised value is exactly that of
    its stored value, also where the host had left a switch between its steps. The parameters named
    in kept stay exactly as they are, whatever the document holds for them. A document whose root is
    not the tree's type changes nothing. */
void restoreParameterState (juce::AudioProcessorValueTreeState& tree, int version,
                            const StateMigration& migration, std::unique_ptr<juce::XmlElement> document,
                            const juce::StringArray& kept = {});

/** Runs migration for every step from fromVersion up to toVersion. */
void migrateDocument (juce::XmlElement& root, int fromVersion, int toVersion,
                      const StateMigration& migration);

/** Parses XML from bytes that came from outside (a preset file, a host's state). The bytes are
    decoded first (decodeOutsideText): the framework's parser walks raw bytes as UTF-8 and reads
    past the end of an invalid sequence. A processing instruction after the declaration, which the
    product never writes, makes the document unreadable (the framework's parser can hang on one). */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const void* data, size_t size);

/** The document inside a host state block (the framework's binary form: magic number, text
    length, text), parsed as parseOutsideXml does. */
std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int size);

/** The one migration step this product has: version 1 stored the "1/4T" and "1/8D" notes swapped. */
void migrateState (juce::XmlElement& root, int fromVersion);

/** The document's "PARAM" child for a parameter ID; appended if there is none. */
juce::XmlElement& parameterElement (juce::XmlElement& document, const juce::String& id);

/** A parameter's default in its own units, snapped to a legal value. */
float unnormalisedDefaultOf (const juce::RangedAudioParameter& parameter);

/** A parameter's current value in its own units, snapped to a legal value. */
float unnormalisedValueOf (const juce::RangedAudioParameter& parameter);

/** The processor's parameters in host order, as the ranged parameters they all are. */
std::vector<juce::RangedAudioParameter*> rangedParameters (juce::AudioProcessorValueTreeState& tree);

} // namespace quillmere
