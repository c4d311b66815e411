// Four-float lanes for the filters' inner loops. The release build's optimiser does not vectorise
// these loops by itself, so they are written over the compiler's vector type; both supported
// compilers lower it to SSE on x86-64.
#pragma once

#include <cstring>

using ZM_Float4 = float __attribute__((vector_size(16)));

inline ZM_Float4 LoadFloat4(const float* source)
{
    ZM_Float4 lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

inline void StoreFloat4(float* target, ZM_Float4 lanes)
{
    std::memcpy(target, &lanes, sizeof lanes);
}
