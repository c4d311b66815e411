// `strokepath`: the current path becomes the outline of the stroke it would paint.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_stroke_outline.h"

#include <cmath>

namespace {

bool OpStrokePath(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    if (!vm.Spend(state.path.PointCount())) {
        return false;
    }
    // A line of no width is the thinnest the device draws: its outline is the line itself.
    const double width = state.lineWidth * std::sqrt(std::fabs(state.ctm.Determinant()));
    if (width <= 0.0) {
        return true;
    }
    CZM_PostscriptVM_Path outline = StrokeOutline(state.path, width, state.PageLineStyle());
    if (!vm.Charge(outline.PointCount())) {
        return false;
    }
    outline.SetCompoundCounter(state.path.GetCompoundCounter());
    state.path = std::move(outline);
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"strokepath", OpStrokePath},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> StrokeOperators()
{
    return kOperators;
}
