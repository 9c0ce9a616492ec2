// The vector types of the engine's sample loop: the compiler's generic vectors (GCC and Clang),
// which become SSE2, AVX2 or NEON registers, or several of them.
#pragma once

#include <cstdint>

namespace quillmere::vectors
{

// The stages of the sample loop run over the sub-block in chunks of eight samples, each stage in
// vectors of one register of the path it is compiled for (engine/VectorMaths.h, Registers): a
// vector wider than the processor's registers is not one value to GCC but a block of memory, which
// it copies through general-purpose registers and the stack. The crossover runs each sample in four
// lanes, two bands of two channels (two registers of two lanes where registers are 128 bits wide).
inline constexpr int chunkSize = 8;
using FloatPair = float __attribute__ ((vector_size (2 * sizeof (float))));
using Float4 = float __attribute__ ((vector_size (4 * sizeof (float))));
using Float8 = float __attribute__ ((vector_size (chunkSize * sizeof (float))));
using DoublePair = double __attribute__ ((vector_size (2 * sizeof (double))));
using Double4 = double __attribute__ ((vector_size (4 * sizeof (double))));
using Double8 = double __attribute__ ((vector_size (chunkSize * sizeof (double))));
using Int32x2 = std::int32_t __attribute__ ((vector_size (2 * sizeof (std::int32_t))));
using Int32x4 = std::int32_t __attribute__ ((vector_size (4 * sizeof (std::int32_t))));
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
template <> struct LaneTypes<FloatPair>
{
    using Bits = Int32x2;
    using Wide = DoublePair;
};
template <> struct LaneTypes<Float4>
{
    using Bits = Int32x4;
    using Wide = Double4;
};
template <> struct LaneTypes<Float8>
{
    using Bits = Int32x8;
    using Wide = Double8;
};

// Several registers side by side, for the long chains of dependent steps (the oscillator, the
// logarithms, the drive's curve).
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
using Float32 = float __attribute__ ((vector_size (4 * chunkSize * sizeof (float))));
using Double32 = double __attribute__ ((vector_size (4 * chunkSize * sizeof (double))));
using Int32x32 = std::int32_t __attribute__ ((vector_size (4 * chunkSize * sizeof (std::int32_t))));
using UInt64x32 = std::uint64_t __attribute__ ((vector_size (4 * chunkSize * sizeof (std::uint64_t))));
template <> struct LaneTypes<Double32>
{
    using Bits = UInt64x32;
};
template <> struct LaneTypes<Float32>
{
    using Bits = Int32x32;
    using Wide = Double32;
};

/** The vectors of count 64-bit floats and of count 32-bit floats. */
template <int count> struct VectorsOf;
template <> struct VectorsOf<2>
{
    using Doubles = DoublePair;
    using Floats = FloatPair;
};
template <> struct VectorsOf<4>
{
    using Doubles = Double4;
    using Floats = Float4;
};
template <> struct VectorsOf<8>
{
    using Doubles = Double8;
    using Floats = Float8;
};
template <> struct VectorsOf<16>
{
    using Doubles = Double16;
    using Floats = Float16;
};
template <> struct VectorsOf<32>
{
    using Doubles = Double32;
    using Floats = Float32;
};

} // namespace quillmere::vectors
