// Helpers shared by the tests: signals, parameter writes and block-by-block rendering.
#pragma once

#include <gtest/gtest.h>

#include "TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "tools/host/SimulatedPlayHead.h"

namespace juce
{
// The framework's own turn of its message loop, the one runDispatchLoopUntil repeats, declared as
// the framework's own sources that call it declare it: delivers what is waiting and returns true, or
// returns false at once when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quillmere::test
{

inline juce::AudioBuffer<float> makeSine (int channels, int samples, double hz, double sampleRate,
                                          float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i,
                              amplitude
                                  * static_cast<float> (
                                      std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate)));
    return buffer;
}

/** The largest difference between neighbouring samples of any channel: what a click shows as. */
inline float maxStep (const juce::AudioBuffer<float>& buffer, int from = 1)
{
    float largest = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = std::max (from, 1); i < buffer.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return largest;
}

/** Writes a parameter in its own units, as the editor or a preset does. */
inline void setParameter (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
{
    auto* parameter = parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

inline float parameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    return parameters.getRawParameterValue (id)->load();
}

/** Processes buffer in place in blocks of blockSize, moving the play head along if there is one. */
inline void renderInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize,
                            host::SimulatedPlayHead* playHead = nullptr)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto count = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        count);
        if (playHead != nullptr)
            playHead->setSamplePosition (start);
        processor.processBlock (block, midi);
    }
}

/** A processor with the given channel layout, prepared at the given rate. */
inline std::unique_ptr<QuillmereEffectsAudioProcessor>
makePreparedProcessor (double sampleRate = 48000.0, int channels = 2, int blockSize = 512)
{
    auto processor = std::make_unique<QuillmereEffectsAudioProcessor>();
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** What quillmere-host printed (stdout and stderr) and how it exited. */
struct ToolResult
{
    int exitCode = -1;
    juce::String output;
};

/** Expects the host tool's "resident memory after <what> <n>: <megabytes> MB" lines for the first
    and the last time to differ by less than allowedGrowthMb: something left behind each time holds
    megabytes over many times. AddressSanitizer holds freed memory back on purpose (and its leak
    checker fails the tool's run itself on a leak), so resident memory says nothing in that build. */
inline void expectFlatResidentMemory (const ToolResult& run, const juce::String& what, int last,
                                      double allowedGrowthMb)
{
    const auto megabytesAfter = [&] (int time)
    {
        return run.output
            .fromFirstOccurrenceOf ("after " + what + " " + juce::String (time) + ": ", false, false)
            .getDoubleValue();
    };
    const auto first = megabytesAfter (1);
    ASSERT_GT (first, 0.0) << run.output;
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT (megabytesAfter (last) - first, allowedGrowthMb) << run.output;
#else
    juce::ignoreUnused (last, allowedGrowthMb);
#endif
}

/** Runs command and waits up to timeoutMs for it. The framework reads a child that a signal killed,
    or one still running, as exit code 0: the command runs under a shell that turns a death by a
    signal into the shell's status (128 + the signal) and says so, and one that outlives the wait is
    killed and reported as -1. */
inline ToolResult runProcess (const juce::StringArray& command, int timeoutMs)
{
    juce::StringArray shell { "/bin/sh", "-c",
                              "\"$@\"; status=$?; [ $status -le 128 ] || "
                              "echo \"killed by signal $((status - 128))\" >&2; exit $status",
                              "sh" };
    shell.addArray (command);
    juce::ChildProcess process;
    if (! process.start (shell, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return { -1, output + "\n(still running after " + juce::String (timeoutMs) + " ms: killed)" };
    }
    return { static_cast<int> (process.getExitCode()), output };
}

/** Runs the built host tool with the given arguments and waits for it. */
inline ToolResult runTool (const juce::StringArray& arguments)
{
    constexpr int timeoutMs = 300000;
    juce::StringArray command { QUILLMERE_HOST_TOOL };
    command.addArray (arguments);
    return runProcess (command, timeoutMs);
}

/** Runs the message loop for a while, to keep messages flowing where nothing in particular is
    waited for. */
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until nothing waits in it: every message posted so far, and every message
    those post in turn, has been delivered. */
inline void deliverMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Runs the message loop until condition() holds, for what the code does later from a timer;
    returns whether it came to hold. Only a failing test waits out the long limit. */
template <typename Condition> bool pumpUntil (Condition&& condition)
{
    constexpr int pollMs = 2, giveUpMs = 20000;
    const auto giveUpAt = juce::Time::getMillisecondCounter() + giveUpMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
    }
    return true;
}

} // namespace quillmere::test
