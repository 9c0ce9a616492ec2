// A temporary home folder for tests and fuzz targets, so the user's own folders are never touched.
#pragma once

#include <cstdlib>
#include <string>

#include <juce_core/juce_core.h>

namespace quillmere::test
{

/** Points HOME at a new empty folder for the life of the object, so the user's folders
    (~/.config and below) are never touched. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        folder.createDirectory();
        if (const auto* home = std::getenv ("HOME"))
            previousHome = home;
        if (const auto* config = std::getenv ("XDG_CONFIG_HOME"))
            previousConfig = config;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previousHome.c_str(), 1);
        if (! previousConfig.empty())
            setenv ("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::createTempFile ("quillmere-home");

private:
    std::string previousHome, previousConfig;
};

} // namespace quillmere::test
