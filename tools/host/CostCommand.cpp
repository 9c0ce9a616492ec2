// quillmere-host cost: what a plug-in costs the host as a DAW's user meets it. Creating the first
// instance in the process, opening its editor for the first time up to the first paint on screen,
// and over set stretches of time the process's CPU and wake-ups at rest, without the editor and with
// it, silent and playing audio, and the memory the editor adds and leaves behind.
//
// The message thread runs the framework's blocking loop, as an application's does, so the host
// itself wakes only when something is due. A second thread conducts the measurement: it hands the
// host's actions to the message thread and sleeps through each stretch, and the CPU it spends
// watching for the first paint is taken off the figures.
#include "EditorWindow.h"
#include "HostCommands.h"
#include "HostSupport.h"
#include "WindowCapture.h"

namespace quillmere::host
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;
constexpr float noiseLevel = 0.25f;
constexpr int defaultSeconds = 10;
constexpr int longestSeconds = 3600;
constexpr auto settleTime = std::chrono::seconds (2); // before each stretch: the last action's work ends
constexpr auto paintPoll = std::chrono::milliseconds (2);
constexpr auto paintTimeout = std::chrono::seconds (30);

struct CostOptions
{
    juce::File bundle;
    int sizePercent = 0;
    int seconds = defaultSeconds;
};

juce::Result parseOptions (const juce::StringArray& args, CostOptions& options)
{
    options.bundle = fileFromArgument (args[0]);
    for (int i = 1; i < args.size(); i += 2)
    {
        const auto& flag = args[i];
        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto& value = args[i + 1];

        if (flag == "--size" && isEditorSize (value))
            options.sizePercent = value.getIntValue();
        else if (flag == "--seconds" && value.containsOnly ("0123456789") && value.isNotEmpty()
                 && value.length() <= 4 && value.getIntValue() >= 1 && value.getIntValue() <= longestSeconds)
            options.seconds = value.getIntValue();
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
}

/** Runs work on the message thread and returns when it is done. */
void onMessageThread (const std::function<void()>& work)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread (
        [] (void* data) -> void*
        {
            (*static_cast<const std::function<void()>*> (data))();
            return nullptr;
        },
        const_cast<std::function<void()>*> (&work));
}

/** The process's clocks at one moment. */
struct Reading
{
    double wallSeconds, cpuSeconds;
    long long switches;
    double megabytes;

    static Reading now()
    {
        return { juce::Time::getMillisecondCounterHiRes() / 1000.0, native::processCpuSeconds(),
                 native::contextSwitches(), native::residentMegabytes() };
    }
};

/** One line for a stretch at rest: the share of one core the process used and its wake-ups. */
void printStretch (const char* what, const Reading& from, const Reading& to)
{
    const auto wall = to.wallSeconds - from.wallSeconds;
    std::printf ("%-28s %6.2f %% CPU", what, 100.0 * (to.cpuSeconds - from.cpuSeconds) / wall);
    if (from.switches >= 0 && to.switches >= 0)
        std::printf ("  %7.0f wake-ups/s", static_cast<double> (to.switches - from.switches) / wall);
    std::printf ("\n");
}

/** The conductor's side: each action on the message thread, the stretches slept through. */
class Measurement
{
public:
    explicit Measurement (const CostOptions& optionsToUse)
        : options (optionsToUse)
    {
    }

    ~Measurement()
    {
        onMessageThread (
            [this]
            {
                editor.reset();
                instance.reset();
            });
    }

    juce::Result run()
    {
        // The pointer rests in a far corner of the screen, away from the editor, as while the
        // musician works elsewhere in the session.
        onMessageThread (
            []
            {
                if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                    juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
            });
        std::this_thread::sleep_for (settleTime);
        if (auto created = createInstance(); created.failed())
            return created;

        stretch ("idle, no editor");
        withAudio ([this] { stretch ("playing, no editor"); });

        const auto beforeEditor = Reading::now();
        if (auto opened = openEditor(); opened.failed())
            return opened;
        stretch ("idle, editor open");
        std::printf ("memory added by the editor:  %6.1f MB\n", Reading::now().megabytes - beforeEditor.megabytes);
        withAudio ([this] { stretch ("playing, editor open"); });

        onMessageThread ([this] { editor.reset(); });
        stretch ("idle, editor closed");
        std::printf ("memory kept after closing:   %6.1f MB\n", Reading::now().megabytes - beforeEditor.megabytes);
        return juce::Result::ok();
    }

private:
    juce::Result createInstance()
    {
        juce::Result loaded = juce::Result::ok();
        const auto from = Reading::now();
        onMessageThread ([&] { loaded = loadPlugin (options.bundle, sampleRate, blockSize, instance); });
        const auto to = Reading::now();
        if (loaded.failed())
            return loaded;
        std::printf ("first instance:              %6.1f ms CPU  %6.1f ms wall  %6.1f MB\n",
                     1000.0 * (to.cpuSeconds - from.cpuSeconds), 1000.0 * (to.wallSeconds - from.wallSeconds),
                     to.megabytes - from.megabytes);

        onMessageThread ([this] { instance->prepareToPlay (sampleRate, blockSize); });
        return juce::Result::ok();
    }

    /** From asking for the editor until its first paint shows on screen; the CPU spent here looking
        at the screen is not the plug-in's. */
    juce::Result openEditor()
    {
        void* window = nullptr;
        const auto from = Reading::now();
        onMessageThread (
            [&]
            {
                editor = host::openEditor (*instance, options.sizePercent);
                if (editor != nullptr)
                    if (auto* peer = editor->getPeer())
                        window = peer->getNativeHandle();
            });
        if (window == nullptr)
            return juce::Result::fail ("the plug-in gave no editor");

        auto watching = 0.0;
        const auto giveUp = std::chrono::steady_clock::now() + paintTimeout;
        for (;;)
        {
            const auto watchFrom = native::threadCpuSeconds();
            const auto painted = native::showsPaint (window);
            watching += native::threadCpuSeconds() - watchFrom;
            if (painted)
                break;
            if (std::chrono::steady_clock::now() > giveUp)
                return juce::Result::fail ("the editor did not paint its window");
            std::this_thread::sleep_for (paintPoll);
        }
        const auto to = Reading::now();
        std::printf ("editor's first open:         %6.1f ms CPU  %6.1f ms wall  (%s)\n",
                     1000.0 * (to.cpuSeconds - from.cpuSeconds - watching),
                     1000.0 * (to.wallSeconds - from.wallSeconds),
                     options.sizePercent > 0 ? (juce::String (options.sizePercent) + " %").toRawUTF8()
                                             : "the size it opens at");
        return juce::Result::ok();
    }

    void stretch (const char* what)
    {
        std::this_thread::sleep_for (settleTime);
        const auto from = Reading::now();
        std::this_thread::sleep_for (std::chrono::seconds (options.seconds));
        printStretch (what, from, Reading::now());
    }

    /** A DAW playing a track through the plug-in: noise in blocks at the pace of real time. */
    void withAudio (const std::function<void()>& whilePlaying)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const RepeatingThread audio (blockDuration (blockSize, sampleRate),
                                     [&]
                                     {
                                         for (int ch = 0; ch < channels; ++ch)
                                             for (int n = 0; n < blockSize; ++n)
                                                 buffer.setSample (ch, n, noiseLevel * (2.0f * random.nextFloat() - 1.0f));
                                         instance->processBlock (buffer, midi);
                                     });
        whilePlaying();
    }

    const CostOptions& options;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

juce::Result cost (const juce::StringArray& args)
{
    CostOptions options;
    if (auto parsed = parseOptions (args, options); parsed.failed())
        return parsed;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return juce::Result::fail ("no display: run under xvfb-run");
    native::ignoreProtocolErrors();
    std::setvbuf (stdout, nullptr, _IOLBF, 0); // each figure as it is measured

    auto result = juce::Result::ok();
    std::thread conductor (
        [&]
        {
            result = Measurement (options).run();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });
    juce::MessageManager::getInstance()->runDispatchLoop();
    conductor.join();
    return result;
}

} // namespace quillmere::host
