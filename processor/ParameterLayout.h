// The plug-in's twelve host parameters: IDs, ranges, defaults and value texts.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{

/** The stable keys of every stored document, preset and editor control. */
namespace ParameterIds
{
inline constexpr const char* tremoloOn = "tremoloOn";
inline constexpr const char* tremoloSpeed = "tremoloSpeed";
inline constexpr const char* tremoloNote = "tremoloNote";
inline constexpr const char* tremoloSync = "tremoloSync";
inline constexpr const char* tremoloDepth = "tremoloDepth";
inline constexpr const char* tremoloShape = "tremoloShape";
inline constexpr const char* tremoloStereo = "tremoloStereo";
inline constexpr const char* tremoloBalance = "tremoloBalance";
inline constexpr const char* tremoloDrive = "tremoloDrive";
inline constexpr const char* tremoloCrossover = "tremoloCrossover";
inline constexpr const char* outputGain = "outputGain";
inline constexpr const char* masterBypass = "masterBypass";

/** All twelve, in the order the host sees them. */
inline constexpr std::array<const char*, 12> all { tremoloOn,        tremoloSpeed,   tremoloNote,
                                                   tremoloSync,      tremoloDepth,   tremoloShape,
                                                   tremoloStereo,    tremoloBalance, tremoloDrive,
                                                   tremoloCrossover, outputGain,     masterBypass };
} // namespace ParameterIds

inline constexpr float minimumCrossoverHz = 200.0f;
inline constexpr float maximumCrossoverHz = 2000.0f;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The crossover control's own range: logarithmic from 200 Hz to 2 kHz, snapped to whole hertz. */
juce::NormalisableRange<float> crossoverRange();

// Value texts of the controls that have their own.
juce::String speedText (float speedPosition);
juce::String shapeText (float shape);
juce::String balanceText (float balance);
juce::String crossoverText (float hz);

// Typed texts read back into values, so that every text above reads as the value it shows. Letter
// case and surrounding spaces do not matter; a text without a finite leading number reads as 0 in
// the units it is read in.
float speedFromText (const juce::String& text);     // hertz, "4.90 Hz" or "4.9": a speed position
float shapeFromText (const juce::String& text);     // "Sine", "Triangle", "Square" or "25%"
float balanceFromText (const juce::String& text);   // "Centre", "30% Bass", "45% Treble" or "-30"
float crossoverFromText (const juce::String& text); // "900 Hz", "1.5 kHz", "1.5k" or "1500"

} // namespace quillmere
