// The vector types of the engine's sample loop: the compiler's generic vectors (GCC and Clang),
// which become SSE2, AVX2 or NEON registers, or several of them.
#pragma once

#include <cstdint>

namespace quillmere::vectors
{

// The stages of the sample loop run over the sub-block in chunks of eight lanes (one AVX-512
// register of 64-bit floats, two AVX2 registers, four SSE2 or NEON registers); the crossover runs
// each sample in four lanes, two bands of two channels.
inline constexpr int chunkSize = 8;
using Float4 = float __attribute__ ((vector_size (4 * sizeof (float))));
using Float8 = float __attribute__ ((vector_size (chunkSize * sizeof (float))));
using DoublePair = double __attribute__ ((vector_size (2 * sizeof (double))));
using Double4 = double __attribute__ ((vector_size (4 * sizeof (double))));
using Double8 = double __attribute__ ((vector_size (chunkSize * sizeof (double))));
using Int32x8 = std::int32_t __attribute__ ((vector_size (chunkSize * sizeof (std::int32_t))));
using UInt64x2 = std::uint64_t __attribute__ ((vector_size (2 * sizeof (std::uint64_t))));
using UInt64x4 = std::uint64_t __attribute__ ((vector_size (4 * sizeof (std::uint64_t))));
using UInt64x8 = std::uint64_t __attribute__ ((vector_size (chunkSize * sizeof (std::uint64_t))));

/** The companion types of a vector of floats: its bits as integers, and for 32-bit floats the
    64-bit floats of the same lanes. */
template <typename Lanes> struct LaneTypes;
template <> struct LaneTypes<DoublePair>
{
    using Bits = UInt64x2;
};
template <> struct LaneTypes<Double4>
{
    using Bits = UInt64x4;
};
template <> struct LaneTypes<Double8>
{
    using Bits = UInt64x8;
};
template <> struct LaneTypes<Float8>
{
    using Bits = Int32x8;
    using Wide = Double8;
};

// Two chunks side by side, for the oscillator's long chains of dependent steps.
using Float16 = float __attribute__ ((vector_size (2 * chunkSize * sizeof (float))));
using Double16 = double __attribute__ ((vector_size (2 * chunkSize * sizeof (double))));
using Int32x16 = std::int32_t __attribute__ ((vector_size (2 * chunkSize * sizeof (std::int32_t))));
using UInt64x16 = std::uint64_t __attribute__ ((vector_size (2 * chunkSize * sizeof (std::uint64_t))));
template <> struct LaneTypes<Double16>
{
    using Bits = UInt64x16;
};
template <> struct LaneTypes<Float16>
{
    using Bits = Int32x16;
    using Wide = Double16;
};

} // namespace quillmere::vectors
