// quillmere-host restore: a saved state restored over other values must set every parameter
// exactly, also where the host had left a switch or a choice between its steps, and read so as a
// host reads it: after the one block that hands the plug-in's own changes to the host.
#include "HostCommands.h"
#include "HostSupport.h"

namespace quillmere::host
{

namespace
{
constexpr float margin = 0.05f; // random values well inside the range, for a switch between its steps
constexpr int validatorRounds = 10;

float randomValue (juce::Random& random)
{
    return margin + (1.0f - 2.0f * margin) * random.nextFloat();
}

/** Sets every automatable parameter to a random normalised value. */
void setRandomValues (juce::AudioPluginInstance& instance, juce::Random& random)
{
    ParameterValues values;
    for (auto* parameter : automatableParameters (instance))
        values.emplace_back (parameter, randomValue (random));
    applyValues (values);
}

std::vector<float> normalisedValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : automatableParameters (instance))
        values.push_back (parameter->getValue());
    return values;
}

/** Prints each parameter whose value differs from the fresh instance's; returns how many. */
int countDifferences (juce::AudioPluginInstance& instance, const std::vector<float>& expected,
                      const juce::String& when)
{
    const auto parameters = automatableParameters (instance);
    const auto restored = normalisedValues (instance);
    auto differences = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (restored[i] == expected[i])
            continue;
        ++differences;
        std::printf ("%s: restored %.9g where a fresh instance reads %.9g%s\n",
                     parameters[i]->getName (256).toRawUTF8(), static_cast<double> (restored[i]),
                     static_cast<double> (expected[i]), when.toRawUTF8());
    }
    return differences;
}

/** Moves the two linked switches to one side, the one Tremolo is not on, where they disagree:
    the plug-in links them after the block that hands them over. */
void setSwitchesToDisagree (juce::AudioPluginInstance& instance)
{
    auto* tremolo = findParameter (instance, "tremoloOn");
    const auto side = tremolo->getValue() >= 0.5f ? margin : 1.0f - margin;
    applyValues ({ { tremolo, side }, { findParameter (instance, "masterBypass"), side } });
}

/** A strict validator's rounds over a state: each parameter but the bypass at a random value,
    the state restored at once and every value read back after the block that tells the host.
    Returns how many values differed from what a fresh instance reads from the state. */
int runValidatorRounds (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state,
                        const std::vector<float>& expected, int blockSize, juce::Random& random)
{
    const auto bypassName = findParameter (instance, "masterBypass")->getName (256);
    auto differences = 0;
    for (int round = 0; round < validatorRounds; ++round)
        for (auto* parameter : automatableParameters (instance))
        {
            if (parameter->getName (256) == bypassName)
                continue;
            applyValues ({ { parameter, randomValue (random) } });
            processSilentBlock (instance, blockSize);
            setPluginState (instance, state);
            processSilentBlock (instance, blockSize);
            differences += countDifferences (instance, expected,
                                             juce::String (" after ") + parameter->getName (256) + " moved");
        }
    return differences;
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

    // An instance at random values saves its state; then, with its two switches just moved apart,
    // a state saved at once, before their link, as a validator may read one.
    std::unique_ptr<juce::AudioPluginInstance> instance, fresh;
    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
        return loaded;
    instance->prepareToPlay (sampleRate, blockSize);
    setRandomValues (*instance, random);
    processSilence (*instance, blockSize);
    const auto state = getPluginState (*instance);
    setSwitchesToDisagree (*instance);
    processSilentBlock (*instance, blockSize);
    const auto unlinkedState = getPluginState (*instance);
    if (! state || ! unlinkedState)
        return juce::Result::fail ("the plug-in gave no state");

    // What each state holds, as a fresh instance reads it: every switch starts on a step there.
    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, fresh); loaded.failed())
        return loaded;
    fresh->prepareToPlay (sampleRate, blockSize);
    const auto freshReading = [&] (const juce::MemoryBlock& block)
    {
        setPluginState (*fresh, block);
        processBlockAndMessages (*fresh, blockSize);
        return normalisedValues (*fresh);
    };
    const auto expected = freshReading (*state), expectedUnlinked = freshReading (*unlinkedState);

    // The first instance, moved to other values, restores the state.
    processSilence (*instance, blockSize);
    setRandomValues (*instance, random);
    processSilence (*instance, blockSize);
    setPluginState (*instance, *state);
    processBlockAndMessages (*instance, blockSize);
    const auto parameterCount = static_cast<int> (automatableParameters (*instance).size());
    const auto differences = countDifferences (*instance, expected, "");
    std::printf ("restore: %d parameters, %d restored exactly\n", parameterCount,
                 parameterCount - differences);

    const auto validatorDifferences =
        runValidatorRounds (*instance, *state, expected, blockSize, random)
        + runValidatorRounds (*instance, *unlinkedState, expectedUnlinked, blockSize, random);
    std::printf ("restore: %d validator rounds over 2 states, %d values read back otherwise\n",
                 validatorRounds, validatorDifferences);

    if (differences > 0)
        return juce::Result::fail (juce::String (differences) + " parameters not restored exactly");
    if (validatorDifferences > 0)
        return juce::Result::fail (juce::String (validatorDifferences)
                                   + " values not restored in the validator's rounds");
    return juce::Result::ok();
}

} // namespace quillmere::host
