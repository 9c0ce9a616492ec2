// The crossover's coefficients.
#include "engine/Crossover.h"
#include "engine/VectorMaths.h"

#include <cmath>

namespace quillmere
{

namespace
{
constexpr double butterworthTwoQ = 1.4142136; // 2 Q for Q = 1/sqrt 2, to eight significant digits
}

void designCrossover (std::array<BiquadSection, 4>& sections, double hz, double sampleRate) noexcept
{
    // The corner as an angle in radians per sample: a quarter of the sample rate gives pi/2, so c
    // is 0.
    const auto w = (hz * vectors::twoPi) / sampleRate;
    const auto c = std::cos (w);
    const auto s = std::sin (w);
    const auto alpha = s / butterworthTwoQ;
    const auto e = 1.0 + alpha;

    // Only coefficients are written; z1 and z2 keep their values, so a running filter carries on
    // through a change of frequency.
    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto& section = sections[i];
        const auto isLowPass = i < 2;
        // Gives unity gain in the passband: at 0 Hz the low-pass has 2(1 - c) over 2 - 2c, which
        // is 1.
        const auto edge = isLowPass ? 1.0 - c : 1.0 + c;
        section.b0 = edge * 0.5 / e;
        section.b1 = (isLowPass ? edge : -edge) / e;
        section.b2 = edge * 0.5 / e;
        section.a1 = (c * -2.0) / e;
        section.a2 = (1.0 - alpha) / e;
    }
}

} // namespace quillmere
