// The plug-in's twelve host parameters.
#include "processor/ParameterLayout.h"

#include "engine/ParameterMapping.h"

namespace quillmere
{

namespace
{
constexpr int parameterVersionHint = 1;
constexpr float shapeTriangle = 50.0f;
constexpr float shapeSquare = 100.0f;
constexpr float kilohertz = 1000.0f;
constexpr float rateWithOneDecimalFrom = 10.0f; // Hz

juce::ParameterID idOf (const char* id)
{
    return { id, parameterVersionHint };
}

/** The value texts ignore the host's maximum length, so a text is never shortened. */
template <typename TextFunction> auto fullText (TextFunction textOf)
{
    return [textOf] (float value, int) { return textOf (value); };
}

/** The number a text starts with; 0 for none, and for "nan" and "inf", so that a typed value can
    never make a parameter not-a-number or infinite. */
float leadingNumber (const juce::String& text)
{
    const auto value = text.getFloatValue();
    return std::isfinite (value) ? value : 0.0f;
}

juce::String folded (const juce::String& text)
{
    return text.trim().toLowerCase();
}

/** Attributes of a continuous parameter whose typed text is read by fromText (by default, the
    number it starts with, in the parameter's own units); the range then clamps and snaps it. */
juce::AudioParameterFloatAttributes typed (float (*fromText) (const juce::String&) = leadingNumber)
{
    return juce::AudioParameterFloatAttributes().withValueFromStringFunction (fromText);
}

/** On/off parameters read the framework's words (on, yes, true; off, no, false) and whole numbers. */
juce::AudioParameterBoolAttributes switchAttributes()
{
    return juce::AudioParameterBoolAttributes().withValueFromStringFunction (
        [] (const juce::String& text)
        {
            const auto word = folded (text);
            if (word == "on" || word == "yes" || word == "true")
                return true;
            if (word == "off" || word == "no" || word == "false")
                return false;
            return word.getIntValue() != 0;
        });
}

std::unique_ptr<juce::AudioParameterBool> onOff (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (idOf (id), name, defaultValue, switchAttributes());
}

std::unique_ptr<juce::AudioParameterFloat> percentage (const char* id, const char* name, float minimum,
                                                       float defaultValue,
                                                       juce::AudioParameterFloatAttributes attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (
        idOf (id), name, juce::NormalisableRange<float> (minimum, 100.0f, 1.0f), defaultValue, attributes);
}

} // namespace

juce::String speedText (float speedPosition)
{
    const auto rate = speedToRate (speedPosition);
    return juce::String (rate, rate < rateWithOneDecimalFrom ? 2 : 1) + " Hz";
}

juce::String shapeText (float shape)
{
    const auto n = juce::roundToInt (shape);
    if (n == 0)
        return "Sine";
    if (n == juce::roundToInt (shapeTriangle))
        return "Triangle";
    if (n == juce::roundToInt (shapeSquare))
        return "Square";
    return juce::String (n) + "%";
}

juce::String balanceText (float balance)
{
    const auto n = juce::roundToInt (balance);
    if (n == 0)
        return "Centre";
    return n < 0 ? juce::String (-n) + "% Bass" : juce::String (n) + "% Treble";
}

juce::String crossoverText (float hz)
{
    if (hz < kilohertz)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    return juce::String (hz / kilohertz, 1) + " kHz";
}

float speedFromText (const juce::String& text)
{
    // Rates from 9.995 Hz up to 10 Hz show as "10.00 Hz", and every rate from 10 Hz on with one
    // decimal: a typed 10 with two decimals is read as such a rate, so that it shows again as typed.
    constexpr float rateShownAsTenWithTwoDecimals = 9.9975f;
    const auto decimals =
        text.fromFirstOccurrenceOf (".", false, false).initialSectionContainingOnly ("0123456789").length();
    const auto hz = leadingNumber (text);
    return rateToSpeed (hz == rateWithOneDecimalFrom && decimals >= 2 ? rateShownAsTenWithTwoDecimals : hz);
}

float shapeFromText (const juce::String& text)
{
    const auto word = folded (text);
    if (word == "sine")
        return 0.0f;
    if (word == "triangle")
        return shapeTriangle;
    if (word == "square")
        return shapeSquare;
    return leadingNumber (word);
}

float balanceFromText (const juce::String& text)
{
    const auto words = folded (text);
    const auto amount = std::abs (leadingNumber (words));
    if (words.contains ("bass"))
        return -amount;
    if (words.contains ("treble"))
        return amount;
    return leadingNumber (words); // "Centre" reads as 0
}

float crossoverFromText (const juce::String& text)
{
    const auto words = folded (text);
    return leadingNumber (words) * (words.containsChar ('k') ? kilohertz : 1.0f);
}

juce::NormalisableRange<float> crossoverRange()
{
    // The range spans exactly one decade, so the normalised value is the decade fraction.
    return { minimumCrossoverHz, maximumCrossoverHz,
             [] (float, float, float normalised)
             { return minimumCrossoverHz * std::pow (10.0f, normalised); },
             [] (float, float, float hz) {
                 return std::log10 (juce::jlimit (minimumCrossoverHz, maximumCrossoverHz, hz)
                                    / minimumCrossoverHz);
             },
             [] (float, float, float hz)
             { return juce::jlimit (minimumCrossoverHz, maximumCrossoverHz, std::round (hz)); } };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace ids = ParameterIds;

    juce::StringArray noteNames;
    for (const auto& division : noteDivisions)
        noteNames.add (division.name);

    constexpr int defaultNoteIndex = 2; // "1/8"
    const auto lastSpeedPosition = static_cast<float> (speedScale.size() - 1);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (onOff (ids::tremoloOn, "Tremolo", true));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf (ids::tremoloSpeed), "Tremolo Speed", juce::NormalisableRange<float> (0.0f, lastSpeedPosition),
        4.0f, typed (speedFromText).withStringFromValueFunction (fullText (speedText))));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        idOf (ids::tremoloNote), "Tremolo Note", noteNames, defaultNoteIndex,
        juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
            [noteNames] (const juce::String& text) { return noteNames.indexOf (text.trim(), true); })));
    layout.add (onOff (ids::tremoloSync, "Tremolo Sync", false));
    layout.add (percentage (ids::tremoloDepth, "Tremolo Depth", 0.0f, 60.0f, typed().withLabel ("%")));
    layout.add (percentage (ids::tremoloShape, "Tremolo Shape", 0.0f, 0.0f,
                            typed (shapeFromText).withStringFromValueFunction (fullText (shapeText))));
    layout.add (percentage (ids::tremoloStereo, "Tremolo Stereo", 0.0f, 0.0f, typed().withLabel ("%")));
    layout.add (percentage (ids::tremoloBalance, "Tremolo Balance", -100.0f, 0.0f,
                            typed (balanceFromText).withStringFromValueFunction (fullText (balanceText))));
    layout.add (percentage (ids::tremoloDrive, "Tremolo Drive", 0.0f, 0.0f, typed().withLabel ("%")));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf (ids::tremoloCrossover), "Tremolo Crossover", crossoverRange(), 900.0f,
        typed (crossoverFromText).withLabel ("Hz").withStringFromValueFunction (fullText (crossoverText))));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf (ids::outputGain), "Output", juce::NormalisableRange<float> (-12.0f, 12.0f, 0.1f), 0.0f,
        typed().withLabel ("dB")));
    layout.add (onOff (ids::masterBypass, "Bypass", false));
    return layout;
}

} // namespace quillmere
