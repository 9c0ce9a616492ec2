// The steps up to the clean drive's top rate and down again, through the filters of
// engine/CleanDrive.h: inline steps of the sub-block driver, which compiles them into each of its
// vector paths.
#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "engine/CleanDrive.h"
#include "engine/VectorMaths.h"
#include "engine/WideVectors.h"

namespace quillmere
{

namespace cleandrive
{
using namespace vectors;

/** The filters' lanes, the sections of both channels, in registers of path: the sections one
    after the other, channel 0 and channel 1 of each side by side. Wider registers hold all four
    sections, the unused ones zeros (one AVX-512 register, two AVX2 registers); 128-bit registers
    hold one section each, and only the first sections of a filter that uses fewer (used of them).
    Every value the steps keep is a whole register of the path, so that the compiler never splits
    a vector wider than its registers or shuffles one through memory. */
template <VectorPath path, int used> struct SectionLanes
{
    static constexpr size_t width = registerLanes<path>;
    static constexpr int sections = width == 2 ? used : RateDoublingFilter::maxSections;
    static constexpr size_t count = static_cast<size_t> (sections) * CleanDriveFilters::channels / width;
    std::array<Register<path>, count> registers;

    [[gnu::always_inline]] static SectionLanes load (const double* values) noexcept
    {
        SectionLanes lanes;
        for (size_t k = 0; k < count; ++k)
            lanes.registers[k] = loadLanes<Register<path>> (values + k * width);
        return lanes;
    }

    [[gnu::always_inline]] void store (double* values) const noexcept
    {
        for (size_t k = 0; k < count; ++k)
            storeLanes (values + k * width, registers[k]);
    }

    /** A coefficient of the four sections, in the pair of lanes of each. */
    [[gnu::always_inline]] static SectionLanes
    perSection (const std::array<double, RateDoublingFilter::maxSections>& c) noexcept
    {
        const double values[] { c[0], c[0], c[1], c[1], c[2], c[2], c[3], c[3] };
        return load (values);
    }
};

/** Both channels of one sample in every pair of lanes of a register: the input every section
    gets (the same in each of the sections' registers). On the 512-bit path one instruction, from
    memory; GCC builds a shuffle from 128 to 512 bits through memory. */
template <VectorPath path> [[gnu::always_inline]] inline Register<path> repeated (DoublePair pair) noexcept
{
    if constexpr (registerLanes<path> == 2)
        return pair;
    else if constexpr (registerLanes<path> == 4)
        return __builtin_shufflevector (pair, pair, 0, 1, 0, 1);
    else
    {
#if QUILLMERE_X86_BUILTINS
        return (Double8) __builtin_ia32_broadcastf32x4_512 ((Float4) pair, Vector<float, 16> {}, 0xffff);
#else
        const auto four = __builtin_shufflevector (pair, pair, 0, 1, 0, 1);
        return __builtin_shufflevector (four, four, 0, 1, 2, 3, 0, 1, 2, 3);
#endif
    }
}

/** The sums over the four sections of each of count sets of section lanes, both channels of
    each, (s0 + s2) + (s1 + s3) on every path, plus the pair of addends of each where there are
    addends: count consecutive pairs into sums. Where the sets hold fewer sections (128-bit
    registers), lastSection gives each set's last section where there is one, and a section
    neither holds counts as nothing. The sections of zeros the wider registers carry add zeros of
    either sign, which change no sum but a zero one's sign, and no later step turns that sign into a
    number: the blend with the dry signal makes every zero output +0. */
template <VectorPath path, int used, size_t count>
[[gnu::always_inline]] inline void storeSectionSums (const std::array<SectionLanes<path, used>, count>& sets,
                                                     const DoublePair* lastSection, const DoublePair* addends,
                                                     DoublePair* sums) noexcept
{
    static_assert (count == 1 || count == 2 || count == 4);
    constexpr auto width = registerLanes<path>;
    // Consecutive addends in one vector of the sums' width.
    const auto added = [addends] (auto values, size_t first) QUILLMERE_INLINE_LAMBDA
    {
        if (addends == nullptr)
            return values;
        constexpr auto pairs = sizeof (values) / sizeof (DoublePair);
        if constexpr (pairs == 1)
            return values + addends[first];
        else if constexpr (pairs == 2)
            return values + joined (addends[first], addends[first + 1]);
        else
            return values
                   + joined (joined (addends[first], addends[first + 1]),
                             joined (addends[first + 2], addends[first + 3]));
    };
    if constexpr (width == 2)
    {
        constexpr auto sections = SectionLanes<path, used>::sections;
        static_assert (sections >= RateDoublingFilter::minSections);
        for (size_t k = 0; k < count; ++k)
        {
            const auto& r = sets[k].registers;
            const auto evenSections = [&r] () QUILLMERE_INLINE_LAMBDA
            {
                if constexpr (sections > 2)
                    return r[0] + r[2];
                else
                    return r[0];
            }();
            if constexpr (sections > 3)
                sums[k] = added (evenSections + (r[1] + r[3]), k);
            else
                sums[k] = added (evenSections + (lastSection != nullptr ? r[1] + lastSection[k] : r[1]), k);
        }
    }
    else if constexpr (width == 4 || count == 1)
    {
        // {s0 + s2, s1 + s3} of each, then its halves added, two sets to a register.
        std::array<Double4, count> halves;
        for (size_t k = 0; k < count; ++k)
        {
            const auto& r = sets[k].registers;
            if constexpr (width == 4)
                halves[k] = r[0] + r[1];
            else
                halves[k] = lowerHalf (r[0]) + upperHalf (r[0]);
        }
        if constexpr (count == 1)
            sums[0] = added (lowerHalf (halves[0]) + upperHalf (halves[0]), 0);
        else
            for (size_t k = 0; k < count; k += 2)
                storeLanes (sums + k,
                            added (__builtin_shufflevector (halves[k], halves[k + 1], 0, 1, 4, 5)
                                       + __builtin_shufflevector (halves[k], halves[k + 1], 2, 3, 6, 7),
                                   k));
    }
    else
    {
        // One register holds a set: two sets' {s0 + s2, s1 + s3} side by side in one register,
        // then four sets' sums in one, or two sets' in its halves.
        const auto halvesOf = [&sets] (size_t k) QUILLMERE_INLINE_LAMBDA
        {
            const auto a = sets[k].registers[0], b = sets[k + 1].registers[0];
            return __builtin_shufflevector (a, b, 0, 1, 2, 3, 8, 9, 10, 11)
                   + __builtin_shufflevector (a, b, 4, 5, 6, 7, 12, 13, 14, 15);
        };
        const auto ab = halvesOf (0);
        if constexpr (count == 2)
            storeLanes (sums, added (__builtin_shufflevector (ab, ab, 0, 1, 4, 5)
                                         + __builtin_shufflevector (ab, ab, 2, 3, 6, 7),
                                     0));
        else
        {
            const auto cd = halvesOf (2);
            storeLanes (sums, added (__builtin_shufflevector (ab, cd, 0, 1, 4, 5, 8, 9, 12, 13)
                                         + __builtin_shufflevector (ab, cd, 2, 3, 6, 7, 10, 11, 14, 15),
                                     0));
        }
    }
}

/** count samples up through one filtered doubling of used sections: 2 count samples out. */
template <VectorPath path, int used>
[[gnu::always_inline]] inline void filteredUp (const RateDoublingFilter& f, double* previous,
                                               double* beforePrevious, const DoublePair* x, int count,
                                               DoublePair* y) noexcept
{
    using Lanes = SectionLanes<path, used>;
    // The constant is the unused last section, one with no recursion (its state is the input) and
    // its constant at the even samples: in wider registers a section as the others are, in 128-bit
    // ones only its even samples' products, beside the sections held.
    constexpr bool constantApart = Lanes::sections < RateDoublingFilter::maxSections;
    auto n0WithConstant = f.n0;
    n0WithConstant.back() = f.direct;
    const auto n0 = Lanes::perSection (n0WithConstant), n1 = Lanes::perSection (f.n1),
               n2 = Lanes::perSection (f.n2), n3 = Lanes::perSection (f.n3);
    auto minusE1 = Lanes::perSection (f.e1), minusE2 = Lanes::perSection (f.e2);
    for (size_t k = 0; k < Lanes::count; ++k)
    {
        minusE1.registers[k] = -minusE1.registers[k];
        minusE2.registers[k] = -minusE2.registers[k];
    }
    auto v1 = Lanes::load (previous), v2 = Lanes::load (beforePrevious);
    // One sample in, the same in every section: the sections' values at the even and the odd
    // sample of the higher rate (the input enters at the even samples; the odd ones are zeros).
    // The older state first, so that each step waits only on one multiplication and addition.
    const auto step = [&] (DoublePair sample, Lanes& even, Lanes& odd) QUILLMERE_INLINE_LAMBDA
    {
        const auto input = repeated<path> (sample);
        for (size_t k = 0; k < Lanes::count; ++k)
        {
            const auto v =
                (input + minusE2.registers[k] * v2.registers[k]) + minusE1.registers[k] * v1.registers[k];
            even.registers[k] = n2.registers[k] * v1.registers[k] + n0.registers[k] * v;
            odd.registers[k] = n3.registers[k] * v1.registers[k] + n1.registers[k] * v;
            v2.registers[k] = v1.registers[k];
            v1.registers[k] = v;
        }
    };
    // Two samples at a time, their four outputs summed together; the last one alone.
    int m = 0;
    for (; m + 2 <= count; m += 2)
    {
        std::array<Lanes, 4> outputs;
        step (x[m], outputs[0], outputs[1]);
        step (x[m + 1], outputs[2], outputs[3]);
        const DoublePair constant[] { x[m] * f.direct, DoublePair {}, x[m + 1] * f.direct, DoublePair {} };
        storeSectionSums<path> (outputs, constantApart ? constant : nullptr, nullptr, y + 2 * m);
    }
    if (m < count)
    {
        std::array<Lanes, 2> outputs;
        step (x[m], outputs[0], outputs[1]);
        const DoublePair constant[] { x[m] * f.direct, DoublePair {} };
        storeSectionSums<path> (outputs, constantApart ? constant : nullptr, nullptr, y + 2 * m);
    }
    v1.store (previous);
    v2.store (beforePrevious);
}

/** 2 count samples down through one filtered doubling: count samples out. Each output is the
    filter's value at the later sample of its pair, the newest the input holds: half a sample of
    the lower rate earlier than the first. */
template <VectorPath path, int used>
[[gnu::always_inline]] inline void filteredDown (const RateDoublingFilter& f, double* previous,
                                                 double* beforePrevious, double* lastPair,
                                                 const DoublePair* x, int count, DoublePair* y) noexcept
{
    using Lanes = SectionLanes<path, used>;
    const auto n0 = Lanes::perSection (f.n0), n1 = Lanes::perSection (f.n1), n2 = Lanes::perSection (f.n2),
               n3 = Lanes::perSection (f.n3);
    auto minusE1 = Lanes::perSection (f.e1), minusE2 = Lanes::perSection (f.e2);
    for (size_t k = 0; k < Lanes::count; ++k)
    {
        minusE1.registers[k] = -minusE1.registers[k];
        minusE2.registers[k] = -minusE2.registers[k];
    }
    auto v1 = Lanes::load (previous), v2 = Lanes::load (beforePrevious);
    auto lastEvenSample = loadLanes<DoublePair> (lastPair),
         lastOddSample = loadLanes<DoublePair> (lastPair + 2);
    auto lastEven = repeated<path> (lastEvenSample), lastOdd = repeated<path> (lastOddSample);
    // One pair in, each sample the same in every section: the sections' new values, the newest
    // state last, so that each step waits only on one multiplication and addition.
    const auto step = [&] (DoublePair evenSample, DoublePair oddSample, Lanes& v) QUILLMERE_INLINE_LAMBDA
    {
        const auto even = repeated<path> (evenSample), odd = repeated<path> (oddSample);
        for (size_t k = 0; k < Lanes::count; ++k)
        {
            const auto inputs =
                ((n3.registers[k] * lastEven + n2.registers[k] * lastOdd) + n1.registers[k] * even)
                + n0.registers[k] * odd;
            v.registers[k] =
                (inputs + minusE2.registers[k] * v2.registers[k]) + minusE1.registers[k] * v1.registers[k];
            v2.registers[k] = v1.registers[k];
            v1.registers[k] = v.registers[k];
        }
        lastEven = even;
        lastOdd = odd;
        lastEvenSample = evenSample;
        lastOddSample = oddSample;
    };
    // Two pairs at a time, read before their outputs are written (the steps may run in place),
    // the sections summed for both at once, and the constant's share of the later sample of each
    // added; the last pair alone, in the same arithmetic.
    int m = 0;
    for (; m + 2 <= count; m += 2)
    {
        const DoublePair even[] { x[2 * m], x[2 * m + 2] }, odd[] { x[2 * m + 1], x[2 * m + 3] };
        std::array<Lanes, 2> values;
        step (even[0], odd[0], values[0]);
        step (even[1], odd[1], values[1]);
        const DoublePair constant[] { odd[0] * f.direct, odd[1] * f.direct };
        storeSectionSums<path> (values, nullptr, constant, y + m);
    }
    if (m < count)
    {
        const auto even = x[2 * m], odd = x[2 * m + 1];
        std::array<Lanes, 1> values;
        step (even, odd, values[0]);
        const DoublePair constant[] { odd * f.direct };
        storeSectionSums<path> (values, nullptr, constant, y + m);
    }
    v1.store (previous);
    v2.store (beforePrevious);
    storeLanes (lastPair, lastEvenSample);
    storeLanes (lastPair + 2, lastOddSample);
}

/** The lanes of two registers from lane first of a on: the last lanes of a, then the first of b. */
template <int first, typename Lanes, size_t... lane>
[[gnu::always_inline]] inline Lanes lanesFrom (Lanes a, Lanes b, std::index_sequence<lane...>) noexcept
{
    return __builtin_shufflevector (a, b, static_cast<int> (first + lane)...);
}

/** Half of the pairs of a and b taken in turn (a's first pair, b's first, a's second, ...): the
    first half, or with second the second. */
template <bool second, typename Lanes, size_t... lane>
[[gnu::always_inline]] inline Lanes pairsInTurn (Lanes a, Lanes b, std::index_sequence<lane...>) noexcept
{
    constexpr int width = sizeof...(lane);
    constexpr auto index = [] (int j)
    {
        const auto pair = (second ? width / 2 : 0) + j / 2; // of the result
        return (pair % 2) * width + (pair / 2) * 2 + j % 2;
    };
    return __builtin_shufflevector (a, b, index (static_cast<int> (lane))...);
}

/** The even or, with odd, the odd pairs of a followed by b. */
template <bool odd, typename Lanes, size_t... lane>
[[gnu::always_inline]] inline Lanes everyOtherPair (Lanes a, Lanes b, std::index_sequence<lane...>) noexcept
{
    constexpr auto index = [] (int j) { return (j / 2) * 4 + (odd ? 2 : 0) + j % 2; };
    return __builtin_shufflevector (a, b, index (static_cast<int> (lane))...);
}

/** step (used) with the filter's sections in use, 2, 3 or 4, as a constant of the type
    std::integral_constant<int, used>, where the path's registers hold a section each; with 4
    where they hold all four anyway. */
template <VectorPath path, typename Step>
[[gnu::always_inline]] inline void withSections (const RateDoublingFilter& filter, Step&& step) noexcept
{
    if constexpr (registerLanes<path> > 2)
        step (std::integral_constant<int, RateDoublingFilter::maxSections> {});
    else if (filter.sections() == 2)
        step (std::integral_constant<int, 2> {});
    else if (filter.sections() == 3)
        step (std::integral_constant<int, 3> {});
    else
        step (std::integral_constant<int, 4> {});
}

/** count samples up by linear interpolation: 2 count samples out, each input one sample later.
    A register of samples at a time, then one at a time, in the same arithmetic. */
template <VectorPath path>
[[gnu::always_inline]] inline void linearUp (double* previousSample, const DoublePair* x, int count,
                                             DoublePair* y) noexcept
{
    using Lanes = Register<path>;
    constexpr int width = registerLanes<path>, pairs = width / 2;
    constexpr auto lanes = std::make_index_sequence<width> {};
    auto previous = loadLanes<DoublePair> (previousSample);
    int m = 0;
    for (; m + pairs <= count; m += pairs)
    {
        const auto now = loadLanes<Lanes> (x + m);
        const auto before = lanesFrom<width - 2> (repeated<path> (previous), now, lanes);
        const auto between = (now + before) * 0.5;
        storeLanes (y + 2 * m, pairsInTurn<false> (between, now, lanes));
        storeLanes (y + 2 * m + pairs, pairsInTurn<true> (between, now, lanes));
        previous = x[m + pairs - 1];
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
    in place. A register of samples at a time, then one at a time, in the same arithmetic. */
template <VectorPath path>
[[gnu::always_inline]] inline void linearDown (double* previousOdd, const DoublePair* x, int count,
                                               DoublePair* y) noexcept
{
    using Lanes = Register<path>;
    constexpr int width = registerLanes<path>, pairs = width / 2;
    constexpr auto lanes = std::make_index_sequence<width> {};
    auto earlier = loadLanes<DoublePair> (previousOdd);
    int m = 0;
    for (; m + pairs <= count; m += pairs)
    {
        const auto first = loadLanes<Lanes> (x + 2 * m), second = loadLanes<Lanes> (x + 2 * m + pairs);
        const auto even = everyOtherPair<false> (first, second, lanes);
        const auto odd = everyOtherPair<true> (first, second, lanes);
        const auto before = lanesFrom<width - 2> (repeated<path> (earlier), odd, lanes);
        storeLanes (y + m, (odd + even * 2.0 + before) * 0.25);
        earlier = x[2 * m + 2 * pairs - 1];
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
        {
            const auto& filter = plan.filtered[static_cast<size_t> (step)]->up;
            auto& state = upStates[static_cast<size_t> (step)];
            withSections<path> (filter, [&] (auto used) QUILLMERE_INLINE_LAMBDA
                          { filteredUp<path, used> (filter, state.previous, state.beforePrevious, from, count, to); });
        }
        else
            linearUp<path> (linearUpPrevious, from, count, to);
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
        linearDown<path> (linearDownPrevious, top, remaining, plan.numFiltered > 0 ? top : samples);
    }
    for (int step = plan.numFiltered; --step >= 0;)
    {
        remaining /= 2;
        const auto& filter = plan.filtered[static_cast<size_t> (step)]->down;
        auto& state = downStates[static_cast<size_t> (step)];
        withSections<path> (filter, [&] (auto used) QUILLMERE_INLINE_LAMBDA {
            filteredDown<path, used> (filter, state.previous, state.beforePrevious,
                                      downInputs[static_cast<size_t> (step)].data(), top, remaining,
                                      step == 0 ? samples : top);
        });
    }
}

} // namespace quillmere
