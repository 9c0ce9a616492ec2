// The owner of the current preset: lists factory presets and preset files, loads, saves and steps
// through them, tells whether the parameters still match the current preset, and keeps the list
// of locked parameters that presets leave alone. Message thread only.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/FactoryPresets.h"
#include "processor/ParameterState.h"

namespace quillmere::presets
{

/** One row of the preset list. */
struct PresetEntry
{
    juce::String name;
    int factoryIndex = -1; // -1 for a preset file
    juce::String file;     // full path; empty for a factory preset
    juce::String group;    // "Factory", "User" or the product whose folder holds the file
};

class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& tree, StateMigration migrationToUse,
                   juce::String product, juce::StringArray products, std::vector<FactoryPreset> factory);

    /** Runs after the user stepped to or saved a preset; the processor tells the host. */
    std::function<void()> onPresetChanged;

    /** Factory presets in table order, then this product's files, then the other products' files. */
    std::vector<PresetEntry> getAllPresets() const;
    bool isCurrentPreset (const PresetEntry& entry) const;
    void setCurrentPreset (const juce::String& name, int factoryIndex, const juce::String& file);
    void clearCurrentPreset();

    /** Whether any parameter but the bypass and the locked ones moved away from the current preset. */
    bool isModified() const;

    void loadFactoryPreset (int index);
    bool loadPresetFile (const juce::File& file);
    juce::Result savePreset (const juce::String& name);
    void stepPreset (int delta);

    /** Adopts a preset named by the host state without loading it; modified forces the modified mark. */
    void restoreCurrentPreset (const juce::String& name, bool modified);

    /** The current preset's file if it is this product's own user preset and still exists. */
    juce::String getCurrentUserPresetFile() const;

    void setParameterLocked (const juce::String& id, bool locked);
    bool isParameterLocked (const juce::String& id) const;

    juce::String getCurrentName() const;
    const juce::String& getProductName() const noexcept { return productName; }
    int getCurrentFactoryIndex() const;
    juce::StringArray getLockedParameters() const;
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }

    /** Guards the current preset, the locked list and the reference values; re-entrant. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Writes a normalised value inside a change gesture; does nothing if it is already there. */
    static void applyNormalisedValue (juce::RangedAudioParameter& parameter, float normalised);

private:
    struct ReadResult
    {
        bool succeeded = false;
        juce::String name;
    };

    ReadResult readPresetFile (const juce::File& file);
    juce::Result writePresetFile (const juce::String& name, juce::File& written);
    void applyForeignPreset (juce::XmlElement& document, int version);
    void applyOwnPreset (std::unique_ptr<juce::XmlElement> document);
    std::vector<float> currentNormalisedValues() const;

    juce::AudioProcessorValueTreeState& parameters;
    const int documentVersion = currentStateVersion;
    const StateMigration migration;
    const juce::String productName;
    const juce::StringArray otherProducts;
    const std::vector<FactoryPreset> factoryPresets;

    juce::CriticalSection lock;
    juce::String currentName;
    int currentFactoryIndex = -1;
    juce::String currentFile;
    juce::StringArray lockedParameters;
    std::vector<float> referenceValues;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace quillmere::presets
