// The processor's vector width, asked once per prepare.
#include "engine/WideVectors.h"

namespace quillmere
{

bool processorHasWideVectors() noexcept
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

} // namespace quillmere
