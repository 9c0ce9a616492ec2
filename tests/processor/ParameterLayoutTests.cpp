// The twelve parameters as the host sees them: order, names, defaults, value texts, and typed
// text read back into values.
#include "TestSupport.h"

#include "engine/ParameterMapping.h"
#include "processor/ParameterLayout.h"

namespace quillmere
{
namespace
{

// Compares what the parameters show and read with fixed strings, so a changed name, default or
// format fails here. A value takes three forms: the natural one, such as 900 Hz, the normalised 0
// to 1 that getText takes and getValueForText returns, and the text. The early tests go from value
// to text, the typed-text test goes from text to value and back, and the last one sweeps that
// round trip over the processor's parameters. The crossover test needs no processor, as it checks
// the range alone.
TEST (ParameterLayout, TwelveParametersInHostOrderWithTheirDefaults)
{
    QuillmereEffectsAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // This must stop the test rather than only report, because the loop below indexes the expected
    // table by parameter number.
    ASSERT_EQ (parameters.size(), 12);

    struct Expected
    {
        const char *id, *name, *unit, *defaultText;
    };
    // Row i is compared with parameter i, so the order here is part of the check. The unit is the
    // parameter's label: Depth shows "60" and leaves the % to it, while Speed has no label and
    // carries Hz in its text.
    const Expected expected[] {
        { "tremoloOn", "Tremolo", "", "On" },
        { "tremoloSpeed", "Tremolo Speed", "", "4.00 Hz" },
        { "tremoloNote", "Tremolo Note", "", "1/8" },
        { "tremoloSync", "Tremolo Sync", "", "Off" },
        { "tremoloDepth", "Tremolo Depth", "%", "60" },
        { "tremoloShape", "Tremolo Shape", "", "Sine" },
        { "tremoloStereo", "Tremolo Stereo", "%", "0" },
        { "tremoloBalance", "Tremolo Balance", "", "Centre" },
        { "tremoloDrive", "Tremolo Drive", "%", "0" },
        { "tremoloCrossover", "Tremolo Crossover", "Hz", "900 Hz" },
        { "outputGain", "Output", "dB", "0.0" },
        { "masterBypass", "Bypass", "", "Off" },
    };

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (parameter->getParameterID(), e.id);
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_EQ (parameter->getLabel(), e.unit);
        EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText) << e.id;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 0), e.defaultText) << e.id;
    }
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter ("masterBypass"));
}

TEST (ParameterLayout, ValueTexts)
{
    QuillmereEffectsAudioProcessor processor;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Several rows sit at a change of format: speed has two decimals below 10 Hz and one from
    // there up, and the crossover turns to kHz at 1000. Speed values are positions on a scale, not
    // rates: 7 is 10 Hz, 8 is 12 Hz, and 7.5 falls halfway, at 11.
    const Case cases[] {
        { "tremoloSpeed", 0.0f, "0.50 Hz" },
        { "tremoloSpeed", 4.0f, "4.00 Hz" },
        { "tremoloSpeed", 4.5f, "4.90 Hz" },
        { "tremoloSpeed", 7.0f, "10.0 Hz" },
        { "tremoloSpeed", 7.5f, "11.0 Hz" },
        { "tremoloSpeed", 8.0f, "12.0 Hz" },
        { "tremoloShape", 0.0f, "Sine" },
        { "tremoloShape", 25.0f, "25%" },
        { "tremoloShape", 50.0f, "Triangle" },
        { "tremoloShape", 100.0f, "Square" },
        { "tremoloBalance", -30.0f, "30% Bass" },
        { "tremoloBalance", 0.0f, "Centre" },
        { "tremoloBalance", 45.0f, "45% Treble" },
        { "tremoloCrossover", 900.0f, "900 Hz" },
        { "tremoloCrossover", 999.0f, "999 Hz" },
        { "tremoloCrossover", 1000.0f, "1.0 kHz" },
        { "tremoloCrossover", 1500.0f, "1.5 kHz" },
        { "tremoloCrossover", 2000.0f, "2.0 kHz" },
        { "outputGain", -6.5f, "-6.5" },
        { "tremoloNote", 5.0f, "1/4" },
        { "tremoloDepth", 75.0f, "75" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 0), c.text)
            << c.id << " " << c.value;
        // These four texts ignore the length limit. Cut to three characters, "1.5 kHz" would read
        // "1.5" and lose its unit.
        if (juce::StringArray { "tremoloSpeed", "tremoloShape", "tremoloBalance", "tremoloCrossover" }
                .contains (c.id))
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 3), c.text)
                << "never shortened";
    }
}

// The curve is 200 times 10 to the power of the normalised value, so halfway is 200 times the root
// of 10, about 632.46 Hz, which snaps to 632. Snapping also clamps, as 2500 becoming 2000 shows.
TEST (ParameterLayout, CrossoverRangeIsLogarithmicAndSnapsToWholeHertz)
{
    const auto range = crossoverRange();
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 200.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 2000.0f);
    EXPECT_EQ (range.snapToLegalValue (range.convertFrom0to1 (0.5f)), 632.0f);
    EXPECT_EQ (range.snapToLegalValue (2500.0f), 2000.0f);
    EXPECT_EQ (range.snapToLegalValue (632.5f), 633.0f);
    // Below the range the bare logarithm would give log10 (100 / 200), about -0.3; the conversion
    // must hold at 0.
    EXPECT_FLOAT_EQ (range.convertTo0to1 (100.0f), 0.0f);
    EXPECT_NEAR (range.convertTo0to1 (632.455532f), 0.5f, 1.0e-6f);
}

TEST (ParameterLayout, TypedTextIsReadInTheUnitsItShows)
{
    QuillmereEffectsAudioProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        const char* shownAfter;
    };
    // Case and outer spaces do not matter, a unit may be left out, and numbers beyond the range
    // stop at its end: 30 gives 12 Hz. "10 Hz" and "10.00 Hz" show differently afterwards because
    // the second is also the text of a rate just below 10 Hz and must come back unchanged.
    const Case cases[] {
        { "tremoloSpeed", "4.90 Hz", "4.90 Hz" },
        { "tremoloSpeed", "4.9", "4.90 Hz" },
        { "tremoloSpeed", "10 Hz", "10.0 Hz" },
        { "tremoloSpeed", "10.00 Hz", "10.00 Hz" },
        { "tremoloSpeed", " 0.2 hz ", "0.50 Hz" },
        { "tremoloSpeed", "30", "12.0 Hz" },
        { "tremoloCrossover", "1.5 kHz", "1.5 kHz" },
        { "tremoloCrossover", "1500", "1.5 kHz" },
        { "tremoloCrossover", "1.5k", "1.5 kHz" },
        { "tremoloCrossover", " 2.0 KHZ ", "2.0 kHz" },
        { "tremoloCrossover", "1234.4 Hz", "1.2 kHz" },
        { "tremoloCrossover", "2500", "2.0 kHz" },
        { "tremoloCrossover", "632 Hz", "632 Hz" },
        { "tremoloShape", "Triangle", "Triangle" },
        { "tremoloShape", " square ", "Square" },
        { "tremoloShape", "SINE", "Sine" },
        { "tremoloShape", "25%", "25%" },
        { "tremoloBalance", "30% Bass", "30% Bass" },
        { "tremoloBalance", "45% treble", "45% Treble" },
        { "tremoloBalance", " centre ", "Centre" },
        { "tremoloBalance", "-30", "30% Bass" },
        { "tremoloBalance", "+12", "12% Treble" },
        { "tremoloNote", " 1/8t ", "1/8T" },
        { "tremoloNote", "1/4D", "1/4D" },
        { "masterBypass", " On ", "On" },
        { "tremoloSync", "OFF", "Off" },
        { "tremoloDepth", "33.6", "34" },
        { "outputGain", "-6.04", "-6.0" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        EXPECT_EQ (parameter->getText (parameter->getValueForText (c.text), 0), c.shownAfter)
            << c.id << " \"" << c.text << "\"";
    }

    // Not-a-number and infinity never become a value: they read as no number.
    for (const auto* id : ParameterIds::all)
    {
        auto* parameter = processor.parameters.getParameter (id);
        for (const auto* text : { "nan", "inf", "-inf" })
        {
            // Clamping alone would not stop a NaN, since ordering comparisons with it are false.
            const auto normalised = parameter->getValueForText (text);
            EXPECT_TRUE (std::isfinite (normalised)) << id << " " << text;
            EXPECT_EQ (normalised, parameter->getValueForText ("")) << id << " " << text;
        }
    }
}

/** A host shows a parameter's text and lets the user type it back, and checks that the value read
    shows the same text again. */
TEST (ParameterLayout, EveryTextReadsBackAsItself)
{
    constexpr int steps = 256;
    QuillmereEffectsAudioProcessor processor;
    juce::Random random (7);
    for (auto* parameter : processor.getParameters())
    {
        // Normalised values: an even grid of 257 points including both ends, then 256 random ones,
        // repeatable because the seed is fixed.
        std::vector<float> values;
        for (int i = 0; i <= steps; ++i)
            values.push_back (static_cast<float> (i) / steps);
        for (int i = 0; i < steps; ++i)
            values.push_back (random.nextFloat());
        // Where a rate just below 10 Hz shows as "10.00 Hz".
        values.push_back (rateToSpeed (9.997f) / static_cast<float> (speedScale.size() - 1));

        for (const auto value : values)
        {
            // Only the text has to survive, not the value: 1234 Hz shows "1.2 kHz", which reads as
            // 1200 Hz and shows the same again.
            const auto text = parameter->getText (value, 0);
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 0), text)
                << parameter->getName (100) << " at " << value;
        }
    }
}

} // namespace
} // namespace quillmere
