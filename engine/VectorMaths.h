// The engine's transcendental functions on many lanes at once: sine, log2, 2^x, tanh and arcsine,
// written with the compiler's generic vectors (GCC and Clang), so that one source becomes SSE2,
// AVX2 or NEON code. Each is a fixed sequence of IEEE additions, multiplications, divisions and
// square roots with no library call and no fused multiply-add, so that every processor computes
// the same bits. Each is only as long as its use needs: the
// sine, whose 32-bit values feed the arcsine where it is steepest, to 1e-13, so that it rounds to
// 32 bits as the true sine does; the others to 1e-9 or better, far below the 32-bit steps of the
// gains and shapes they make (6e-8 near 1), and far below what a 24-bit sample can hold where they
// drive 64-bit samples (the drive's tanh).
#pragma once

#include <array>
#include <cstring>
#include <type_traits>

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "engine/VectorTypes.h"
#include "engine/WideVectors.h"

namespace quillmere::vectors
{

inline constexpr double twoPi = 6.283185307179586;
inline constexpr double halfPi = 1.5707963267948966;
inline constexpr double ln2 = 0.6931471805599453;
inline constexpr double log2E = 1.4426950408889634;

/** 1.5 * 2^52: adding and subtracting it rounds any |x| < 2^51 to the nearest integer, and leaves
    that integer in the low bits of the sum. */
inline constexpr double roundingShift = 6755399441055744.0;
inline constexpr double tanhArgumentLimit = 40.0; // beyond |2 y| = 40, tanh y is +-1 in 64 bits
inline constexpr int doubleExponentShift = 52;    // bit position of the exponent in a 64-bit float
inline constexpr int floatExponentShift = 23;     // and in a 32-bit float
inline constexpr std::int32_t floatSqrtHalfBits = 0x3f3504f3; // sqrt 1/2 as a 32-bit float

/** The same bits seen as another vector type of the same size (vector casts keep the bits). */
template <typename To, typename From> [[gnu::always_inline]] inline To bitCast (From from) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    return (To) from;
}

/** |x| lane by lane: the sign bits cleared (-0 has only the sign bit set). */
template <typename Lanes> [[gnu::always_inline]] inline Lanes magnitude (Lanes x) noexcept
{
    using Bits = decltype (x < x);
    return bitCast<Lanes> (bitCast<Bits> (x) & ~bitCast<Bits> (-Lanes {}));
}

/** The non-negative value with the sign of sign, lane by lane. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes withSignOf (Lanes value, Lanes sign) noexcept
{
    using Bits = decltype (value < value);
    return bitCast<Lanes> (bitCast<Bits> (value) | (bitCast<Bits> (sign) & bitCast<Bits> (-Lanes {})));
}

/** max (x, 0), exactly: x + |x| is 2 x or 0. Comparisons are avoided on purpose: GCC compares
    vectors wider than a register one lane at a time, with branches. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes positivePart (Lanes x) noexcept
{
    return (x + magnitude (x)) * 0.5f;
}

/** The lanes of x where the lanes of condition have all bits set, those of y elsewhere. */
template <typename Lanes, typename Bits = typename LaneTypes<Lanes>::Bits>
[[gnu::always_inline]] inline Lanes select (Bits condition, Lanes x, Lanes y) noexcept
{
    return bitCast<Lanes> ((bitCast<Bits> (x) & condition) | (bitCast<Bits> (y) & ~condition));
}

/** All bits set in the lanes where x is negative (its sign bit set), none elsewhere: a mask made
    without a comparison (see positivePart). */
template <typename Lanes, typename Bits = typename LaneTypes<Lanes>::Bits>
[[gnu::always_inline]] inline Bits whereNegative (Lanes x) noexcept
{
    constexpr int signBit = 63;
    return Bits {} - (bitCast<Bits> (x) >> signBit);
}

/** Four vectors of four lanes transposed in place: lane j of vector k becomes lane k of vector j. */
template <typename Lanes>
[[gnu::always_inline]] inline void transpose (Lanes& a, Lanes& b, Lanes& c, Lanes& d) noexcept
{
    const auto ab0 = __builtin_shufflevector (a, b, 0, 4, 2, 6);
    const auto ab1 = __builtin_shufflevector (a, b, 1, 5, 3, 7);
    const auto cd0 = __builtin_shufflevector (c, d, 0, 4, 2, 6);
    const auto cd1 = __builtin_shufflevector (c, d, 1, 5, 3, 7);
    a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    c = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
}

/** Consecutive values as a vector. */
template <typename Lanes, typename Value>
[[gnu::always_inline]] inline Lanes loadLanes (const Value* values) noexcept
{
    Lanes lanes;
    std::memcpy (&lanes, values, sizeof (lanes));
    return lanes;
}

/** A vector's lanes into consecutive values. */
template <typename Lanes, typename Value>
[[gnu::always_inline]] inline void storeLanes (Value* values, Lanes lanes) noexcept
{
    std::memcpy (values, &lanes, sizeof (lanes));
}

/** The lower and the upper half of the lanes, and the two put together again. */
template <typename Lanes> [[gnu::always_inline]] inline auto lowerHalf (Lanes x) noexcept
{
    if constexpr (sizeof (x) / sizeof (x[0]) == 8)
        return __builtin_shufflevector (x, x, 0, 1, 2, 3);
    else
        return __builtin_shufflevector (x, x, 0, 1);
}

template <typename Lanes> [[gnu::always_inline]] inline auto upperHalf (Lanes x) noexcept
{
    if constexpr (sizeof (x) / sizeof (x[0]) == 8)
        return __builtin_shufflevector (x, x, 4, 5, 6, 7);
    else
        return __builtin_shufflevector (x, x, 2, 3);
}

template <typename Half> [[gnu::always_inline]] inline auto joined (Half lower, Half upper) noexcept
{
    if constexpr (sizeof (lower) / sizeof (lower[0]) == 4)
        return __builtin_shufflevector (lower, upper, 0, 1, 2, 3, 4, 5, 6, 7);
    else
        return __builtin_shufflevector (lower, upper, 0, 1, 2, 3);
}

using quillmere::registerLanes;

/** The vectors of one register of path: as many 64-bit floats as it holds, and 32-bit floats of as
    many lanes (the stages widen the one into the other). */
template <VectorPath path> struct Registers : VectorsOf<static_cast<int> (registerLanes<path>)>
{
    static constexpr int lanes = static_cast<int> (registerLanes<path>);
};

/** One register of path full of 64-bit floats. */
template <VectorPath path> using Register = typename Registers<path>::Doubles;

/** op, lane by lane on vectors of 64-bit floats (Double8, Double4 or DoublePair) of the same
    size, in pieces of one register of path: the lanes split into halves until they fit. */
template <VectorPath path, typename Op, typename Lanes, typename... More>
[[gnu::always_inline]] inline Lanes byRegister (Op op, Lanes a, More... more) noexcept
{
    if constexpr (sizeof (a) / sizeof (a[0]) > registerLanes<path>)
        return joined (byRegister<path> (op, lowerHalf (a), lowerHalf (more)...),
                       byRegister<path> (op, upperHalf (a), upperHalf (more)...));
    else
        return op (a, more...);
}

// The clean drive's clamp below names the instructions of each path, because GCC's vectoriser
// does not reliably gather an operation written lane by lane into one. Clang's does: it (and any
// processor but x86-64 and aarch64) takes them lane by lane.
#if defined(__x86_64__) && ! defined(__clang__)
#define QUILLMERE_X86_BUILTINS 1
#endif

/** max (bound, x) lane by lane, or with smaller min (bound, x); x where either is a NaN (the rule
    of x86's instructions; aarch64's keep the NaN too). */
template <bool smaller, typename Lanes>
[[gnu::always_inline]] inline Lanes boundedBy (Lanes bound, Lanes x) noexcept
{
    [[maybe_unused]] constexpr auto count = sizeof (x) / sizeof (x[0]);
#if defined(__aarch64__)
    if constexpr (smaller)
        return (Lanes) vminq_f64 ((float64x2_t) bound, (float64x2_t) x);
    else
        return (Lanes) vmaxq_f64 ((float64x2_t) bound, (float64x2_t) x);
#elif QUILLMERE_X86_BUILTINS
    if constexpr (count == 8)
        return smaller ? __builtin_ia32_minpd512_mask (bound, x, x, -1, 4)
                       : __builtin_ia32_maxpd512_mask (bound, x, x, -1, 4);
    else if constexpr (count == 4)
        return smaller ? __builtin_ia32_minpd256 (bound, x) : __builtin_ia32_maxpd256 (bound, x);
    else
        return smaller ? __builtin_ia32_minpd (bound, x) : __builtin_ia32_maxpd (bound, x);
#else
    for (size_t lane = 0; lane < count; ++lane)
        x[lane] = (smaller ? bound[lane] < x[lane] : bound[lane] > x[lane]) ? bound[lane] : x[lane];
    return x;
#endif
}

/** y held within +-limit lane by lane, as heldWithin does, in two instructions where heldWithin
    takes five; a NaN stays a NaN. */
template <VectorPath path, typename Lanes>
[[gnu::always_inline]] inline Lanes clampedWithin (Lanes y, double limit) noexcept
{
    const auto clamp = [limit] (auto x) QUILLMERE_INLINE_LAMBDA
    {
        using Piece = decltype (x);
        return boundedBy<true> (Piece {} + limit, boundedBy<false> (Piece {} - limit, x));
    };
    return byRegister<path> (clamp, y);
}

/** Each lane's square root, correctly rounded as the processor's own instruction gives it. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes squareRoot (Lanes x) noexcept
{
    for (size_t lane = 0; lane < sizeof (x) / sizeof (x[0]); ++lane)
        x[lane] = __builtin_sqrt (x[lane]);
    return x;
}

constexpr double factorial (int n)
{
    return n <= 1 ? 1.0 : n * factorial (n - 1);
}

/** The polynomial of count coefficients that stays closest to a longer series over [low, high]
    (Chebyshev economisation): the series is written in t = (z - centre) / halfWidth, which runs over
    [-1, 1], each highest power t^n is traded for the lower powers of the Chebyshev polynomial T_n
    (which strays by at most 1 / 2^(n-1) of its leading coefficient there), and what is left is
    written back in powers of z. The error this adds is the sum of those strays. */
template <size_t count, size_t seriesCount>
constexpr std::array<double, count> economised (const std::array<double, seriesCount>& series, double low,
                                                double high)
{
    static_assert (count <= seriesCount);
    const auto centre = 0.5 * (low + high), halfWidth = 0.5 * (high - low);

    std::array<std::array<double, seriesCount>, seriesCount> binomial {};
    for (size_t n = 0; n < seriesCount; ++n)
        for (size_t k = 0; k <= n; ++k)
            binomial[n][k] = k == 0 || k == n ? 1.0 : binomial[n - 1][k - 1] + binomial[n - 1][k];

    const auto power = [] (double base, size_t exponent)
    {
        auto result = 1.0;
        for (size_t i = 0; i < exponent; ++i)
            result *= base;
        return result;
    };

    // z = centre + halfWidth t
    std::array<double, seriesCount> inT {};
    for (size_t n = 0; n < seriesCount; ++n)
        for (size_t k = 0; k <= n; ++k)
            inT[k] += series[n] * binomial[n][k] * power (halfWidth, k) * power (centre, n - k);

    // T_0 = 1, T_1 = t, T_n = 2 t T_(n-1) - T_(n-2), as coefficients of powers of t.
    std::array<std::array<double, seriesCount>, seriesCount> chebyshev {};
    chebyshev[0][0] = 1.0;
    if (seriesCount > 1)
        chebyshev[1][1] = 1.0;
    for (size_t n = 2; n < seriesCount; ++n)
        for (size_t k = 0; k <= n; ++k)
            chebyshev[n][k] = (k > 0 ? 2.0 * chebyshev[n - 1][k - 1] : 0.0) - chebyshev[n - 2][k];

    for (auto n = seriesCount - 1; n >= count; --n)
    {
        const auto share = inT[n] / chebyshev[n][n];
        for (size_t k = 0; k <= n; ++k)
            inT[k] -= share * chebyshev[n][k];
    }

    // t = (z - centre) / halfWidth
    std::array<double, count> result {};
    for (size_t n = 0; n < count; ++n)
        for (size_t k = 0; k <= n; ++k)
            result[k] += inT[n] * binomial[n][k] * power (1.0 / halfWidth, n) * power (-centre, n - k);
    return result;
}

/** asin (x) / x in powers of x^2 for |x| <= 1/2, within 3e-11 of it: the Taylor series, whose
    coefficients are (2k)! / (4^k (k!)^2 (2k + 1)), to x^59, economised to eight terms. */
inline constexpr auto arcsineSeries = []
{
    std::array<double, 30> taylor {};
    auto central = 1.0; // (2k)! / (4^k (k!)^2)
    for (size_t k = 0; k < taylor.size(); ++k)
    {
        taylor[k] = central / static_cast<double> (2 * k + 1);
        central *= static_cast<double> (2 * k + 1) / static_cast<double> (2 * k + 2);
    }
    constexpr double largestSquare = 0.25;
    return economised<8> (taylor, 0.0, largestSquare);
}();

/** sin x / x in powers of x^2 on the quarter cycle around zero (|x| <= pi/2), within 1e-13 of it:
    the Taylor series to x^27, economised to seven terms. */
inline constexpr auto sineSeries = []
{
    std::array<double, 14> taylor {};
    for (size_t k = 0; k < taylor.size(); ++k)
        taylor[k] = (k % 2 == 0 ? 1.0 : -1.0) / factorial (static_cast<int> (2 * k + 1));
    constexpr double largestSquare = 0.25 * twoPi * 0.25 * twoPi;
    return economised<7> (taylor, 0.0, largestSquare);
}();

/** 2 atanh (s) / (s ln 2) in powers of s^2, which gives log2 m for s = (m - 1) / (m + 1), within
    3.5e-10 of it for mantissas in [sqrt 1/2, sqrt 2], where s^2 <= 0.0295: the series to s^39,
    economised to four terms. */
inline constexpr auto log2Series = []
{
    std::array<double, 20> taylor {};
    for (size_t k = 0; k < taylor.size(); ++k)
        taylor[k] = 2.0 / (ln2 * static_cast<double> (2 * k + 1));
    constexpr double largestSquare = 0.0295;
    return economised<4> (taylor, 0.0, largestSquare);
}();

/** 2^r = e^(r ln 2) for |r| <= 1/2, within 5.6e-11 of it relatively: the Taylor series to r^19,
    economised to eight terms. */
inline constexpr auto exp2Series = []
{
    std::array<double, 20> taylor {};
    auto power = 1.0;
    for (size_t k = 0; k < taylor.size(); ++k)
    {
        taylor[k] = power / factorial (static_cast<int> (k));
        power *= ln2;
    }
    return economised<8> (taylor, -0.5, 0.5);
}();

/** The polynomial with the given coefficients (lowest power first) at x, by Estrin's scheme:
    neighbouring terms pair up independently, then the pairs with x^2, and so on, so that the chain
    of dependent steps grows with the logarithm of the degree, not with the degree. */
template <typename Lanes, size_t count>
[[gnu::always_inline]] inline Lanes polynomial (Lanes x,
                                                const std::array<double, count>& coefficients) noexcept
{
    // The first pairs straight from the coefficients, each multiplying the lanes by a scalar: a
    // vector of copies of a coefficient built first would go through memory.
    std::array<Lanes, (count + 1) / 2> terms;
    for (size_t j = 0; j < count / 2; ++j)
        terms[j] = x * coefficients[2 * j + 1] + coefficients[2 * j];
    if (count % 2 == 1)
        terms[count / 2] = Lanes {} + coefficients[count - 1];

    auto power = x * x;
    for (auto n = terms.size(); n > 1; n = (n + 1) / 2)
    {
        for (size_t j = 0; j < n / 2; ++j)
            terms[j] = terms[2 * j] + terms[2 * j + 1] * power;
        if (n % 2 == 1)
            terms[n / 2] = terms[n - 1];
        power = power * power;
    }
    return terms[0];
}

/** sin (2 pi cycles) for any |cycles| < 2^51. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes sineOfCycles (Lanes cycles) noexcept
{
    // Fold into the quarter cycle around zero, where the series converges fastest: past a quarter
    // cycle, sin (2 pi r) = sin (2 pi (sign (r) / 2 - r)). Every step is exact.
    const Lanes r = cycles - ((cycles + roundingShift) - roundingShift);
    const Lanes excess = positivePart (2.0 * magnitude (r) - 0.5);
    const Lanes folded = r - withSignOf (excess, r);
    const Lanes x = folded * twoPi;
    return x * polynomial (x * x, sineSeries);
}

/** log2 of positive normal 32-bit floats, in 64 bits. */
template <typename Lanes, typename Wide = typename LaneTypes<Lanes>::Wide>
[[gnu::always_inline]] inline Wide logarithm2 (Lanes value) noexcept
{
    // value = 2^e m with m in [sqrt 1/2, sqrt 2); counting the exponent from sqrt 1/2 gives e and m
    // straight from the bits.
    using Bits = typename LaneTypes<Lanes>::Bits;
    const auto bits = bitCast<Bits> (value);
    const auto exponent = (bits - floatSqrtHalfBits) >> floatExponentShift;
    const auto m = __builtin_convertvector(bitCast<Lanes> (bits - (exponent << floatExponentShift)), Wide);
    const auto s = (m - 1.0) / (m + 1.0);
    return __builtin_convertvector(exponent, Wide) + s * polynomial (s * s, log2Series);
}

/** 2^t for |t| < 1000. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes exponential2 (Lanes t) noexcept
{
    // 2^t = 2^n 2^r with n the nearest integer to t; the shifted sum holds n in its low bits.
    using Bits = typename LaneTypes<Lanes>::Bits;
    const auto shifted = t + roundingShift;
    const auto r = t - (shifted - roundingShift);
    return bitCast<Lanes> (bitCast<Bits> (polynomial (r, exp2Series))
                           + (bitCast<Bits> (shifted) << doubleExponentShift));
}

/** 2^t for |t| < 1000 as a fraction numerator / denominator, for a caller that divides anyway:
    2^t = 2^n e^x with n the nearest integer to t and x = (t - n) ln 2, and e^x = P(x) / P(-x), its
    [4/4] Pade approximant, within 3e-12 of it relatively for |x| <= (ln 2) / 2. P(x) and P(-x)
    share their even and odd parts, so the fraction takes fewer steps than exponential2's series. */
template <typename Lanes>
[[gnu::always_inline]] inline void exponential2Fraction (Lanes t, Lanes& numerator,
                                                         Lanes& denominator) noexcept
{
    // P(x) = 1 + x / 2 + 3 x^2 / 28 + x^3 / 84 + x^4 / 1680, in powers of r = x / ln 2.
    constexpr double odd1 = ln2 / 2.0, odd3 = ln2 * ln2 * ln2 / 84.0;
    constexpr double even2 = 3.0 * ln2 * ln2 / 28.0, even4 = ln2 * ln2 * ln2 * ln2 / 1680.0;
    using Bits = typename LaneTypes<Lanes>::Bits;
    const auto shifted = t + roundingShift;
    const auto r = t - (shifted - roundingShift);
    const auto r2 = r * r;
    const auto even = (r2 * even4 + even2) * r2 + 1.0;
    const auto odd = r * (r2 * odd3 + odd1);
    numerator =
        bitCast<Lanes> (bitCast<Bits> (even + odd) + (bitCast<Bits> (shifted) << doubleExponentShift));
    denominator = even - odd;
}

/** y held within +-limit, lane by lane. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes heldWithin (Lanes y, double limit) noexcept
{
    const auto a = magnitude (y);
    return withSignOf (select (whereNegative (limit - a), Lanes {} + limit, a), y);
}

/** tanh y for |y| <= 20, where 2^(2 y log2 e) stays far inside the range of exponential2Fraction:
    with e^(2 y) = a / q, tanh y = (e^(2 y) - 1) / (e^(2 y) + 1) = (a - q) / (a + q). */
template <typename Lanes> [[gnu::always_inline]] inline Lanes boundedHyperbolicTangent (Lanes y) noexcept
{
    Lanes a, q;
    exponential2Fraction (y * (2.0 * log2E), a, q);
    return (a - q) / (a + q);
}

/** tanh y for any y: beyond |2 y| = 40 the lanes are held at +-20, where tanh is +-1 in 64 bits. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes hyperbolicTangent (Lanes y) noexcept
{
    return boundedHyperbolicTangent (heldWithin (y, 0.5 * tanhArgumentLimit));
}

/** asin x for |x| <= 1. */
template <typename Lanes> [[gnu::always_inline]] inline Lanes arcsine (Lanes x) noexcept
{
    // Beyond 1/2, asin a = pi/2 - 2 asin (sqrt ((1 - a) / 2)), whose argument is again at most 1/2.
    // Both ways take the same steps; each lane takes the result of its own.
    const auto a = magnitude (x);
    const auto z = 0.5 * (1.0 - a);
    const auto beyondHalf = whereNegative (0.5 - a);
    const auto t = select (beyondHalf, squareRoot (z), a);
    const auto arcsineOfT = t * polynomial (t * t, arcsineSeries);
    return withSignOf (select (beyondHalf, halfPi - 2.0 * arcsineOfT, arcsineOfT), x);
}

} // namespace quillmere::vectors
