// The vector types of the engine's sample loop: the compiler's generic vectors (GCC and Clang),
// which become SSE2, AVX2 or NEON registers, or several of them.
#pragma once

#include <cstdint>

namespace quillmere::vectors
{

// Four samples are evaluated together, each with its two values (two bands, or two channels): the
// polynomials are chains of dependent steps, and many independent lanes keep the floating-point
// units busy instead of waiting on one chain.
inline constexpr int groupSize = 4;
using DoublePair = double __attribute__ ((vector_size (2 * sizeof (double))));
using Double4 = double __attribute__ ((vector_size (groupSize * sizeof (double))));
using Double8 = double __attribute__ ((vector_size (2 * groupSize * sizeof (double))));
using Float4 = float __attribute__ ((vector_size (groupSize * sizeof (float))));
using Float8 = float __attribute__ ((vector_size (2 * groupSize * sizeof (float))));
using Int32x8 = std::int32_t __attribute__ ((vector_size (2 * groupSize * sizeof (std::int32_t))));
using UInt64x8 = std::uint64_t __attribute__ ((vector_size (2 * groupSize * sizeof (std::uint64_t))));

} // namespace quillmere::vectors
