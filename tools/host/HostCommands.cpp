// The commands of quillmere-host.
#include "HostCommands.h"
#include "SimulatedPlayHead.h"
#include "WindowCapture.h"

#include <functional>
#include <thread>
#include <unistd.h>

namespace quillmere::host
{

namespace
{
constexpr int outputBitsPerSample = 32; // JUCE writes 32-bit WAV data as IEEE float
constexpr int progressBarWidth = 40;
constexpr int64_t progressMinimumSamples = 1 << 20; // shorter renders need no progress bar

// JUCE's VST3 hosting wraps the plug-in's own state block (its component's state) in a document of
// its own; the state files of this tool hold the plug-in's block alone, as a DAW stores it.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";

// The preset file format of the plug-in family.
constexpr const char* presetRootTag = "QuillmerePreset";
constexpr const char* presetDocumentTag = "Parameters";
constexpr const char* bypassId = "masterBypass"; // presets never carry the bypass

juce::Result loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    if (! bundle.exists())
        return juce::Result::fail ("no such bundle: " + bundle.getFullPathName());

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
        return juce::Result::fail ("no VST3 plug-in in " + bundle.getFullPathName());

    juce::String error;
    instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
    if (instance == nullptr)
        return juce::Result::fail ("cannot load " + bundle.getFullPathName() + ": " + error);
    return juce::Result::ok();
}

/** The ID the VST3 wrapper gives a parameter: the hash of its string ID, positive for every host. */
juce::String vst3IdFor (const juce::String& parameterId)
{
    constexpr auto positiveMask = 0x7fffffffu;
    return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & positiveMask);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const auto wanted = vst3IdFor (id);
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return parameter;
    return nullptr;
}

/** Whether a value that reads as one end of a parameter (normalised 0 or 1) lies beyond that end.
    Through VST3 a host sees only normalised values, and the plug-in clamps and snaps what it reads,
    so the end is found from the plug-in's own text reading: where the reading first reaches the
    end, and how wide the snapping step just inside it is. */
bool isBeyondEnd (juce::AudioProcessorParameter& parameter, double value, float end)
{
    constexpr int searchSteps = 64;
    const auto reads = [&] (double v) { return parameter.getValueForText (juce::String (v, 12)); };
    const auto inward = end > 0.5f ? -1.0 : 1.0;

    // The nearest point inward of from whose reading differs from level.
    const auto inwardOf = [&] (double from, float level) -> std::optional<double>
    {
        auto distance = 1.0e-6 * std::max (std::abs (from), 1.0);
        for (int i = 0; i < searchSteps; ++i, distance *= 2.0)
            if (reads (from + inward * distance) != level)
                return from + inward * distance;
        return std::nullopt;
    };

    // The edge between a point whose reading differs from level and one that reads level.
    const auto edgeOf = [&] (double within, double reaching, float level)
    {
        for (int i = 0; i < searchSteps; ++i)
        {
            const auto middle = 0.5 * (within + reaching);
            (reads (middle) == level ? reaching : within) = middle;
        }
        return reaching;
    };

    const auto inside = inwardOf (value, end);
    if (! inside)
        return false;
    const auto edge = edgeOf (*inside, value, end);

    // Just inside the edge the reading stays on the last step below the end for one step's width
    // (none for a continuous parameter); the end itself is half a step beyond the edge.
    const auto nearEdge = edge + inward * 1.0e-9 * std::max (std::abs (edge), 1.0);
    const auto lastStep = reads (nearEdge);
    const auto belowLastStep = inwardOf (nearEdge, lastStep);
    const auto stepStart = belowLastStep ? edgeOf (*belowLastStep, nearEdge, lastStep) : nearEdge;
    const auto rangeEnd = edge - inward * 0.5 * std::abs (edge - stepStart);
    const auto tolerance = 1.0e-6 * std::max (std::abs (rangeEnd), 1.0);
    return (value - rangeEnd) * -inward > tolerance;
}

/** The normalised value for a value typed in the parameter's own units; fails outside its range. */
juce::Result normalisedValueFor (juce::AudioProcessorParameter& parameter, const ParameterSetting& setting,
                                 float& result)
{
    const auto outOfRange =
        juce::Result::fail ("value out of range for " + setting.id + ": " + setting.value);
    const auto text = setting.value.trim();

    if (parameter.isDiscrete())
    {
        const auto lastStep = parameter.getNumSteps() - 1;
        for (int step = 0; step <= lastStep; ++step)
        {
            const auto value = static_cast<float> (step) / static_cast<float> (lastStep);
            if (text.equalsIgnoreCase (parameter.getText (value, 0)))
            {
                result = value;
                return juce::Result::ok();
            }
        }

        if (! text.containsOnly ("0123456789") || text.isEmpty() || text.getIntValue() > lastStep)
            return outOfRange;
        result = static_cast<float> (text.getIntValue()) / static_cast<float> (lastStep);
        return juce::Result::ok();
    }

    if (! text.containsOnly ("+-.0123456789eE") || text.isEmpty())
        return juce::Result::fail ("not a number for " + setting.id + ": " + setting.value);

    const auto value = text.getDoubleValue();
    result = parameter.getValueForText (juce::String (value));
    if ((result >= 1.0f && isBeyondEnd (parameter, value, 1.0f))
        || (result <= 0.0f && isBeyondEnd (parameter, value, 0.0f)))
        return outOfRange;
    return juce::Result::ok();
}

/** Normalised values for settings; fails on the first unknown parameter or bad value. */
juce::Result normalisedValuesFor (juce::AudioPluginInstance& instance,
                                  const std::vector<ParameterSetting>& settings,
                                  std::vector<std::pair<juce::AudioProcessorParameter*, float>>& values)
{
    for (const auto& setting : settings)
    {
        auto* parameter = findParameter (instance, setting.id);
        if (parameter == nullptr)
            return juce::Result::fail ("unknown parameter: " + setting.id);

        float normalised = 0.0f;
        if (auto parsed = normalisedValueFor (*parameter, setting, normalised); parsed.failed())
            return parsed;
        values.emplace_back (parameter, normalised);
    }
    return juce::Result::ok();
}

void applyValues (const std::vector<std::pair<juce::AudioProcessorParameter*, float>>& values)
{
    for (auto [parameter, value] : values)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

/** The values a preset file stores for this plug-in's parameters, as settings. The bypass and the
    parameters of other products in the family are left out; the plug-in's own reading of old
    file versions and its defaults for missing values are not applied. */
juce::Result presetFileSettings (juce::AudioPluginInstance& instance, const juce::File& file,
                                 std::vector<ParameterSetting>& settings)
{
    const auto root = juce::XmlDocument::parse (file);
    const juce::XmlElement* document = nullptr;
    if (root != nullptr && root->getTagName().equalsIgnoreCase (presetRootTag))
        for (const auto* child : root->getChildIterator())
            if (document == nullptr && child->getTagName().equalsIgnoreCase (presetDocumentTag))
                document = child;
    if (document == nullptr)
        return juce::Result::fail ("not a preset file: " + file.getFullPathName());

    for (const auto* child : document->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        if (id != bypassId && findParameter (instance, id) != nullptr)
            settings.push_back ({ id, child->getStringAttribute ("value") });
    }
    return juce::Result::ok();
}

int programIndexFor (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        if (instance.getProgramName (i) == name)
            return i;
    return -1;
}

/** Hands the plug-in a state block, as a DAW does when it opens a project. */
void setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    juce::XmlElement state (hostStateTag);
    state.createNewChildElement (componentStateTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    instance.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
}

/** The state block the plug-in gives the host, as a DAW stores it in a project. */
std::optional<juce::MemoryBlock> getPluginState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock wrapped;
    instance.getStateInformation (wrapped);
    const auto state =
        juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    const auto* component = state != nullptr ? state->getChildByName (componentStateTag) : nullptr;

    juce::MemoryBlock block;
    if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText()))
        return std::nullopt;
    return block;
}

/** Written beside the target and moved into place, so a failed write leaves no partial file. */
bool writeReplacing (const juce::File& file, const juce::MemoryBlock& data)
{
    const juce::TemporaryFile temporary (file);
    return temporary.getFile().replaceWithData (data.getData(), data.getSize())
           && temporary.overwriteTargetFileWithTemporary();
}

const char* layoutName (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() ? "mono" : "stereo";
}

void showProgress (int64_t done, int64_t total)
{
    const auto filled = static_cast<int> (progressBarWidth * done / std::max<int64_t> (total, 1));
    std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString (" ", progressBarWidth - filled).toRawUTF8(),
                  static_cast<int> (100 * done / std::max<int64_t> (total, 1)));
    if (done == total)
        std::fprintf (stderr, "\n");
}
} // namespace

juce::Result showInfo (const juce::File& bundle)
{
    constexpr double infoSampleRate = 48000.0;
    constexpr int infoBlockSize = 512;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (bundle, infoSampleRate, infoBlockSize, instance); loaded.failed())
        return loaded;

    const auto description = instance->getPluginDescription();
    std::printf ("name: %s\n", description.name.toRawUTF8());
    std::printf ("vendor: %s\n", description.manufacturerName.toRawUTF8());
    std::printf ("version: %s\n", description.version.toRawUTF8());
    std::printf ("category: %s\n", description.category.toRawUTF8());
    std::printf ("format: %s\n", description.pluginFormatName.toRawUTF8());
    std::printf ("midi input: %s\n", description.isInstrument || instance->acceptsMidi() ? "yes" : "no");
    std::printf ("latency: %d\n", instance->getLatencySamples());
    std::printf ("tail: %g s\n", instance->getTailLengthSeconds());

    const juce::AudioChannelSet sets[] { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    for (const auto& in : sets)
        for (const auto& out : sets)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            std::printf ("layout %s/%s: %s\n", layoutName (in), layoutName (out),
                         instance->checkBusesLayoutSupported (layout) ? "accepted" : "refused");
        }

    const auto& parameters = instance->getParameters();
    std::printf ("parameters: %d\n", parameters.size());
    for (auto* parameter : parameters)
        std::printf ("parameter %d: %s | unit: %s | default: %s | current: %s\n",
                     parameter->getParameterIndex(), parameter->getName (256).toRawUTF8(),
                     parameter->getLabel().toRawUTF8(),
                     parameter->getText (parameter->getDefaultValue(), 256).toRawUTF8(),
                     parameter->getCurrentValueAsText().toRawUTF8());

    std::printf ("programs: %d\n", instance->getNumPrograms());
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        std::printf ("program %d: %s\n", i, instance->getProgramName (i).toRawUTF8());
    return juce::Result::ok();
}

juce::Result render (const juce::File& bundle, const RenderOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read audio file: " + options.input.getFullPathName());

    const auto channels = static_cast<int> (reader->numChannels);
    if (channels < 1 || channels > 2)
        return juce::Result::fail ("only mono and stereo files can be rendered: "
                                   + options.input.getFullPathName());
    if (options.blockSize < 1)
        return juce::Result::fail ("the block size must be at least 1");

    const auto sampleRate = options.sampleRate > 0.0 ? options.sampleRate : reader->sampleRate;
    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> audio (channels, length);
    reader->read (&audio, 0, length, 0, true, channels > 1);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (bundle, sampleRate, options.blockSize, instance); loaded.failed())
        return loaded;

    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! instance->setBusesLayout (layout))
        return juce::Result::fail (juce::String ("the plug-in refuses ") + layoutName (set) + " audio");

    std::vector<std::pair<juce::AudioProcessorParameter*, float>> values, presetValues;
    if (auto parsed = normalisedValuesFor (*instance, options.settings, values); parsed.failed())
        return parsed;

    juce::MemoryBlock state;
    if (options.loadState != juce::File() && ! options.loadState.loadFileAsData (state))
        return juce::Result::fail ("cannot read state file: " + options.loadState.getFullPathName());

    const auto program = options.presetName.isEmpty() ? -1 : programIndexFor (*instance, options.presetName);
    if (options.presetName.isNotEmpty() && program < 0)
        return juce::Result::fail ("unknown preset: " + options.presetName);

    if (options.presetFile != juce::File())
    {
        std::vector<ParameterSetting> presetSettings;
        if (auto read = presetFileSettings (*instance, options.presetFile, presetSettings); read.failed())
            return read;
        if (auto parsed = normalisedValuesFor (*instance, presetSettings, presetValues); parsed.failed())
            return parsed;
    }

    // State, program and preset come first, as when a DAW opens a project; the single settings
    // follow once the plug-in is prepared.
    if (options.loadState != juce::File())
        setPluginState (*instance, state);
    if (program >= 0)
        instance->setCurrentProgram (program);
    applyValues (presetValues);

    SimulatedPlayHead playHead (options.bpm, options.startPosition, options.playing, sampleRate);
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, options.blockSize);

    // An empty block hands the program change to the plug-in's processing side, which echoes it to
    // the controller; after a single setting the echo would find the program modified and load it
    // again over the setting.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> noAudio (channels, 0);
    instance->processBlock (noAudio, midi);
    applyValues (values);

    const auto showBar = isatty (fileno (stderr)) != 0 && length >= progressMinimumSamples;
    for (int start = 0; start < length; start += options.blockSize)
    {
        const auto count = std::min (options.blockSize, length - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channels, start, count);
        playHead.setSamplePosition (start);
        instance->processBlock (block, midi);
        midi.clear();
        if (showBar)
            showProgress (start + count, length);
    }
    instance->releaseResources();

    if (options.saveState != juce::File())
    {
        const auto block = getPluginState (*instance);
        if (! block)
            return juce::Result::fail ("the plug-in gave no state");
        if (! writeReplacing (options.saveState, *block))
            return juce::Result::fail ("cannot write " + options.saveState.getFullPathName());
    }

    // Written beside the target and moved into place, so a failed write leaves no partial file.
    juce::TemporaryFile temporary (options.output);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + options.output.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            stream.get(), sampleRate, static_cast<unsigned int> (channels), outputBitsPerSample, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail ("cannot write " + options.output.getFullPathName());
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, length))
            return juce::Result::fail ("cannot write " + options.output.getFullPathName());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());
    return juce::Result::ok();
}

namespace
{
/** The window size to ask for to get one of the editor's sizes: 0.75 of its 1600 x 774 design size
    at 100 %, so 1200 x 580, 1500 x 726 and 1800 x 871. The editor keeps its aspect by fitting the
    height to the width when the window asked for is no wider than that aspect, so the height asked
    for is rounded up. */
juce::Point<int> editorSizeFor (int percent)
{
    constexpr double designWidth = 1600.0, designHeight = 774.0, hundredPercent = 0.75;
    const auto width = juce::roundToInt (percent / 100.0 * hundredPercent * designWidth);
    return { width, static_cast<int> (std::ceil (width * designHeight / designWidth)) };
}

/** Calls a function again and again on a thread of its own, pausing between calls, until it is
    destroyed: a DAW's audio thread, or a control surface automating parameters. */
class RepeatingThread
{
public:
    RepeatingThread (std::chrono::milliseconds pauseBetweenCalls, std::function<void()> stepToRepeat)
        : pause (pauseBetweenCalls)
        , step (std::move (stepToRepeat))
        , thread ([this] { run(); })
    {
    }

    ~RepeatingThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        while (running)
        {
            step();
            std::this_thread::sleep_for (pause);
        }
    }

    const std::chrono::milliseconds pause;
    const std::function<void()> step;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The pause between two blocks of a DAW's audio thread that keeps about the pace of real time. */
std::chrono::milliseconds blockDuration (int blockSize, double sampleRate)
{
    return std::chrono::milliseconds (static_cast<int> (1000.0 * blockSize / sampleRate));
}

/** The host's window around the plug-in's editor, on the screen's top-left corner. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return editor;
}

struct WindowPixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB rows

    bool operator== (const WindowPixels& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }

    bool isBlank() const
    {
        return std::all_of (pixels.begin(), pixels.end(), [this] (auto p) { return p == pixels.front(); });
    }
};

/** The window's pixels once the plug-in has painted it: not all one colour, and unchanged between
    two looks; nothing if that does not happen in time. */
std::optional<WindowPixels> waitForPaintedWindow (juce::Component& window)
{
    constexpr int pollMs = 150;
    constexpr int timeoutMs = 20000;

    auto* peer = window.getPeer();
    if (peer == nullptr)
        return std::nullopt;

    WindowPixels previous;
    for (int waited = 0; waited < timeoutMs; waited += pollMs)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
        WindowPixels current;
        current.pixels = native::capture (peer->getNativeHandle(), current.width, current.height);
        if (! current.pixels.empty() && ! current.isBlank() && current == previous)
            return current;
        previous = std::move (current);
    }
    return std::nullopt;
}

juce::Result writePng (const juce::File& file, const WindowPixels& window)
{
    juce::Image image (juce::Image::ARGB, window.width, window.height, false);
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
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
} // namespace

juce::Result screenshot (const juce::File& bundle, const ScreenshotOptions& options)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int channels = 2;
    constexpr int openMs = 50; // an opened editor is shown this long before it is closed again

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return juce::Result::fail ("no X display: run under xvfb-run");
    native::ignoreProtocolErrors();

    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
        return loaded;
    if (! instance->hasEditor())
        return juce::Result::fail ("the plug-in has no editor");

    std::vector<std::pair<juce::AudioProcessorParameter*, float>> values;
    if (auto parsed = normalisedValuesFor (*instance, options.settings, values); parsed.failed())
        return parsed;

    instance->prepareToPlay (sampleRate, blockSize);
    applyValues (values);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const RepeatingThread audio (blockDuration (blockSize, sampleRate), [&]
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
    });

    for (int i = 0; i < options.reopenCount; ++i)
    {
        auto editor = openEditor (*instance);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (openMs);
        editor.reset();
        if (i == 0 || i == options.reopenCount - 1)
            std::printf ("resident memory after opening %d: %.1f MB\n", i + 1, native::residentMegabytes());
    }

    const auto editor = openEditor (*instance);
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in gave no editor");
    if (options.sizePercent > 0)
    {
        const auto size = editorSizeFor (options.sizePercent);
        editor->setSize (size.x, size.y);
    }

    const auto window = waitForPaintedWindow (*editor);
    if (! window)
        return juce::Result::fail ("the editor did not paint its window");

    std::printf ("editor window: %d x %d\n", window->width, window->height);
    return writePng (options.output, *window);
}

juce::Result reload (const juce::File& bundle, int times)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int channels = 2;
    constexpr int runMs = 150; // audio runs this long in each instance
    constexpr auto automationPause = std::chrono::milliseconds (1);
    constexpr float level = 0.8f;
    constexpr double toneHz = 220.0;

    for (int i = 0; i < times; ++i)
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        if (auto loaded = loadPlugin (bundle, sampleRate, blockSize, instance); loaded.failed())
            return loaded;
        instance->prepareToPlay (sampleRate, blockSize);

        const auto& parameters = instance->getParameters();
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        int64_t samplesDone = 0, nonFiniteSamples = 0;
        juce::Random random (i);
        {
            const RepeatingThread audio (blockDuration (blockSize, sampleRate), [&]
            {
                for (int n = 0; n < blockSize; ++n)
                {
                    const auto phase = juce::MathConstants<double>::twoPi * toneHz * static_cast<double> (samplesDone + n) / sampleRate;
                    for (int ch = 0; ch < channels; ++ch)
                        buffer.setSample (ch, n, level * static_cast<float> (std::sin (phase)));
                }
                instance->processBlock (buffer, midi);
                for (int ch = 0; ch < channels; ++ch)
                    for (int n = 0; n < blockSize; ++n)
                        nonFiniteSamples += std::isfinite (buffer.getSample (ch, n)) ? 0 : 1;
                samplesDone += blockSize;
            });
            const RepeatingThread automation (automationPause, [&]
            {
                parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
            });
            juce::MessageManager::getInstance()->runDispatchLoopUntil (runMs);
        }
        instance->releaseResources();

        if (samplesDone == 0 || nonFiniteSamples > 0)
            return juce::Result::fail ("instance " + juce::String (i + 1) + " processed " + juce::String (samplesDone)
                                       + " samples, " + juce::String (nonFiniteSamples) + " of them not finite");
        if (i == 0 || i == times - 1)
            std::printf ("resident memory after instance %d: %.1f MB\n", i + 1, native::residentMegabytes());
    }
    return juce::Result::ok();
}

} // namespace quillmere::host
