// Reading a window's pixels with GDI; the memory from the process's working set, CPU times from the
// system.
#include "WindowCapture.h"

#include <windows.h>

#include <algorithm>

#include <psapi.h> // needs windows.h first

namespace quillmere::host::native
{

void ignoreProtocolErrors() {}

// The size is written only after the pixels have been copied, so on every failure the caller gets
// an empty vector together with a width and height of 0.
std::vector<std::uint32_t> capture (void* handle, int& width, int& height)
{
    width = height = 0;
    auto* window = static_cast<HWND> (handle);
    RECT client {};
    if (! IsWindowVisible (window) || ! GetClientRect (window, &client))
        return {};

    // The window's device context shows what the window and its children have drawn.
    const auto w = static_cast<int> (client.right - client.left);
    const auto h = static_cast<int> (client.bottom - client.top);
    // Each handle has its own way of being given back: GetDC pairs with ReleaseDC,
    // CreateCompatibleDC with DeleteDC. Both are undone at the end, whether or not the copy
    // worked.
    auto* source = GetDC (window);
    auto* memory = CreateCompatibleDC (source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so pixel (x, y) is at index y * w + x and the
    // whole bitmap can be read as one run.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory that bits points to, so the pixels have to be copied out before
    // DeleteObject.
    auto* bitmap = CreateDIBSection (source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr)
    {
        // A new memory context holds only a one-pixel monochrome bitmap, so BitBlt needs this one
        // selected to have somewhere to draw.
        auto* previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, w, h, source, 0, 0, SRCCOPY))
        {
            constexpr std::uint32_t opaque = 0xff000000u;
            const auto* rows = static_cast<const std::uint32_t*> (bits); // 0x00RRGGBB
            pixels.reserve (static_cast<size_t> (w) * static_cast<size_t> (h));
            // The top byte carries no alpha from GDI, so it is set here: 0x00336699 becomes
            // 0xff336699.
            for (size_t i = 0; i < static_cast<size_t> (w) * static_cast<size_t> (h); ++i)
                pixels.push_back (rows[i] | opaque);
            width = w;
            height = h;
        }
        // A bitmap cannot be deleted while a context has it selected, so the earlier one goes back
        // first.
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    ReleaseDC (window, source);
    return pixels;
}

bool showsPaint (void* handle)
{
    auto* window = static_cast<HWND> (handle);
    RECT client {};
    if (! IsWindowVisible (window) || ! GetClientRect (window, &client))
        return false;

    // The middle row, copied in one go from what the window and its children have drawn.
    const auto w = static_cast<int> (client.right - client.left);
    // A client area 301 pixels high gives row 150.
    const auto y = static_cast<int> (client.bottom - client.top) / 2;
    auto* source = GetDC (window);
    auto* memory = CreateCompatibleDC (source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // One row is enough for this test, and BitBlt below puts window row y into bitmap row 0.
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    auto painted = false;
    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, w, 1, source, 0, y, SRCCOPY))
        {
            constexpr std::uint32_t colourBits = 0x00ffffffu;
            const auto* row = static_cast<const std::uint32_t*> (bits);
            // Only the colour bits count, so 0xff000000 is still black. The search ends at the
            // first pixel that is not.
            painted = std::any_of (row, row + w, [] (std::uint32_t pixel) { return (pixel & colourBits) != 0; });
        }
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    ReleaseDC (window, source);
    return painted;
}

// Gives 0.0 when the system refuses the query; a working set of 104857600 bytes gives 100.0.
double residentMegabytes()
{
    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    PROCESS_MEMORY_COUNTERS counters {};
    if (! GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters)))
        return 0.0;
    return static_cast<double> (counters.WorkingSetSize) / bytesPerMegabyte;
}

namespace
{
double secondsOf (FILETIME kernel, FILETIME user)
{
    constexpr double secondsPerTick = 1.0e-7; // FILETIME counts 100 ns
    // The high half must be widened before the shift, since moving a 32-bit value by 32 is
    // undefined. A high half of 1 and a low half of 0 make 4294967296 ticks, about 429.5 seconds.
    const auto ticks = [] (FILETIME t) { return (static_cast<ULONGLONG> (t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double> (ticks (kernel) + ticks (user)) * secondsPerTick;
}
} // namespace

double processCpuSeconds()
{
    FILETIME created {}, exited {}, kernel {}, user {};
    // The call requires all four pointers, though only kernel and user time are added up; a failed
    // call counts as 0.0.
    return GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user) ? secondsOf (kernel, user) : 0.0;
}

double threadCpuSeconds()
{
    FILETIME created {}, exited {}, kernel {}, user {};
    return GetThreadTimes (GetCurrentThread(), &created, &exited, &kernel, &user) ? secondsOf (kernel, user) : 0.0;
}

long long contextSwitches()
{
    return -1;
}

} // namespace quillmere::host::native
