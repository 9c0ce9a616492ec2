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

/** Where the options put the file, except on Linux, where the framework would put it straight into
    the home folder: there it goes with the other configuration files, as it goes with the
    application data elsewhere. */
juce::File settingsFile (const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}
} // namespace

juce::PropertiesFile& sharedSettings()
{
    static const auto options = settingsFileOptions();
    static juce::PropertiesFile settings (settingsFile (options), options);
    return settings;
}

} // namespace quillmere
