// quillmere-host: a command-line VST3 host for the plug-in, built on JUCE's own hosting code.
//
//   quillmere-host info BUNDLE
//   quillmere-host parameters BUNDLE [--preset NAME] [--set ID=VALUE]...
//   quillmere-host render BUNDLE IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--sample-rate R]
//                  [--bpm B] [--position PPQ] [--playing] [--position-once] [--load-state FILE]
//                  [--preset NAME] [--save-state FILE] [--clean-drive]
//   quillmere-host screenshot BUNDLE OUT.png [--size 100|125|150] [--set ID=VALUE]... [--reopen N]
//   quillmere-host reload BUNDLE [--times N]
//   quillmere-host texts BUNDLE
//   quillmere-host restore BUNDLE [--seed N]
//   quillmere-host interact BUNDLE [--size 100|125|150] [--set ID=VALUE]... [--save-state FILE] STEP...
//   quillmere-host cost BUNDLE [--size 100|125|150] [--seconds S]
//
// Values are typed in each parameter's own units, as the plug-in shows them to a host.
// --load-state and --save-state read and write the plug-in's state block as a DAW stores it in a
// project; --preset selects a program by name. parameters prints every parameter's texts as JSON
// (range, default, current, the texts of a switch or a choice), as the user's manual tabulates them.
//
// screenshot and interact open the plug-in's editor in a window of the X server (run them under
// xvfb-run). screenshot waits until the editor has painted and saves the window's pixels; --reopen
// first opens and closes the editor N times while audio is processed and prints the process's
// resident memory after the first and the last time. interact hands each STEP to xdotool (for
// example "mousemove 600 300 click 1" or "key Return") and prints what the host saw.
//
// --size takes the editor's menu sizes and any other whole percentage from 63 to 150, a window
// dragged to another size. cost measures what the plug-in costs the host (see CostCommand.cpp): the
// first instance, the editor's first open, and S seconds (10 if not given) at rest in each state.
//
// reload loads and unloads the plug-in N times (100 if not given), each time processing audio
// while another thread automates its parameters, and prints the resident memory after the first
// and the last time.
#include "HostCommands.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
struct Command
{
    const char* name;
    const char* usage;
    juce::Result (*run) (const juce::StringArray&);
};

const Command commands[] {
    { "info", "info BUNDLE", quillmere::host::info },
    { "parameters", "parameters BUNDLE [--preset NAME] [--set ID=VALUE]...", quillmere::host::parameters },
    { "render",
      "render BUNDLE IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--sample-rate R] [--bpm B]\n"
      "                      [--position PPQ] [--playing] [--position-once] [--load-state FILE]\n"
      "                      [--preset NAME] [--save-state FILE] [--clean-drive]",
      quillmere::host::render },
    { "screenshot", "screenshot BUNDLE OUT.png [--size 100|125|150] [--set ID=VALUE]... [--reopen N]",
      quillmere::host::screenshot },
    { "reload", "reload BUNDLE [--times N]", quillmere::host::reload },
    { "texts", "texts BUNDLE", quillmere::host::texts },
    { "restore", "restore BUNDLE [--seed N]", quillmere::host::restore },
    { "interact", "interact BUNDLE [--size 100|125|150] [--set ID=VALUE]... [--save-state FILE] STEP...",
      quillmere::host::interact },
    { "cost", "cost BUNDLE [--size 100|125|150] [--seconds S]", quillmere::host::cost },
};

juce::Result run (const juce::StringArray& args)
{
    for (const auto& command : commands)
        if (args[0] == command.name && args.size() >= 2)
            return command.run (juce::StringArray (args.strings.begin() + 1, args.size() - 1));

    for (const auto& command : commands)
        std::fprintf (stderr, "%s quillmere-host %s\n", &command == commands ? "usage:" : "      ",
                      command.usage);
    return juce::Result::fail ("unknown command");
}
} // namespace

int main (int argc, char* argv[])
{
    // Line by line, so that what was printed before a crash is not lost with the buffer.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto result = run (args);
    if (result.failed())
    {
        std::fprintf (stderr, "quillmere-host: %s\n", result.getErrorMessage().toRawUTF8());
        return 1;
    }
    return 0;
}
