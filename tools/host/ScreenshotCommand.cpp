// quillmere-host screenshot: the plug-in's editor in a window of the X server, saved as a PNG file.
#include "EditorWindow.h"
#include "HostCommands.h"
#include "HostSupport.h"
#include "WindowCapture.h"

namespace quillmere::host
{

namespace
{
struct ScreenshotOptions
{
    juce::File bundle, output;
    int sizePercent = 0; // one of the editor's sizes, or 0 for the size it opens at
    std::vector<ParameterSetting> settings;
    int reopenCount = 0; // times the editor is opened and closed first, with audio running
};

// Options after the two file names are read as flag and value pairs. A repeated --size or --reopen
// replaces the earlier value, while each --set goes to addSetting with the same list.
juce::Result parseOptions (const juce::StringArray& args, ScreenshotOptions& options)
{
    if (args.size() < 2)
        return juce::Result::fail ("screenshot needs BUNDLE OUT.png");
    options.bundle = fileFromArgument (args[0]);
    options.output = fileFromArgument (args[1]);

    for (int i = 2; i < args.size(); i += 2)
    {
        const auto& flag = args[i];
        // With BUNDLE OUT.png --size there are three arguments, so at i = 2 the value would be
        // index 3 and parsing stops here.
        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto& value = args[i + 1];

        // containsOnly also accepts an empty string, which is why --reopen asks for a non-empty
        // value as well.
        if (flag == "--set")
        {
            if (auto added = addSetting (value, options.settings); added.failed())
                return added;
        }
        else if (flag == "--size" && isEditorSize (value))
            options.sizePercent = value.getIntValue();
        else if (flag == "--reopen" && value.containsOnly ("0123456789") && value.isNotEmpty())
            options.reopenCount = value.getIntValue();
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
}
} // namespace

juce::Result screenshot (const juce::StringArray& args)
{
    ScreenshotOptions options;
    if (auto parsed = parseOptions (args, options); parsed.failed())
        return parsed;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int channels = 2;
    constexpr int openMs = 50; // an opened editor is shown this long before it is closed again

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadForEditor (options.bundle, options.settings, sampleRate, blockSize, instance);
        loaded.failed())
        return loaded;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    // The callback holds instance, buffer and midi by reference, so they are declared before the
    // thread and outlive it. A block of 512 samples at 48000 Hz lasts about 10.7 ms.
    const RepeatingThread audio (blockDuration (blockSize, sampleRate),
                                 [&]
                                 {
                                     // The plug-in writes its output into the same buffer, so
                                     // without clearing it would get its own last block as input.
                                     buffer.clear();
                                     instance->processBlock (buffer, midi);
                                 });

    for (int i = 0; i < options.reopenCount; ++i)
    {
        auto editor = openEditor (*instance);
        // The editor's paints and timers need this thread's message loop, which nothing else runs
        // here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (openMs);
        editor.reset();
        // Comparing the first and last figures shows memory that repeated opening keeps. A count
        // of 1 prints one line.
        if (i == 0 || i == options.reopenCount - 1)
            std::printf ("resident memory after opening %d: %.1f MB\n", i + 1, native::residentMegabytes());
    }

    // Declared after the instance and the audio thread, so on every return the editor is destroyed
    // before both; a JUCE editor must go before its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    WindowPixels window;
    if (auto shown = showEditor (*instance, options.sizePercent, editor, window); shown.failed())
        return shown;
    return writePng (options.output, window);
}

} // namespace quillmere::host
