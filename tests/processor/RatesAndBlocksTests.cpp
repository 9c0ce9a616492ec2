// Every sample rate from 8 kHz to 384 kHz (odd ones too), every awkward block size and sizes that
// change from block to block, mono and stereo: loud input then long silence must give finite
// output with no denormal numbers, and exact silence once the filters have died away. The clean
// drive the same, also switched on and off at every block, and in either mode the same samples in
// any block size.
#include "TestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

struct BlockPattern
{
    const char* name;
    std::vector<int> sizes; // repeated over the whole signal
};

bool isBadSample (float x)
{
    return ! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL;
}

TEST (RatesAndBlocks, LoudThenSilentStaysFiniteAndEndsInExactSilence)
{
    const double sampleRates[] { 8000.0,  1234.5678, 22050.0,  44100.0, 48000.0,
                                 88200.0, 96000.0,   192000.0, 384000.0 };
    const BlockPattern patterns[] {
        { "0 and 512", { 0, 512 } },
        { "1", { 1 } },
        { "2", { 2 } },
        { "31", { 31 } },
        { "32", { 32 } },
        { "33", { 33 } },
        { "4096", { 4096 } },
        { "8192", { 8192 } },
        { "varying", { 7, 0, 1, 4096, 33, 250, 2, 8192, 64, 31 } },
    };
    constexpr double loudSeconds = 0.25;
    constexpr double silentSeconds = 1.0;
    constexpr double mustBeSilentAfter = 0.5; // seconds into the silence; the slowest band decays far sooner

    juce::Random random (2024);
    for (const auto sampleRate : sampleRates)
        for (const auto channels : { 1, 2 })
            for (const auto& pattern : patterns)
            {
                auto processor = makePreparedProcessor (sampleRate, channels, 8192);
                setParameter (processor->parameters, "tremoloCrossover", 200.0f); // the slowest filters
                setParameter (processor->parameters, "tremoloDrive", 70.0f);
                setParameter (processor->parameters, "tremoloStereo", 60.0f);

                const auto loud = static_cast<int> (sampleRate * loudSeconds);
                const auto total = loud + static_cast<int> (sampleRate * silentSeconds);
                juce::AudioBuffer<float> signal (channels, total);
                signal.clear();
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < loud; ++i)
                        signal.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                juce::MidiBuffer midi;
                size_t next = 0;
                for (int start = 0; start < total;)
                {
                    const auto size = std::min (pattern.sizes[next++ % pattern.sizes.size()], total - start);
                    juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), channels, start, size);
                    processor->processBlock (block, midi);
                    start += size;
                }

                const auto silentFrom = loud + static_cast<int> (sampleRate * mustBeSilentAfter);
                int bad = 0, nonZeroAfterDecay = 0;
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < total; ++i)
                    {
                        const auto x = signal.getSample (ch, i);
                        bad += isBadSample (x) ? 1 : 0;
                        nonZeroAfterDecay += i >= silentFrom && x != 0.0f ? 1 : 0;
                    }
                EXPECT_EQ (bad, 0) << sampleRate << " Hz, " << channels << " channels, blocks "
                                   << pattern.name;
                EXPECT_EQ (nonZeroAfterDecay, 0)
                    << sampleRate << " Hz, " << channels << " channels, blocks " << pattern.name;
            }
}

/** Renders signal in blocks of the given sizes (repeated), switching the clean drive at every block
    if asked. */
void renderSwitching (QuillmereEffectsAudioProcessor& processor, juce::AudioBuffer<float>& signal,
                      const std::vector<int>& sizes, bool switchEveryBlock)
{
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < signal.getNumSamples();)
    {
        const auto size = std::min (sizes[next++ % sizes.size()], signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                        size);
        if (switchEveryBlock)
            processor.setCleanDrive (! processor.isCleanDrive());
        processor.processBlock (block, midi);
        start += size;
    }
}

TEST (RatesAndBlocks, TheCleanDriveSwitchedAtEveryBlockForAMinuteMakesNoClickAndSurvivesBadInput)
{
    constexpr double toneHz = 220.0;
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // A minute of a tone at full drive: switching at every block keeps both drives running and
        // crossfading, and no step between samples may exceed the larger of the two modes' own.
        const auto minute = static_cast<int> (sampleRate * 60.0);
        float steadySteps[2] {};
        for (const auto clean : { false, true })
        {
            auto processor = makePreparedProcessor (sampleRate, 2, 512);
            setParameter (processor->parameters, "tremoloDepth", 0.0f);
            setParameter (processor->parameters, "tremoloDrive", 100.0f);
            processor->setCleanDrive (clean);
            auto steady = makeSine (2, static_cast<int> (sampleRate), toneHz, sampleRate, 0.5f);
            renderSwitching (*processor, steady, { 512 }, false);
            steadySteps[clean ? 1 : 0] = maxStep (steady, static_cast<int> (sampleRate / 10));
        }
        auto processor = makePreparedProcessor (sampleRate, 2, 512);
        setParameter (processor->parameters, "tremoloDepth", 0.0f);
        setParameter (processor->parameters, "tremoloDrive", 100.0f);
        auto switched = makeSine (2, minute, toneHz, sampleRate, 0.5f);
        renderSwitching (*processor, switched, { 512 }, true);
        EXPECT_LE (maxStep (switched, static_cast<int> (sampleRate / 10)),
                   1.01f * std::max (steadySteps[0], steadySteps[1]))
            << sampleRate;

        // Loud noise with non-finite samples, then silence, still switching: finite output, no
        // denormal numbers, and exact silence once the filters have died away.
        juce::Random random (7);
        const auto loud = static_cast<int> (sampleRate / 4), total = loud + static_cast<int> (sampleRate);
        juce::AudioBuffer<float> signal (2, total);
        signal.clear();
        const float spoilers[] { std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 3.0e38f };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < loud; ++i)
                signal.setSample (ch, i,
                                  i % 997 == 0 ? spoilers[(i / 997) % 4] : random.nextFloat() * 2.0f - 1.0f);
        renderSwitching (*processor, signal, { 7, 512, 33, 1, 250 }, true);
        int bad = 0, nonZeroAfterDecay = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
            {
                const auto x = signal.getSample (ch, i);
                bad += isBadSample (x) ? 1 : 0;
                nonZeroAfterDecay += i >= loud + static_cast<int> (sampleRate / 2) && x != 0.0f ? 1 : 0;
            }
        EXPECT_EQ (bad, 0) << sampleRate;
        EXPECT_EQ (nonZeroAfterDecay, 0) << sampleRate;
    }
}

TEST (RatesAndBlocks, EitherDriveGivesTheSameSamplesInAnyBlockSize)
{
    for (const auto clean : { false, true })
    {
        juce::AudioBuffer<float> renders[2];
        const std::vector<int> sizes[] { { 512 }, { 7, 1, 33, 250, 2, 4096, 31 } };
        for (int r = 0; r < 2; ++r)
        {
            auto processor = makePreparedProcessor (48000.0, 2, 4096);
            setParameter (processor->parameters, "tremoloDepth", 0.0f); // the oscillator's steps differ
            setParameter (processor->parameters, "tremoloDrive", 70.0f);
            processor->setCleanDrive (clean);
            renders[r] = makeSine (2, 48000, 997.0, 48000.0, 0.7f);
            renderSwitching (*processor, renders[r], sizes[r], false);
        }
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (renders[0].getReadPointer (ch), renders[1].getReadPointer (ch),
                                       48000 * sizeof (float)))
                << (clean ? "clean" : "standard");
    }
}

} // namespace
} // namespace quillmere
