// The engine's choice of the processor's vector instructions. On x86-64 the sample loops are
// compiled twice more, for AVX2 (256-bit vectors) and for AVX-512 (512-bit vectors, which hold a
// whole chunk of eight 64-bit lanes), and prepare chooses the widest the processor has; every other
// processor, aarch64 with its 128-bit NEON among them, runs the same vector code at its baseline.
// Nothing is built with contraction and nothing fuses a multiply-add, so all paths give the same
// samples bit for bit (the x86-64 baseline has no fused instruction, and emulating one exactly
// costs some 45 operations).
#pragma once

#include <cstddef>
#include <type_traits>

#if defined(__x86_64__)
#define QUILLMERE_AVX2_TARGET [[gnu::target ("avx2")]]
#define QUILLMERE_AVX512_TARGET [[gnu::target ("avx512f")]]
#else
#define QUILLMERE_AVX2_TARGET
#define QUILLMERE_AVX512_TARGET
#endif

// Marks a lambda to be compiled into whatever calls it: the bodies given to runCompiledFor, and the
// lambdas they call.
#define QUILLMERE_INLINE_LAMBDA __attribute__ ((always_inline))

namespace quillmere
{

/** The compilations of the engine's active path. */
enum class VectorPath
{
    baseline, // SSE2 on x86-64, NEON on aarch64
    avx2,     // x86-64 only
    avx512    // x86-64 only
};

/** The widest path this processor runs. */
VectorPath widestVectorPath() noexcept;

/** Whether this processor runs path. */
bool processorRuns (VectorPath path) noexcept;

/** How many 64-bit lanes a register of path holds. Every path but x86-64's wider ones is 128 bits
    wide (on other processors the wider paths are the baseline). */
template <VectorPath path>
inline constexpr size_t registerLanes =
#if defined(__x86_64__)
    path == VectorPath::avx512 ? 8
    : path == VectorPath::avx2 ? 4
                               : 2;
#else
    2;
#endif

/** A path as a type, for code that names the instructions of the path it is compiled for. */
template <VectorPath path> using CompiledFor = std::integral_constant<VectorPath, path>;

namespace detail
{
template <typename Body> [[gnu::noinline]] void runBaseline (Body& body) noexcept
{
    body (CompiledFor<VectorPath::baseline> {});
}

template <typename Body> [[gnu::noinline]] QUILLMERE_AVX2_TARGET void runAvx2 (Body& body) noexcept
{
    body (CompiledFor<VectorPath::avx2> {});
}

template <typename Body> [[gnu::noinline]] QUILLMERE_AVX512_TARGET void runAvx512 (Body& body) noexcept
{
    body (CompiledFor<VectorPath::avx512> {});
}
} // namespace detail

/** Runs body compiled for path, given the path as a CompiledFor. body is a lambda marked
    QUILLMERE_INLINE_LAMBDA, so that it, and every inline function and lambda so marked that it
    calls, becomes code of that path. Where the wider paths do not exist (every processor but
    x86-64) they are the baseline. */
template <typename Body> void runCompiledFor (VectorPath path, Body&& body) noexcept
{
    switch (path)
    {
        case VectorPath::avx512:
            detail::runAvx512 (body);
            break;
        case VectorPath::avx2:
            detail::runAvx2 (body);
            break;
        case VectorPath::baseline:
            detail::runBaseline (body);
            break;
    }
}

} // namespace quillmere
