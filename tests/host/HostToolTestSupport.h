// What the tests of the built bundles through quillmere-host share: a scratch folder for the files
// the tool reads and writes, and a signal that makes every part of the engine work.
#pragma once

#include "TestSupport.h"

#include "host/FloatWav.h"

namespace quillmere::test
{

class HostToolTest : public testing::Test
{
protected:
    juce::File folder = juce::File::createTempFile ("quillmere-host-test");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeWav (const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto file = folder.getChildFile ("in.wav");
        writeFloatWav (file, audio, sampleRate);
        return file;
    }
};

/** A chord with a percussive envelope: something that makes every part of the engine work. */
inline juce::AudioBuffer<float> testSignal (int channels, int samples, double sampleRate)
{
    juce::AudioBuffer<float> audio (channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto t = i / sampleRate;
        const auto envelope = std::exp (-6.0 * std::fmod (t, 0.25));
        for (int ch = 0; ch < channels; ++ch)
        {
            double sum = 0.0;
            for (const auto hz : { 110.0, 220.0 * (1 + ch * 0.002), 277.2, 329.6, 1760.0 })
                sum += std::sin (juce::MathConstants<double>::twoPi * hz * t);
            audio.setSample (ch, i, static_cast<float> (0.15 * envelope * sum));
        }
    }
    return audio;
}

} // namespace quillmere::test
