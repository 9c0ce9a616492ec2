// Reading a window's pixels from the window system, and the process's memory. Kept apart from JUCE,
// whose names clash with the system's headers (Xlib's on Linux, windows.h's on Windows).
#pragma once

#include <cstdint>
#include <vector>

namespace quillmere::host::native
{

/** Keeps X protocol errors from ending the process: without a window manager, embedding a plug-in's
    window makes the server report errors that Xlib's default handler treats as fatal. Windows
    reports no such errors, so there it does nothing. */
void ignoreProtocolErrors();

/** The pixels of a window (a peer's native handle) as opaque 0xAARRGGBB rows, including the child
    windows shown inside it (the plug-in draws into its own); empty when the window cannot be read. */
std::vector<std::uint32_t> capture (void* window, int& width, int& height);

/** The process's resident memory (its working set on Windows) in megabytes. */
double residentMegabytes();

} // namespace quillmere::host::native
