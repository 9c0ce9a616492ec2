// quillmere-host reload: the plug-in loaded and unloaded again and again while it processes audio
// and a control surface automates it.
#include "HostCommands.h"
#include "HostSupport.h"
#include "WindowCapture.h"

namespace quillmere::host
{

// Gives each round its own plug-in instance: load, prepare, process a sine on one thread while
// another sets random parameters, release, destroy. Meanwhile the calling thread runs the message
// loop, which sets how long the round lasts. The audio thread leaves its results in two plain
// counters, read once both thread objects are gone. The first failed load or bad round ends the
// whole run.
juce::Result reload (const juce::StringArray& args)
{
    constexpr int defaultTimes = 100;
    if (args.size() != 1 && ! (args.size() == 3 && args[1] == "--times"))
        return juce::Result::fail ("reload takes BUNDLE [--times N]");
    const auto& timesText = args.size() == 3 ? args[2] : juce::String (defaultTimes);
    // Digits alone rule out a sign, and six of them at most (999999) keep getIntValue within an
    // int.
    if (! timesText.containsOnly ("0123456789") || timesText.isEmpty() || timesText.length() > 6)
        return juce::Result::fail ("bad value: --times " + timesText);
    const auto bundle = fileFromArgument (args[0]);
    const auto times = timesText.getIntValue();

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int channels = 2;
    constexpr int runMs = 150; // audio runs this long in each instance
    constexpr auto automationPause = std::chrono::milliseconds (1);
    constexpr float level = 0.8f;
    constexpr double toneHz = 220.0;

    for (int i = 0; i < times; ++i)
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
            return loaded;
        instance->prepareToPlay (sampleRate, blockSize);

        const auto& parameters = instance->getParameters();
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        int64_t samplesDone = 0, nonFiniteSamples = 0;
        // Seeded with the round's index, so round i draws the same sequence in every run; only the
        // automation thread uses it.
        juce::Random random (i);
        {
            // Both threads work on locals declared outside this scope, so those outlive them;
            // releaseResources and the counter checks must stay after its end.
            const RepeatingThread audio (
                blockDuration (blockSize, sampleRate),
                [&]
                {
                    for (int n = 0; n < blockSize; ++n)
                    {
                        // Counting from samplesDone keeps the sine continuous across blocks: the
                        // second starts at n = 64, about 0.293 of a cycle in.
                        const auto phase = juce::MathConstants<double>::twoPi * toneHz
                                           * static_cast<double> (samplesDone + n) / sampleRate;
                        for (int ch = 0; ch < channels; ++ch)
                            buffer.setSample (ch, n, level * static_cast<float> (std::sin (phase)));
                    }
                    instance->processBlock (buffer, midi);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int n = 0; n < blockSize; ++n)
                            nonFiniteSamples += std::isfinite (buffer.getSample (ch, n)) ? 0 : 1;
                    samplesDone += blockSize;
                });
            const RepeatingThread automation (
                automationPause,
                [&] { parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat()); });
            juce::MessageManager::getInstance()->runDispatchLoopUntil (runMs);
        }
        instance->releaseResources();

        // Zero samples fails too, or a round whose audio never ran would pass.
        if (samplesDone == 0 || nonFiniteSamples > 0)
            return juce::Result::fail ("instance " + juce::String (i + 1) + " processed "
                                       + juce::String (samplesDone) + " samples, "
                                       + juce::String (nonFiniteSamples) + " of them not finite");
        // The instance is still loaded here; with one round, both conditions meet and a single
        // line is printed.
        if (i == 0 || i == times - 1)
            std::printf ("resident memory after instance %d: %.1f MB\n", i + 1, native::residentMegabytes());
    }
    return juce::Result::ok();
}

} // namespace quillmere::host
