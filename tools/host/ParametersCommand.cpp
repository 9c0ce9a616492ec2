// quillmere-host parameters: every parameter as a host shows it to the user (name, unit, the texts
// at both ends of its range, its default and current text, and every text of a switch or a choice),
// after selecting a program and setting single values if asked, as JSON for the tools that write the
// user's manual.
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

namespace
{
constexpr int longestText = 256;

juce::var describe (juce::AudioProcessorParameter& parameter)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", parameter.getName (longestText));
    object->setProperty ("unit", parameter.getLabel());
    object->setProperty ("minimum", parameter.getText (0.0f, longestText));
    object->setProperty ("maximum", parameter.getText (1.0f, longestText));
    object->setProperty ("default", parameter.getText (parameter.getDefaultValue(), longestText));
    object->setProperty ("current", parameter.getCurrentValueAsText());
    object->setProperty ("normalisedDefault", parameter.getDefaultValue());
    object->setProperty ("normalisedCurrent", parameter.getValue());

    if (parameter.isDiscrete())
    {
        const auto lastStep = parameter.getNumSteps() - 1;
        juce::Array<juce::var> texts;
        for (int step = 0; step <= lastStep; ++step)
            texts.add (
                parameter.getText (static_cast<float> (step) / static_cast<float> (lastStep), longestText));
        object->setProperty ("values", texts);
    }
    return object;
}
} // namespace

juce::Result parameters (const juce::StringArray& args)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::String presetName;
    std::vector<ParameterSetting> settings;
    for (int i = 1; i < args.size(); i += 2)
    {
        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + args[i]);
        if (args[i] == "--preset")
            presetName = args[i + 1];
        else if (args[i] != "--set")
            return juce::Result::fail ("unknown option: " + args[i]);
        else if (auto added = addSetting (args[i + 1], settings); added.failed())
            return added;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (fileFromArgument (args[0]), sampleRate, blockSize, instance);
        loaded.failed())
        return loaded;
    ParameterValues values;
    if (auto parsed = normalisedValuesFor (*instance, settings, values); parsed.failed())
        return parsed;

    if (presetName.isNotEmpty())
    {
        const auto program = programIndexFor (*instance, presetName);
        if (program < 0)
            return juce::Result::fail ("unknown preset: " + presetName);
        instance->setCurrentProgram (program);
    }

    // A block of audio hands a program change to the plug-in's processing side. JUCE's VST3 hosting
    // keeps its own copy of the values, which a program change inside the plug-in leaves behind; it
    // reads them all again with a state block, so the state goes out and back in, as when a DAW
    // reloads a project. The single settings follow, as in render.
    instance->prepareToPlay (sampleRate, blockSize);
    processSilence (*instance, blockSize);
    if (const auto state = getPluginState (*instance))
        setPluginState (*instance, *state);
    applyValues (values);
    processSilence (*instance, blockSize);
    instance->releaseResources();

    juce::Array<juce::var> list;
    for (auto* parameter : automatableParameters (*instance))
        list.add (describe (*parameter));

    auto* result = new juce::DynamicObject();
    result->setProperty ("preset", presetName);
    result->setProperty ("parameters", list);
    std::printf ("%s\n", juce::JSON::toString (juce::var (result)).toRawUTF8());
    return juce::Result::ok();
}

} // namespace quillmere::host
