// The clean drive: the drive's curve run at eight times the host's rate (four times at 88.2 and
// 96 kHz, twice from 176.4 kHz), so that the harmonics it makes above half the host's rate are
// filtered away instead of folding back into the audio. The filters are minimum-phase and add no
// latency to report. The filters' form, their choice by rate and their states; the steps through
// them are in engine/Oversampling.h.
#pragma once

#include <array>

#include "engine/VectorTypes.h"
#include "engine/WideVectors.h"

namespace quillmere
{

/** One direction of one doubling of the rate: a filter at the higher rate written as a constant
    plus parallel sections (n0 + n1 z^-1 + n2 z^-2 + n3 z^-3) / (1 + e1 z^-2 + e2 z^-4). Because the
    denominators are in z^2, each section's recursion runs at the lower rate, once per pair of
    samples at the higher rate. Unused sections are zeros, after the used ones. The upward filters
    include the doubling's gain of 2, and leave their last section unused: the way up runs the
    constant there where a register holds more than one section. */
struct RateDoublingFilter
{
    static constexpr int minSections = 2, maxSections = 4;
    double direct;
    std::array<double, maxSections> n0, n1, n2, n3, e1, e2;

    /** The sections up to the last one used, at least minSections. */
    constexpr int sections() const noexcept
    {
        const auto unused = [this] (size_t k)
        { return n0[k] == 0.0 && n1[k] == 0.0 && n2[k] == 0.0 && n3[k] == 0.0 && e1[k] == 0.0 && e2[k] == 0.0; };
        auto used = static_cast<size_t> (maxSections);
        while (used > minSections && unused (used - 1))
            --used;
        return static_cast<int> (used);
    }

    constexpr bool leavesLastSectionUnused() const noexcept { return sections() < maxSections; }
};

/** The two filters of one doubling: images out on the way up, the curve's harmonics out on the
    way down. */
struct RateDoubling
{
    RateDoublingFilter up, down;
};

/** How a host rate is oversampled: up to two filtered doublings, then optionally a last doubling by
    linear interpolation and a three-tap average, whose images and harmonics lie so close to its
    top rate's Nyquist that two zeros there remove them. */
struct OversamplingPlan
{
    static constexpr int maxFiltered = 2;
    std::array<const RateDoubling*, maxFiltered> filtered {};
    int numFiltered = 0;
    bool linearLast = false;

    /** The top rate over the host's: two for each doubling. */
    constexpr int factor() const noexcept { return 1 << (numFiltered + (linearLast ? 1 : 0)); }
};

OversamplingPlan oversamplingPlanFor (double sampleRate) noexcept;

/** The filters' states for two channels, and the way up and down through them. */
class CleanDriveFilters
{
public:
    static constexpr int maxFactor = 8;
    static constexpr int channels = 2;

    void prepare (double sampleRate) noexcept;
    void clear() noexcept;

    const OversamplingPlan& getPlan() const noexcept { return plan; }

    /** count samples of both channels at the host's rate up to the top rate (count times the
        factor samples in top); scratch holds count times half the factor samples; in the
        instructions of path (the same numbers on every path). */
    template <VectorPath path>
    [[gnu::always_inline]] void upsample (const vectors::DoublePair* samples, int count,
                                          vectors::DoublePair* scratch, vectors::DoublePair* top) noexcept;

    /** count times the factor samples of the top rate in top (overwritten) back down to count
        samples at the host's rate. */
    template <VectorPath path>
    [[gnu::always_inline]] void downsample (vectors::DoublePair* top, int count,
                                            vectors::DoublePair* samples) noexcept;

private:
    static constexpr int lanes = RateDoublingFilter::maxSections * channels;

    /** The recursions' two past values, in the filters' lanes: channel 0 and channel 1 of each section. */
    struct RecursionState
    {
        double previous[lanes] {}, beforePrevious[lanes] {};
    };

    OversamplingPlan plan;
    // Plain numbers: a member of a vector type would not have the alignment the wider paths give it.
    std::array<RecursionState, OversamplingPlan::maxFiltered> upStates {}, downStates {};
    // The last pair of samples each downward filter read: {even 0, even 1, odd 0, odd 1}.
    std::array<std::array<double, 2 * channels>, OversamplingPlan::maxFiltered> downInputs {};
    double linearUpPrevious[channels] {}, linearDownPrevious[channels] {};
};

} // namespace quillmere
