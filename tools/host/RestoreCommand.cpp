// quillmere-host restore: a saved state restored over other values must set every parameter
// exactly, also where the host had left a switch or a choice between its steps.
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

namespace
{
/** Sets every automatable parameter to a random normalised value well inside its range, which
    for a switch or a choice lies between its steps. */
void setRandomValues (juce::AudioPluginInstance& instance, juce::Random& random)
{
    constexpr float margin = 0.05f;
    ParameterValues values;
    for (auto* parameter : automatableParameters (instance))
        values.emplace_back (parameter, margin + (1.0f - 2.0f * margin) * random.nextFloat());
    applyValues (values);
}

std::vector<float> normalisedValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : automatableParameters (instance))
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

juce::Result restore (const juce::StringArray& args)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    if (args.size() != 1
        && ! (args.size() == 3 && args[1] == "--seed" && args[2].containsOnly ("0123456789")))
        return juce::Result::fail ("restore takes BUNDLE [--seed N]");
    const auto bundle = fileFromArgument (args[0]);
    juce::Random random (args.size() == 3 ? args[2].getLargeIntValue() : 1);

    // An instance at random values saves its state.
    std::unique_ptr<juce::AudioPluginInstance> instance, fresh;
    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
        return loaded;
    instance->prepareToPlay (sampleRate, blockSize);
    setRandomValues (*instance, random);
    processSilence (*instance, blockSize);
    const auto state = getPluginState (*instance);
    if (! state)
        return juce::Result::fail ("the plug-in gave no state");

    // What the state holds, as a fresh instance reads it: every switch starts on a step there.
    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, fresh); loaded.failed())
        return loaded;
    fresh->prepareToPlay (sampleRate, blockSize);
    setPluginState (*fresh, *state);
    processSilence (*fresh, blockSize);
    const auto expected = normalisedValues (*fresh);

    // The first instance, moved to other values, restores the state.
    setRandomValues (*instance, random);
    processSilence (*instance, blockSize);
    setPluginState (*instance, *state);
    processSilence (*instance, blockSize);
    const auto restored = normalisedValues (*instance);

    const auto parameters = automatableParameters (*instance);
    auto differences = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (restored[i] == expected[i])
            continue;
        ++differences;
        std::printf ("%s: restored %.9g where a fresh instance reads %.9g\n",
                     parameters[i]->getName (256).toRawUTF8(), static_cast<double> (restored[i]),
                     static_cast<double> (expected[i]));
    }

    std::printf ("restore: %d parameters, %d restored exactly\n", static_cast<int> (parameters.size()),
                 static_cast<int> (parameters.size()) - differences);
    if (differences > 0)
        return juce::Result::fail (juce::String (differences) + " parameters not restored exactly");
    return juce::Result::ok();
}

} // namespace quillmere::host
