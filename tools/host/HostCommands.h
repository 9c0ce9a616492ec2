// The commands of quillmere-host, one to a file. Each takes the arguments that follow its name,
// loads the bundle through JUCE's VST3 hosting as a DAW does, and fails with a one-line message.
#pragma once

#include <juce_core/juce_core.h>

namespace quillmere::host
{

/** Prints the bundle's identity, bus layouts, parameters and programs. */
juce::Result info (const juce::StringArray& args);

/** Prints every parameter as a host shows it to the user, as JSON: name, unit, the texts at both ends
    of its range, its default and current text, and every text of a switch or a choice; with
    --preset NAME after selecting that program, and with --set ID=VALUE after setting that value. */
juce::Result parameters (const juce::StringArray& args);

/** Processes a WAV file through the bundle and writes a 32-bit float WAV; writes nothing on error.
    The plug-in's state is set up in this order: the state block, the program, then the single
    settings. */
juce::Result render (const juce::StringArray& args);

/** Opens the plug-in's editor in a window of the X server, waits until it has painted, and saves
    the window's pixels as a PNG file. */
juce::Result screenshot (const juce::StringArray& args);

/** Loads the bundle and unloads it again the given number of times in this process. Each instance
    processes a loud tone on an audio thread at the pace of real time while another thread sets its
    parameters to random values, as a control surface does; fails if an instance puts out a sample
    that is not finite. Prints the process's resident memory after the first and the last instance. */
juce::Result reload (const juce::StringArray& args);

/** Reads every parameter's texts back as a host does when the user types the text it shows: for
    values across each parameter's range, value to text to value to text must give the same text. */
juce::Result texts (const juce::StringArray& args);

/** Restores a saved state over other values, switches and choices left between their steps among
    them, and checks that every parameter then holds exactly what a fresh instance reads from it,
    right after the restore's block; then a strict validator's rounds: one value moved, the state
    restored at once, every value read back. */
juce::Result restore (const juce::StringArray& args);

/** Opens the editor and sends it real input through the window system, one step at a time, and
    prints the change gestures and value changes the host saw for each step. */
juce::Result interact (const juce::StringArray& args);

/** Measures what the plug-in costs the host: the first instance's creation, the editor's first open
    up to its first paint on screen, the memory the editor adds and leaves, and the process's CPU and
    wake-ups at rest with and without the editor, silent and playing. */
juce::Result cost (const juce::StringArray& args);

} // namespace quillmere::host
