// Real input from the window system for the editor, as a user's mouse and keyboard give it: on
// Linux through xdotool, on Windows through SendInput. Kept apart from JUCE, whose names clash with
// the system's headers (Xlib's on Linux, windows.h's on Windows).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillmere::host::native
{

/** Hands one step of input, in xdotool's words ("mousemove 600 300 click 1", "key shift+Down"), to
    the window system, and returns once the window system has queued every event it caused for the
    windows of this process, among them window (a peer's native handle) and the windows inside it.
    whileWaiting is called over and over while the input is on its way, to run the message loop.
    Returns what went wrong, or nothing.

    On Linux xdotool runs as a child process with the step's words as its arguments (no shell). When
    it has ended, an event sent to every window in window's tree, followed by a round trip to the X
    server, puts something in every connection that owns one of them: each client's event handler
    then runs, and also handles events its connection had read before without handing them out.

    On Windows, where xdotool does not exist (and Wine cannot wait for a Linux program started from a
    Windows one: it gives no process handle and does not connect the child to the pipes it is given),
    SendInput queues the same events (under Wine before it returns, which is where this is proven);
    it takes mousemove, click, mousedown, mouseup, key, keydown and keyup with xdotool's button
    numbers and key names. */
std::string sendInput (void* window, const std::vector<std::string>& words,
                       const std::function<void()>& whileWaiting);

} // namespace quillmere::host::native
