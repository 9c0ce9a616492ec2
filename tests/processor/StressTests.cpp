// A session in fast forward: an audio thread processes blocks of random size while the message
// thread, for a bounded time, automates every parameter, loads factory presets and preset files,
// saves presets, saves and restores the host state, flips the switches and tempo sync under a
// moving play head, and opens and closes the editor. Nothing may crash, no sample may be
// non-finite, a restored state must save back unchanged, and every preset file must stay readable.
#include "TestSupport.h"

#include "presets/PresetFiles.h"

namespace quillmere
{
namespace
{
using namespace test;

// Runs the processor's audio callback on a thread of its own for as long as the object lives:
// construction starts the thread, destruction stops and joins it. The loop only counts what it
// finds, in atomics, so the test can read the results while blocks are still being processed.
class AudioThread
{
public:
    AudioThread (juce::AudioProcessor& processorToRun, double sampleRate)
        : processor (processorToRun)
        , playHead (123.0, -1.0, true, sampleRate)
    {
        // Set before the thread starts, so the first block already has a play head.
        processor.setPlayHead (&playHead);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        // The order matters: join waits for the block in progress, and only then is the play head
        // detached, because it is a member and dies with this object.
        stop = true;
        thread.join();
        processor.setPlayHead (nullptr);
    }

    int nonFiniteSamples() const { return nonFinite.load(); }
    int blocks() const { return processed.load(); }

private:
    void run()
    {
        constexpr int maximumBlock = 4096;
        // A fixed seed repeats the sizes and samples on each run; how they interleave with the
        // message thread still varies.
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, maximumBlock);
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        while (! stop)
        {
            // The upper bound is exclusive, so sizes run from 0 to 4096: empty blocks are
            // included, and none exceeds the size the test prepares for.
            const auto size = random.nextInt (maximumBlock + 1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            // A view of the same memory, not a copy: processing overwrites the buffer, which is
            // why it is refilled each time.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, size);
            // Each block starts where the last ended: sizes 100, 0 and 50 start at 0, 100 and 100.
            playHead.setSamplePosition (position);
            processor.processBlock (block, midi);
            position += size;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        ++nonFinite;
            ++processed;
        }
    }

    juce::AudioProcessor& processor;
    host::SimulatedPlayHead playHead;
    std::atomic<bool> stop { false };
    std::atomic<int> nonFinite { 0 }, processed { 0 };
    std::thread thread;
};

TEST (Stress, AudioAndMessageThreadsTogetherKeepEverythingIntact)
{
    const TemporaryHome home;
    constexpr double sampleRate = 48000.0;
    constexpr int runMs = 4000;
    constexpr int minimumRounds = 12; // of the eight steps; slow builds (sanitizers) run longer
    auto processor = makePreparedProcessor (sampleRate, 2, 4096);
    auto& presets = processor->presetManager;
    const auto& parameters = processor->getParameters();

    int stateRoundTrips = 0, savedPresets = 0, editorsOpened = 0, mismatchedStates = 0, failedLoads = 0;
    juce::Random random (11);
    {
        AudioThread audio (*processor, sampleRate);
        const auto end = juce::Time::getMillisecondCounter() + runMs;
        // Runs until the time is up and 96 steps are done, so each of the eight cases runs at
        // least 12 times. That is what lets the counts below be expected to exceed 10 even on a
        // slow build.
        for (int step = 0; juce::Time::getMillisecondCounter() < static_cast<juce::uint32> (end)
                           || step < 8 * minimumRounds;
             ++step)
        {
            switch (step % 8)
            {
                case 0:
                    for (auto* parameter : parameters)
                    {
                        parameter->beginChangeGesture();
                        parameter->setValueNotifyingHost (random.nextFloat());
                        parameter->endChangeGesture();
                    }
                    break;
                case 1:
                    processor->setCurrentProgram (random.nextInt (processor->getNumPrograms()));
                    break;
                case 2:
                    // Only four names exist, so from the fifth save at the latest a name is used
                    // again.
                    savedPresets +=
                        presets.savePreset ("Stress " + juce::String (random.nextInt (4))).wasOk() ? 1 : 0;
                    break;
                case 3:
                    for (const auto& entry : presets.getAllPresets())
                        if (entry.file.isNotEmpty() && ! presets.loadPresetFile (entry.file))
                            ++failedLoads;
                    break;
                case 4:
                {
                    // Saved, restored and saved again, then compared byte for byte while the audio
                    // thread keeps processing.
                    juce::MemoryBlock saved, savedAgain;
                    processor->getStateInformation (saved);
                    processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
                    processor->getStateInformation (savedAgain);
                    mismatchedStates += saved == savedAgain ? 0 : 1;
                    ++stateRoundTrips;
                    break;
                }
                case 5:
                    setParameter (processor->parameters, random.nextBool() ? "masterBypass" : "tremoloOn",
                                  random.nextBool() ? 1.0f : 0.0f);
                    setParameter (processor->parameters, "tremoloSync", random.nextBool() ? 1.0f : 0.0f);
                    break;
                case 6:
                {
                    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
                    pumpMessages (5);
                    // The processor is told while the editor still exists; the pointer destroys it
                    // at the closing brace.
                    processor->editorBeingDeleted (editor.get());
                    ++editorsOpened;
                    break;
                }
                default:
                    pumpMessages (2);
            }
        }
        // Read before the scope closes, since the counters go with the thread object.
        EXPECT_GT (audio.blocks(), 100);
        EXPECT_EQ (audio.nonFiniteSamples(), 0);
    }

    EXPECT_GT (stateRoundTrips, 10);
    EXPECT_GT (savedPresets, 10);
    EXPECT_GT (editorsOpened, 10);
    EXPECT_EQ (mismatchedStates, 0);
    EXPECT_EQ (failedLoads, 0);

    const auto files = presets::findPresetFiles (presets::getUserPresetFolder (JucePlugin_Name));
    // Without this, an empty folder would let the loop below pass having checked nothing.
    EXPECT_FALSE (files.isEmpty());
    for (const auto& file : files)
        EXPECT_TRUE (presets.loadPresetFile (file)) << file.getFullPathName();
}

} // namespace
} // namespace quillmere
