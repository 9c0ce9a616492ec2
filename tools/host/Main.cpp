// quillmere-host: a command-line VST3 host for the plug-in, built on JUCE's own hosting code.
//
//   quillmere-host info BUNDLE
//   quillmere-host render BUNDLE IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--sample-rate R]
//                  [--bpm B] [--position PPQ] [--playing] [--load-state FILE] [--preset NAME]
//                  [--preset-file PATH] [--save-state FILE]
//   quillmere-host screenshot BUNDLE OUT.png [--size 100|125|150] [--set ID=VALUE]... [--reopen N]
//   quillmere-host reload BUNDLE [--times N]
//
// --load-state and --save-state read and write the plug-in's state block as a DAW stores it in a
// project; --preset selects a program by name; --preset-file sets the values a preset file stores
// for the plug-in's parameters (not the bypass), as --set does.
//
// screenshot opens the plug-in's editor in a window of the X server (run it under xvfb-run), at
// one of the editor's sizes if --size is given, waits until the editor has painted and saves the
// window's pixels. --reopen first opens and closes the editor N times while audio is processed and
// prints the process's resident memory after the first and the last time.
//
// reload loads and unloads the plug-in N times (100 if not given), each time processing audio
// while another thread automates its parameters, and prints the resident memory after the first
// and the last time.
#include "HostCommands.h"

namespace
{
constexpr const char* usage =
    "usage: quillmere-host info BUNDLE\n"
    "       quillmere-host render BUNDLE IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--sample-rate R]\n"
    "                      [--bpm B] [--position PPQ] [--playing] [--load-state FILE] [--preset NAME]\n"
    "                      [--preset-file PATH] [--save-state FILE]\n"
    "       quillmere-host screenshot BUNDLE OUT.png [--size 100|125|150] [--set ID=VALUE]... [--reopen N]\n"
    "       quillmere-host reload BUNDLE [--times N]\n";

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("+-.0123456789eE");
}

juce::Result addSetting (const juce::String& value, std::vector<quillmere::host::ParameterSetting>& settings)
{
    if (! value.contains ("="))
        return juce::Result::fail ("--set needs ID=VALUE, not " + value);
    settings.push_back ({ value.upToFirstOccurrenceOf ("=", false, false).trim(),
                          value.fromFirstOccurrenceOf ("=", false, false).trim() });
    return juce::Result::ok();
}

juce::Result parseRenderOptions (const juce::StringArray& args, quillmere::host::RenderOptions& options)
{
    options.input = fileFromArgument (args[2]);
    options.output = fileFromArgument (args[3]);

    for (int i = 4; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        if (flag == "--playing")
        {
            options.playing = true;
            continue;
        }

        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto value = args[++i];

        if (flag == "--set")
        {
            if (auto added = addSetting (value, options.settings); added.failed())
                return added;
            continue;
        }

        if (flag == "--preset")
        {
            options.presetName = value;
            continue;
        }

        if (flag == "--preset-file" || flag == "--load-state" || flag == "--save-state")
        {
            auto& file = flag == "--preset-file"  ? options.presetFile
                         : flag == "--load-state" ? options.loadState
                                                  : options.saveState;
            file = fileFromArgument (value);
            continue;
        }

        if (! isNumber (value))
            return juce::Result::fail ("not a number after " + flag + ": " + value);

        if (flag == "--block")
            options.blockSize = value.getIntValue();
        else if (flag == "--sample-rate" && value.getDoubleValue() > 0.0)
            options.sampleRate = value.getDoubleValue();
        else if (flag == "--bpm" && value.getDoubleValue() > 0.0)
            options.bpm = value.getDoubleValue();
        else if (flag == "--position")
            options.startPosition = value.getDoubleValue();
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
}

juce::Result parseScreenshotOptions (const juce::StringArray& args,
                                     quillmere::host::ScreenshotOptions& options)
{
    options.output = fileFromArgument (args[2]);

    for (int i = 3; i < args.size(); i += 2)
    {
        const auto& flag = args[i];
        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto& value = args[i + 1];

        if (flag == "--set")
        {
            if (auto added = addSetting (value, options.settings); added.failed())
                return added;
        }
        else if (flag == "--size" && (value == "100" || value == "125" || value == "150"))
            options.sizePercent = value.getIntValue();
        else if (flag == "--reopen" && value.containsOnly ("0123456789") && value.isNotEmpty())
            options.reopenCount = value.getIntValue();
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
}

juce::Result run (const juce::StringArray& args)
{
    if (args[0] == "info" && args.size() == 2)
        return quillmere::host::showInfo (fileFromArgument (args[1]));

    if (args[0] == "render" && args.size() >= 4)
    {
        quillmere::host::RenderOptions options;
        if (auto parsed = parseRenderOptions (args, options); parsed.failed())
            return parsed;
        return quillmere::host::render (fileFromArgument (args[1]), options);
    }

    if (args[0] == "screenshot" && args.size() >= 3)
    {
        quillmere::host::ScreenshotOptions options;
        if (auto parsed = parseScreenshotOptions (args, options); parsed.failed())
            return parsed;
        return quillmere::host::screenshot (fileFromArgument (args[1]), options);
    }

    if (args[0] == "reload" && (args.size() == 2 || (args.size() == 4 && args[2] == "--times")))
    {
        constexpr int defaultTimes = 100;
        const auto& times = args.size() == 4 ? args[3] : juce::String (defaultTimes);
        if (! times.containsOnly ("0123456789") || times.isEmpty() || times.length() > 6)
            return juce::Result::fail ("bad value: --times " + times);
        return quillmere::host::reload (fileFromArgument (args[1]), times.getIntValue());
    }

    std::fputs (usage, stderr);
    return juce::Result::fail ("unknown command");
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto result = run (args);
    if (result.failed())
    {
        std::fprintf (stderr, "quillmere-host: %s\n", result.getErrorMessage().toRawUTF8());
        return 1;
    }
    return 0;
}
