// quillmere-host interact: the plug-in's editor driven by real input from the window system, as a
// musician drives it, with the change gestures and value changes the host sees for each step.
#include "EditorWindow.h"
#include "HostCommands.h"
#include "HostSupport.h"
#include "WindowInput.h"

namespace juce
{
// The framework's own turn of its message loop, the one runDispatchLoopUntil repeats, declared as
// the framework's own sources that call it declare it: handles what is waiting and returns true, or
// returns false at once when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quillmere::host
{

namespace
{
constexpr int longestText = 256;
constexpr int pollMs = 10;      // how often the host looks for a child process's end or a follow-up
constexpr int giveUpMs = 10000; // a follow-up not seen by then is missing; a loop never idle by then is stuck

/** One step: the input, and the parameters whose change the plug-in makes later (from a timer) that
    the step waits for. */
struct Step
{
    juce::String input;
    juce::StringArray followUps;
};

struct InteractOptions
{
    juce::File bundle;
    int sizePercent = 0;
    std::vector<ParameterSetting> settings;
    juce::File saveState;
    std::vector<Step> steps;
};

juce::Result parseOptions (const juce::StringArray& args, InteractOptions& options)
{
    options.bundle = fileFromArgument (args[0]);
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        if (! flag.startsWith ("--"))
        {
            options.steps.push_back ({ flag, {} });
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
        else if (flag == "--until" && ! options.steps.empty())
            options.steps.back().followUps.add (value);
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

    juce::String getName() const { return parameter.getName (longestText); }

    /** Whether the host saw a gesture or a change since the last report. */
    bool sawSomething() const { return gestures > 0 || changes > 0; }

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

using Watches = std::vector<std::unique_ptr<ParameterWatch>>;

ParameterWatch* findWatch (const Watches& watches, const juce::String& name)
{
    for (const auto& watch : watches)
        if (watch->getName() == name)
            return watch.get();
    return nullptr;
}

/** Runs the message loop until nothing waits in it: every event the window system has queued for
    the process, and every message posted while handling them, has been handled. The plug-in's editor
    runs on this loop, through the run loop the host hands it. False if the loop never empties. */
bool dispatchUntilIdle()
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + giveUpMs;
    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;
    return true;
}

/** Hands the step's input to the window system and returns once the host has seen what it caused:
    the events it made and all that handling them posted, then each follow-up the step waits for. */
juce::Result perform (const Step& step, juce::ComponentPeer& window, const Watches& watches)
{
    std::vector<std::string> words;
    for (const auto& word : juce::StringArray::fromTokens (step.input, " ", ""))
        if (word.isNotEmpty())
            words.push_back (word.toStdString());
    const auto failure =
        native::sendInput (window.getNativeHandle(), words,
                           [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs); });
    if (! failure.empty())
        return juce::Result::fail ("\"" + step.input + "\": " + failure);
    if (! dispatchUntilIdle())
        return juce::Result::fail ("the message loop never ran out of messages after \"" + step.input + "\"");

    for (const auto& name : step.followUps)
    {
        const auto* watch = findWatch (watches, name);
        const auto giveUpAt = juce::Time::getMillisecondCounter() + giveUpMs;
        while (! watch->sawSomething())
        {
            if (juce::Time::getMillisecondCounter() > giveUpAt)
                return juce::Result::fail (name + " did not follow \"" + step.input + "\"");
            juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
        }
        if (! dispatchUntilIdle())
            return juce::Result::fail ("the message loop never ran out of messages after " + name);
    }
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

    Watches watches;
    for (auto* parameter : automatableParameters (*instance))
        watches.push_back (std::make_unique<ParameterWatch> (*parameter));
    for (const auto& step : options.steps)
        for (const auto& name : step.followUps)
            if (findWatch (watches, name) == nullptr)
                return juce::Result::fail ("no parameter named " + name);

    for (size_t i = 0; i < options.steps.size(); ++i)
    {
        if (auto performed = perform (options.steps[i], *editor->getPeer(), watches); performed.failed())
            return performed;

        juce::StringArray seen;
        for (auto& watch : watches)
            seen.add (watch->takeReport());
        seen.removeEmptyStrings();
        std::printf ("step %d (%s): %s\n", static_cast<int> (i + 1), options.steps[i].input.toRawUTF8(),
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
