// quillmere-host render: a WAV file through the plug-in, with a simulated play head.
#include "HostCommands.h"
#include "HostSupport.h"
#include "SimulatedPlayHead.h"

#include <unistd.h>

namespace quillmere::host
{

namespace
{
constexpr int outputBitsPerSample = 32; // JUCE writes 32-bit WAV data as IEEE float
constexpr int progressBarWidth = 40;
constexpr int64_t progressMinimumSamples = 1 << 20; // shorter renders need no progress bar

struct RenderOptions
{
    juce::File bundle, input, output;
    juce::File loadState;    // a state block to give the plug-in first, if set
    juce::String presetName; // a program (factory preset) to select next, if set
    std::vector<ParameterSetting> settings;
    juce::File saveState; // where to write the plug-in's state block after rendering, if set
    int blockSize = 512;
    double sampleRate = 0.0; // 0: the input file's rate
    double bpm = 120.0;
    double startPosition = 0.0; // quarter notes
    bool playing = false;
    bool positionOnce = false; // the transport in the first block only, as LV2 hosts tell it
    bool cleanDrive = false;   // the plug-in's clean drive on, as its options menu sets it
};

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("+-.0123456789eE");
}

juce::Result parseOptions (const juce::StringArray& args, RenderOptions& options)
{
    if (args.size() < 3)
        return juce::Result::fail ("render needs BUNDLE IN.wav OUT.wav");
    options.bundle = fileFromArgument (args[0]);
    options.input = fileFromArgument (args[1]);
    options.output = fileFromArgument (args[2]);

    for (int i = 3; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        if (flag == "--playing" || flag == "--position-once" || flag == "--clean-drive")
        {
            (flag == "--playing"         ? options.playing
             : flag == "--position-once" ? options.positionOnce
                                         : options.cleanDrive) = true;
            continue;
        }

        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + flag);
        const auto value = args[++i];

        if (flag == "--set")
        {
            if (auto added = addSetting (value, options.settings); added.failed())
                return added;
            continue;
        }

        if (flag == "--preset")
        {
            options.presetName = value;
            continue;
        }

        if (flag == "--load-state" || flag == "--save-state")
        {
            (flag == "--load-state" ? options.loadState : options.saveState) = fileFromArgument (value);
            continue;
        }

        if (! isNumber (value))
            return juce::Result::fail ("not a number after " + flag + ": " + value);

        if (flag == "--block")
            options.blockSize = value.getIntValue();
        else if (flag == "--sample-rate" && value.getDoubleValue() > 0.0)
            options.sampleRate = value.getDoubleValue();
        else if (flag == "--bpm" && value.getDoubleValue() > 0.0)
            options.bpm = value.getDoubleValue();
        else if (flag == "--position")
            options.startPosition = value.getDoubleValue();
        else
            return juce::Result::fail ("unknown option or bad value: " + flag + " " + value);
    }
    return juce::Result::ok();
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

/** The plug-in's own state block (a JUCE binary XML document) with its clean drive on; false if
    block is not one. */
bool turnCleanDriveOn (juce::MemoryBlock& block)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    if (xml == nullptr || ! xml->hasTagName ("Parameters"))
        return false;
    xml->setAttribute ("cleanDrive", "1");
    block.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return true;
}

/** Turns the clean drive on through the state block, as the plug-in's options menu does and a
    project keeps it. Through LV2 the block is the host's text, which holds the plug-in's own block
    as one of its quoted strings, in the framework's base64 form. */
juce::Result chooseCleanDrive (juce::AudioPluginInstance& instance)
{
    auto state = getPluginState (instance);
    if (state && turnCleanDriveOn (*state))
    {
        setPluginState (instance, *state);
        return juce::Result::ok();
    }

    const auto text = state ? state->toString() : juce::String();
    for (auto start = text.indexOfChar ('"'); start >= 0;)
    {
        const auto end = text.indexOfChar (start + 1, '"');
        if (end < 0)
            break;
        juce::MemoryBlock inner;
        if (inner.fromBase64Encoding (text.substring (start + 1, end)) && turnCleanDriveOn (inner))
        {
            const auto changed =
                text.substring (0, start + 1) + inner.toBase64Encoding() + text.substring (end);
            setPluginState (instance, juce::MemoryBlock (changed.toRawUTF8(), changed.getNumBytesAsUTF8()));
            return juce::Result::ok();
        }
        start = text.indexOfChar (end + 1, '"');
    }
    return juce::Result::fail ("the plug-in's state has no clean drive to turn on");
}

juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Written beside the target and moved into place, so a failed write leaves no partial file.
    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + file.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()),
                                 outputBitsPerSample, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail ("cannot write " + file.getFullPathName());
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return juce::Result::fail ("cannot write " + file.getFullPathName());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace

juce::Result render (const juce::StringArray& args)
{
    RenderOptions options;
    if (auto parsed = parseOptions (args, options); parsed.failed())
        return parsed;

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
    if (auto loaded = loadPlugin (options.bundle, sampleRate, options.blockSize, instance); loaded.failed())
        return loaded;

    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! instance->setBusesLayout (layout))
        return juce::Result::fail (juce::String ("the plug-in refuses ") + layoutName (set) + " audio");

    ParameterValues values;
    if (auto parsed = normalisedValuesFor (*instance, options.settings, values); parsed.failed())
        return parsed;

    juce::MemoryBlock state;
    if (options.loadState != juce::File() && ! options.loadState.loadFileAsData (state))
        return juce::Result::fail ("cannot read state file: " + options.loadState.getFullPathName());

    const auto program = options.presetName.isEmpty() ? -1 : programIndexFor (*instance, options.presetName);
    if (options.presetName.isNotEmpty() && program < 0)
        return juce::Result::fail ("unknown preset: " + options.presetName);

    // State and program come first, as when a DAW opens a project; the single settings follow
    // once the plug-in is prepared.
    if (options.loadState != juce::File())
        setPluginState (*instance, state);
    if (program >= 0)
        instance->setCurrentProgram (program);
    if (options.cleanDrive)
        if (auto chosen = chooseCleanDrive (*instance); chosen.failed())
            return chosen;

    SimulatedPlayHead playHead (options.bpm, options.startPosition, options.playing, sampleRate);
    if (options.positionOnce)
        playHead.reportOnlyAtStart();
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

    return writeWav (options.output, audio, sampleRate);
}

} // namespace quillmere::host
