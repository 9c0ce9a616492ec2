// quillmere-host info: what the plug-in declares to a host.
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

// Queries a freshly loaded instance and prints the answers to standard output as one "key: value"
// line each, without processing a block or changing a parameter. The argument check and loadPlugin
// come first, so on either failure nothing is printed here and the caller gets the failed result.
// The instance belongs to this call and is unloaded on return.
juce::Result info (const juce::StringArray& args)
{
    if (args.size() != 1)
        return juce::Result::fail ("info takes the bundle alone");
    const auto bundle = fileFromArgument (args[0]);

    // The printed latency counts samples at this rate: 480 would mean 10 ms.
    constexpr double infoSampleRate = 48000.0;
    constexpr int infoBlockSize = 512;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (bundle, infoSampleRate, infoBlockSize, instance); loaded.failed())
        return loaded;

    const auto description = instance->getPluginDescription();
    std::printf ("name: %s\n", description.name.toRawUTF8());
    std::printf ("vendor: %s\n", description.manufacturerName.toRawUTF8());
    std::printf ("version: %s\n", description.version.toRawUTF8());
    std::printf ("category: %s\n", description.category.toRawUTF8());
    std::printf ("format: %s\n", description.pluginFormatName.toRawUTF8());
    // An instrument counts as taking MIDI even where acceptsMidi() says no.
    std::printf ("midi input: %s\n", description.isInstrument || instance->acceptsMidi() ? "yes" : "no");
    std::printf ("latency: %d\n", instance->getLatencySamples());
    std::printf ("tail: %g s\n", instance->getTailLengthSeconds());

    const juce::AudioChannelSet sets[] { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    for (const auto& in : sets)
        for (const auto& out : sets)
        {
            // Each layout has exactly one input and one output bus, so a plug-in with another
            // number of buses is refused in all four pairings.
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            std::printf ("layout %s/%s: %s\n", layoutName (in), layoutName (out),
                         instance->checkBusesLayoutSupported (layout) ? "accepted" : "refused");
        }

    // Unlike automatableParameters, this list keeps the parameters the format's wrapper adds, so
    // the count can exceed the plug-in's own.
    const auto& parameters = instance->getParameters();
    std::printf ("parameters: %d\n", parameters.size());
    for (auto* parameter : parameters)
        std::printf ("parameter %d: %s | unit: %s | default: %s | current: %s\n",
                     parameter->getParameterIndex(), parameter->getName (256).toRawUTF8(),
                     parameter->getLabel().toRawUTF8(),
                     parameter->getText (parameter->getDefaultValue(), 256).toRawUTF8(),
                     parameter->getCurrentValueAsText().toRawUTF8());

    std::printf ("programs: %d\n", instance->getNumPrograms());
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        std::printf ("program %d: %s\n", i, instance->getProgramName (i).toRawUTF8());
    return juce::Result::ok();
}

} // namespace quillmere::host
