// A small reader and writer of 32-bit float WAV files, independent of the host tool's own audio
// file code, so the tests also check that the tool writes a standard file.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere::test
{

inline void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    constexpr juce::uint16 ieeeFloat = 3;
    constexpr juce::uint16 bytesPerSample = 4;
    const auto channels = static_cast<juce::uint16> (audio.getNumChannels());
    const auto dataBytes = static_cast<juce::uint32> (audio.getNumSamples() * channels * bytesPerSample);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (ieeeFloat);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (sampleRate));
    out.writeInt (static_cast<int> (sampleRate) * channels * bytesPerSample);
    out.writeShort (static_cast<short> (channels * bytesPerSample));
    out.writeShort (static_cast<short> (bytesPerSample * 8));
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataBytes));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < channels; ++ch)
            out.writeFloat (audio.getSample (ch, i));
    file.replaceWithData (out.getData(), out.getDataSize());
}

/** The samples of a 32-bit float WAV file; an empty buffer if it is not one. */
inline juce::AudioBuffer<float> readFloatWav (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return {};
    juce::MemoryInputStream in (bytes, false);
    char tag[5] {};
    in.read (tag, 4);
    in.readInt();
    in.read (tag, 4);

    int channels = 0, bits = 0;
    while (! in.isExhausted())
    {
        in.read (tag, 4);
        const auto size = in.readInt();
        const auto next = in.getPosition() + size + (size & 1);
        if (juce::String (tag) == "fmt ")
        {
            in.readShort();
            channels = in.readShort();
            in.readInt();
            in.readInt();
            in.readShort();
            bits = in.readShort();
        }
        else if (juce::String (tag) == "data" && channels > 0 && bits == 32)
        {
            const auto frames = size / (channels * 4);
            juce::AudioBuffer<float> audio (channels, frames);
            for (int i = 0; i < frames; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    audio.setSample (ch, i, in.readFloat());
            return audio;
        }
        in.setPosition (next);
    }
    return {};
}

} // namespace quillmere::test
