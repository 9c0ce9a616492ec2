// The process-wide settings file.
#include "services/SettingsStore.h"

namespace quillmere
{

namespace
{
juce::PropertiesFile::Options settingsFileOptions()
{
    constexpr int saveDelayMs = 3000; // a change nobody saves explicitly reaches the disk after this

    juce::PropertiesFile::Options options;
    options.applicationName = "Settings";
    options.filenameSuffix = ".xml";
    options.folderName = "Quillmere DSP";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = saveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
} // namespace

juce::PropertiesFile& sharedSettings()
{
    static juce::PropertiesFile settings (settingsFileOptions());
    return settings;
}

} // namespace quillmere
