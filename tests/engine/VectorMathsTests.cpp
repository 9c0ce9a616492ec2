// The clean drive's clamp, compiled for every path this processor runs and in every vector width the
// engine gives it: the same bits as a plain clamp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/VectorMaths.h"

namespace
{
using namespace quillmere;
using namespace quillmere::vectors;

using Lanes8 = std::array<double, 8>;

/** op (k, lanes) over the eight lanes from k = 0 in pieces of one Double8, two Double4s and four
    DoublePairs (lanes only names the width): the eight results of each width. */
template <typename Op> [[gnu::always_inline]] inline std::array<Lanes8, 3> inEveryWidth (Op op) noexcept
{
    std::array<Lanes8, 3> results;
    const auto run = [&] (auto lanes, Lanes8& result) QUILLMERE_INLINE_LAMBDA
    {
        constexpr size_t width = sizeof (lanes) / sizeof (double);
        for (size_t k = 0; k < result.size(); k += width)
            storeLanes (result.data() + k, op (k, lanes));
    };
    run (Double8 {}, results[0]);
    run (Double4 {}, results[1]);
    run (DoublePair {}, results[2]);
    return results;
}

std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

TEST (VectorMaths, TheCleanDrivesClampGivesTheSameBitsOnEveryPath)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // Held within +-57: inside, at and beyond both ends, the infinities and a NaN.
    constexpr double limit = 57.0;
    const Lanes8 y { 0.0, -0.0, 56.9, 57.0, -80.0, infinity, -infinity, std::nan ("") };

    Lanes8 held;
    for (size_t i = 0; i < held.size(); ++i)
        held[i] = std::isnan (y[i]) ? y[i] : std::clamp (y[i], -limit, limit);

    for (const auto path : { VectorPath::avx512, VectorPath::avx2, VectorPath::baseline })
    {
        if (! processorRuns (path))
            continue;
        std::array<Lanes8, 3> heldByWidth;
        runCompiledFor (
            path,
            [&] (auto compiledFor) QUILLMERE_INLINE_LAMBDA
            {
                constexpr auto on = decltype (compiledFor)::value;
                heldByWidth = inEveryWidth (
                    [&] (size_t k, auto lanes) QUILLMERE_INLINE_LAMBDA
                    { return clampedWithin<on> (loadLanes<decltype (lanes)> (y.data() + k), limit); });
            });
        for (size_t width = 0; width < heldByWidth.size(); ++width)
            for (size_t i = 0; i < held.size(); ++i)
            {
                SCOPED_TRACE (testing::Message() << "path " << static_cast<int> (path) << ", width "
                                                 << (8 >> width) << ", lane " << i);
                if (std::isnan (held[i]))
                    EXPECT_TRUE (std::isnan (heldByWidth[width][i]));
                else
                    EXPECT_EQ (bitsOf (heldByWidth[width][i]), bitsOf (held[i]));
            }
    }
}

} // namespace
