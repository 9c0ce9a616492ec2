// Helpers for the tests of stored state and presets: every parameter's value at once, and a
// setting of every parameter away from its default.
#pragma once

#include "TestSupport.h"

#include "processor/ParameterLayout.h"
#include "processor/ParameterState.h"

namespace quillmere::test
{

/** Every parameter's raw value, in host order. */
inline std::map<juce::String, float> allValues (juce::AudioProcessorValueTreeState& parameters)
{
    std::map<juce::String, float> values;
    for (const auto* id : ParameterIds::all)
        values[id] = parameterValue (parameters, id);
    return values;
}

/** Values on each parameter's step, none of them its default; tremolo off and bypassed agree. */
inline const std::map<juce::String, float>& awayFromDefaults()
{
    static const std::map<juce::String, float> values {
        { ParameterIds::tremoloOn, 0.0f },      { ParameterIds::tremoloSpeed, 6.25f },
        { ParameterIds::tremoloNote, 7.0f },    { ParameterIds::tremoloSync, 1.0f },
        { ParameterIds::tremoloDepth, 33.0f },  { ParameterIds::tremoloShape, 85.0f },
        { ParameterIds::tremoloStereo, 40.0f }, { ParameterIds::tremoloBalance, -30.0f },
        { ParameterIds::tremoloDrive, 12.0f },  { ParameterIds::tremoloCrossover, 1500.0f },
        { ParameterIds::outputGain, -4.5f },    { ParameterIds::masterBypass, 1.0f },
    };
    return values;
}

inline void setAwayFromDefaults (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& [id, value] : awayFromDefaults())
        setParameter (parameters, id.toRawUTF8(), value);
}

inline float defaultOf (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    return unnormalisedDefaultOf (*parameters.getParameter (id));
}

} // namespace quillmere::test
