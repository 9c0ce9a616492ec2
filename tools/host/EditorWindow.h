// The plug-in's editor in a window of the window system, as a DAW shows it: opened at one of its
// sizes, waited for until it has painted, and its pixels saved.
#pragma once

#include "HostSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere::host
{

/** Whether text names a size of the editor in whole percent: one of its menu's sizes (100, 125, 150)
    or any other it can be dragged to, from 63 to 150. */
bool isEditorSize (const juce::String& text);

/** The window size to ask for to get the editor at a size in percent. */
juce::Point<int> editorSizeFor (int percent);

/** Loads the bundle's plug-in for a session with its editor on the X display: prepared, with the
    settings applied as a user's gestures; fails if there is no display or the plug-in has no editor. */
juce::Result loadForEditor (const juce::File& bundle, const std::vector<ParameterSetting>& settings,
                            double sampleRate, int blockSize, std::unique_ptr<juce::AudioPluginInstance>& instance);

/** The host's window around the plug-in's editor, on the screen's top-left corner, at a size of the
    editor if sizePercent is not 0. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance,
                                                        int sizePercent = 0);

struct WindowPixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB rows

    bool operator== (const WindowPixels& other) const;
    bool isBlank() const;
};

/** Opens the editor as openEditor does and waits until the plug-in has painted it: not all one
    colour, and unchanged between two looks. Prints the window's size. */
juce::Result showEditor (juce::AudioPluginInstance& instance, int sizePercent,
                         std::unique_ptr<juce::AudioProcessorEditor>& editor, WindowPixels& painted);

juce::Result writePng (const juce::File& file, const WindowPixels& window);

} // namespace quillmere::host
