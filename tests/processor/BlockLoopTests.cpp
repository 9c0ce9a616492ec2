// The processor's block loop: sub-blocks, the dry/processed blend, bypass and output gain, the
// non-finite guards, the linked switches, bus layouts, tempo sync, and no clicks when controls move.
#include "TestSupport.h"

#include <thread>

namespace quillmere
{
namespace
{
using namespace test;

// Shared by the prepareToPlay calls, the generated tones and the conversions from cycles per
// sample to hertz. At this rate a 20 ms ramp lasts 960 samples, a length that the warm-up and skip
// counts further down have to exceed.
constexpr double sampleRate = 48000.0;

// The gliding crossover serves as a trace of how the loop cut the block. A second tremolo, glided
// by hand with the expected lengths, has to end on the very same double.
TEST (BlockLoop, CutsBlocksIntoSubBlocksOfAtMost32Samples)
{
    auto processor = makePreparedProcessor();
    setParameter (processor->parameters, "tremoloCrossover", 2000.0f);

    auto buffer = makeSine (2, 100, 440.0, sampleRate, 0.5f);
    renderInBlocks (*processor, buffer, 100);

    // One glide step per sub-block, each as long as its sub-block.
    HarmonicTremolo expected;
    // The hand-driven tremolo has to start from the same crossover as the processor's engine, so
    // it is prepared at the same rate before its target is set.
    expected.prepare (sampleRate);
    expected.targetCrossover = 2000.0;
    // 100 samples make three full sub-blocks and a remainder: 32 + 32 + 32 + 4. The comparison
    // below is exact, so the number, the lengths and the order of the glide steps all have to
    // match.
    for (const auto length : { 32, 32, 32, 4 })
        expected.glideCrossover (length);
    EXPECT_EQ (processor->getEngine().currentCrossover, expected.currentCrossover);
}

// A block without samples must still move the new value into the engine's target, while the
// gliding value stays put because no time has passed.
TEST (BlockLoop, AnEmptyBlockStillReadsTheParameters)
{
    auto processor = makePreparedProcessor();
    setParameter (processor->parameters, "tremoloCrossover", 1500.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor->processBlock (empty, midi);
    EXPECT_EQ (processor->getEngine().targetCrossover, 1500.0);
    // 900 is where prepare leaves the crossover. Zero samples give zero glide steps, so it has not
    // started towards 1500.
    EXPECT_EQ (processor->getEngine().currentCrossover, 900.0);
}

TEST (BlockLoop, BeforePrepareTheInputPassesUntouched)
{
    // Built directly rather than through makePreparedProcessor, because here prepareToPlay must
    // not have run.
    QuillmereEffectsAudioProcessor processor;
    const auto input = makeSine (2, 256, 440.0, sampleRate, 0.5f);
    auto buffer = input;
    renderInBlocks (processor, buffer, 256);
    // Comparing bytes is stricter than comparing values: even a zero that changed its sign would
    // fail.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0,
                   std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), 256 * sizeof (float)));
    // The phase still at its starting point shows that the engine was not run, not merely that its
    // output was dropped.
    EXPECT_EQ (processor.getEngine().phase, 0.0);
}

// Both parameters change after the prepare, so the bypass has to ramp in. Once it has, the output
// must equal the input bit for bit, which needs a blend that ends exactly on the input and a gain
// that is kept off the bypassed signal. At +12 dB, a factor of about 3.98, even a small leak would
// show.
TEST (BlockLoop, BypassAfterItsRampGivesTheInputWhateverTheOutputGain)
{
    auto processor = makePreparedProcessor();
    setParameter (processor->parameters, "outputGain", 12.0f);
    setParameter (processor->parameters, "masterBypass", 1.0f);

    // 2048 samples are about 43 ms, and the output of this stretch is not compared because the
    // blend is still moving in it.
    auto warmUp = makeSine (2, 2048, 440.0, sampleRate, 0.5f); // longer than the 20 ms ramp
    renderInBlocks (*processor, warmUp, 512);

    const auto input = makeSine (2, 1024, 330.0, sampleRate, 0.9f);
    auto buffer = input;
    renderInBlocks (*processor, buffer, 512);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (
            0, std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), 1024 * sizeof (float)));
}

// Two processors get the same input and differ in output gain alone, so their outputs must differ
// by that one factor over the whole length.
TEST (BlockLoop, OutputGainScalesTheProcessedSignal)
{
    auto reference = makePreparedProcessor();
    auto quieter = std::make_unique<QuillmereEffectsAudioProcessor>();
    // Set before prepareToPlay, which snaps the gain ramp. Set afterwards, the gain would ramp in
    // and the first samples would miss the fixed ratio.
    setParameter (quieter->parameters, "outputGain", -12.0f);
    quieter->prepareToPlay (sampleRate, 512);

    auto a = makeSine (2, 4096, 440.0, sampleRate, 0.5f);
    auto b = a;
    renderInBlocks (*reference, a, 512);
    renderInBlocks (*quieter, b, 512);

    // Decibels to a factor: 10^(-12 / 20) = 10^-0.6, about 0.251.
    const auto gain = std::pow (10.0f, -0.6f);
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_NEAR (b.getSample (0, i), a.getSample (0, i) * gain, 1.0e-6f) << i;
}

// The clean run has plain zeros where the dirty run has NaN and infinity. Equal output everywhere
// else shows that a bad sample enters the engine as zero and leaves nothing behind in the filters.
TEST (BlockLoop, NonFiniteInputBecomesSilenceWithoutResettingTheEngine)
{
    auto clean = makePreparedProcessor();
    auto dirty = makePreparedProcessor();
    auto a = makeSine (2, 512, 440.0, sampleRate, 0.5f);
    auto b = a;
    a.setSample (0, 100, 0.0f);
    b.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    b.setSample (1, 200, std::numeric_limits<float>::infinity());
    a.setSample (1, 200, 0.0f);

    renderInBlocks (*clean, a, 512);
    renderInBlocks (*dirty, b, 512);

    // At the bad positions themselves the output is forced to exact silence. The clean run may
    // still carry the filters' response there, which is why the loop below leaves these two
    // samples out.
    EXPECT_EQ (b.getSample (0, 100), 0.0f);
    EXPECT_EQ (b.getSample (1, 200), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            if (! (ch == 0 && i == 100) && ! (ch == 1 && i == 200))
                ASSERT_EQ (b.getSample (ch, i), a.getSample (ch, i)) << ch << " " << i;
    // Equal phases alone would also hold if both engines had been reset, so the next check demands
    // that the oscillator has really moved.
    EXPECT_EQ (dirty->getEngine().phase, clean->getEngine().phase);
    EXPECT_NE (dirty->getEngine().phase, 0.0);
}

// Here the input is finite, 3.0e38 against a float limit of about 3.4e38, so the guard on the
// input lets it through and the overflow arises inside the engine. The guard on the output has to
// catch it and also clear the engine, since a non-finite value kept in a filter would spoil the
// blocks that follow.
TEST (BlockLoop, NonFiniteEngineOutputBecomesSilenceAndResetsTheEngine)
{
    auto processor = makePreparedProcessor();
    setParameter (processor->parameters, "tremoloDepth", 0.0f);

    // At the crossover the bands' sum is half a cycle behind the input, so a sine near the float
    // limit overflows when the engine blends it with its input.
    auto buffer = makeSine (2, 512, 900.0, sampleRate, 3.0e38f);
    renderInBlocks (*processor, buffer, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    // After 512 samples a running oscillator would have left zero, so a zero phase and zero filter
    // memory together show the reset.
    EXPECT_EQ (processor->getEngine().phase, 0.0);
    for (const auto& section : processor->getEngine().sections)
        EXPECT_EQ (section.z1[0], 0.0);
}

/** Counts the change gestures a parameter's listeners see. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Counts starts and ignores ends, so one complete gesture adds one.
    int begun = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
};

// One switch is changed and the other one is watched. The expected result is that the other switch
// takes the opposite role, through exactly one gesture made while the message loop runs.
TEST (LinkedSwitches, TheSwitchChangedLastWinsThroughTheMessageLoop)
{
    struct Case
    {
        const char* changed;
        float value;
        const char* other;
        float otherAfter;
    };
    // The order matters, as the cases run on one processor and each starts from what the one
    // before left. Bypass on turns the tremolo off, tremolo on lifts the bypass, tremolo off sets
    // it again. In another order a case could set a value already held, and no gesture would
    // follow.
    const Case cases[] { { "masterBypass", 1.0f, "tremoloOn", 0.0f },
                         { "tremoloOn", 1.0f, "masterBypass", 0.0f },
                         { "tremoloOn", 0.0f, "masterBypass", 1.0f } };

    // From the editor on the message thread, and as host automation on the audio thread.
    for (const auto onAudioThread : { false, true })
    {
        // A new instance for each thread, because the last case leaves the bypass on and the first
        // case needs it off.
        QuillmereEffectsAudioProcessor processor;
        for (const auto& c : cases)
        {
            GestureCounter gestures;
            auto* other = processor.parameters.getParameter (c.other);
            other->addListener (&gestures);
            // The join makes sure the change is complete before the message loop is pumped, so the
            // wait below is for the linked switch alone.
            if (onAudioThread)
                std::thread (
                    [&] { processor.parameters.getParameter (c.changed)->setValueNotifyingHost (c.value); })
                    .join();
            else
                setParameter (processor.parameters, c.changed, c.value);
            const auto where =
                juce::String (c.changed) + " -> " + c.other + (onAudioThread ? " (audio thread)" : "");
            EXPECT_TRUE (pumpUntil ([&] { return gestures.begun > 0; })) << where;
            // The wait ends at the first gesture. Delivering what is still queued gives a surplus
            // gesture the chance to show up in the count.
            deliverMessages();
            // The counter lives for one case, so it has to be taken off the parameter before it
            // goes out of scope.
            other->removeListener (&gestures);

            EXPECT_EQ (parameterValue (processor.parameters, c.changed), c.value) << where;
            EXPECT_EQ (parameterValue (processor.parameters, c.other), c.otherAfter) << where;
            // Exactly one gesture: the answer to a change must not set off another change of the
            // same switch.
            EXPECT_EQ (gestures.begun, 1) << where;
        }
    }
}

/** A host state holding the two switches as given, whether or not they agree (as an older build,
    another writer or a save in the instant between a change and its link may leave them). */
juce::MemoryBlock stateWithSwitches (float tremoloOn, float masterBypass)
{
    QuillmereEffectsAudioProcessor source; // its link never runs: it is gone before any message is
    setParameter (source.parameters, "tremoloOn", tremoloOn);
    setParameter (source.parameters, "masterBypass", masterBypass);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

/** Stops a restore running on a host's thread at its first change of a switch, until the test has
    let the plug-in's messages run: on Linux the framework runs the plug-in's messages on a thread
    of its own, so a link can land in the middle of a restore that the host makes on its own thread. */
struct PauseAtFirstSwitchChange : juce::AudioProcessorParameter::Listener
{
    std::atomic<std::thread::id> restoringThread {};
    std::atomic<bool> reached { false };
    juce::WaitableEvent paused, resume;

    void parameterValueChanged (int, float) override
    {
        if (std::this_thread::get_id() != restoringThread.load() || reached.exchange (true))
            return;
        paused.signal();
        resume.wait (200); // a restore that makes the link wait for it goes on without it
    }
    void parameterGestureChanged (int, bool) override {}
};

TEST (LinkedSwitches, ARestoreEndsWithTheSwitchesItRestoresWhateverLinkWasPending)
{
    struct Switches
    {
        float tremoloOn, masterBypass;
    };
    const Switches documents[] { { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f } };

    for (const auto& document : documents)
        for (const auto* changed : { "tremoloOn", "masterBypass" })
            for (const auto fromHostThread : { false, true })
            {
                const auto state = stateWithSwitches (document.tremoloOn, document.masterBypass);
                QuillmereEffectsAudioProcessor processor;
                auto* tremolo = processor.parameters.getParameter ("tremoloOn");
                auto* bypass = processor.parameters.getParameter ("masterBypass");

                // Host automation flips a switch on another thread; its link waits for the message loop.
                std::thread (
                    [&]
                    {
                        auto* flipped = processor.parameters.getParameter (changed);
                        flipped->setValueNotifyingHost (1.0f - flipped->getValue());
                    })
                    .join();

                // The restore, on the message thread; or on a host's thread, with the plug-in's
                // messages let through when it first changes a switch.
                PauseAtFirstSwitchChange pause;
                tremolo->addListener (&pause);
                bypass->addListener (&pause);
                if (fromHostThread)
                {
                    std::thread host (
                        [&]
                        {
                            pause.restoringThread = std::this_thread::get_id();
                            processor.setStateInformation (state.getData(),
                                                           static_cast<int> (state.getSize()));
                        });
                    if (pause.paused.wait (1000))
                        pumpMessages (20);
                    pause.resume.signal();
                    host.join();
                }
                else
                {
                    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                }
                tremolo->removeListener (&pause);
                bypass->removeListener (&pause);

                // Then every link there is.
                pumpMessages();
                deliverMessages();
                const auto where = juce::String ("document ") + juce::String (document.tremoloOn) + "/"
                                   + juce::String (document.masterBypass) + ", " + changed + " flipped before"
                                   + (fromHostThread ? ", restored on a host's thread" : "");
                EXPECT_EQ (parameterValue (processor.parameters, "tremoloOn"), document.tremoloOn) << where;
                EXPECT_EQ (parameterValue (processor.parameters, "masterBypass"), document.masterBypass)
                    << where;
            }
}

TEST (LinkedSwitches, AProgramChangeSetsTheTremoloOfItsPresetAndKeepsTheBypass)
{
    QuillmereEffectsAudioProcessor processor;
    setParameter (processor.parameters, "masterBypass", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return parameterValue (processor.parameters, "tremoloOn") == 0.0f; }));

    processor.setCurrentProgram (1); // every factory preset has the tremolo on
    pumpMessages();
    deliverMessages();
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloOn"), 1.0f);
    EXPECT_EQ (parameterValue (processor.parameters, "masterBypass"), 1.0f);

    // The next change of either switch links them again.
    setParameter (processor.parameters, "tremoloOn", 0.0f);
    setParameter (processor.parameters, "tremoloOn", 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return parameterValue (processor.parameters, "masterBypass") == 0.0f; }));
}

TEST (Buses, OnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Equal input and output are not enough: 5.1 to 5.1 and disabled to disabled match and are
    // still refused. Mono and stereo are accepted, but not mixed.
    const Case cases[] {
        { Set::mono(), Set::mono(), true },          { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },       { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::disabled(), false }, { Set::create5point1(), Set::create5point1(), false }
    };

    QuillmereEffectsAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

/** A host's transport that reports one tempo and position, whatever they are. */
struct FixedPlayHead : juce::AudioPlayHead
{
    FixedPlayHead (double tempo, double position, bool isPlaying)
    {
        info.setBpm (tempo);
        info.setPpqPosition (position);
        info.setIsPlaying (isPlaying);
    }
    // The same answer for each call, so the position does not advance from block to block as a
    // real transport's would.
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// The expected values follow from beats per cycle. Note 5 at 120 bpm is one beat, so 2 Hz, and
// position 1.25 gives phase 0.25. Note 7 is two beats, so 1 Hz, and 3.5 / 2 = 1.75 gives 0.75.
// Note 8 is four beats, so 20 bpm gives 20 / 60 / 4 = 1/12 Hz. Position -0.5 wraps to 0.5. A bad
// tempo falls back to 120 bpm but does not discard a good position.
TEST (TempoSync, RateFollowsTheTempoAndThePhaseLocksToThePosition)
{
    struct Case
    {
        float note;
        double bpm, ppq;
        bool playing;
        double hz, phase;
    };
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    // A stopped transport and a position that is not a number lock nothing: the phase stays where
    // the free oscillator starts. A tempo that is not a finite number counts as none (120 bpm).
    const Case cases[] {
        { 5.0f, 120.0, 1.25, false, 2.0, 0.0 },    { 0.0f, 999.0, 0.1, false, 40.0, 0.0 },
        { 8.0f, 20.0, 3.0, false, 1.0 / 12, 0.0 }, { 7.0f, 120.0, 3.5, true, 1.0, 0.75 },
        { 5.0f, 120.0, -0.5, true, 2.0, 0.5 },     { 5.0f, 120.0, nan, true, 2.0, 0.0 },
        { 5.0f, 120.0, inf, true, 2.0, 0.0 },      { 5.0f, inf, 1.25, true, 2.0, 0.25 },
        { 5.0f, nan, 1.25, true, 2.0, 0.25 },      { 5.0f, -inf, 1.25, true, 2.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        auto processor = makePreparedProcessor();
        setParameter (processor->parameters, "tremoloSync", 1.0f);
        setParameter (processor->parameters, "tremoloNote", c.note);
        // JUCE's setPlayHead stores just the pointer, so the play head has to live until the last
        // block of its case has been processed.
        FixedPlayHead playHead (c.bpm, c.ppq, c.playing);
        processor->setPlayHead (&playHead);

        // An empty block applies the transport without advancing the oscillator, so the phase read
        // afterwards is the locked one itself.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor->processBlock (empty, midi);
        const auto& engine = processor->getEngine();
        // The increment is in cycles per sample, so multiplying by the sample rate gives hertz.
        EXPECT_NEAR (engine.targetIncrement * sampleRate, c.hz, 1.0e-9) << c.note << " at " << c.bpm;
        EXPECT_NEAR (engine.phase, c.phase, 1.0e-12) << c.note << " at " << c.ppq;
    }

    auto noTransport = makePreparedProcessor();
    setParameter (noTransport->parameters, "tremoloSync", 1.0f);
    setParameter (noTransport->parameters, "tremoloNote", 5.0f);
    auto buffer = makeSine (2, 64, 440.0, sampleRate, 0.5f);
    renderInBlocks (*noTransport, buffer, 64);
    EXPECT_NEAR (noTransport->getEngine().targetIncrement * sampleRate, 2.0, 1.0e-9)
        << "120 bpm without a play head";
}

// NaN in both tempo and position, with the transport playing, must give bit for bit the output of
// a processor that has no play head.
TEST (TempoSync, APositionThatIsNotANumberPlaysAsNoPosition)
{
    FixedPlayHead noNumber (std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::quiet_NaN(), true);
    auto withNaN = makePreparedProcessor(), withoutPlayHead = makePreparedProcessor();
    withNaN->setPlayHead (&noNumber);
    auto a = makeSine (2, 9600, 440.0, sampleRate, 0.5f), b = a;
    for (auto* processor : { withNaN.get(), withoutPlayHead.get() })
        setParameter (processor->parameters, "tremoloSync", 1.0f);
    renderInBlocks (*withNaN, a, 256);
    renderInBlocks (*withoutPlayHead, b, 256);

    // Guards the comparison below: a NaN that reached the engine would come out as silence, and
    // two silent buffers would compare equal.
    EXPECT_GT (a.getMagnitude (0, 9600), 0.1f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), 9600 * sizeof (float)));
}

TEST (Prepare, SnapsRateDepthAndTheSwitchAndGainRampsButGlidesBalanceDriveAndCrossover)
{
    // All values are set before prepareToPlay, so the checks that follow show which of them
    // prepare jumps to and which it leaves to glide.
    QuillmereEffectsAudioProcessor processor;
    for (const auto& [id, value] : { std::pair { "tremoloSpeed", 6.0f },
                                     { "tremoloDepth", 20.0f },
                                     { "tremoloBalance", 40.0f },
                                     { "tremoloDrive", 50.0f },
                                     { "tremoloCrossover", 1500.0f },
                                     { "tremoloOn", 0.0f },
                                     { "outputGain", -6.0f } })
        setParameter (processor.parameters, id, value);
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be in place before prepareToPlay, which sets the processor up for it.
    processor.setBusesLayout (stereo);
    processor.prepareToPlay (sampleRate, 512);

    const auto& engine = processor.getEngine();
    EXPECT_EQ (engine.currentIncrement, engine.targetIncrement);
    // The speed setting is not in hertz: 6.0 stands for 8 Hz.
    EXPECT_NEAR (engine.targetIncrement * sampleRate, 8.0, 1.0e-6);
    EXPECT_FALSE (engine.depth.isSmoothing());
    // Percent becomes a fraction, 20 to 0.2, and is reached at once.
    EXPECT_FLOAT_EQ (engine.depth.getCurrentValue(), 0.2f);
    // Balance and drive still stand at 0 and are on their way to the values set above.
    for (const auto* ramp : { &engine.balance, &engine.drive })
    {
        EXPECT_TRUE (ramp->isSmoothing());
        EXPECT_EQ (ramp->getCurrentValue(), 0.0f);
    }
    EXPECT_EQ (engine.currentCrossover, 900.0);
    EXPECT_EQ (engine.targetCrossover, 1500.0);

    // The tremolo is off and the output is at its gain from the first sample on: neither the effect
    // amount nor the gain ramps in from construction.
    auto buffer = makeSine (2, 64, 440.0, sampleRate, 0.5f);
    const auto input = buffer;
    renderInBlocks (processor, buffer, 64);
    // About 0.501. With the tremolo off, the output has to be the input times this factor from
    // sample 0 on.
    const auto gain = juce::Decibels::decibelsToGain (-6.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), gain * input.getSample (ch, i), 1.0e-6f)
                << ch << ", " << i;
}

/** Moves one control from one end to the other between two blocks while a sine plays and compares
    the largest sample-to-sample step with the steady signal's at either setting. */
TEST (Clicks, MovingAControlOrSwitchWithinOneBlockMakesNoJump)
{
    struct Case
    {
        const char* id;
        float from, to;
    };
    // The switches appear in both directions, since fading the effect in and fading it out are
    // separate ramps.
    const Case cases[] {
        { "tremoloDepth", 0.0f, 100.0f }, { "tremoloBalance", -100.0f, 100.0f },
        { "tremoloDrive", 0.0f, 100.0f }, { "tremoloCrossover", 200.0f, 2000.0f },
        { "outputGain", -12.0f, 12.0f },  { "tremoloSpeed", 0.0f, 8.0f },
        { "tremoloOn", 1.0f, 0.0f },      { "tremoloOn", 0.0f, 1.0f },
        { "masterBypass", 0.0f, 1.0f },   { "masterBypass", 1.0f, 0.0f },
    };
    constexpr int blockSize = 512;
    constexpr int blocks = 16;
    // The change comes at sample 6 * 512 = 3072. The ten blocks from there on last about 107 ms,
    // enough for a 50 ms ramp to finish inside the render.
    constexpr int switchBlock = 6;
    constexpr double toneHz = 440.0;
    // A click is a jump of the order of the signal's amplitude, many times the largest step of a
    // 440 Hz tone (2 pi 440 / 48000 of its amplitude, about 6 %). A smooth 20 to 50 ms ramp
    // between two settings stays within the steadier of the two plus the ramp's own slope, well
    // under a quarter more.
    constexpr float allowedGrowth = 1.25f;

    // With move set, the render starts at c.from and changes to c.to at switchBlock, and
    // steadyValue is ignored. Without it, steadyValue holds throughout.
    const auto renderWith = [&] (const Case& c, bool move, float steadyValue)
    {
        auto processor = std::make_unique<QuillmereEffectsAudioProcessor>();
        setParameter (processor->parameters, c.id, move ? c.from : steadyValue);
        processor->prepareToPlay (sampleRate, blockSize);
        auto signal = makeSine (2, blockSize * blocks, toneHz, sampleRate, 0.5f);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (move && b == switchBlock)
                setParameter (processor->parameters, c.id, c.to);
            // This buffer refers to the signal's own memory at an offset, so processing a block
            // writes the result straight into signal.
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
            processor->processBlock (block, midi);
        }
        return signal;
    };

    for (const auto& c : cases)
    {
        // 1024 samples, about 21 ms. This must stay below the 3072 where the control moves, or the
        // change itself would be skipped.
        const auto skip = blockSize * 2; // the glides that follow a prepare
        // The larger of the two ends is the yardstick: for the output gain, the steps at +12 dB
        // are about 16 times those at -12 dB.
        const auto clean = std::max (maxStep (renderWith (c, false, c.from), skip),
                                     maxStep (renderWith (c, false, c.to), skip));
        const auto moved = maxStep (renderWith (c, true, 0.0f), skip);
        EXPECT_LE (moved, clean * allowedGrowth) << c.id << " " << c.from << " -> " << c.to;
    }
}

} // namespace
} // namespace quillmere
