// The host-facing processor and its block loop.
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "presets/FactoryPresets.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterState.h"

namespace quillmere
{

namespace
{
constexpr float switchOnFrom = 0.5f; // on/off parameters count as on from this raw value
// Turns a percentage parameter into a fraction: a balance of -30 becomes -0.3.
constexpr float percent = 0.01f;

// Root attributes the host state adds to the parameter document.
constexpr const char* presetAttribute = "preset";
constexpr const char* presetModifiedAttribute = "presetModified";
constexpr const char* lockedAttribute = "locked";
// Joins the list on saving and splits it on loading, so both must use the same character and no
// parameter ID may contain it.
constexpr const char* lockedSeparator = ",";
constexpr const char* cleanDriveAttribute = "cleanDrive";

// One pointer per thread, so instances constructed on different threads at the same time do not
// replace each other's entry.
thread_local QuillmereEffectsAudioProcessor* lastMade = nullptr;

/** The products whose preset files this family shares; the manager drops its own name. */
juce::StringArray productFamily()
{
    return { "Quillmere Effects", "Quillmere Tape Delay", "Quillmere Reverb", JucePlugin_Name,
             "Quillmere Modulation" };
}

// The relaxed load orders nothing else: two switches read one after the other may come from
// different moments. The pointer must not be null.
bool isOn (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed) >= switchOnFrom;
}

float valueOf (const std::atomic<float>* value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

/** One output sample: the engine's wet sample at the output gain, crossfaded with the dry input by
    the effect amount. A non-finite wet sample counts in nonFinite and plays as 0, and so does a
    non-finite result. Free of branches, so that the loops over it run in vectors. */
[[gnu::always_inline]] inline float blend (float dry, float wet, float gain, float amount,
                                           int& nonFinite) noexcept
{
    const auto wetIsFinite = std::isfinite (wet);
    // An OR instead of a sum: the flag stays 1 however many samples are bad, so it cannot
    // overflow.
    nonFinite |= wetIsFinite ? 0 : 1;
    // With dry 0.5, wet 0.8, gain 1 and amount 0.25 this gives 0.5 + 0.25 * 0.3 = 0.575. Amount 0
    // leaves the dry sample without the output gain; amount 1 leaves the wet sample at that gain.
    const auto out = dry + amount * (gain * (wetIsFinite ? wet : 0.0f) - dry);
    return std::isfinite (out) ? out : 0.0f;
}

void setRamp (LinearRamp& ramp, float value, bool snap) noexcept
{
    if (snap)
        ramp.setCurrentAndTargetValue (value);
    else
        ramp.setTargetValue (value);
}

// Rounds down to whole samples: 44100 Hz for 0.0125 s is 551.25, so 551 steps.
int rampSteps (double sampleRate, double seconds) noexcept
{
    return static_cast<int> (std::floor (sampleRate * seconds));
}
} // namespace

QuillmereEffectsAudioProcessor::QuillmereEffectsAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "Parameters", createParameterLayout())
    , presetManager (parameters, migrateState, JucePlugin_Name, productFamily(),
                     presets::createFactoryPresets())
{
    namespace ids = ParameterIds;
    // The pointers are looked up once here, so that the audio thread reads plain atomics instead
    // of searching by ID in each block. isOn() and valueOf() do not test for null, so each ID must
    // exist in the layout. The list is positional and has to follow the order of raw's fields.
    const auto rawValue = [this] (const char* id) { return parameters.getRawParameterValue (id); };
    raw = { rawValue (ids::tremoloOn),        rawValue (ids::tremoloSpeed),   rawValue (ids::tremoloNote),
            rawValue (ids::tremoloSync),      rawValue (ids::tremoloDepth),   rawValue (ids::tremoloShape),
            rawValue (ids::tremoloStereo),    rawValue (ids::tremoloBalance), rawValue (ids::tremoloDrive),
            rawValue (ids::tremoloCrossover), rawValue (ids::outputGain),     rawValue (ids::masterBypass) };

    // A fresh instance shows the first factory preset, unmodified, without loading it.
    if (const auto& factory = presetManager.getFactoryPresets(); ! factory.empty())
        presetManager.setCurrentPreset (factory.front().name, 0, {});
    // Assigned after the initial preset is set, so that choice does not reach the host through
    // this callback during construction.
    presetManager.onPresetChanged = [this] { updateHostDisplay (ChangeDetails().withProgramChanged (true)); };

    // Only these two switches are listened to; linkSwitches() keeps them opposite. Both
    // registrations must be undone in the destructor, because the tree keeps the bare pointer.
    parameters.addParameterListener (ids::tremoloOn, this);
    parameters.addParameterListener (ids::masterBypass, this);
    lastMade = this;
}

QuillmereEffectsAudioProcessor::~QuillmereEffectsAudioProcessor()
{
    parameters.removeParameterListener (ParameterIds::tremoloOn, this);
    parameters.removeParameterListener (ParameterIds::masterBypass, this);
    // If A and then B were made on this thread, destroying A must leave B's entry in place.
    if (lastMade == this)
        lastMade = nullptr;
}

QuillmereEffectsAudioProcessor* QuillmereEffectsAudioProcessor::lastMadeOnThisThread() noexcept
{
    return lastMade;
}

const juce::String QuillmereEffectsAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

// Order matters: the engine gets its sample rate and the ramps their lengths before
// updateEngineParameters() divides by that rate and sets the values. The host's block size is not
// needed, since processBlock() cuts each block into sub-blocks of its own.
void QuillmereEffectsAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
    engineChannels = getTotalNumInputChannels() < 1
                         ? 1
                         : std::min (getTotalNumInputChannels(), HarmonicTremolo::maxChannels);

    engine.prepare (sampleRate);

    wetAmount.reset (rampSteps (sampleRate, switchRampSeconds));
    effectAmount.reset (rampSteps (sampleRate, switchRampSeconds));
    gainRamp.reset (rampSteps (sampleRate, gainRampSeconds));

    // Snapping puts the rate, depth, switches and output gain at their parameter values at once,
    // so playback does not begin with a glide from older ones.
    updateEngineParameters (readHostTiming(), true);

    if (getLatencySamples() != 0)
        setLatencySamples (0);

    // Set last: until then processBlock() returns before it touches the engine.
    prepared = true;
}

// prepared stays true, so a block arriving after this call is still processed with the last
// prepared settings.
void QuillmereEffectsAudioProcessor::releaseResources() {}

// Works in place. Parameters and host timing are read once per block; each sub-block then saves
// its dry input, runs the engine over the buffer and blends the two.
void QuillmereEffectsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto totalIn = getTotalNumInputChannels();
    // Output channels without an input may hold leftover data from the host, so they are silenced
    // even when the method returns early below.
    for (auto ch = totalIn; ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // The smallest of the three counts keeps every channel index inside the buffer, the prepared
    // engine and the real inputs. On an early return the input channels pass through unchanged.
    const auto n = std::min ({ buffer.getNumChannels(), engineChannels, totalIn });
    if (n <= 0 || ! prepared)
        return;

    updateEngineParameters (readHostTiming(), false);

    float* subBlock[HarmonicTremolo::maxChannels] {};
    float dry[HarmonicTremolo::maxChannels][subBlockSize];
    auto engineProducedNonFinite = 0;

    // length is the sub-block's number of samples: for a whole sub-block (nearly all of them) a
    // constant, so that the compiler makes every loop straight vector code with no remainder.
    const auto runSubBlock = [&] (int start, auto length) QUILLMERE_INLINE_LAMBDA
    {
        // For a whole sub-block, length is an integral_constant whose value is part of its type,
        // so the compiler knows m in advance; for the remainder it is an ordinary int.
        const int m = length;
        for (int ch = 0; ch < n; ++ch)
        {
            subBlock[ch] = buffer.getWritePointer (ch, start);
            for (int i = 0; i < m; ++i)
            {
                dry[ch][i] = subBlock[ch][i];
                // The engine gets 0 in place of a non-finite input, which would otherwise enter
                // its internal state. dry keeps the original, and blend() turns the result into 0.
                subBlock[ch][i] = std::isfinite (dry[ch][i]) ? dry[ch][i] : 0.0f;
            }
        }

        const auto wetStart = wetAmount.getCurrentValue();
        // The engine takes the ramp's values at both ends of the sub-block, not one per sample.
        // For a 1000-step ramp from 0 to 1 and 32 samples, these are 0 and 0.032.
        wetAmount.skip (m);
        const auto wetEnd = wetAmount.getCurrentValue();

        engine.process (subBlock, n, m, wetStart, wetEnd);

        if (gainRamp.isSmoothing() || effectAmount.isSmoothing())
        {
            // Samples form the outer loop here because each getNextValue() advances its ramp.
            // Called per channel, it would run a stereo ramp at twice the speed and give left and
            // right different gains.
            for (int i = 0; i < m; ++i)
            {
                const auto gain = gainRamp.getNextValue();
                const auto amount = effectAmount.getNextValue();
                for (int ch = 0; ch < n; ++ch)
                    subBlock[ch][i] =
                        blend (dry[ch][i], subBlock[ch][i], gain, amount, engineProducedNonFinite);
            }
        }
        else
        {
            // Both ramps are at rest, so their targets hold for the whole sub-block and the loop
            // can run along each channel.
            const auto gain = gainRamp.getTargetValue();
            const auto amount = effectAmount.getTargetValue();
            for (int ch = 0; ch < n; ++ch)
                for (int i = 0; i < m; ++i)
                    subBlock[ch][i] =
                        blend (dry[ch][i], subBlock[ch][i], gain, amount, engineProducedNonFinite);
        }
    };

    // In the engine's vector width, as the engine's own sample loop.
    runCompiledFor (engine.vectorPath,
                    [&] (auto) QUILLMERE_INLINE_LAMBDA
                    {
                        for (int start = 0; start < numSamples; start += subBlockSize)
                        {
                            // If a sub-block were 32 samples, a block of 100 would run as 32, 32,
                            // 32 and a remainder of 4.
                            if (numSamples - start >= subBlockSize)
                                runSubBlock (start, std::integral_constant<int, subBlockSize>());
                            else
                                runSubBlock (start, numSamples - start);
                        }
                    });

    // The bad wet samples already played as 0; the reset keeps a non-finite engine state from
    // spoiling the following blocks. A non-finite input alone does not lead here, since blend()
    // flags only the wet sample.
    if (engineProducedNonFinite != 0)
        engine.reset();
}

HostTiming QuillmereEffectsAudioProcessor::readHostTiming() const
{
    HostTiming timing;
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            // A tempo or position that is not a finite number counts as none.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                timing.bpm = *bpm;

            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            {
                // isPlaying is taken over only together with a usable position, because
                // updateEngineParameters() computes the phase from that position whenever it is
                // set.
                timing.ppqPosition = *ppq;
                timing.isPlaying = position->getIsPlaying();
            }
        }
    }
    return timing;
}

// Hands the current parameter values to the engine and the ramps. With snap, used by
// prepareToPlay(), the rate, depth and the three ramps at the end jump to their values; without it
// they get new targets.
void QuillmereEffectsAudioProcessor::updateEngineParameters (const HostTiming& timing, bool snap) noexcept
{
    const auto synced = isOn (raw.tremoloSync);
    const auto note = noteIndexFor (valueOf (raw.tremoloNote));

    const auto rate = synced ? syncedRate (timing.bpm, note)
                             : static_cast<double> (speedToRate (valueOf (raw.tremoloSpeed)));
    // The increment is in cycles per sample: 4.8 Hz at 48000 Hz is 0.0001. The engine must have
    // been prepared, or there is no valid rate to divide by.
    engine.targetIncrement = std::clamp (rate, minimumRateHz, maximumRateHz) / engine.getSampleRate();

    const auto depth = valueOf (raw.tremoloDepth) * percent;
    if (snap)
    {
        engine.currentIncrement = engine.targetIncrement;
        engine.depth.setCurrentAndTargetValue (depth);
    }
    else
    {
        engine.depth.setTargetValue (depth);
    }

    // Balance and drive always ramp, also after a prepare.
    engine.balance.setTargetValue (std::clamp (valueOf (raw.tremoloBalance) * percent, -1.0f, 1.0f));
    engine.drive.setTargetValue (std::clamp (valueOf (raw.tremoloDrive) * percent, 0.0f, 1.0f));

    engine.cleanDrive = isCleanDrive();
    engine.shape = std::clamp (valueOf (raw.tremoloShape) * percent, 0.0f, 1.0f);
    engine.stereo = std::clamp (valueOf (raw.tremoloStereo) * percent, 0.0f, 1.0f);
    engine.targetCrossover =
        std::clamp (static_cast<double> (valueOf (raw.tremoloCrossover)),
                    static_cast<double> (minimumCrossoverHz), static_cast<double> (maximumCrossoverHz));

    // While the host plays, the phase is set from the song position in every block, so the tremolo
    // follows loops and jumps of the transport. The increment skips its glide to match. With the
    // transport stopped, a synced tremolo runs on freely at the synced rate.
    if (synced && timing.isPlaying)
    {
        engine.currentIncrement = engine.targetIncrement;
        engine.phase = lockedPhase (timing.ppqPosition, note);
    }

    // Switching the tremolo off fades the wet amount inside the engine, and the output gain still
    // applies. The bypass below fades to the dry input, which skips the gain too.
    setRamp (wetAmount, isOn (raw.tremoloOn) ? 1.0f : 0.0f, snap);
    // The parameter is in decibels, the ramp in linear gain: 0 dB is 1.0 and -6 dB about 0.5.
    setRamp (gainRamp, juce::Decibels::decibelsToGain (valueOf (raw.outputGain)), snap);
    setRamp (effectAmount, isOn (raw.masterBypass) ? 0.0f : 1.0f, snap);
}

double QuillmereEffectsAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

bool QuillmereEffectsAudioProcessor::acceptsMidi() const
{
    return false;
}

bool QuillmereEffectsAudioProcessor::producesMidi() const
{
    return false;
}

bool QuillmereEffectsAudioProcessor::isMidiEffect() const
{
    return false;
}

// Lets the host's own bypass control drive this parameter, so bypassing goes through the ramp in
// processBlock() and the link to the tremolo switch.
juce::AudioProcessorParameter* QuillmereEffectsAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParameterIds::masterBypass);
}

juce::AudioProcessorEditor* QuillmereEffectsAudioProcessor::createEditor()
{
    return new QuillmereEffectsAudioProcessorEditor (*this);
}

bool QuillmereEffectsAudioProcessor::hasEditor() const
{
    return true;
}

// Reports at least one program even without factory presets; getProgramName (0) is then an empty
// text.
int QuillmereEffectsAudioProcessor::getNumPrograms()
{
    return std::max (1, static_cast<int> (presetManager.getFactoryPresets().size()));
}

int QuillmereEffectsAudioProcessor::getCurrentProgram()
{
    // A modified factory preset, a user preset or none all show as the first program.
    const juce::ScopedLock sl (presetManager.getLock());
    // Index and modified flag are read under one lock, so that both describe the same preset.
    const auto index = presetManager.getCurrentFactoryIndex();
    return index >= 0 && ! presetManager.isModified() ? index : 0;
}

void QuillmereEffectsAudioProcessor::setCurrentProgram (int index)
{
    // getCurrentProgram() is also 0 for an edited or user preset, so a request for program 0 then
    // leaves the parameters alone.
    if (index == getCurrentProgram())
        return;
    // A preset may move both switches; the scope keeps linkSwitches() from answering those
    // changes.
    const RestoreScope restore (*this);
    presetManager.loadFactoryPreset (index);
}

const juce::String QuillmereEffectsAudioProcessor::getProgramName (int index)
{
    const auto& factory = presetManager.getFactoryPresets();
    return juce::isPositiveAndBelow (index, static_cast<int> (factory.size()))
               ? factory[static_cast<size_t> (index)].name
               : juce::String();
}

void QuillmereEffectsAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuillmereEffectsAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = captureParameterState (parameters, currentStateVersion);
    xml->setAttribute (presetAttribute, presetManager.getCurrentName());
    xml->setAttribute (presetModifiedAttribute, presetManager.isModified() ? "1" : "0");
    xml->setAttribute (lockedAttribute, presetManager.getLockedParameters().joinIntoString (lockedSeparator));
    xml->setAttribute (cleanDriveAttribute, isCleanDrive() ? "1" : "0");
    // Writes the block with the header that xmlFromStateBlock() checks on loading.
    copyXmlToBinary (*xml, destData);
}

void QuillmereEffectsAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything but a parameter document of this product (another plug-in's state, corrupt data)
    // changes nothing: not the parameters, the locked list or the current preset.
    const auto xml = xmlFromStateBlock (data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    const RestoreScope restore (*this);
    // Restoring consumes and migrates its document, so it gets a copy; the root attributes are
    // still read from xml below. No kept list is passed, so locked parameters take their stored
    // values too.
    restoreParameterState (parameters, currentStateVersion, migrateState,
                           std::make_unique<juce::XmlElement> (*xml));

    // The old locks go first, so that afterwards only IDs from the document can be locked. A
    // missing attribute yields no tokens and leaves nothing locked.
    for (const auto& id : presetManager.getLockedParameters())
        presetManager.setParameterLocked (id, false);
    for (const auto& id :
         juce::StringArray::fromTokens (xml->getStringAttribute (lockedAttribute), lockedSeparator, {}))
        presetManager.setParameterLocked (id, true);

    // Follows the parameter changes, so that the saved name and modified flag have the last word
    // over them.
    presetManager.restoreCurrentPreset (xml->getStringAttribute (presetAttribute),
                                        xml->getBoolAttribute (presetModifiedAttribute));

    // A state saved before the clean drive existed plays as it was saved: with the standard drive.
    setCleanDrive (xml->getBoolAttribute (cleanDriveAttribute));
}

bool QuillmereEffectsAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    // Mono to mono and stereo to stereo pass; mono to stereo fails the first test, and a disabled
    // pair is equal but fails the second.
    return in == layouts.getMainOutputChannelSet()
           && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void QuillmereEffectsAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Compares threads instead of testing a plain flag: switch changes made by the restoring
    // thread are skipped, while one arriving from another thread meanwhile is still recorded.
    if (restoringThread.load() == juce::Thread::getCurrentThreadId())
        return;
    // Stored before the trigger, so that linkSwitches() finds it. If both switches move before it
    // runs, the later one decides.
    lastSwitchChanged =
        parameterID == ParameterIds::masterBypass ? bypassSwitchChanged : tremoloSwitchChanged;
    switchLink.trigger();
}

void QuillmereEffectsAudioProcessor::linkSwitches()
{
    const juce::ScopedLock hold (switchLinkLock);
    // Taking the entry and clearing it in one step means each recorded change is handled once.
    const auto changed = lastSwitchChanged.exchange (noSwitchChanged);
    if (changed == noSwitchChanged)
        return;

    auto* tremolo = parameters.getParameter (ParameterIds::tremoloOn);
    auto* bypass = parameters.getParameter (ParameterIds::masterBypass);
    if (tremolo == nullptr || bypass == nullptr)
        return;

    const auto on = tremolo->getValue() >= switchOnFrom;
    const auto bypassed = bypass->getValue() >= switchOnFrom;
    // The switches already disagree as they should (on and not bypassed, or off and bypassed).
    // This also ends the echo: setting the other switch below calls parameterChanged() again, and
    // that round stops here.
    if (on != bypassed)
        return;

    // The switch that did not move follows. Bypass turned on while the tremolo is on sets the
    // tremolo to 0; the tremolo turned off while not bypassed sets bypass to 1.
    auto* target = tremolo;
    auto value = bypassed ? 0.0f : 1.0f;
    if (changed != bypassSwitchChanged)
    {
        target = bypass;
        value = on ? 0.0f : 1.0f;
    }

    // The gesture pair marks the change as one complete edit for hosts that record automation.
    target->beginChangeGesture();
    target->setValueNotifyingHost (value);
    target->endChangeGesture();
}

// Holding the link lock keeps linkSwitches() on other threads out until the restore is over.
QuillmereEffectsAudioProcessor::RestoreScope::RestoreScope (QuillmereEffectsAudioProcessor& processorToHold)
    : processor (processorToHold)
    , linkHold (processor.switchLinkLock)
    , previousRestoringThread (processor.restoringThread.exchange (juce::Thread::getCurrentThreadId()))
{
    // Drops a switch change still waiting from before the restore, which would otherwise be
    // applied to the restored values.
    processor.lastSwitchChanged = noSwitchChanged;
}

QuillmereEffectsAudioProcessor::RestoreScope::~RestoreScope()
{
    // Puts back the earlier ID instead of clearing it, so that an inner scope does not end an
    // outer one on the same thread.
    processor.restoringThread = previousRestoringThread;
}

} // namespace quillmere

// The framework's wrapper calls this for each new instance and owns the returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillmere::QuillmereEffectsAudioProcessor();
}
