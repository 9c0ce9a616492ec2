// Reading a window's pixels from the window system, and the process's memory, CPU time and wake-ups.
// Kept apart from JUCE, whose names clash with the system's headers (Xlib's on Linux, windows.h's on
// Windows).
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

/** Whether a window (a peer's native handle) shows anything but black along its middle row: a
    hosted editor's first paint has reached the screen (JUCE's host paints the frame around a plug-in's
    window black, and a new window shows black until painted). Costs a small fraction of a capture. */
bool showsPaint (void* window);

/** The process's resident memory (its working set on Windows) in megabytes. */
double residentMegabytes();

/** CPU time used so far, user and system, by all of the process's threads or by the calling one. */
double processCpuSeconds();
double threadCpuSeconds();

/** How often the process's threads have left a processor so far, each such switch followed by a
    wake-up (on Linux the voluntary and involuntary context switches of every thread); -1 where the
    system does not tell (Windows). */
long long contextSwitches();

} // namespace quillmere::host::native
