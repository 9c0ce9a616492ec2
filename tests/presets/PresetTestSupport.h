// A processor whose preset folders live in a temporary home, and helpers to put preset files there.
#pragma once

#include "processor/StateTestSupport.h"

#include "presets/PresetFiles.h"

namespace quillmere::test
{

inline constexpr const char* productName = "Quillmere Zivozodi Zudarav";

/** A preset file's text: the root with its attributes, and the parameter document's inside. */
inline juce::String presetText (const juce::String& rootAttributes, const juce::String& parameters,
                                const juce::String& documentAttributes = R"(stateVersion="13")")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n<QuillmerePreset "
           + rootAttributes + ">\n  <Parameters " + documentAttributes + ">" + parameters
           + "</Parameters>\n</QuillmerePreset>\n";
}

inline juce::String ownPreset (const juce::String& name, const juce::String& parameters)
{
    return presetText (juce::String ("product=\"") + productName + "\" name=\"" + name + "\"", parameters);
}

inline juce::String param (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

class PresetTest : public testing::Test
{
protected:
    TemporaryHome home; // first, so every folder the processor finds lies in it
    QuillmereEffectsAudioProcessor processor;
    presets::PresetManager& manager = processor.presetManager;
    juce::AudioProcessorValueTreeState& parameters = processor.parameters;

    static juce::File folderOf (const juce::String& product)
    {
        return presets::getUserPresetFolder (product);
    }
    static juce::File userFolder() { return folderOf (productName); }

    static juce::File writeFile (const juce::File& folder, const juce::String& fileName,
                                 const juce::String& text)
    {
        EXPECT_TRUE (folder.createDirectory().wasOk());
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    float value (const char* id) { return parameterValue (parameters, id); }
};

} // namespace quillmere::test
