// What the commands of quillmere-host share: loading a plug-in bundle through JUCE's own hosting
// code as a DAW does, its parameters by ID, values typed in their own units, its state block, and
// the threads that stand in for a DAW's audio thread and a control surface.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <thread>

namespace quillmere::host
{

/** A parameter value as the user typed it: the parameter's ID and a value in its own units. */
struct ParameterSetting
{
    juce::String id;
    juce::String value;
};

using ParameterValues = std::vector<std::pair<juce::AudioProcessorParameter*, float>>;

/** A path given on the command line, relative to the working folder. */
juce::File fileFromArgument (const juce::String& path);

/** Adds the setting of "--set ID=VALUE"; fails if value has no "=". */
juce::Result addSetting (const juce::String& value, std::vector<ParameterSetting>& settings);

/** Loads the first plug-in of the bundle, as a DAW does. */
juce::Result loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& instance);

/** The plug-in's parameter with the given ID (the plug-in's own string ID); null if none. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id);

/** The index of the program (factory preset) of that name in the host's program list; -1 if none. */
int programIndexFor (juce::AudioPluginInstance& instance, const juce::String& name);

/** The parameters a host automates: the plug-in's own, without those the formats' wrappers add
    (VST3's program selector, LV2's switch for the host's bypass). */
std::vector<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& instance);

/** Normalised values for settings; fails on the first unknown parameter or bad value. */
juce::Result normalisedValuesFor (juce::AudioPluginInstance& instance,
                                  const std::vector<ParameterSetting>& settings, ParameterValues& values);

/** Sets each value inside a change gesture, as a DAW's user does. */
void applyValues (const ParameterValues& values);

/** Hands the plug-in a state block, as a DAW does when it opens a project. */
void setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block);

/** The state block the plug-in gives the host, as a DAW stores it in a project. */
std::optional<juce::MemoryBlock> getPluginState (juce::AudioPluginInstance& instance);

/** One block of silence through the prepared plug-in, as a DAW's audio thread runs it: through LV2
    a plug-in tells the host of parameter changes it made itself (a state, a program) only while it
    processes. */
void processSilentBlock (juce::AudioPluginInstance& instance, int blockSize);

/** One block of silence and the messages that come after it, as a DAW's audio and message threads
    run. */
void processBlockAndMessages (juce::AudioPluginInstance& instance, int blockSize);

/** Two blocks of silence, each followed by its messages: a change that the plug-in's message
    thread makes in answer to a block (the linked Tremolo and Bypass switches) reaches an LV2 host
    only with the next. */
void processSilence (juce::AudioPluginInstance& instance, int blockSize);

/** "mono" or "stereo", as the commands name the two layouts the plug-in takes. */
const char* layoutName (const juce::AudioChannelSet& set);

/** Written beside the target and moved into place, so a failed write leaves no partial file. */
bool writeReplacing (const juce::File& file, const juce::MemoryBlock& data);

/** Calls a function again and again on a thread of its own, pausing between calls, until it is
    destroyed: a DAW's audio thread, or a control surface automating parameters. */
class RepeatingThread
{
public:
    RepeatingThread (std::chrono::milliseconds pauseBetweenCalls, std::function<void()> stepToRepeat);
    ~RepeatingThread();

private:
    void run();

    const std::chrono::milliseconds pause;
    const std::function<void()> step;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The pause between two blocks of a DAW's audio thread that keeps about the pace of real time. */
std::chrono::milliseconds blockDuration (int blockSize, double sampleRate);

} // namespace quillmere::host
