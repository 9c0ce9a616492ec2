// The process-wide settings file: where it lives, and what a damaged file reads as. (The editor's
// tests cover writing the window size; the whole run keeps its files in a scratch home folder.)
#include "TestSupport.h"

#include "services/SettingsStore.h"

namespace quillmere
{
namespace
{

TEST (SettingsStore, OneFileInTheMakersFolderThatAnotherProcessReadsBack)
{
    auto& settings = sharedSettings();
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Quillmere DSP")
                          .getChildFile ("Settings.xml");
    EXPECT_EQ (settings.getFile(), file);
    EXPECT_TRUE (file.isAChildOf (juce::File ("~"))) << "not in the scratch home";

    settings.setValue (SettingsKeys::windowSize, 150);
    ASSERT_TRUE (settings.saveIfNeeded());

    // What a later process finds: the value, under its key, in that file.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const juce::PropertiesFile later (file, options);
    EXPECT_EQ (later.getIntValue (SettingsKeys::windowSize), 150) << file.loadFileAsString();

    settings.removeValue (SettingsKeys::windowSize);
    settings.saveIfNeeded();
}

TEST (SettingsStore, ADamagedFileReadsAsNoChoice)
{
    auto& settings = sharedSettings();
    const auto file = settings.getFile();
    for (const auto* contents : { "<PROPERTIES><VALUE name=\"windowSize\" val=\"125\"/></PROPERTIES>",
                                  "<PROPERTIES><VALUE name=\"windowSize\"", "\x01\x02 not xml" })
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (contents));
        settings.clear(); // as in a process that reads the file for the first time
        settings.reload();
        const auto expected = juce::String (contents).contains ("/></PROPERTIES>") ? 125 : 0;
        EXPECT_EQ (settings.getIntValue (SettingsKeys::windowSize, 0), expected) << contents;
    }
    file.deleteFile();
    settings.reload();
}

} // namespace
} // namespace quillmere
