// The crossover's coefficients and the states it hands to the sample loop.
#include "engine/Crossover.h"
#include "engine/VectorMaths.h"

#include <cmath>

namespace quillmere
{

namespace
{
constexpr double butterworthTwoQ = 1.4142136; // 2 Q for Q = 1/sqrt 2, to eight significant digits
}

void CrossoverStates::load (const std::array<BiquadSection, 4>& sections) noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        z1[k] = DoublePair { sections[k].z1[0], sections[k].z1[1] };
        z2[k] = DoublePair { sections[k].z2[0], sections[k].z2[1] };
    }
}

void CrossoverStates::store (std::array<BiquadSection, 4>& sections, int numChannels) const noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            sections[k].z1[ch] = z1[k][ch];
            sections[k].z2[ch] = z2[k][ch];
        }
}

void designCrossover (std::array<BiquadSection, 4>& sections, double hz, double sampleRate) noexcept
{
    const auto w = (hz * vectors::twoPi) / sampleRate;
    const auto c = std::cos (w);
    const auto s = std::sin (w);
    const auto alpha = s / butterworthTwoQ;
    const auto e = 1.0 + alpha;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto& section = sections[i];
        const auto isLowPass = i < 2;
        const auto edge = isLowPass ? 1.0 - c : 1.0 + c;
        section.b0 = edge * 0.5 / e;
        section.b1 = (isLowPass ? edge : -edge) / e;
        section.b2 = edge * 0.5 / e;
        section.a1 = (c * -2.0) / e;
        section.a2 = (1.0 - alpha) / e;
    }
}

} // namespace quillmere
