// A simulated transport: a tempo, and a musical position that advances with the samples rendered
// while playing. The host tool drives the plug-in with it; tests drive an in-process processor
// with the same one, so both see the same timing block for block. It can also report the
// transport in the first block alone, as LV2 hosts tell it only when it changes.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere::host
{

class SimulatedPlayHead final : public juce::AudioPlayHead
{
public:
    SimulatedPlayHead (double bpmToUse, double startPpq, bool isPlaying, double rate)
        : bpm (bpmToUse)
        , start (startPpq)
        , playing (isPlaying)
        , sampleRate (rate)
    {
    }

    void setSamplePosition (juce::int64 samples) { samplePosition = samples; }
    void reportOnlyAtStart() { onlyAtStart = true; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        constexpr double secondsPerMinute = 60.0;
        if (onlyAtStart && samplePosition > 0)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition (
            playing ? start + static_cast<double> (samplePosition) / sampleRate * bpm / secondsPerMinute
                    : start);
        return info;
    }

private:
    double bpm, start;
    bool playing;
    double sampleRate;
    juce::int64 samplePosition = 0;
    bool onlyAtStart = false;
};

} // namespace quillmere::host
