// Cost per stereo sample frame at 48 kHz in blocks of 512: the engine at typical settings, its
// idle path, the four biquad sections alone (the floor), and the processor's whole block loop.
#include <benchmark/benchmark.h>

#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
using quillmere::HarmonicTremolo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;
constexpr double nanosecondsPerSecond = 1.0e9;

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

void runEngine (benchmark::State& state, Settings settings)
{
    HarmonicTremolo engine;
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

void engineDefaults (benchmark::State& state)
{
    runEngine (state, {});
}

void enginePerChannel (benchmark::State& state)
{
    runEngine (state, { 0.6f, 0.85f, 1.0f, 0.0f });
}

void engineFullDrive (benchmark::State& state)
{
    runEngine (state, { 0.6f, 0.0f, 0.0f, 1.0f });
}

void engineIdle (benchmark::State& state)
{
    runEngine (state, { 0.6f, 0.0f, 0.0f, 0.0f, 0.0f });
}

/** The floor: the crossover's four sections for both channels and nothing else. */
void biquadSectionsAlone (benchmark::State& state)
{
    HarmonicTremolo engine;
    engine.prepare (sampleRate);
    auto buffer = noise();
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = static_cast<double> (samples[i]);
                const auto low = engine.sections[1].process (engine.sections[0].process (x, ch), ch);
                const auto high = engine.sections[3].process (engine.sections[2].process (x, ch), ch);
                samples[i] = static_cast<float> (low + high);
            }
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

BENCHMARK (engineDefaults);
BENCHMARK (enginePerChannel);
BENCHMARK (engineFullDrive);
BENCHMARK (engineIdle);
BENCHMARK (biquadSectionsAlone);
BENCHMARK (wholeProcessBlock);

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
