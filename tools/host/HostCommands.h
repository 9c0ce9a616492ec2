// The commands of quillmere-host: load a VST3 bundle through JUCE's hosting code, as a DAW does,
// and show what it declares or run a WAV file through it.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere::host
{

/** A parameter value as the user typed it: the parameter's ID and a value in its own units. */
struct ParameterSetting
{
    juce::String id;
    juce::String value;
};

struct RenderOptions
{
    juce::File input, output;
    juce::File loadState;    // a state block to give the plug-in first, if set
    juce::String presetName; // a program (factory preset) to select next, if set
    juce::File presetFile;   // a preset file whose values to set next, if set
    std::vector<ParameterSetting> settings;
    juce::File saveState; // where to write the plug-in's state block after rendering, if set
    int blockSize = 512;
    double sampleRate = 0.0; // 0: the input file's rate
    double bpm = 120.0;
    double startPosition = 0.0; // quarter notes
    bool playing = false;
};

/** Prints the bundle's identity, bus layouts, parameters and programs. */
juce::Result showInfo (const juce::File& bundle);

/** Processes a WAV file through the bundle and writes a 32-bit float WAV; writes nothing on error.
    The plug-in's state is set up in this order: the state block, the program, the preset file's
    values, then the single settings. */
juce::Result render (const juce::File& bundle, const RenderOptions& options);

struct ScreenshotOptions
{
    juce::File output;
    int sizePercent = 0; // one of the editor's sizes, or 0 for the size it opens at
    std::vector<ParameterSetting> settings;
    int reopenCount = 0; // times the editor is opened and closed first, with audio running
};

/** Opens the plug-in's editor in a window of the X server, waits until it has painted, and saves
    the window's pixels as a PNG file. */
juce::Result screenshot (const juce::File& bundle, const ScreenshotOptions& options);

/** Loads the bundle and unloads it again the given number of times in this process. Each instance
    processes a loud tone on an audio thread at the pace of real time while another thread
    sets its parameters to random values, as a control surface does; fails if an instance puts out
    a sample that is not finite. Prints the process's resident memory after the first and the last
    instance. */
juce::Result reload (const juce::File& bundle, int times);

} // namespace quillmere::host
