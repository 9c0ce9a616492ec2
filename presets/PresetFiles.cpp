// User preset folders, legal preset names and folder scans.
#include "presets/PresetFiles.h"

namespace quillmere::presets
{

namespace
{
constexpr const char* presetsFolderPath = "Quillmere DSP/Presets";
constexpr const char* brandPrefix = "Quillmere ";
constexpr int maximumNameBytes = 180; // UTF-8 bytes, leaving room for the extension in a file name
} // namespace

// Only works out the path; callers create the folder. A product name without the brand prefix
// makes withoutBrand empty, and the whole name is used instead.
juce::File getUserPresetFolder (const juce::String& productName)
{
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile (presetsFolderPath);
    const auto withoutBrand = productName.fromFirstOccurrenceOf (brandPrefix, false, false);
    return base.getChildFile (withoutBrand.isEmpty() ? productName : withoutBrand);
}

// The result can be empty, as for "...", so callers must check. The limit counts bytes but whole
// characters are dropped, so none is split: 100 characters of three bytes each are cut to 60.
juce::String makeLegalPresetName (const juce::String& name)
{
    auto legal = juce::File::createLegalFileName (name.trim()).trimCharactersAtStart (". ").trim();
    while (legal.getNumBytesAsUTF8() > static_cast<size_t> (maximumNameBytes))
        legal = legal.dropLastCharacters (1).trimEnd();
    return legal;
}

juce::Array<juce::File> findPresetFiles (const juce::File& folder)
{
    auto files =
        folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    // The file system promises no order, so the files are sorted by path, ignoring case: "bass"
    // comes before "Lead".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

} // namespace quillmere::presets
