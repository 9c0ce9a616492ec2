// Every sample rate from 8 kHz to 384 kHz (odd ones too), every awkward block size and sizes that
// change from block to block, mono and stereo: loud input then long silence must give finite
// output with no denormal numbers, and exact silence once the filters have died away.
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

} // namespace
} // namespace quillmere
