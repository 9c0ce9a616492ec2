// What the commands of quillmere-host share.
#include "HostSupport.h"

namespace quillmere::host
{

namespace
{
constexpr int longestText = 1024; // a hosted parameter's text is cut to the length asked for

// An LV2 parameter's URI is the plug-in's URI, this, and the parameter's ID.
constexpr const char* lv2IdSeparator = ":";

// Parameters the formats' wrappers add to a plug-in's own: the program selector of JUCE's VST3
// wrapper ('prst'), and the port through which an LV2 host switches a plug-in on and off.
const juce::StringArray wrapperParameterIds { juce::String (0x70727374), "sym:enabled" };

// The document JUCE's VST3 hosting wraps the plug-in's state block in; the state files of this tool
// hold the plug-in's block alone, as a DAW stores it.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";

/** The ID the VST3 wrapper gives a parameter: the hash of its string ID, positive for every host. */
juce::String vst3IdFor (const juce::String& parameterId)
{
    constexpr auto positiveMask = 0x7fffffffu;
    return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & positiveMask);
}

/** Whether the instance was loaded through VST3, whose hosting wraps the plug-in's own state block
    (its component's state) in a document of its own. An LV2 state is the plug-in's state as the
    format writes it, as a DAW stores it in a session. */
bool isVst3 (juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST3";
}

/** The URI of the plug-in an LV2 bundle holds: the subject of "a lv2:Plugin" in its manifest. */
juce::String lv2PluginUri (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto declaration = manifest.indexOf ("a lv2:Plugin");
    const auto subjectEnd = manifest.substring (0, declaration).lastIndexOfChar ('>');
    const auto subjectStart = manifest.substring (0, subjectEnd).lastIndexOfChar ('<');
    return declaration > 0 && subjectStart >= 0 ? manifest.substring (subjectStart + 1, subjectEnd)
                                                : juce::String();
}

/** Through LV2 the host's bypass switch (the port named after the plug-in's bypass parameter)
    sets the plug-in's bypass parameter at every block, so an LV2 host bypasses through that switch;
    any other parameter is set directly. */
juce::AudioProcessorParameter* throughHostBypass (juce::AudioPluginInstance& instance,
                                                  juce::AudioProcessorParameter& parameter)
{
    constexpr int longestName = 256;
    auto* bypass = instance.getBypassParameter();
    return bypass != nullptr && bypass->getName (longestName) == parameter.getName (longestName) ? bypass
                                                                                                 : &parameter;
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
            if (text.equalsIgnoreCase (parameter.getText (value, longestText)))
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

} // namespace

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::Result addSetting (const juce::String& value, std::vector<ParameterSetting>& settings)
{
    if (! value.contains ("="))
        return juce::Result::fail ("--set needs ID=VALUE, not " + value);
    settings.push_back ({ value.upToFirstOccurrenceOf ("=", false, false).trim(),
                          value.fromFirstOccurrenceOf ("=", false, false).trim() });
    return juce::Result::ok();
}

juce::Result loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    if (! bundle.exists())
        return juce::Result::fail ("no such bundle: " + bundle.getFullPathName());

    // A VST3 bundle is named by its path; an LV2 plug-in by the URI its bundle's manifest gives
    // it, once the bundles beside it are known to the format.
    std::unique_ptr<juce::AudioPluginFormat> format;
    auto identifier = bundle.getFullPathName();
#if JUCE_PLUGINHOST_LV2
    if (bundle.hasFileExtension ("lv2"))
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                       false);
        identifier = lv2PluginUri (bundle);
    }
#endif
    if (format == nullptr)
        format = std::make_unique<juce::VST3PluginFormat>();

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return juce::Result::fail ("no " + format->getName() + " plug-in in " + bundle.getFullPathName());

    juce::String error;
    instance = format->createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
    if (instance == nullptr)
        return juce::Result::fail ("cannot load " + bundle.getFullPathName() + ": " + error);
    return juce::Result::ok();
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    // VST3 gives a parameter the hash of its ID; LV2 a URI that ends in it.
    const auto vst3Id = vst3IdFor (id);
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (const auto hostId = hosted->getParameterID();
                hostId == vst3Id || hostId.endsWith (lv2IdSeparator + id))
                return isVst3 (instance) ? parameter : throughHostBypass (instance, *parameter);
    return nullptr;
}

int programIndexFor (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        if (instance.getProgramName (i) == name)
            return i;
    return -1;
}

std::vector<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
            hosted == nullptr || ! wrapperParameterIds.contains (hosted->getParameterID()))
            result.push_back (parameter);
    return result;
}

juce::Result normalisedValuesFor (juce::AudioPluginInstance& instance,
                                  const std::vector<ParameterSetting>& settings, ParameterValues& values)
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

void applyValues (const ParameterValues& values)
{
    for (auto [parameter, value] : values)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

void setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    if (! isVst3 (instance))
    {
        instance.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        return;
    }

    juce::XmlElement state (hostStateTag);
    state.createNewChildElement (componentStateTag)->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    instance.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
}

std::optional<juce::MemoryBlock> getPluginState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock wrapped;
    instance.getStateInformation (wrapped);
    if (! isVst3 (instance))
        return wrapped.isEmpty() ? std::nullopt : std::optional<juce::MemoryBlock> (wrapped);

    const auto state =
        juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    const auto* component = state != nullptr ? state->getChildByName (componentStateTag) : nullptr;

    juce::MemoryBlock block;
    if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText()))
        return std::nullopt;
    return block;
}

bool writeReplacing (const juce::File& file, const juce::MemoryBlock& data)
{
    const juce::TemporaryFile temporary (file);
    return temporary.getFile().replaceWithData (data.getData(), data.getSize())
           && temporary.overwriteTargetFileWithTemporary();
}

void processSilentBlock (juce::AudioPluginInstance& instance, int blockSize)
{
    juce::AudioBuffer<float> silence (
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
}

void processBlockAndMessages (juce::AudioPluginInstance& instance, int blockSize)
{
    constexpr int settleMs = 50;
    processSilentBlock (instance, blockSize);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);
}

void processSilence (juce::AudioPluginInstance& instance, int blockSize)
{
    processBlockAndMessages (instance, blockSize);
    processBlockAndMessages (instance, blockSize);
}

const char* layoutName (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() ? "mono" : "stereo";
}

RepeatingThread::RepeatingThread (std::chrono::milliseconds pauseBetweenCalls,
                                  std::function<void()> stepToRepeat)
    : pause (pauseBetweenCalls)
    , step (std::move (stepToRepeat))
    , thread ([this] { run(); })
{
}

RepeatingThread::~RepeatingThread()
{
    running = false;
    thread.join();
}

void RepeatingThread::run()
{
    while (running)
    {
        step();
        std::this_thread::sleep_for (pause);
    }
}

std::chrono::milliseconds blockDuration (int blockSize, double sampleRate)
{
    return std::chrono::milliseconds (static_cast<int> (1000.0 * blockSize / sampleRate));
}

} // namespace quillmere::host
