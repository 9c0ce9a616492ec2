// Reading a window's pixels with Xlib; memory, CPU time and context switches from the system.
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace quillmere::host::native
{

namespace
{
// Xlib ignores the value a handler returns. What matters is that it returns at all, where the
// default handler prints the error and exits.
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// The bit position of a colour mask's lowest bit.
int shiftOf (unsigned long mask)
{
    // A mask of 0xff0000 gives 16. A mask of 0 has no lowest bit and would loop forever without
    // the first test, so it gives 0.
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

void ignoreProtocolErrors()
{
    // Xlib keeps one error handler for the whole process, so this covers every display connection,
    // including those opened below.
    XSetErrorHandler (ignoreError);
}

std::vector<std::uint32_t> capture (void* handle, int& width, int& height)
{
    // The handle is a window id carried in a pointer and is never dereferenced. Ids hold across
    // the X server, so a connection opened just for this call can read a window that another one
    // created.
    const auto window = static_cast<Window> (reinterpret_cast<std::uintptr_t> (handle));
    width = height = 0;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    XWindowAttributes attributes {};
    // XGetImage on a window that is not viewable is a protocol error, so the map state is checked
    // first.
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        if (auto* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (attributes.width),
                                     static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap))
        {
            constexpr std::uint32_t opaque = 0xff000000u;
            // The channel order depends on the window's visual, so the shifts come from the
            // image's masks and are worked out once, before the pixel loop.
            const int shifts[] { shiftOf (image->red_mask), shiftOf (image->green_mask),
                                 shiftOf (image->blue_mask) };
            width = attributes.width;
            height = attributes.height;
            pixels.reserve (static_cast<size_t> (width) * static_cast<size_t> (height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    const auto red = (pixel & image->red_mask) >> shifts[0];
                    const auto green = (pixel & image->green_mask) >> shifts[1];
                    const auto blue = (pixel & image->blue_mask) >> shifts[2];
                    // With masks 0xff0000, 0xff00 and 0xff, pixel 0x336699 splits into 0x33, 0x66
                    // and 0x99 and is stored as 0xff336699.
                    pixels.push_back (opaque
                                      | static_cast<std::uint32_t> ((red << 16) | (green << 8) | blue));
                }
            XDestroyImage (image);
        }
    }
    XCloseDisplay (display);
    return pixels;
}

bool showsPaint (void* handle)
{
    const auto window = static_cast<Window> (reinterpret_cast<std::uintptr_t> (handle));
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    auto painted = false;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        // Fetches a single row, so little data crosses from the server: a window 301 pixels high
        // is read at row 150.
        if (auto* row = XGetImage (display, window, 0, attributes.height / 2,
                                   static_cast<unsigned> (attributes.width), 1, AllPlanes, ZPixmap))
        {
            for (int x = 0; x < attributes.width && ! painted; ++x)
                painted = XGetPixel (row, x, 0) != 0;
            XDestroyImage (row);
        }
    }
    XCloseDisplay (display);
    return painted;
}

double residentMegabytes()
{
    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        // statm counts in pages, with the resident ones second: 25600 pages of 4096 bytes make 100
        // MB. A file that cannot be opened or parsed gives 0.
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / bytesPerMegabyte;
}

namespace
{
double secondsOf (clockid_t clock)
{
    // Starts at zero, so a clock that cannot be read gives 0.0; 2 s and 500000000 ns give 2.5.
    timespec t {};
    clock_gettime (clock, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}
} // namespace

double processCpuSeconds()
{
    return secondsOf (CLOCK_PROCESS_CPUTIME_ID);
}

double threadCpuSeconds()
{
    return secondsOf (CLOCK_THREAD_CPUTIME_ID);
}

long long contextSwitches()
{
    // The directory has one entry for each live thread, the main one included. The counts of a
    // thread that has ended drop out, so a later total can be smaller.
    auto* tasks = opendir ("/proc/self/task");
    if (tasks == nullptr)
        return -1;

    long long total = 0;
    while (const auto* task = readdir (tasks))
    {
        // Skips the "." and ".." entries, which are not threads.
        if (task->d_name[0] == '.')
            continue;
        const auto path = std::string ("/proc/self/task/") + task->d_name + "/status";
        // A thread can end between the listing and this open; it is then left out of the total.
        if (auto* status = std::fopen (path.c_str(), "r"))
        {
            char line[256];
            long long count = 0;
            // sscanf matches from the start of the line, so the nonvoluntary line fails the first
            // pattern at its first letter and each line is added only once.
            while (std::fgets (line, sizeof (line), status) != nullptr)
                if (std::sscanf (line, "voluntary_ctxt_switches: %lld", &count) == 1
                    || std::sscanf (line, "nonvoluntary_ctxt_switches: %lld", &count) == 1)
                    total += count;
            std::fclose (status);
        }
    }
    closedir (tasks);
    return total;
}

} // namespace quillmere::host::native
