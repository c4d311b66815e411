#include "imaging/trace/bilevel_map.h"

#include <limits>
#include <new>

bool CZM_BilevelMap::Allocate(int width, int height)
{
    if (width < 0 || height < 0) {
        return false;
    }
    const std::size_t wordsPerLine = (static_cast<std::size_t>(width) + kBits - 1) / kBits;
    if (height > 0
        && wordsPerLine > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height)) {
        return false;
    }
    try {
        words_.assign(wordsPerLine * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bitmap_.w = width;
    bitmap_.h = height;
    bitmap_.dy = static_cast<int>(wordsPerLine);
    bitmap_.map = words_.data();
    return true;
}

ZM_PotraceState CZM_BilevelMap::Trace(const CZM_TraceSettings& settings) const
{
    std::unique_ptr<potrace_param_t, decltype(&potrace_param_free)> param(potrace_param_default(),
                                                                          &potrace_param_free);
    if (!param) {
        return nullptr;
    }
    param->turdsize = settings.turdSize;
    param->turnpolicy = settings.turnPolicy;
    param->alphamax = settings.alphaMax;
    param->opticurve = settings.optiCurve;
    param->opttolerance = settings.optTolerance;
    ZM_PotraceState state(potrace_trace(param.get(), &bitmap_));
    if (!state || state->status != POTRACE_STATUS_OK) {
        return nullptr;
    }
    return state;
}
