// quillmere-wine-shares: what Wine itself spends on the two things every JUCE editor on Windows
// does, measured apart from any plug-in, so that scripts/windows.sh can tell Wine's share of the
// cost command's figures from the editor's.
//
//   quillmere-wine-shares window WIDTH HEIGHT   a plain window of that size, painted once from a
//                                               DIB section as JUCE paints its windows, then closed
//   quillmere-wine-shares vblank SECONDS        what JUCE's windows ask of the display for their
//                                               vertical blank: a DXGI factory and its first output,
//                                               waited on as JUCE's thread waits (1 ms sleeps when
//                                               the wait fails)
//
// Each prints the process's working set that the step added (and kept), and the vblank step the
// answer of IDXGIOutput::WaitForVBlank and the share of one core its waiting takes.
#include <windows.h>

#include <dxgi.h>
#include <psapi.h> // needs windows.h first

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
double workingSetMegabytes()
{
    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    PROCESS_MEMORY_COUNTERS counters {};
    GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters));
    return static_cast<double> (counters.WorkingSetSize) / bytesPerMegabyte;
}

double cpuSeconds()
{
    constexpr double secondsPerTick = 1.0e-7; // FILETIME counts 100 ns
    FILETIME created {}, exited {}, kernel {}, user {};
    GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [] (FILETIME t) { return (static_cast<ULONGLONG> (t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double> (ticks (kernel) + ticks (user)) * secondsPerTick;
}

/** Handles the thread's messages for a while, as an application's loop does. */
void handleMessages (DWORD milliseconds)
{
    constexpr DWORD pollMs = 5;
    const auto end = GetTickCount() + milliseconds;
    while (static_cast<LONG> (end - GetTickCount()) > 0)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (pollMs);
    }
}

LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW (window, message, wParam, lParam);

    // A grey frame rendered into a DIB section and copied to the window, as JUCE's software
    // renderer does.
    PAINTSTRUCT paint;
    auto* dc = BeginPaint (window, &paint);
    RECT client {};
    GetClientRect (window, &client);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (auto* bitmap = CreateDIBSection (dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0))
    {
        constexpr int grey = 0x80;
        std::memset (bits, grey, static_cast<size_t> (client.right) * static_cast<size_t> (client.bottom) * 4);
        auto* memory = CreateCompatibleDC (dc);
        auto* previous = SelectObject (memory, bitmap);
        BitBlt (dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject (memory, previous);
        DeleteDC (memory);
        DeleteObject (bitmap);
    }
    EndPaint (window, &paint);
    return 0;
}

int window (int width, int height)
{
    constexpr DWORD settleMs = 1000, afterCloseMs = 2000;
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"QuillmereWineShare";
    RegisterClassW (&windowClass);
    handleMessages (settleMs);

    const auto before = workingSetMegabytes();
    auto* shown = CreateWindowExW (0, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                   nullptr, nullptr, windowClass.hInstance, nullptr);
    if (shown == nullptr)
        return 1;
    handleMessages (settleMs);
    const auto open = workingSetMegabytes();
    DestroyWindow (shown);
    handleMessages (afterCloseMs);
    std::printf ("a plain window of %d x %d: %.1f MB added, %.1f MB kept after closing\n", width, height,
                 open - before, workingSetMegabytes() - before);
    return 0;
}

int vblank (int seconds)
{
    const auto before = workingSetMegabytes();
    IDXGIFactory* factory = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIOutput* output = nullptr;
    if (FAILED (CreateDXGIFactory (__uuidof (IDXGIFactory), reinterpret_cast<void**> (&factory)))
        || factory->EnumAdapters (0, &adapter) != S_OK || adapter->EnumOutputs (0, &output) != S_OK)
    {
        std::printf ("DXGI: no output\n");
        return 1;
    }
    std::printf ("DXGI's first output: %.1f MB added\n", workingSetMegabytes() - before);

    const auto answer = output->WaitForVBlank();
    const auto cpuFrom = cpuSeconds();
    const auto end = GetTickCount() + static_cast<DWORD> (seconds) * 1000;
    while (static_cast<LONG> (end - GetTickCount()) > 0)
        if (output->WaitForVBlank() != S_OK)
            Sleep (1);
    std::printf ("WaitForVBlank answers 0x%08lx; waiting as JUCE's thread does: %.2f %% CPU\n",
                 static_cast<unsigned long> (answer), 100.0 * (cpuSeconds() - cpuFrom) / seconds);

    output->Release();
    adapter->Release();
    factory->Release();
    std::printf ("DXGI released: %.1f MB kept\n", workingSetMegabytes() - before);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "window" && argc == 4 && std::atoi (argv[2]) > 0 && std::atoi (argv[3]) > 0)
        return window (std::atoi (argv[2]), std::atoi (argv[3]));
    if (command == "vblank" && argc == 3 && std::atoi (argv[2]) > 0)
        return vblank (std::atoi (argv[2]));
    std::fprintf (stderr, "usage: quillmere-wine-shares window WIDTH HEIGHT\n"
                          "       quillmere-wine-shares vblank SECONDS\n");
    return 2;
}
