// The engine's one dependence on the processor it runs on. On x86-64 the active path is compiled a
// second time for AVX2 (256-bit vectors) and chosen when the processor has it; every other
// processor, aarch64 with its 128-bit NEON among them, runs the same vector code at its baseline.
// Fused multiply-adds stay off on every path (AVX2 alone does not enable them, and nothing is built
// with contraction), so all paths give the same samples bit for bit.
#pragma once

#if defined(__x86_64__)
#define QUILLMERE_WIDE_VECTORS_TARGET [[gnu::target ("avx2")]]
#else
#define QUILLMERE_WIDE_VECTORS_TARGET
#endif

namespace quillmere
{

/** Whether this processor runs the engine's 256-bit vector path: x86-64 with AVX2. */
bool processorHasWideVectors() noexcept;

} // namespace quillmere
