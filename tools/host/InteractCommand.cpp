// quillmere-host interact: the plug-in's editor driven by real input from the window system, as a
// musician drives it, with the change gestures and value changes the host sees for each step.
#include "EditorWindow.h"
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

namespace
{
constexpr int stepSettleMs = 300; // the plug-in's timers and the host's messages run this long after a step
constexpr int longestText = 256;

struct InteractOptions
{
    juce::File bundle;
    int sizePercent = 0;
    std::vector<ParameterSetting> settings;
    juce::File saveState;
    juce::StringArray steps;
};

juce::Result parseOptions (const juce::StringArray& args, InteractOptions& options)
{
    options.bundle = fileFromArgument (args[0]);
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        if (! flag.startsWith ("--"))
        {
            options.steps.add (flag);
            continue;
        }
        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto& value = args[++i];

        if (flag == "--set")
        {
            if (auto added = addSetting (value, options.settings); added.failed())
                return added;
        }
        else if (flag == "--size" && isEditorSize (value))
            options.sizePercent = value.getIntValue();
        else if (flag == "--save-state")
            options.saveState = fileFromArgument (value);
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
}

/** What the host saw of one parameter during a step. */
class ParameterWatch : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWatch (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~ParameterWatch() override { parameter.removeListener (this); }

    /** "Name: 1 gesture, changed" and the like, or empty if nothing happened; starts afresh. */
    juce::String takeReport()
    {
        juce::String report;
        if (gestures > 0 || changes > 0)
            report << parameter.getName (longestText) << ": " << gestures
                   << (gestures == 1 ? " gesture" : " gestures") << (changes > 0 ? ", changed" : "");
        gestures = changes = 0;
        return report;
    }

private:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessorParameter& parameter;
    std::atomic<int> gestures { 0 }, changes { 0 };
};

/** Runs xdotool with the words of a step (no shell), as a user's input reaches the window system. */
juce::Result sendInput (const juce::String& step)
{
    constexpr int timeoutMs = 10000;
    juce::StringArray command { "xdotool" };
    command.addTokens (step, " ", "");
    command.removeEmptyStrings();
    juce::ChildProcess xdotool;
    if (! xdotool.start (command, juce::ChildProcess::wantStdErr))
        return juce::Result::fail ("cannot run xdotool");
    while (xdotool.isRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    const auto errors = xdotool.readAllProcessOutput().trim();
    if (! xdotool.waitForProcessToFinish (timeoutMs) || xdotool.getExitCode() != 0)
        return juce::Result::fail ("xdotool failed on \"" + step + "\": " + errors);
    return juce::Result::ok();
}
} // namespace

juce::Result interact (const juce::StringArray& args)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    InteractOptions options;
    if (auto parsed = parseOptions (args, options); parsed.failed())
        return parsed;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadForEditor (options.bundle, options.settings, sampleRate, blockSize, instance);
        loaded.failed())
        return loaded;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    WindowPixels window;
    if (auto shown = showEditor (*instance, options.sizePercent, editor, window); shown.failed())
        return shown;

    std::vector<std::unique_ptr<ParameterWatch>> watches;
    for (auto* parameter : automatableParameters (*instance))
        watches.push_back (std::make_unique<ParameterWatch> (*parameter));

    for (int i = 0; i < options.steps.size(); ++i)
    {
        if (auto sent = sendInput (options.steps[i]); sent.failed())
            return sent;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (stepSettleMs);

        juce::StringArray seen;
        for (auto& watch : watches)
            seen.add (watch->takeReport());
        seen.removeEmptyStrings();
        std::printf ("step %d (%s): %s\n", i + 1, options.steps[i].toRawUTF8(),
                     seen.isEmpty() ? "nothing" : seen.joinIntoString ("; ").toRawUTF8());
    }

    for (auto* parameter : automatableParameters (*instance))
        std::printf ("value %s: %s\n", parameter->getName (longestText).toRawUTF8(),
                     parameter->getCurrentValueAsText().toRawUTF8());

    if (options.saveState != juce::File())
    {
        const auto block = getPluginState (*instance);
        if (! block || ! writeReplacing (options.saveState, *block))
            return juce::Result::fail ("cannot save the state to " + options.saveState.getFullPathName());
    }
    return juce::Result::ok();
}

} // namespace quillmere::host
