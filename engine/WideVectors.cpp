// The processor's vector width, asked once per prepare.
#include "engine/WideVectors.h"

#include <initializer_list>

namespace quillmere
{

bool processorRuns (VectorPath path) noexcept
{
#if defined(__x86_64__)
    // The library's check includes the operating system's support for the wider registers.
    __builtin_cpu_init();
    switch (path)
    {
        case VectorPath::avx512:
            return __builtin_cpu_supports ("avx512f");
        case VectorPath::avx2:
            return __builtin_cpu_supports ("avx2");
        case VectorPath::baseline:
            return true;
    }
    return false;
#else
    return path == VectorPath::baseline;
#endif
}

VectorPath widestVectorPath() noexcept
{
    for (const auto path : { VectorPath::avx512, VectorPath::avx2 })
        if (processorRuns (path))
            return path;
    return VectorPath::baseline;
}

} // namespace quillmere
