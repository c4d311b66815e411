#include "imaging/trace/bilevel_map.h"

#include "geometry/paths/path_list.h"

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

namespace {

void AddCurve(CZM_TalvoPathList& paths, const potrace_curve_t& curve, double s)
{
    if (curve.n <= 0) {
        return;
    }
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    paths.MoveTo(s * start.x, s * start.y, CZM_PathEnd::CloseIfEndsMeet);
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            paths.LineTo(s * c[1].x, s * c[1].y);
            paths.LineTo(s * c[2].x, s * c[2].y);
        } else {
            paths.CurveTo(s * c[0].x, s * c[0].y, s * c[1].x, s * c[1].y, s * c[2].x, s * c[2].y);
        }
    }
    paths.EndPath(CZM_PathEnd::Close);
}

}  // namespace

void AddCurveTree(CZM_TalvoPathList& paths, const potrace_path_t* tree, double scale)
{
    for (const potrace_path_t* outline = tree; outline != nullptr; outline = outline->sibling) {
        AddCurve(paths, outline->curve, scale);
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            AddCurve(paths, hole->curve, scale);
        }
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            AddCurveTree(paths, hole->childlist, scale);
        }
    }
}
