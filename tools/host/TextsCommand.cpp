// quillmere-host texts: every parameter's texts read back as a host reads them when the user types
// the text it shows (hosts check that text, value and text again agree).
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

juce::Result texts (const juce::StringArray& args)
{
    constexpr int steps = 256;        // evenly spaced normalised values, both ends included
    constexpr int randomValues = 256; // and as many more anywhere between
    constexpr int longestText = 1024;

    if (args.size() != 1)
        return juce::Result::fail ("texts takes the bundle alone");

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (fileFromArgument (args[0]), 48000.0, 512, instance); loaded.failed())
        return loaded;

    juce::Random random (steps);
    std::vector<float> values;
    for (int i = 0; i <= steps; ++i)
        values.push_back (static_cast<float> (i) / steps);
    for (int i = 0; i < randomValues; ++i)
        values.push_back (random.nextFloat());

    const auto parameters = automatableParameters (*instance);
    auto failures = 0;
    for (auto* parameter : parameters)
        for (const auto value : values)
        {
            const auto shown = parameter->getText (value, longestText);
            const auto readBack = parameter->getText (parameter->getValueForText (shown), longestText);
            if (readBack != shown && failures++ < steps)
                std::printf ("%s at %g: \"%s\" reads back as \"%s\"\n",
                             parameter->getName (longestText).toRawUTF8(), static_cast<double> (value),
                             shown.toRawUTF8(), readBack.toRawUTF8());
        }

    std::printf ("texts: %d parameters, %d values each\n", static_cast<int> (parameters.size()),
                 static_cast<int> (values.size()));
    if (failures > 0)
        return juce::Result::fail (juce::String (failures) + " texts do not read back as shown");
    return juce::Result::ok();
}

} // namespace quillmere::host
