// The vector types of the engine's sample loop: the compiler's generic vectors (GCC and Clang),
// which become SSE2, AVX2 or NEON registers, or several of them.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace quillmere::vectors
{

// The stages of the sample loop run over the sub-block in chunks of eight samples, each stage in
// vectors of one register of the path it is compiled for (engine/VectorMaths.h, Registers): a
// vector wider than the processor's registers is not one value to GCC but a block of memory, which
// it copies through general-purpose registers and the stack. The crossover runs each sample in four
// lanes, two bands of two channels (two registers of two lanes where registers are 128 bits wide).
inline constexpr int chunkSize = 8;

/** count lanes of Element side by side. (GCC takes a vector size that depends on a template's
    arguments only in a member's declaration.) */
template <typename Element, int count> struct VectorOfType
{
    typedef Element Type __attribute__ ((vector_size (count * sizeof (Element))));
};
template <typename Element, int count> using Vector = typename VectorOfType<Element, count>::Type;

using FloatPair = Vector<float, 2>;
using Float4 = Vector<float, 4>;
using Float8 = Vector<float, chunkSize>;
using DoublePair = Vector<double, 2>;
using Double4 = Vector<double, 4>;
using Double8 = Vector<double, chunkSize>;

/** The companion types of a vector of floats: its bits as integers (what its comparisons give),
    and the 64-bit floats of the same lanes. */
template <typename Lanes> struct LaneTypes
{
    using Element = std::remove_cv_t<std::remove_reference_t<decltype (std::declval<Lanes>()[0])>>;
    static constexpr int count = static_cast<int> (sizeof (Lanes) / sizeof (Element));
    using Bits = Vector<std::conditional_t<sizeof (Element) == sizeof (double), std::uint64_t, std::int32_t>, count>;
    using Wide = Vector<double, count>;
};

/** The vectors of count 64-bit floats and of count 32-bit floats: up to a register of the path
    for most stages, several registers side by side for the long chains of dependent steps (the
    oscillator, the logarithms, the drive's curve). */
template <int count> struct VectorsOf
{
    using Doubles = Vector<double, count>;
    using Floats = Vector<float, count>;
};

} // namespace quillmere::vectors
