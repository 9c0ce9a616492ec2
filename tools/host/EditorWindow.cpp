// The plug-in's editor in a window of the window system.
#include "EditorWindow.h"

#include "WindowCapture.h"

namespace quillmere::host
{

// Loads a plug-in, opens its editor in a desktop window and turns what it paints into a PNG.
// loadForEditor has to succeed first, as it gives the caller the prepared instance. showEditor
// then opens the editor through openEditor, polls captures of the window and hands out the settled
// one as WindowPixels, which writePng encodes. The caller owns both the instance and the editor,
// and must destroy the editor first.
bool isEditorSize (const juce::String& text)
{
    constexpr int smallest = 63, largest = 150; // the editor's limits are 62.5 % and 150 %
    // At most three digits keeps getIntValue within an int; leading zeros pass, so "075" counts as
    // 75.
    return text.containsOnly ("0123456789") && text.isNotEmpty() && text.length() <= 3
           && text.getIntValue() >= smallest && text.getIntValue() <= largest;
}

// 0.75 of the editor's 1600 x 774 design size at 100 %, so 1200 x 580, 1500 x 726 and 1800 x 871.
// The editor keeps its aspect by fitting the height to the width when the window asked for is no
// wider than that aspect, so the height asked for is rounded up.
juce::Point<int> editorSizeFor (int percent)
{
    constexpr double designWidth = 1600.0, designHeight = 774.0, hundredPercent = 0.75;
    const auto width = juce::roundToInt (percent / 100.0 * hundredPercent * designWidth);
    // At 63 percent the width is 756 and the exact height 365.715, so 366 is asked for.
    return { width, static_cast<int> (std::ceil (width * designHeight / designWidth)) };
}

juce::Result loadForEditor (const juce::File& bundle, const std::vector<ParameterSetting>& settings,
                            double sampleRate, int blockSize, std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return juce::Result::fail ("no X display: run under xvfb-run");
    native::ignoreProtocolErrors();

    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
        return loaded;
    if (! instance->hasEditor())
        return juce::Result::fail ("the plug-in has no editor");
    ParameterValues values;
    // Every setting is parsed before the first is applied, so a bad one leaves the parameters as
    // they were.
    if (auto parsed = normalisedValuesFor (*instance, settings, values); parsed.failed())
        return parsed;
    instance->prepareToPlay (sampleRate, blockSize);
    applyValues (values);
    return juce::Result::ok();
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance, int sizePercent)
{
    // JUCE returns the editor that is already open, if there is one, so an earlier owner must have
    // deleted it before this call.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (0, 0);
        // This creates the native peer that waitForPaintedWindow captures from.
        editor->addToDesktop (0);
        editor->setVisible (true);
        if (sizePercent > 0)
        {
            const auto size = editorSizeFor (sizePercent);
            editor->setSize (size.x, size.y);
        }
    }
    return editor;
}

bool WindowPixels::operator== (const WindowPixels& other) const
{
    // The sizes count too: 2 x 3 and 3 x 2 windows hold equally many pixels.
    return width == other.width && height == other.height && pixels == other.pixels;
}

bool WindowPixels::isBlank() const
{
    // No pixels at all also count as blank, and front() is then never called.
    return std::all_of (pixels.begin(), pixels.end(), [this] (auto p) { return p == pixels.front(); });
}

namespace
{
std::optional<WindowPixels> waitForPaintedWindow (juce::Component& window)
{
    constexpr int pollMs = 150;
    constexpr int timeoutMs = 20000;

    auto* peer = window.getPeer();
    if (peer == nullptr)
        return std::nullopt;

    WindowPixels previous;
    // 134 looks at most, about 20.1 s of dispatching; the time the captures take is not counted.
    for (int waited = 0; waited < timeoutMs; waited += pollMs)
    {
        // The editor paints from this message loop, so the wait must run on the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
        WindowPixels current;
        current.pixels = native::capture (peer->getNativeHandle(), current.width, current.height);
        // The first look is compared with an empty one and cannot match, so success takes at least
        // two.
        if (! current.pixels.empty() && ! current.isBlank() && current == previous)
            return current;
        previous = std::move (current);
    }
    return std::nullopt;
}
} // namespace

juce::Result showEditor (juce::AudioPluginInstance& instance, int sizePercent,
                         std::unique_ptr<juce::AudioProcessorEditor>& editor, WindowPixels& painted)
{
    editor = openEditor (instance, sizePercent);
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in gave no editor");
    const auto window = waitForPaintedWindow (*editor);
    if (! window)
        return juce::Result::fail ("the editor did not paint its window");
    std::printf ("editor window: %d x %d\n", window->width, window->height);
    // Set only on success, whereas editor stays open in the caller's hands even if painting timed
    // out.
    painted = *window;
    return juce::Result::ok();
}

juce::Result writePng (const juce::File& file, const WindowPixels& window)
{
    juce::Image image (juce::Image::ARGB, window.width, window.height, false);
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        // Copied row by row because the image's lines may be padded beyond the window's width.
        for (int y = 0; y < window.height; ++y)
            std::memcpy (data.getLinePointer (y),
                         window.pixels.data() + static_cast<size_t> (y * window.width),
                         static_cast<size_t> (window.width) * sizeof (std::uint32_t));
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (! format.writeImageToStream (image, png) || ! writeReplacing (file, png.getMemoryBlock()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}

} // namespace quillmere::host
