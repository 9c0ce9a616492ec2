// Editor figures, measured by hand: time from creating the editor to its first complete paint
// (cold, before the artwork is decoded, and warm), the memory the decoded artwork takes, and the
// CPU an open, idle editor uses. Run under an X server for the idle figure:
//   xvfb-run -a -s "-screen 0 2560x1440x24" build/bench/QuillmereEditorBenchmarks 100 100 150 150
// Each argument is a window size in percent; the first run in the process decodes the artwork, and
// the first size is measured once more after a while with no editor open.
#include <sys/resource.h>

#include <BinaryData.h>

#include "editor/PluginEditor.h"
#include "tools/host/WindowCapture.h"

namespace
{
using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (timeval t) { return static_cast<double> (t.tv_sec) + t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Bytes of every decoded artwork image the editor draws from. */
double artworkMegabytes()
{
    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    double bytes = 0.0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        const auto image = juce::ImageCache::getFromMemory (data, size);
        if (image.isValid())
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            bytes += static_cast<double> (pixels.lineStride) * image.getHeight();
        }
    }
    return bytes / bytesPerMegabyte;
}

void measureFirstPaint (quillmere::QuillmereEffectsAudioProcessor& processor, int percent)
{
    const auto start = Clock::now();
    quillmere::QuillmereEffectsAudioProcessorEditor editor (processor);
    editor.chooseWindowSize (percent);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    std::printf ("editor at %d %% (%d x %d): created and painted in %.1f ms\n", percent, image.getWidth(),
                 image.getHeight(), elapsed.count());
}

/** Process CPU while the component sits open and idle, in percent of one core. */
double idleCpuPercent (juce::Component& window)
{
    constexpr int settleMs = 1000;
    constexpr int measureMs = 10000;

    window.addToDesktop (0);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);

    const auto cpuBefore = cpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (measureMs);
    return 100.0 * (cpuSeconds() - cpuBefore) / (measureMs / 1000.0);
}

void measureIdleCpu (quillmere::QuillmereEffectsAudioProcessor& processor)
{
    quillmere::host::native::ignoreProtocolErrors();

    // The message loop of this program polls on its own; an empty window shows what that costs.
    juce::Component empty;
    empty.setSize (1500, 726);
    const auto baseline = idleCpuPercent (empty);
    empty.removeFromDesktop();

    quillmere::QuillmereEffectsAudioProcessorEditor editor (processor);
    const auto open = idleCpuPercent (editor);
    std::printf ("idle open editor: %.2f %% of one core (an empty window: %.2f %%)\n", open, baseline);
}
} // namespace

int main (int argc, char* argv[])
{
    // A scratch home, so the user's settings and update-check files are left alone.
    const auto home = juce::File::createTempFile ("quillmere-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        quillmere::QuillmereEffectsAudioProcessor processor;

        for (int i = 1; i < argc; ++i)
            measureFirstPaint (processor, juce::String (argv[i]).getIntValue());

        // Long enough for the image cache to let go of images nobody holds.
        constexpr int closedMs = 8000;
        if (argc > 1)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (closedMs);
            std::printf ("after %d s with no editor open:\n", closedMs / 1000);
            measureFirstPaint (processor, juce::String (argv[1]).getIntValue());
        }
        std::printf ("decoded artwork: %.1f MB\n", artworkMegabytes());

        if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            measureIdleCpu (processor);
    }
    home.deleteRecursively();
    return 0;
}
