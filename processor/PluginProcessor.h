// The host-facing processor: identity, buses, the twelve parameters, the block loop around the
// harmonic tremolo engine, the linked Tremolo and Bypass switches, programs and state.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/HarmonicTremolo.h"
#include "engine/ParameterMapping.h"
#include "presets/PresetManager.h"
#include "processor/RealtimeAsyncUpdater.h"
#include "services/UpdateCheck.h"

namespace quillmere
{

class QuillmereEffectsAudioProcessor : public juce::AudioProcessor,
                                       private juce::AudioProcessorValueTreeState::Listener
{
public:
    QuillmereEffectsAudioProcessor();
    ~QuillmereEffectsAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static constexpr double tailSeconds = 12.0;
    static constexpr int subBlockSize = HarmonicTremolo::maxSubBlockSize;
    static constexpr double switchRampSeconds = 0.02; // tremolo on/off and bypass
    static constexpr double gainRampSeconds = 0.03;

    /** The process's one update check, shared by every instance; the editor's notice starts it. */
    const std::shared_ptr<UpdateCheck>& getUpdateCheck() const noexcept { return updateCheck; }

    /** The processor that was made last on the calling thread and still exists: the LV2 entry,
        which wraps the framework's, finds the processor the framework has just made with it. */
    static QuillmereEffectsAudioProcessor* lastMadeOnThisThread() noexcept;

    /** The clean drive, chosen per instance in the preset bar's options menu and kept in the host
        state; presets leave it alone. Off for a new instance and for states saved before it existed. */
    bool isCleanDrive() const noexcept { return cleanDrive.load (std::memory_order_relaxed); }
    void setCleanDrive (bool on) noexcept { cleanDrive.store (on, std::memory_order_relaxed); }

    /** The engine as the block loop left it, for inspection. */
    const HarmonicTremolo& getEngine() const noexcept { return engine; }

    juce::AudioProcessorValueTreeState parameters;
    presets::PresetManager presetManager;

private:
    struct RawParameterValues
    {
        std::atomic<float>* tremoloOn;
        std::atomic<float>* tremoloSpeed;
        std::atomic<float>* tremoloNote;
        std::atomic<float>* tremoloSync;
        std::atomic<float>* tremoloDepth;
        std::atomic<float>* tremoloShape;
        std::atomic<float>* tremoloStereo;
        std::atomic<float>* tremoloBalance;
        std::atomic<float>* tremoloDrive;
        std::atomic<float>* tremoloCrossover;
        std::atomic<float>* outputGain;
        std::atomic<float>* masterBypass;
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void linkSwitches();

    /** Held while a restore (a host state, a program) sets the parameters: the two switches end as
        the restore sets them. A link already under way finishes first; a link asked for before the
        restore, and the restore's own changes of the switches, make none afterwards. */
    class RestoreScope
    {
    public:
        explicit RestoreScope (QuillmereEffectsAudioProcessor& processorToHold);
        ~RestoreScope();

    private:
        QuillmereEffectsAudioProcessor& processor;
        const juce::ScopedLock linkHold;
        juce::Thread::ThreadID previousRestoringThread;
    };

    HostTiming readHostTiming() const;
    void updateEngineParameters (const HostTiming& timing, bool snap) noexcept;

    // Which linked switch changed last and is yet to be linked. Host automation changes a switch on
    // the audio thread, where nothing may lock or post a message: the change only asks for the
    // link, which the message thread then makes.
    enum SwitchChanged
    {
        noSwitchChanged = 0,
        tremoloSwitchChanged = 1,
        bypassSwitchChanged = 2
    };
    std::atomic<int> lastSwitchChanged { noSwitchChanged };

    // A host may restore on a thread of its own while the plug-in's message thread links (on Linux
    // the framework runs the plug-in's messages on a thread of the plug-in's own): a link and a
    // restore take turns through this lock, which the audio thread never takes; the restoring
    // thread's own changes of the switches ask for no link.
    juce::CriticalSection switchLinkLock;
    std::atomic<juce::Thread::ThreadID> restoringThread { nullptr };
    std::atomic<bool> cleanDrive { false }; // read by the audio thread once per block
    RealtimeAsyncUpdater switchLink { [this] { linkSwitches(); } };

    RawParameterValues raw;
    double currentSampleRate = 48000.0;
    int engineChannels = HarmonicTremolo::maxChannels;
    bool prepared = false;
    HarmonicTremolo engine;
    LinearRamp wetAmount { 0.0f }, gainRamp { 0.0f }, effectAmount { 0.0f };

    const std::shared_ptr<UpdateCheck> updateCheck = UpdateCheck::acquireShared();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereEffectsAudioProcessor)
};

} // namespace quillmere
