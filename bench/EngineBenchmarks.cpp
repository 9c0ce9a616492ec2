// Cost per stereo sample frame at 48 kHz in blocks of 512: the engine and the plain reference
// side by side at typical settings, the engine's idle path, its crossover sections alone (the
// floor), and the processor's whole block loop.
#include <benchmark/benchmark.h>

#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "tests/engine/ReferenceTremolo.h"

namespace
{
using quillmere::DoublePair;
using quillmere::HarmonicTremolo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

struct Settings
{
    float depth = 0.6f, shape = 0.0f, stereo = 0.0f, drive = 0.0f;
    float wet = 1.0f;
};

juce::AudioBuffer<float> noise()
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

/** Reports nanoseconds per stereo frame and the real-time factor at 48 kHz. */
void reportPerFrame (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns/frame"] =
        benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (
        static_cast<double> (state.iterations() * blockSize) / sampleRate, benchmark::Counter::kIsRate);
}

/** Engine is HarmonicTremolo or the reference, which shares its fields. */
template <typename Engine> void runEngine (benchmark::State& state, Settings settings)
{
    Engine engine;
    engine.prepare (sampleRate);
    engine.targetIncrement = engine.currentIncrement = 4.0 / sampleRate;
    engine.depth.setCurrentAndTargetValue (settings.depth);
    engine.drive.setCurrentAndTargetValue (settings.drive);
    engine.shape = settings.shape;
    engine.stereo = settings.stereo;

    auto buffer = noise();
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int start = 0; start < blockSize; start += HarmonicTremolo::maxSubBlockSize)
        {
            float* pointers[] { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            engine.process (pointers, channels, HarmonicTremolo::maxSubBlockSize, settings.wet, settings.wet);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

/** The floor: the crossover's four sections for both channels, as the engine runs them. */
void crossoverSectionsAlone (benchmark::State& state)
{
    HarmonicTremolo engine;
    engine.prepare (sampleRate);
    quillmere::CrossoverStates states {};
    auto buffer = noise();
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < blockSize; ++i)
        {
            DoublePair low, high;
            states.split (engine.sections, DoublePair { left[i], right[i] }, low, high);
            const auto sum = low + high;
            left[i] = static_cast<float> (sum[0]);
            right[i] = static_cast<float> (sum[1]);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

void wholeProcessBlock (benchmark::State& state)
{
    quillmere::QuillmereEffectsAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto buffer = noise();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

void registerBenchmarks()
{
    const std::pair<const char*, Settings> cases[] {
        { "Defaults", {} },
        { "Shape85Stereo100Drive50", { 0.6f, 0.85f, 1.0f, 0.5f } },
        { "FullDrive", { 0.6f, 0.0f, 0.0f, 1.0f } },
    };
    for (const auto& [name, settings] : cases)
    {
        benchmark::RegisterBenchmark ((std::string ("engine") + name).c_str(), runEngine<HarmonicTremolo>,
                                      settings);
        benchmark::RegisterBenchmark ((std::string ("reference") + name).c_str(),
                                      runEngine<quillmere::test::ReferenceTremolo>, settings);
    }

    Settings idle;
    idle.wet = 0.0f;
    benchmark::RegisterBenchmark ("engineIdle", runEngine<HarmonicTremolo>, idle);
    benchmark::RegisterBenchmark ("crossoverSectionsAlone", crossoverSectionsAlone);
    benchmark::RegisterBenchmark ("wholeProcessBlock", wholeProcessBlock);
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    registerBenchmarks();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
