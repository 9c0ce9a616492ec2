// The built LV2 bundle through Debian's lilv, the library Audacity and jalv host LV2 with: an
// instance for the features each of them offers and for the least the description requires, the
// same audio out of each, and every enumeration's scale points against the plug-in's own texts.
#include "TemporaryHome.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

namespace quillmere
{
namespace
{

const juce::String lv2Bundle { QUILLMERE_LV2_BUNDLE };
constexpr const char* lv2Uri = QUILLMERE_LV2_URI;
constexpr double sampleRate = 48000.0;

/** The host's URID map: a URI's number is its place in the list, from 1. */
struct UridMap
{
    std::vector<std::string> uris;
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                       {
                           auto& known = static_cast<UridMap*> (handle)->uris;
                           for (size_t i = 0; i < known.size(); ++i)
                               if (known[i] == uri)
                                   return static_cast<LV2_URID> (i + 1);
                           known.emplace_back (uri);
                           return static_cast<LV2_URID> (known.size());
                       } };
    LV2_URID_Unmap unmap { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
                           {
                               const auto& known = static_cast<UridMap*> (handle)->uris;
                               return urid >= 1 && urid <= known.size() ? known[urid - 1].c_str() : nullptr;
                           } };

    LV2_URID operator() (const char* uri) { return map.map (this, uri); }
};

/** One option as a host lists it; the value is kept here, as wide as the host made it. */
struct Option
{
    const char* key;
    const char* type;
    std::vector<unsigned char> value;
};

template <typename Value>
Option option (const char* key, const char* type, Value value)
{
    std::vector<unsigned char> bytes (sizeof value);
    std::memcpy (bytes.data(), &value, sizeof value);
    return { key, type, bytes };
}

/** A host's features and options, as a list the plug-in's instantiate receives. */
struct HostFeatures
{
    const char* host;
    std::vector<const char*> withoutData; // features the host offers with no data
    bool mapsUrids, logs, schedulesWork;
    std::vector<Option> options;
    uint32_t blockLength; // the host's blocks, at most its maximum
};

std::ostream& operator<< (std::ostream& stream, const HostFeatures& features) { return stream << features.host; }

int ignoreLog (LV2_Log_Handle, LV2_URID, const char*, ...) { return 0; }
int ignoreLogList (LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; }
LV2_Worker_Status refuseWork (LV2_Worker_Schedule_Handle, uint32_t, const void*) { return LV2_WORKER_ERR_UNKNOWN; }

/** The features of one host, built for lilv_plugin_instantiate. */
class FeatureList
{
public:
    FeatureList (const HostFeatures& host, UridMap& urids)
    {
        for (const auto* uri : host.withoutData)
            features.push_back ({ uri, nullptr });
        if (host.mapsUrids)
        {
            features.push_back ({ LV2_URID__map, &urids.map });
            features.push_back ({ LV2_URID__unmap, &urids.unmap });
        }
        if (host.logs)
            features.push_back ({ LV2_LOG__log, &log });
        if (host.schedulesWork)
            features.push_back ({ LV2_WORKER__schedule, &worker });
        for (const auto& entry : host.options)
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids (entry.key), static_cast<uint32_t> (entry.value.size()),
                                 urids (entry.type), entry.value.data() });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        features.push_back ({ LV2_OPTIONS__options, options.data() });
        for (const auto& feature : features)
            pointers.push_back (&feature);
        pointers.push_back (nullptr);
    }

    const LV2_Feature* const* get() const { return pointers.data(); }

private:
    LV2_Log_Log log { nullptr, ignoreLog, ignoreLogList };
    LV2_Worker_Schedule worker { nullptr, refuseWork };
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

constexpr uint32_t audacityMaximum = 1048576;
constexpr uint32_t audacityNominal = 8192;

// Audacity 3.2.4's features and options as its LV2 effect offers them when it applies one (read
// from the instantiate it calls): its block lengths are 64-bit counts typed atom:Int.
const HostFeatures audacity {
    "Audacity 3.2.4",
    { LV2_UI__noUserResize, LV2_UI__fixedSize, LV2_UI__idleInterface, "http://lv2plug.in/ns/extensions/ui#makeResident",
      LV2_BUF_SIZE__boundedBlockLength, LV2_BUF_SIZE__fixedBlockLength, "http://lv2plug.in/ns/ext/uri-map",
      "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget" },
    true,
    true,
    false,
    { option (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, int32_t { 8192 }),
      option (LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, uint64_t { 1 }),
      option (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, uint64_t { audacityMaximum }),
      option (LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, uint64_t { audacityNominal }),
      option (LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, static_cast<float> (sampleRate)) },
    audacityNominal
};

// jalv 1.6.6's, from its source: 32-bit block lengths, a worker and its UI's options.
const HostFeatures jalv {
    "jalv 1.6.6",
    { LV2_STATE__loadDefaultState, LV2_BUF_SIZE__powerOf2BlockLength, LV2_BUF_SIZE__fixedBlockLength,
      LV2_BUF_SIZE__boundedBlockLength },
    true,
    true,
    true,
    { option (LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, static_cast<float> (sampleRate)),
      option (LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, int32_t { 1024 }),
      option (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, int32_t { 1024 }),
      option (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, int32_t { 32768 }),
      option (LV2_UI__updateRate, LV2_ATOM__Float, 60.0f),
      option (LV2_UI__scaleFactor, LV2_ATOM__Float, 1.0f) },
    1024
};

// The least the description's lv2:requiredFeature asks: the URID map, the options (none given)
// and bounded block lengths; the plug-in takes its own default maximum.
const HostFeatures required { "the required features alone", { LV2_BUF_SIZE__boundedBlockLength }, true, false, false, {}, 8192 };

// A maximum block length given as an atom:Long.
const HostFeatures longMaximum {
    "a maximum as atom:Long",
    { LV2_BUF_SIZE__boundedBlockLength },
    true,
    false,
    false,
    { option (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Long, int64_t { 4096 }) },
    4096
};

/** A lilv world holding the build's bundle alone. */
struct BundleWorld
{
    BundleWorld()
    {
        const auto path = (lv2Bundle + "/").toStdString();
        bundle = lilv_new_file_uri (world, nullptr, path.c_str());
        lilv_world_load_bundle (world, bundle);
        uri = lilv_new_uri (world, lv2Uri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        if (plugin != nullptr)
            lilv_plugin_get_num_ports (plugin); // lilv reads the plug-in's description on first use
    }

    ~BundleWorld()
    {
        lilv_node_free (uri);
        lilv_node_free (bundle);
        lilv_world_free (world);
    }

    uint32_t portIndex (const char* symbol) const
    {
        auto* node = lilv_new_string (world, symbol);
        const auto* port = lilv_plugin_get_port_by_symbol (plugin, node);
        lilv_node_free (node);
        return port != nullptr ? lilv_port_get_index (plugin, port) : LV2UI_INVALID_PORT_INDEX;
    }

    LilvWorld* world = lilv_world_new();
    LilvNode* bundle = nullptr;
    LilvNode* uri = nullptr;
    const LilvPlugin* plugin = nullptr;
};

/** Stereo noise from a fixed seed, as long as `blocks` blocks of `blockLength`. */
std::vector<std::vector<float>> noise (size_t samples)
{
    juce::Random random (40);
    std::vector<std::vector<float>> channels (2, std::vector<float> (samples));
    for (auto& channel : channels)
        for (auto& sample : channel)
            sample = random.nextFloat() - 0.5f;
    return channels;
}

constexpr size_t renderedSamples = 3 * 8192;

/** The input run through an instance in the host's blocks, with every port connected as a host does. */
std::vector<std::vector<float>> render (const BundleWorld& bundle, UridMap& urids, LilvInstance* instance,
                                        uint32_t blockLength, const std::vector<std::vector<float>>& input)
{
    std::vector<std::vector<float>> output (2, std::vector<float> (input[0].size()));
    // The event ports: an empty sequence in, room for the plug-in's messages out.
    constexpr uint32_t eventCapacity = 65536;
    std::vector<uint64_t> eventsIn (eventCapacity / sizeof (uint64_t)), eventsOut (eventsIn.size());
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    lilv_instance_connect_port (instance, bundle.portIndex ("in"), eventsIn.data());
    lilv_instance_connect_port (instance, bundle.portIndex ("out"), eventsOut.data());
    lilv_instance_connect_port (instance, bundle.portIndex ("latency"), &latency);
    lilv_instance_connect_port (instance, bundle.portIndex ("freeWheeling"), &freeWheeling);
    lilv_instance_connect_port (instance, bundle.portIndex ("enabled"), &enabled);

    lilv_instance_activate (instance);
    for (size_t start = 0; start < input[0].size(); start += blockLength)
    {
        const auto length = static_cast<uint32_t> (std::min<size_t> (blockLength, input[0].size() - start));
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
        *in = { { sizeof (LV2_Atom_Sequence_Body), urids (LV2_ATOM__Sequence) }, { 0, 0 } };
        auto* out = reinterpret_cast<LV2_Atom*> (eventsOut.data());
        *out = { eventCapacity - static_cast<uint32_t> (sizeof (LV2_Atom)), urids (LV2_ATOM__Chunk) };
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto name = juce::String (channel + 1).toStdString();
            lilv_instance_connect_port (instance, bundle.portIndex (("audio_in_" + name).c_str()),
                                        const_cast<float*> (input[(size_t) channel].data() + start));
            lilv_instance_connect_port (instance, bundle.portIndex (("audio_out_" + name).c_str()),
                                        output[(size_t) channel].data() + start);
        }
        lilv_instance_run (instance, length);
    }
    lilv_instance_deactivate (instance);
    return output;
}

class LilvHosts : public testing::TestWithParam<HostFeatures>
{
};

TEST_P (LilvHosts, InstantiatesAndProcessesWithTheHostsFeatures)
{
    const BundleWorld bundle;
    ASSERT_NE (bundle.plugin, nullptr) << lv2Bundle;
    const auto input = noise (renderedSamples);

    // The host's own output, and the reference of the jalv host's features in blocks of 1024.
    const auto renderWith = [&] (const HostFeatures& host)
    {
        UridMap urids;
        const FeatureList features (host, urids);
        auto* instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features.get());
        EXPECT_NE (instance, nullptr) << host.host;
        if (instance == nullptr)
            return std::vector<std::vector<float>> {};
        const auto output = render (bundle, urids, instance, host.blockLength, input);
        lilv_instance_free (instance);
        return output;
    };
    const auto output = renderWith (GetParam());
    const auto reference = renderWith (jalv);
    ASSERT_FALSE (output.empty());
    ASSERT_FALSE (reference.empty());

    // The tremolo is on by default: the output is neither the input nor silence, and it does not
    // depend on the host's features or block lengths.
    EXPECT_NE (output, input);
    float peak = 0.0f;
    for (const auto& channel : output)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));
    EXPECT_GT (peak, 0.1f);
    EXPECT_EQ (output, reference);
}

INSTANTIATE_TEST_SUITE_P (Hosts, LilvHosts, testing::Values (audacity, jalv, required, longMaximum),
                          [] (const testing::TestParamInfo<HostFeatures>& test)
                          {
                              return juce::String (test.param.host).retainCharacters ("abcdefghijklmnopqrstuvwxyz"
                                                                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                  .toStdString();
                          });

TEST (LilvHosts, ARequiredFeatureMissingGivesNoInstance)
{
    const BundleWorld bundle;
    ASSERT_NE (bundle.plugin, nullptr) << lv2Bundle;
    // No URID map, or no bounded block lengths: what the description requires is missing.
    for (const auto& host : { HostFeatures { "no URID map", { LV2_BUF_SIZE__boundedBlockLength }, false, false, false, {}, 8192 },
                              HostFeatures { "unbounded blocks", {}, true, false, false, {}, 8192 } })
    {
        UridMap urids;
        const FeatureList features (host, urids);
        auto* instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features.get());
        EXPECT_EQ (instance, nullptr) << host.host;
        if (instance != nullptr)
            lilv_instance_free (instance);
    }
}

/** A number of the description, or NaN when it has none. */
float numberOf (LilvWorld* world, const LilvNode* subject, const char* predicateUri)
{
    auto* predicate = lilv_new_uri (world, predicateUri);
    auto* value = lilv_world_get (world, subject, predicate, nullptr);
    const auto number = lilv_node_is_float (value) || lilv_node_is_int (value) ? lilv_node_as_float (value)
                                                                               : std::numeric_limits<float>::quiet_NaN();
    lilv_node_free (value);
    lilv_node_free (predicate);
    return number;
}

TEST (LilvDescription, EveryEnumerationOffersThePlugInsTextsAtValuesInTheParametersOwnUnits)
{
    const BundleWorld bundle;
    ASSERT_NE (bundle.plugin, nullptr) << lv2Bundle;
    const test::TemporaryHome home;
    QuillmereEffectsAudioProcessor processor;

    auto* world = bundle.world;
    auto* scalePoint = lilv_new_uri (world, LV2_CORE__scalePoint);
    auto* portProperty = lilv_new_uri (world, LV2_CORE__portProperty);
    auto* enumeration = lilv_new_uri (world, LV2_CORE__enumeration);
    auto* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    auto* value = lilv_new_uri (world, LILV_NS_RDF "value");

    juce::StringArray enumerations, discrete;
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*parameter);
        const auto id = ranged.getParameterID();
        if (ranged.isDiscrete())
            discrete.add (id);
        auto* subject = lilv_new_uri (world, (juce::String (lv2Uri) + ":" + id).toRawUTF8());
        if (lilv_world_ask (world, subject, portProperty, enumeration))
        {
            enumerations.add (id);
            const auto minimum = numberOf (world, subject, LV2_CORE__minimum);
            const auto maximum = numberOf (world, subject, LV2_CORE__maximum);
            const auto defaultValue = numberOf (world, subject, LV2_CORE__default);
            EXPECT_EQ (minimum, ranged.getNormalisableRange().start) << id;
            EXPECT_EQ (maximum, ranged.getNormalisableRange().end) << id;

            // Each step of the plug-in once, with the text the plug-in gives it, the default among them.
            std::map<float, juce::String> points;
            auto* nodes = lilv_world_find_nodes (world, subject, scalePoint, nullptr);
            LILV_FOREACH (nodes, i, nodes)
            {
                const auto* point = lilv_nodes_get (nodes, i);
                auto* pointValue = lilv_world_get (world, point, value, nullptr);
                auto* pointLabel = lilv_world_get (world, point, label, nullptr);
                ASSERT_TRUE (lilv_node_is_float (pointValue) || lilv_node_is_int (pointValue)) << id;
                points[lilv_node_as_float (pointValue)] = lilv_node_as_string (pointLabel);
                lilv_node_free (pointLabel);
                lilv_node_free (pointValue);
            }
            lilv_nodes_free (nodes);

            const auto steps = ranged.getNumSteps();
            ASSERT_EQ (static_cast<int> (points.size()), steps) << id;
            for (int step = 0; step < steps; ++step)
            {
                const auto normalised = static_cast<float> (step) / static_cast<float> (steps - 1);
                const auto stepValue = ranged.convertFrom0to1 (normalised);
                ASSERT_EQ (points.count (stepValue), 1u) << id << " has no scale point at " << stepValue;
                EXPECT_EQ (points[stepValue], ranged.getText (normalised, 1024)) << id << " at " << stepValue;
                EXPECT_EQ (points[stepValue], ranged.getText (ranged.convertTo0to1 (stepValue), 1024)) << id;
            }
            ASSERT_EQ (points.count (defaultValue), 1u) << id;
            EXPECT_EQ (points[defaultValue], ranged.getText (ranged.getDefaultValue(), 1024)) << id;
        }
        lilv_node_free (subject);
    }
    // The switches and the note, and nothing else.
    EXPECT_EQ (enumerations.joinIntoString (","), discrete.joinIntoString (","));
    EXPECT_EQ (enumerations.joinIntoString (","), "tremoloOn,tremoloNote,tremoloSync,masterBypass");

    for (auto* node : { scalePoint, portProperty, enumeration, label, value })
        lilv_node_free (node);
}

} // namespace
} // namespace quillmere
