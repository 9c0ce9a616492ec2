// The steps up to the clean drive's top rate and down again, through the filters of
// engine/CleanDrive.h: inline steps of the sub-block driver, which compiles them into each of its
// vector paths.
#pragma once

#include "engine/CleanDrive.h"
#include "engine/VectorMaths.h"
#include "engine/WideVectors.h"

namespace quillmere
{

namespace cleandrive
{
using namespace vectors;

/** A coefficient of the four sections, in the pair of lanes of each: the filters' lanes hold the
    sections one after the other, channel 0 and channel 1 of each side by side. */
[[gnu::always_inline]] inline Double8
perLane (const std::array<double, RateDoublingFilter::maxSections>& c) noexcept
{
    return Double8 { c[0], c[0], c[1], c[1], c[2], c[2], c[3], c[3] };
}

/** Pair k of samples (both channels of a sample) in the lanes of every section. On the 512-bit
    path, where eight lanes are one register, a shuffle does it in one instruction; where they take
    several registers, GCC builds that shuffle through memory, which stalls every step, but builds
    the same lanes from the two numbers in registers. */
template <int k, VectorPath path, typename Lanes>
[[gnu::always_inline]] inline Double8 spread (Lanes samples) noexcept
{
    if constexpr (path == VectorPath::avx512)
        return __builtin_shufflevector (samples, samples, 2 * k, 2 * k + 1, 2 * k, 2 * k + 1, 2 * k,
                                        2 * k + 1, 2 * k, 2 * k + 1);
    else
    {
        const auto first = samples[2 * k], second = samples[2 * k + 1];
        return Double8 { first, second, first, second, first, second, first, second };
    }
}

/** The lower half of the lanes plus the upper half. */
[[gnu::always_inline]] inline Double4 halvesAdded (Double8 x) noexcept
{
    return __builtin_shufflevector (x, x, 0, 1, 2, 3) + __builtin_shufflevector (x, x, 4, 5, 6, 7);
}

[[gnu::always_inline]] inline DoublePair halvesAdded (Double4 x) noexcept
{
    return __builtin_shufflevector (x, x, 0, 1) + __builtin_shufflevector (x, x, 2, 3);
}

/** count samples up through one filtered doubling: 2 count samples out. */
template <VectorPath path>
[[gnu::always_inline]] inline void filteredUp (const RateDoublingFilter& f, double* previous,
                                               double* beforePrevious, const DoublePair* x, int count,
                                               DoublePair* y) noexcept
{
    // The constant runs in the unused last section, as one with no recursion (its state is the
    // input) and its constant at the even samples.
    auto n0WithConstant = f.n0;
    n0WithConstant.back() = f.direct;
    const auto n0 = perLane (n0WithConstant), n1 = perLane (f.n1), n2 = perLane (f.n2), n3 = perLane (f.n3);
    const auto minusE1 = -perLane (f.e1), minusE2 = -perLane (f.e2);
    auto v1 = loadLanes<Double8> (previous), v2 = loadLanes<Double8> (beforePrevious);
    // One sample in, spread over the sections: its outputs' four sections summed in pairs, {even
    // of 0 + 2, odd of 0 + 2, even of 1 + 3, odd of 1 + 3}, whose halves summed are both outputs
    // of both channels in the order they are stored.
    const auto step = [&] (Double8 input) QUILLMERE_INLINE_LAMBDA
    {
        // The input enters at the even samples of the higher rate; the odd ones are zeros.
        // The older state first, so that each step waits only on one multiply-add.
        const auto v = multiplyAdd<path> (minusE1, v1, multiplyAdd<path> (minusE2, v2, input));
        const auto even = multiplyAdd<path> (n0, v, n2 * v1);
        const auto odd = multiplyAdd<path> (n1, v, n3 * v1);
        v2 = v1;
        v1 = v;
        return __builtin_shufflevector (even, odd, 0, 1, 8, 9, 2, 3, 10, 11)
               + __builtin_shufflevector (even, odd, 4, 5, 12, 13, 6, 7, 14, 15);
    };
    // Two samples at a time, read as one vector, their halves summed together; the last one alone.
    int m = 0;
    for (; m + 2 <= count; m += 2)
    {
        const auto two = loadLanes<Double4> (x + m);
        const auto first = step (spread<0, path> (two)), second = step (spread<1, path> (two));
        storeLanes (y + 2 * m, __builtin_shufflevector (first, second, 0, 1, 2, 3, 8, 9, 10, 11)
                                   + __builtin_shufflevector (first, second, 4, 5, 6, 7, 12, 13, 14, 15));
    }
    if (m < count)
        storeLanes (y + 2 * m, halvesAdded (step (spread<0, path> (Double4 { x[m][0], x[m][1] }))));
    storeLanes (previous, v1);
    storeLanes (beforePrevious, v2);
}

/** 2 count samples down through one filtered doubling: count samples out. Each output is the
    filter's value at the later sample of its pair, the newest the input holds: half a sample of
    the lower rate earlier than the first. */
template <VectorPath path>
[[gnu::always_inline]] inline void filteredDown (const RateDoublingFilter& f, double* previous,
                                                 double* beforePrevious, double* lastPair,
                                                 const DoublePair* x, int count, DoublePair* y) noexcept
{
    const auto n0 = perLane (f.n0), n1 = perLane (f.n1), n2 = perLane (f.n2), n3 = perLane (f.n3);
    const auto minusE1 = -perLane (f.e1), minusE2 = -perLane (f.e2);
    auto v1 = loadLanes<Double8> (previous), v2 = loadLanes<Double8> (beforePrevious);
    const auto last = loadLanes<Double4> (lastPair);
    auto lastEven = spread<0, path> (last), lastOdd = spread<1, path> (last);
    // One pair in, each sample spread over the sections: the sections' new values, the newest
    // state last, so that each step waits only on one multiply-add.
    const auto step = [&] (Double8 even, Double8 odd) QUILLMERE_INLINE_LAMBDA
    {
        const auto inputs = multiplyAdd<path> (
            n0, odd, multiplyAdd<path> (n1, even, multiplyAdd<path> (n2, lastOdd, n3 * lastEven)));
        const auto v = multiplyAdd<path> (minusE1, v1, multiplyAdd<path> (minusE2, v2, inputs));
        v2 = v1;
        v1 = v;
        lastEven = even;
        lastOdd = odd;
        return v;
    };
    // Two pairs at a time, read before their outputs are written (the steps may run
    // in place), the sections summed for both at once; the last pair alone, in the same arithmetic.
    int m = 0;
    for (; m + 2 <= count; m += 2)
    {
        const auto pairs = loadLanes<Double4> (x + 2 * m), nextPairs = loadLanes<Double4> (x + 2 * m + 2);
        const auto first = step (spread<0, path> (pairs), spread<1, path> (pairs));
        const auto second = step (spread<0, path> (nextPairs), spread<1, path> (nextPairs));
        const auto halves = __builtin_shufflevector (first, second, 0, 1, 2, 3, 8, 9, 10, 11)
                            + __builtin_shufflevector (first, second, 4, 5, 6, 7, 12, 13, 14, 15);
        storeLanes (y + m, multiplyAdd<path> (__builtin_shufflevector (pairs, nextPairs, 2, 3, 6, 7),
                                              Double4 {} + f.direct,
                                              __builtin_shufflevector (halves, halves, 0, 1, 4, 5)
                                                  + __builtin_shufflevector (halves, halves, 2, 3, 6, 7)));
    }
    if (m < count)
    {
        const auto pair = loadLanes<Double4> (x + 2 * m);
        y[m] = multiplyAdd<path> (
            __builtin_shufflevector (pair, pair, 2, 3), DoublePair {} + f.direct,
            halvesAdded (halvesAdded (step (spread<0, path> (pair), spread<1, path> (pair)))));
    }
    storeLanes (previous, v1);
    storeLanes (beforePrevious, v2);
    storeLanes (lastPair, __builtin_shufflevector (lastEven, lastOdd, 0, 1, 8, 9));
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

template <VectorPath path>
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
            filteredUp<path> (plan.filtered[static_cast<size_t> (step)]->up,
                              upStates[static_cast<size_t> (step)].previous,
                              upStates[static_cast<size_t> (step)].beforePrevious, from, count, to);
        else
            linearUp (linearUpPrevious, from, count, to);
        from = to;
        count *= 2;
    }
}

template <VectorPath path>
inline void CleanDriveFilters::downsample (vectors::DoublePair* top, int count,
                                           vectors::DoublePair* samples) noexcept
{
    using namespace cleandrive;
    // In place from the top rate down, each step writing the first half of what it reads; the
    // last one into samples.
    auto remaining = count * plan.factor();
    if (plan.linearLast)
    {
        remaining /= 2;
        linearDown (linearDownPrevious, top, remaining, plan.numFiltered > 0 ? top : samples);
    }
    for (int step = plan.numFiltered; --step >= 0;)
    {
        remaining /= 2;
        auto& state = downStates[static_cast<size_t> (step)];
        filteredDown<path> (plan.filtered[static_cast<size_t> (step)]->down, state.previous,
                            state.beforePrevious, downInputs[static_cast<size_t> (step)].data(), top,
                            remaining, step == 0 ? samples : top);
    }
}

} // namespace quillmere
