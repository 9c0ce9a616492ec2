// Reading a window's pixels with Xlib; the memory from /proc.
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <unistd.h>

namespace quillmere::host::native
{

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// The bit position of a colour mask's lowest bit.
int shiftOf (unsigned long mask)
{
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
    XSetErrorHandler (ignoreError);
}

std::vector<std::uint32_t> capture (void* handle, int& width, int& height)
{
    const auto window = static_cast<Window> (reinterpret_cast<std::uintptr_t> (handle));
    width = height = 0;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        if (auto* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (attributes.width),
                                     static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap))
        {
            constexpr std::uint32_t opaque = 0xff000000u;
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
                    pixels.push_back (opaque
                                      | static_cast<std::uint32_t> ((red << 16) | (green << 8) | blue));
                }
            XDestroyImage (image);
        }
    }
    XCloseDisplay (display);
    return pixels;
}

double residentMegabytes()
{
    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / bytesPerMegabyte;
}

} // namespace quillmere::host::native
