// The clean drive's fused multiply-add and clamp, compiled for every path this processor runs and in
// every vector width the engine gives them: the same bits as the C library's fma and a plain clamp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

TEST (VectorMaths, TheCleanDrivesMultiplyAddAndClampGiveTheSameBitsOnEveryPath)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr auto tiny = 0x1p-30;
    // Lane by lane: a product whose one rounding shows ((1 + 2^-30)(1 - 2^-30) - 1 is -2^-60, which
    // a rounded product loses), ordinary ones, signed zeros, an overflow, and a sum just below the
    // midpoint of two neighbours (1 + 2^-52 + 2^-53 - 2^-113), which lands on it when its small parts
    // are rounded on their way.
    const Lanes8 a { 1.0 + tiny, 0.1, -3.5, 0.0, -0.0, 1.0e300, 2.0, 0x1p-53 * (1.0 + tiny) };
    const Lanes8 b { 1.0 - tiny, 10.0, 2.0, 5.0, 5.0, 1.0e300, 0.5, 1.0 - tiny };
    const Lanes8 c { -1.0, -1.0, 7.0, -0.0, -0.0, 1.0, -1.0, 1.0 + 0x1p-52 };
    // Held within +-57: inside, at and beyond both ends, the infinities and a NaN.
    constexpr double limit = 57.0;
    const Lanes8 y { 0.0, -0.0, 56.9, 57.0, -80.0, infinity, -infinity, std::nan ("") };

    Lanes8 fused, held;
    for (size_t i = 0; i < fused.size(); ++i)
    {
        fused[i] = std::fma (a[i], b[i], c[i]);
        held[i] = std::isnan (y[i]) ? y[i] : std::clamp (y[i], -limit, limit);
    }
    ASSERT_EQ (fused[0], -0x1p-60);
    ASSERT_EQ (fused[7], 1.0 + 0x1p-52);

    for (const auto path : { VectorPath::avx512, VectorPath::avx2, VectorPath::baseline })
    {
        if (! processorRuns (path))
            continue;
        std::array<Lanes8, 3> fusedByWidth, heldByWidth;
        runCompiledFor (
            path,
            [&] (auto compiledFor) QUILLMERE_INLINE_LAMBDA
            {
                constexpr auto on = decltype (compiledFor)::value;
                fusedByWidth = inEveryWidth (
                    [&] (size_t k, auto lanes) QUILLMERE_INLINE_LAMBDA
                    {
                        using Lanes = decltype (lanes);
                        return multiplyAdd<on> (loadLanes<Lanes> (a.data() + k),
                                                loadLanes<Lanes> (b.data() + k),
                                                loadLanes<Lanes> (c.data() + k));
                    });
                heldByWidth = inEveryWidth (
                    [&] (size_t k, auto lanes) QUILLMERE_INLINE_LAMBDA
                    { return clampedWithin<on> (loadLanes<decltype (lanes)> (y.data() + k), limit); });
            });
        for (size_t width = 0; width < fusedByWidth.size(); ++width)
            for (size_t i = 0; i < fused.size(); ++i)
            {
                SCOPED_TRACE (testing::Message() << "path " << static_cast<int> (path) << ", width "
                                                 << (8 >> width) << ", lane " << i);
                EXPECT_EQ (bitsOf (fusedByWidth[width][i]), bitsOf (fused[i]));
                if (std::isnan (held[i]))
                    EXPECT_TRUE (std::isnan (heldByWidth[width][i]));
                else
                    EXPECT_EQ (bitsOf (heldByWidth[width][i]), bitsOf (held[i]));
            }
    }
}

TEST (VectorMaths, TheMultiplyAddOfTheBaselineIsTheFusedInstructionsOverRandomOperands)
{
    // Products over 60 octaves, added to unrelated numbers, to their own negation (the sum cancels
    // to the product's rounding error) and to their negation a few units in the last place away.
    std::mt19937_64 random (4987);
    std::uniform_real_distribution<double> mantissa (-2.0, 2.0);
    std::uniform_int_distribution<int> exponent (-30, 30), kind (0, 2), units (-4, 4);
    const auto number = [&] { return std::ldexp (mantissa (random), exponent (random)); };

    constexpr size_t count = 1 << 18;
    std::vector<double> a (count), b (count), c (count);
    for (size_t i = 0; i < count; ++i)
    {
        a[i] = number();
        b[i] = number();
        const auto product = a[i] * b[i];
        const auto which = kind (random);
        c[i] = which == 0 ? number() : which == 1 ? -product : -product * (1.0 + units (random) * 0x1p-52);
    }
    std::vector<double> fused (count);
    for (size_t i = 0; i < count; i += 8)
        storeLanes (fused.data() + i, multiplyAdd<VectorPath::baseline> (loadLanes<Double8> (a.data() + i),
                                                                         loadLanes<Double8> (b.data() + i),
                                                                         loadLanes<Double8> (c.data() + i)));
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        if (bitsOf (fused[i]) != bitsOf (std::fma (a[i], b[i], c[i])) && wrong++ < 5)
            ADD_FAILURE() << a[i] << " * " << b[i] << " + " << c[i] << ": " << fused[i] << " instead of "
                          << std::fma (a[i], b[i], c[i]);
    EXPECT_EQ (wrong, 0u);
}

} // namespace
