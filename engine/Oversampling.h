// The steps up to the clean drive's top rate and down again, through the filters of
// engine/CleanDrive.h: inline steps of the sub-block driver, which compiles them into each of its
// vector paths.
#pragma once

#include "engine/CleanDrive.h"
#include "engine/VectorMaths.h"

namespace quillmere
{

namespace cleandrive
{
using namespace vectors;

/** A coefficient of the four sections, repeated for both channels' lanes. */
[[gnu::always_inline]] inline Double8
perLane (const std::array<double, RateDoublingFilter::maxSections>& c) noexcept
{
    return Double8 { c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3] };
}

/** Both channels of a sample, each in the lanes of its four sections. (Built from the two numbers:
    GCC widens a shuffle of a pair through memory, which stalls every step.) */
[[gnu::always_inline]] inline Double8 spread (DoublePair x) noexcept
{
    const auto first = x[0], second = x[1];
    return Double8 { first, first, first, first, second, second, second, second };
}

/** count samples up through one filtered doubling: 2 count samples out. */
[[gnu::always_inline]] inline void filteredUp (const RateDoublingFilter& f, double* previous,
                                               double* beforePrevious, const DoublePair* x, int count,
                                               DoublePair* y) noexcept
{
    const auto n0 = perLane (f.n0), n1 = perLane (f.n1), n2 = perLane (f.n2), n3 = perLane (f.n3);
    const auto e1 = perLane (f.e1), e2 = perLane (f.e2);
    auto v1 = loadLanes<Double8> (previous), v2 = loadLanes<Double8> (beforePrevious);
    for (int m = 0; m < count; ++m)
    {
        // The input enters at the even samples of the higher rate; the odd ones are zeros.
        // The older state first, so that each step waits only on one product and one difference.
        const auto v = spread (x[m]) - e2 * v2 - e1 * v1;
        const auto even = n0 * v + n2 * v1;
        const auto odd = n1 * v + n3 * v1;
        v2 = v1;
        v1 = v;
        // The four sections of each channel summed, {even 0, even 1, odd 0, odd 1}.
        const auto halves = __builtin_shufflevector (even, odd, 0, 1, 4, 5, 8, 9, 12, 13)
                            + __builtin_shufflevector (even, odd, 2, 3, 6, 7, 10, 11, 14, 15);
        const auto sums = __builtin_shufflevector (halves, halves, 0, 2, 4, 6)
                          + __builtin_shufflevector (halves, halves, 1, 3, 5, 7);
        y[2 * m] = __builtin_shufflevector (sums, sums, 0, 1) + x[m] * f.direct;
        y[2 * m + 1] = __builtin_shufflevector (sums, sums, 2, 3);
    }
    storeLanes (previous, v1);
    storeLanes (beforePrevious, v2);
}

/** 2 count samples down through one filtered doubling: count samples out. Each output is the
    filter's value at the later sample of its pair, the newest the input holds: half a sample of
    the lower rate earlier than the first. */
[[gnu::always_inline]] inline void filteredDown (const RateDoublingFilter& f, double* previous,
                                                 double* beforePrevious, double* lastPair,
                                                 const DoublePair* x, int count, DoublePair* y) noexcept
{
    const auto n0 = perLane (f.n0), n1 = perLane (f.n1), n2 = perLane (f.n2), n3 = perLane (f.n3);
    const auto e1 = perLane (f.e1), e2 = perLane (f.e2);
    auto v1 = loadLanes<Double8> (previous), v2 = loadLanes<Double8> (beforePrevious);
    // The last pair, spread as the sections use it (a pair kept as two lanes would go through memory).
    auto lastEven = spread (loadLanes<DoublePair> (lastPair)),
         lastOdd = spread (loadLanes<DoublePair> (lastPair + 2));
    for (int m = 0; m < count; ++m)
    {
        // Read before y[m] is written: the step may run in place.
        const auto oddSample = x[2 * m + 1];
        const auto even = spread (x[2 * m]), odd = spread (oddSample);
        const auto v = n0 * odd + n1 * even + n2 * lastOdd + n3 * lastEven - e2 * v2 - e1 * v1;
        v2 = v1;
        v1 = v;
        lastEven = even;
        lastOdd = odd;
        const auto halves =
            __builtin_shufflevector (v, v, 0, 1, 4, 5) + __builtin_shufflevector (v, v, 2, 3, 6, 7);
        y[m] = __builtin_shufflevector (halves, halves, 0, 2) + __builtin_shufflevector (halves, halves, 1, 3)
               + oddSample * f.direct;
    }
    storeLanes (previous, v1);
    storeLanes (beforePrevious, v2);
    storeLanes (lastPair, __builtin_shufflevector (lastEven, lastEven, 0, 4));
    storeLanes (lastPair + 2, __builtin_shufflevector (lastOdd, lastOdd, 0, 4));
}

/** count samples up by linear interpolation: 2 count samples out, each input one sample later.
    Four samples at a time, then one at a time, in the same arithmetic. */
[[gnu::always_inline]] inline void linearUp (double* previousSample, const DoublePair* x, int count,
                                             DoublePair* y) noexcept
{
    auto previous = loadLanes<DoublePair> (previousSample);
    int m = 0;
    for (; m + 4 <= count; m += 4)
    {
        const auto now = loadLanes<Double8> (x + m);
        const auto before =
            __builtin_shufflevector (Double8 { previous[0], previous[1] }, now, 0, 1, 8, 9, 10, 11, 12, 13);
        const auto between = (now + before) * 0.5;
        storeLanes (y + 2 * m, __builtin_shufflevector (between, now, 0, 1, 8, 9, 2, 3, 10, 11));
        storeLanes (y + 2 * m + 4, __builtin_shufflevector (between, now, 4, 5, 12, 13, 6, 7, 14, 15));
        previous = x[m + 3];
    }
    for (; m < count; ++m)
    {
        y[2 * m] = (x[m] + previous) * 0.5;
        y[2 * m + 1] = x[m];
        previous = x[m];
    }
    storeLanes (previousSample, previous);
}

/** 2 count samples down by the average (1, 2, 1) / 4 ending at each pair's later sample; may run
    in place. Four samples at a time, then one at a time, in the same arithmetic. */
[[gnu::always_inline]] inline void linearDown (double* previousOdd, const DoublePair* x, int count,
                                               DoublePair* y) noexcept
{
    auto earlier = loadLanes<DoublePair> (previousOdd);
    int m = 0;
    for (; m + 4 <= count; m += 4)
    {
        const auto first = loadLanes<Double8> (x + 2 * m), second = loadLanes<Double8> (x + 2 * m + 4);
        const auto even = __builtin_shufflevector (first, second, 0, 1, 4, 5, 8, 9, 12, 13);
        const auto odd = __builtin_shufflevector (first, second, 2, 3, 6, 7, 10, 11, 14, 15);
        const auto before =
            __builtin_shufflevector (Double8 { earlier[0], earlier[1] }, odd, 0, 1, 8, 9, 10, 11, 12, 13);
        storeLanes (y + m, (odd + even * 2.0 + before) * 0.25);
        earlier = __builtin_shufflevector (odd, odd, 6, 7);
    }
    for (; m < count; ++m)
    {
        const auto odd = x[2 * m + 1];
        y[m] = (odd + x[2 * m] * 2.0 + earlier) * 0.25;
        earlier = odd;
    }
    storeLanes (previousOdd, earlier);
}
} // namespace cleandrive

inline void CleanDriveFilters::upsample (const vectors::DoublePair* samples, int count,
                                         vectors::DoublePair* scratch, vectors::DoublePair* top) noexcept
{
    using namespace cleandrive;
    // Each step writes where the next reads: the last one into top, the others alternately into
    // scratch and top, so that no step reads what it writes.
    const auto steps = plan.numFiltered + (plan.linearLast ? 1 : 0);
    const auto* from = samples;
    for (int step = 0; step < steps; ++step)
    {
        auto* to = (steps - step) % 2 == 1 ? top : scratch;
        if (step < plan.numFiltered)
            filteredUp (plan.filtered[static_cast<size_t> (step)]->up,
                        upStates[static_cast<size_t> (step)].previous,
                        upStates[static_cast<size_t> (step)].beforePrevious, from, count, to);
        else
            linearUp (linearUpPrevious, from, count, to);
        from = to;
        count *= 2;
    }
}

inline void CleanDriveFilters::downsample (vectors::DoublePair* top, int count,
                                           vectors::DoublePair* samples) noexcept
{
    using namespace cleandrive;
    // In place from the top rate down, each step writing the first half of what it reads; the
    // last one into samples.
    auto remaining = count * plan.factor;
    if (plan.linearLast)
    {
        remaining /= 2;
        linearDown (linearDownPrevious, top, remaining, plan.numFiltered > 0 ? top : samples);
    }
    for (int step = plan.numFiltered; --step >= 0;)
    {
        remaining /= 2;
        auto& state = downStates[static_cast<size_t> (step)];
        filteredDown (plan.filtered[static_cast<size_t> (step)]->down, state.previous, state.beforePrevious,
                      downInputs[static_cast<size_t> (step)].data(), top, remaining,
                      step == 0 ? samples : top);
    }
}

} // namespace quillmere
