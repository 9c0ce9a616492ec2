// Cost per stereo sample frame at 48 kHz in blocks of 512: the engine and the plain reference
// side by side at typical settings and at full drive in both drive modes, the engine's idle path, its
// crossover sections alone (the floor), and the processor's whole block loop; each of the engine's
// cases on every vector path this processor runs (named after it: "engineDefaults/avx2"); at the
// end, the ratios the engine is held to on each path.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <map>

#include "engine/CrossoverLanes.h"
#include "engine/WideVectors.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "tests/engine/ReferenceTremolo.h"

namespace
{
using quillmere::HarmonicTremolo;
using quillmere::vectors::DoublePair;

constexpr double sampleRate = 48000.0;
// The engine loop below hands over full sub-blocks only, so this has to stay a whole multiple of
// HarmonicTremolo::maxSubBlockSize; otherwise the last call would run past the end of the buffer.
constexpr int blockSize = 512;
constexpr int channels = 2;

/** The vector paths this processor runs, each with the name its benchmarks carry. */
std::vector<std::pair<quillmere::VectorPath, const char*>> pathsThisProcessorRuns()
{
    using quillmere::VectorPath;
    // Widest path first. Registration and the closing ratios both walk this list, so the names
    // looked up at the end are the names that were registered.
    std::vector<std::pair<VectorPath, const char*>> paths;
    for (const auto& [path, name] : { std::pair { VectorPath::avx512, "avx512" },
                                      std::pair { VectorPath::avx2, "avx2" },
                                      std::pair { VectorPath::baseline, "baseline" } })
        if (quillmere::processorRuns (path))
            paths.emplace_back (path, name);
    return paths;
}

struct Settings
{
    // Fractions from 0 to 1, as the engine's fields take them; wholeProcessBlock multiplies them
    // by 100 for the parameters. The constants below fill these fields by position, so a new field
    // belongs at the end.
    float depth = 0.6f, shape = 0.0f, stereo = 0.0f, drive = 0.0f;
    bool on = true, clean = false;
};

const Settings defaults;
const Settings heavy { 0.6f, 0.85f, 1.0f, 0.5f };
const Settings fullDrive { 0.6f, 0.0f, 0.0f, 1.0f };
// Differs from the defaults only in being switched off, which runEngine turns into a wet level of
// 0.
const Settings idle { 0.6f, 0.0f, 0.0f, 0.0f, false };
const Settings fullDriveClean { 0.6f, 0.0f, 0.0f, 1.0f, true, true };

juce::AudioBuffer<float> noise()
{
    // The fixed seed gives every case the same samples, between -0.5 and 0.5, so differences in
    // time come from the code measured and not from its input.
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
    // An inverted rate is seconds per frame, which the console shortens with a suffix. For
    // example, 1000 iterations are 512000 frames; in 10.24 ms of CPU time that is 2e-8 s each,
    // shown as about 20n.
    state.counters["ns/frame"] =
        benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio made per second of CPU time: the same 512000 frames last 10.67 s at 48 kHz,
    // so 10.24 ms of work gives about 1042.
    state.counters["x realtime"] = benchmark::Counter (
        static_cast<double> (state.iterations() * blockSize) / sampleRate, benchmark::Counter::kIsRate);
}

/** Engine is HarmonicTremolo or the reference, which shares its fields. */
template <typename Engine>
void runEngine (benchmark::State& state, Settings settings, quillmere::VectorPath path)
{
    Engine engine;
    // Comes before the fields are set, so nothing prepare does can replace the values of the case.
    engine.prepare (sampleRate);
    engine.vectorPath = path;
    // Current and target get the same value here, and the smoothed values below jump straight to
    // theirs, so the timing covers a steady state and no ramps.
    engine.targetIncrement = engine.currentIncrement = 4.0 / sampleRate;
    engine.depth.setCurrentAndTargetValue (settings.depth);
    engine.drive.setCurrentAndTargetValue (settings.drive);
    engine.shape = settings.shape;
    engine.stereo = settings.stereo;
    engine.cleanDrive = settings.clean;
    engine.cleanShare.setCurrentAndTargetValue (settings.clean ? 1.0f : 0.0f);
    const auto wet = settings.on ? 1.0f : 0.0f;

    auto buffer = noise();
    // The buffer is processed in place and not refilled, so each iteration works on the output of
    // the one before. Flushing denormals keeps signals that decay towards zero from slowing the
    // arithmetic.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int start = 0; start < blockSize; start += HarmonicTremolo::maxSubBlockSize)
        {
            float* pointers[] { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            engine.process (pointers, channels, HarmonicTremolo::maxSubBlockSize, wet, wet);
        }
        // Makes the result count as used, so the compiler can't drop the work that produced it.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

/** One block through the crossover's four sections for both channels, band sums to the output. */
template <quillmere::VectorPath path>
[[gnu::always_inline]] inline void splitBlock (std::array<quillmere::BiquadSection, 4>& sections, float* left,
                                               float* right) noexcept
{
    // The filter state is loaded from the sections here, lives in the lanes during the loop, and
    // goes back with store at the end. Without that store each block would start again from the
    // old state.
    quillmere::CrossoverLanes<path> crossover (sections);
    for (int i = 0; i < blockSize; ++i)
    {
        const DoublePair x { left[i], right[i] };
        // The first frame after loading goes through splitFirst, the other 511 through split.
        const auto bands = i == 0 ? crossover.splitFirst (x) : crossover.split (x);
        const auto sum = bands.low + bands.high;
        left[i] = static_cast<float> (sum[0]);
        right[i] = static_cast<float> (sum[1]);
    }
    crossover.store (sections, channels);
}

/** The floor: the crossover's four sections for both channels, as the engine runs them (in the
    path's registers). */
void crossoverSectionsAlone (benchmark::State& state, quillmere::VectorPath path)
{
    // Serves only as the owner of prepared sections; its process method is not called.
    HarmonicTremolo engine;
    engine.prepare (sampleRate);
    auto buffer = noise();
    auto *left = buffer.getWritePointer (0), *right = buffer.getWritePointer (1);
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        // Turns the path known at run time into a template argument: the lambda receives an object
        // whose type carries the path as a constant. Lambda and splitBlock are both inlined, so
        // that their code is compiled with the instructions of that path.
        quillmere::runCompiledFor (path, [&] (auto compiledFor) QUILLMERE_INLINE_LAMBDA
                                   { splitBlock<decltype (compiledFor)::value> (engine.sections, left, right); });
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

void setParameter (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
{
    // The value is in the parameter's own units and is normalised for the host call. The id must
    // exist in the layout, as the pointer is used unchecked.
    auto* parameter = parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void wholeProcessBlock (benchmark::State& state, Settings settings, quillmere::VectorPath path)
{
    namespace ids = quillmere::ParameterIds;
    quillmere::QuillmereEffectsAudioProcessor processor;
    // Percent here: a shape of 0.85 is set as 85.
    setParameter (processor.parameters, ids::tremoloDepth, settings.depth * 100.0f);
    setParameter (processor.parameters, ids::tremoloShape, settings.shape * 100.0f);
    setParameter (processor.parameters, ids::tremoloStereo, settings.stereo * 100.0f);
    setParameter (processor.parameters, ids::tremoloDrive, settings.drive * 100.0f);
    setParameter (processor.parameters, ids::tremoloOn, settings.on ? 1.0f : 0.0f);
    processor.setCleanDrive (settings.clean);
    processor.prepareToPlay (sampleRate, blockSize);
    // prepareToPlay chose the widest path; another is forced as the engine's own cases force it.
    const_cast<HarmonicTremolo&> (processor.getEngine()).vectorPath = path;
    auto buffer = noise();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

/** The console's report, and after it the ratios of the engine's goals on each path: the median
    of repeated runs where there are repetitions, CPU time throughout. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        // Where there are repetitions, the median arrives after the single runs and overwrites
        // their entry; without them the one run stands. One iteration is one block of 512 frames
        // in every case, so the times can be divided by each other directly.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        benchmark::ConsoleReporter::ReportRuns (runs);
    }

    // Called once after the last benchmark, when the table of times is complete.
    void Finalize() override
    {
        struct Ratio
        {
            // Benchmark names without the path; timeOf appends it, as in "engineIdle/avx2". They
            // have to match what registerBenchmarks builds, or the ratio is silently left out.
            const char *what, *numerator, *denominator;
            double goal;
        };
        const Ratio ratios[] {
            { "engine at the defaults / crossover sections alone", "engineDefaults", "crossoverSectionsAlone",
              1.8 },
            { "engine at shape 85, stereo 100, drive 50 / crossover sections alone",
              "engineShape85Stereo100Drive50", "crossoverSectionsAlone", 3.5 },
            { "engine at full drive / crossover sections alone", "engineFullDrive", "crossoverSectionsAlone",
              2.2 },
            { "whole processBlock at the defaults / engine at the defaults", "wholeProcessBlockDefaults",
              "engineDefaults", 1.05 },
            { "engine idle / crossover sections alone", "engineIdle", "crossoverSectionsAlone", 0.1 },
            { "engine at full drive, clean / standard", "engineFullDriveClean", "engineFullDrive", 3.0 },
        };

        auto& out = GetOutputStream();
        for (const auto& [path, pathName] : pathsThisProcessorRuns())
        {
            out << "\nRatios of CPU time on the " << pathName << " path (goal):\n";
            // The path's name is copied into a variable of its own because C++17 lambdas can't
            // capture a structured binding.
            const auto timeOf = [&, name = pathName] (const char* benchmark)
            {
                const auto found = times.find (std::string (benchmark) + "/" + name);
                return found == times.end() ? 0.0 : found->second;
            };
            for (const auto& ratio : ratios)
            {
                const auto numerator = timeOf (ratio.numerator), denominator = timeOf (ratio.denominator);
                // A benchmark that did not run, for instance because of a filter on the command
                // line, has the time 0; its ratios are skipped, which also avoids a division by
                // zero.
                if (numerator <= 0.0 || denominator <= 0.0)
                    continue;
                const auto value = numerator / denominator;
                // The comparison uses the unrounded value: 2.204 against a goal of 2.2 prints as
                // 2.20 and still counts as missed. A miss is only reported; the exit code stays 0.
                out << "  " << std::left << std::setw (70) << ratio.what << std::right << std::fixed
                    << std::setprecision (2) << std::setw (6) << value << "  (<= " << ratio.goal << ")"
                    << (value <= ratio.goal ? "" : "  missed") << "\n";
            }
        }
        benchmark::ConsoleReporter::Finalize();
    }

private:
    // CPU time per iteration by full benchmark name, path included.
    std::map<std::string, double> times;
};

void registerBenchmarks()
{
    const std::pair<const char*, Settings> cases[] {
        { "Defaults", defaults },
        { "Shape85Stereo100Drive50", heavy },
        { "FullDrive", fullDrive },
        { "FullDriveClean", fullDriveClean },
    };
    const auto named = [] (const char* what, const char* setting, const char* path)
    { return std::string (what) + setting + "/" + path; };
    for (const auto& [path, pathName] : pathsThisProcessorRuns())
    {
        for (const auto& [name, settings] : cases)
        {
            benchmark::RegisterBenchmark (named ("engine", name, pathName).c_str(), runEngine<HarmonicTremolo>,
                                          settings, path);
            // The reference runs the same cases for comparison in the console; none of the closing
            // ratios uses it.
            benchmark::RegisterBenchmark (named ("reference", name, pathName).c_str(),
                                          runEngine<quillmere::test::ReferenceTremolo>, settings, path);
        }
        benchmark::RegisterBenchmark (named ("engine", "Idle", pathName).c_str(), runEngine<HarmonicTremolo>,
                                      idle, path);
        benchmark::RegisterBenchmark (named ("crossoverSectionsAlone", "", pathName).c_str(),
                                      crossoverSectionsAlone, path);

        // What the plug-in costs a host.
        for (const auto& [name, settings] :
             { std::pair { "Defaults", defaults }, std::pair { "Shape85Stereo100Drive50", heavy },
               std::pair { "FullDrive", fullDrive }, std::pair { "FullDriveClean", fullDriveClean },
               std::pair { "Idle", idle } })
            benchmark::RegisterBenchmark (named ("wholeProcessBlock", name, pathName).c_str(),
                                          wholeProcessBlock, settings, path);
    }
}

} // namespace

int main (int argc, char** argv)
{
    // Outlives all the benchmarks, since the processors they create need JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    registerBenchmarks();
    // Takes the library's own flags, such as filters and repetitions, out of the arguments before
    // the run.
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter (benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
