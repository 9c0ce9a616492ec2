// The twelve parameters as the host sees them: order, names, defaults, value texts, and typed
// text read back into values.
#include "TestSupport.h"

#include "processor/ParameterLayout.h"

namespace quillmere
{
namespace
{

TEST (ParameterLayout, TwelveParametersInHostOrderWithTheirDefaults)
{
    QuillmereEffectsAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 12);

    struct Expected
    {
        const char *id, *name, *unit, *defaultText;
    };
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
        if (juce::StringArray { "tremoloSpeed", "tremoloShape", "tremoloBalance", "tremoloCrossover" }
                .contains (c.id))
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 3), c.text)
                << "never shortened";
    }
}

TEST (ParameterLayout, CrossoverRangeIsLogarithmicAndSnapsToWholeHertz)
{
    const auto range = crossoverRange();
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 200.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 2000.0f);
    EXPECT_EQ (range.snapToLegalValue (range.convertFrom0to1 (0.5f)), 632.0f);
    EXPECT_EQ (range.snapToLegalValue (2500.0f), 2000.0f);
    EXPECT_EQ (range.snapToLegalValue (632.5f), 633.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (100.0f), 0.0f);
    EXPECT_NEAR (range.convertTo0to1 (632.455532f), 0.5f, 1.0e-6f);
}

TEST (ParameterLayout, TypedTextIsReadInTheParametersOwnUnits)
{
    QuillmereEffectsAudioProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    const Case cases[] {
        { "tremoloSpeed", "4", 4.0f },           { "tremoloSpeed", "10", 8.0f },
        { "tremoloBalance", "30% Bass", 30.0f }, { "tremoloShape", "Triangle", 0.0f },
        { "tremoloCrossover", "2500", 2000.0f }, { "tremoloCrossover", "1234.4 Hz", 1234.0f },
        { "outputGain", "-6.04", -6.0f },        { "tremoloDepth", "33.6", 34.0f },
        { "tremoloNote", "1/4D", 6.0f },         { "masterBypass", "On", 1.0f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        parameter->setValueNotifyingHost (parameter->getValueForText (c.text));
        EXPECT_FLOAT_EQ (test::parameterValue (processor.parameters, c.id), c.value) << c.id << " " << c.text;
    }
    EXPECT_EQ (processor.parameters.getParameter ("tremoloSpeed")->getCurrentValueAsText(), "12.0 Hz");
}

} // namespace
} // namespace quillmere
