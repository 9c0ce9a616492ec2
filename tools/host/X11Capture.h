// Reading a window's pixels from the X server. Kept apart from JUCE, whose names clash with Xlib's.
#pragma once

#include <cstdint>
#include <vector>

namespace quillmere::host::x11
{

/** Keeps X protocol errors from ending the process: without a window manager, embedding a plug-in's
    window makes the server report errors that Xlib's default handler treats as fatal. */
void ignoreProtocolErrors();

/** The window's pixels as opaque 0xAARRGGBB rows, including the child windows shown inside it
    (the plug-in draws into its own); empty when the window cannot be read. */
std::vector<std::uint32_t> capture (unsigned long window, int& width, int& height);

} // namespace quillmere::host::x11
