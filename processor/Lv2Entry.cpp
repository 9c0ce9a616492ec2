// The LV2 bundle's entry points: the framework's own LV2 plug-in and UI, wrapped so that the
// processor's play head is an Lv2Transport reading the host's time:Position messages. The
// framework's own reading takes the position only from time:beat, which Ardour and jalv do not
// send, and forgets it after every block, while those hosts send a position only on a change.
// The wrapper also reads the host's block length itself (the framework refuses any host whose
// maximum it cannot parse), and writes the enumerations of the bundle's description in the
// parameters' own units. Compiled into the LV2 module alone; the build renames the framework's
// two entry points.
#include "processor/Lv2Transport.h"
#include "processor/PluginProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <limits>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juceLv2UiDescriptor (uint32_t index);

namespace quillmere
{
namespace
{
/** One plug-in instance as the host holds it: the framework's, and the transport its processor reads. */
struct Instance
{
    LV2_Handle framework;
    uint32_t eventInputPort;
    Lv2Transport transport;
    const LV2_Atom_Sequence* events = nullptr;
};

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

const LV2_Descriptor& framework()
{
    return *juceLv2Descriptor (0);
}

const LV2_State_Interface& frameworkState()
{
    return *static_cast<const LV2_State_Interface*> (framework().extension_data (LV2_STATE__interface));
}

const LV2_Feature* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;
    return nullptr;
}

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    const auto* feature = findFeature (features, uri);
    return feature != nullptr ? feature->data : nullptr;
}

/** The block length the framework prepares for when the host does not say its maximum. */
constexpr int32_t unstatedMaximumBlockLength = 8192;

/** The longest block the host promises to run, from its options; unstatedMaximumBlockLength
    without one. The option is an atom:Int, but Audacity 3.2 stores a 64-bit count under that
    type: the option's size tells how wide the number is, as it does for an atom:Long. */
int32_t maximumBlockLength (const LV2_URID_Map& map, const LV2_Options_Option* options)
{
    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map (map.handle, LV2_ATOM__Int);
    const auto longType = map.map (map.handle, LV2_ATOM__Long);
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
    {
        if (option->key != key || option->value == nullptr || (option->type != intType && option->type != longType))
            continue;
        int64_t length = 0;
        if (option->size == sizeof (int32_t))
        {
            int32_t narrow = 0;
            std::memcpy (&narrow, option->value, sizeof narrow);
            length = narrow;
        }
        else if (option->size == sizeof (int64_t))
            std::memcpy (&length, option->value, sizeof length);
        if (length >= 1 && length <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t> (length);
    }
    return unstatedMaximumBlockLength;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    // The features the bundle's description requires; the host's options may hold anything.
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* hostOptions = findFeature (features, LV2_OPTIONS__options);
    if (map == nullptr || hostOptions == nullptr || findFeature (features, LV2_BUF_SIZE__boundedBlockLength) == nullptr)
        return nullptr;

    // The framework reads only the maximum block length from the options, and only as a 32-bit
    // atom:Int: it is handed that one option, the host's other features as they came.
    const auto blockLength = maximumBlockLength (*map, static_cast<const LV2_Options_Option*> (hostOptions->data));
    LV2_Options_Option blockOptions[] { { LV2_OPTIONS_INSTANCE, 0, map->map (map->handle, LV2_BUF_SIZE__maxBlockLength),
                                          sizeof blockLength, map->map (map->handle, LV2_ATOM__Int), &blockLength },
                                        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature frameworkOptions { LV2_OPTIONS__options, blockOptions };
    std::vector<const LV2_Feature*> frameworkFeatures;
    for (auto* feature = features; *feature != nullptr; ++feature)
        frameworkFeatures.push_back (*feature == hostOptions ? &frameworkOptions : *feature);
    frameworkFeatures.push_back (nullptr);

    auto* handle = framework().instantiate (&framework(), sampleRate, bundlePath, frameworkFeatures.data());
    if (handle == nullptr)
        return nullptr;

    // The framework made its processor on this thread just now. It numbers its ports: the audio
    // inputs, the audio outputs, then its event input.
    auto* processor = QuillmereEffectsAudioProcessor::lastMadeOnThisThread();
    const auto eventInputPort = static_cast<uint32_t> (processor->getTotalNumInputChannels()
                                                       + processor->getTotalNumOutputChannels());
    auto* instance = new Instance { handle, eventInputPort, Lv2Transport (*map, sampleRate) };
    processor->setPlayHead (&instance->transport);
    return instance;
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf (handle);
    if (port == instance.eventInputPort)
        instance.events = static_cast<const LV2_Atom_Sequence*> (data);
    framework().connect_port (instance.framework, port, data);
}

void activate (LV2_Handle handle)
{
    framework().activate (instanceOf (handle).framework);
}

void run (LV2_Handle handle, uint32_t numFrames)
{
    auto& instance = instanceOf (handle);
    instance.transport.readBlock (instance.events, numFrames);
    framework().run (instance.framework, numFrames);
}

void deactivate (LV2_Handle handle)
{
    framework().deactivate (instanceOf (handle).framework);
}

void cleanup (LV2_Handle handle)
{
    // The framework's processor, which points at the transport, goes first.
    auto* instance = &instanceOf (handle);
    framework().cleanup (instance->framework);
    delete instance;
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    return frameworkState().save (instanceOf (handle).framework, store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                               LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
{
    return frameworkState().restore (instanceOf (handle).framework, retrieve, state, flags, features);
}

/** The framework's writer of the bundle's description, which the build runs on the built module. */
constexpr auto descriptionWriterUri = "https://lv2-extensions.juce.com/turtle_recall";
struct DescriptionWriter
{
    int (*write) (const char* libraryPath);
};

/** An enumeration's scale points: the text the plug-in reports for each step, at the step's value
    in the parameter's own units, the units of its lv2:minimum, lv2:maximum and lv2:default and of
    the values a host sends. */
juce::String scalePoints (const juce::RangedAudioParameter& parameter)
{
    constexpr int longestText = 1024;
    juce::String points = "\tlv2:scalePoint ";
    const auto steps = parameter.getNumSteps();
    for (int step = 0; step < steps; ++step)
    {
        const auto normalised = static_cast<float> (step) / static_cast<float> (steps - 1);
        points << (step != 0 ? ", " : "") << "[\n\t\trdfs:label \"" << parameter.getText (normalised, longestText)
               << "\" ;\n\t\trdf:value " << parameter.convertFrom0to1 (normalised) << " ;\n\t]";
    }
    return points;
}

/** The framework's description with each enumeration's scale points rewritten: the framework writes
    them at normalised values, so that a host offering "1/4" for the note would send another note. */
int writeDescription (const char* libraryPath)
{
    const auto& frameworkWriter = *static_cast<const DescriptionWriter*> (framework().extension_data (descriptionWriterUri));
    if (const auto failed = frameworkWriter.write (libraryPath); failed != 0)
        return failed;

    const juce::ScopedJuceInitialiser_GUI initialiser;
    const QuillmereEffectsAudioProcessor processor;
    const auto description = juce::File::getCurrentWorkingDirectory()
                                 .getChildFile (juce::String::fromUTF8 (libraryPath))
                                 .getSiblingFile ("dsp.ttl");
    auto text = description.loadFileAsString();
    for (const auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        const auto start = ranged != nullptr ? text.indexOf ("plug:" + ranged->getParameterID() + "\n") : -1;
        const auto end = text.indexOf (start, " .\n\n");
        const auto points = text.indexOf (start, "\tlv2:scalePoint ");
        if (start >= 0 && points >= 0 && points < end)
            text = text.replaceSection (points, end - points, scalePoints (*ranged));
    }
    return description.replaceWithText (text) ? 0 : 1;
}

const void* extensionData (const char* uri)
{
    // The state interface takes an instance and is wrapped, as is the writer of the bundle's
    // description; the framework's other extension data is its own.
    static const LV2_State_Interface state { saveState, restoreState };
    static const DescriptionWriter writer { writeDescription };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    if (std::strcmp (uri, descriptionWriterUri) == 0)
        return &writer;
    return framework().extension_data (uri);
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    // The framework's editor reaches its plug-in through the host's instance access: hand it the
    // framework's own instance in place of the wrapper the host holds.
    std::vector<LV2_Feature> copies;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        copies.push_back (**feature);
        if (std::strcmp (copies.back().URI, LV2_INSTANCE_ACCESS_URI) == 0 && copies.back().data != nullptr)
            copies.back().data = instanceOf (copies.back().data).framework;
    }
    std::vector<const LV2_Feature*> pointers;
    for (const auto& copy : copies)
        pointers.push_back (&copy);
    pointers.push_back (nullptr);

    const auto& ui = *juceLv2UiDescriptor (0);
    return ui.instantiate (&ui, pluginUri, bundlePath, write, controller, widget, pointers.data());
}
} // namespace
} // namespace quillmere

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    using namespace quillmere;
    static const LV2_Descriptor descriptor { framework().URI, instantiate, connectPort,  activate, run,
                                             deactivate,      cleanup,     extensionData };
    return index == 0 ? &descriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor = []
    {
        auto wrapped = *juceLv2UiDescriptor (0);
        wrapped.instantiate = quillmere::instantiateUi;
        return wrapped;
    }();
    return index == 0 ? &descriptor : nullptr;
}
