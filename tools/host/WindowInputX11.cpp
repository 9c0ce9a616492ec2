// Input through xdotool, and the round trip to the X server that hands out what it caused.
#include "WindowInput.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmere::host::native
{

namespace
{
/** xdotool with the step's words as its arguments, its output gathered in a pipe. */
class Xdotool
{
public:
    explicit Xdotool (const std::vector<std::string>& words)
    {
        std::vector<char*> arguments { const_cast<char*> ("xdotool") };
        for (const auto& word : words)
            arguments.push_back (const_cast<char*> (word.c_str()));
        arguments.push_back (nullptr);

        if (pipe2 (output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, output[1], STDERR_FILENO);
        if (posix_spawnp (&pid, "xdotool", &actions, nullptr, arguments.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        close (output[1]);
        fcntl (output[0], F_SETFL, O_NONBLOCK);
    }

    ~Xdotool()
    {
        if (output[0] >= 0)
            close (output[0]);
    }

    bool started() const { return pid > 0; }

    /** Whether it has ended; reads what it wrote so far, so that a full pipe never holds it up. */
    bool hasEnded()
    {
        char buffer[256];
        for (ssize_t got; (got = read (output[0], buffer, sizeof (buffer))) > 0;)
            text.append (buffer, static_cast<size_t> (got));
        return waitpid (pid, &status, WNOHANG) == pid;
    }

    bool succeeded() const { return WIFEXITED (status) && WEXITSTATUS (status) == 0; }

    /** What it wrote, once it has ended. */
    std::string writtenText()
    {
        char buffer[256];
        for (ssize_t got; (got = read (output[0], buffer, sizeof (buffer))) > 0;)
            text.append (buffer, static_cast<size_t> (got));
        return text;
    }

private:
    int output[2] { -1, -1 };
    pid_t pid = -1;
    int status = 0;
    std::string text;
};

void addTree (Display* display, Window window, std::vector<Window>& tree)
{
    tree.push_back (window);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        addTree (display, children[i], tree);
    if (children != nullptr)
        XFree (children);
}

/** Sends a client message that no client acts on to every window of window's tree, each of which
    goes to the connection that made the window, then waits until the server has handled it: all it
    sent any client before then is in that client's socket. */
void wakeEveryOwner (Window window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    std::vector<Window> tree;
    addTree (display, window, tree);

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.message_type = XInternAtom (display, "QUILLMERE_HOST_WAKE", False);
    wake.xclient.format = 32;
    for (auto w : tree)
    {
        wake.xclient.window = w;
        XSendEvent (display, w, False, NoEventMask, &wake);
    }
    XSync (display, False);
    XCloseDisplay (display);
}
} // namespace

std::string sendInput (void* window, const std::vector<std::string>& words,
                       const std::function<void()>& whileWaiting)
{
    Xdotool xdotool (words);
    if (! xdotool.started())
        return "cannot run xdotool";
    while (! xdotool.hasEnded())
        whileWaiting();
    if (! xdotool.succeeded())
        return "xdotool failed: " + xdotool.writtenText();

    // xdotool waits for the server's answer to its last request before it ends, so the server has
    // made every event of the step by now.
    wakeEveryOwner (static_cast<Window> (reinterpret_cast<std::uintptr_t> (window)));
    return {};
}

} // namespace quillmere::host::native
