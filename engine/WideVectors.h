// The engine's one dependence on the processor it runs on. On x86-64 the active path is compiled
// twice more, for AVX2 (256-bit vectors) and for AVX-512 (512-bit vectors, which hold a whole chunk
// of eight 64-bit lanes), and prepare chooses the widest the processor has; every other processor,
// aarch64 with its 128-bit NEON among them, runs the same vector code at its baseline. Fused
// multiply-adds stay off on every path (nothing is built with contraction), so all paths give the
// same samples bit for bit.
#pragma once

#if defined(__x86_64__)
#define QUILLMERE_AVX2_TARGET [[gnu::target ("avx2")]]
#define QUILLMERE_AVX512_TARGET [[gnu::target ("avx512f")]]
#else
#define QUILLMERE_AVX2_TARGET
#define QUILLMERE_AVX512_TARGET
#endif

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

} // namespace quillmere
