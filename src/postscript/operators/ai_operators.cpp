// The Illustrator procedure set, provided natively: the one- and two-letter path, paint and
// colour operators of Illustrator documents and the EPS files saved from them. Fill colours are
// kept apart from stroke colours; in the paint operators the lower-case letter closes the path
// first ("f" closes and fills, "F" fills), as the format defines.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <cmath>

using namespace ps_operands;

namespace {

template <int N> bool ReadIntegers(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

bool OpLayerName(CZM_PostscriptVM& vm)
{
    CZM_PsRef name;
    if (!PopAny(vm, name)) {
        return false;
    }
    return name->Is(CZM_PsKind::String) ? true : TypeError(vm);
}

bool OpNothing(CZM_PostscriptVM&)
{
    return true;
}

bool OpImage(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 12)) {
        return false;
    }
    CZM_PsRef matrix;
    if (!PopAny(vm, matrix)) {
        return false;
    }
    return matrix->Is(CZM_PsKind::Array) ? true : TypeError(vm);
}

bool OpCurveTo(CZM_PostscriptVM& vm)
{
    double v[6];
    if (!PopReals(vm, v, 6) || !vm.Charge(3)) {
        return false;
    }
    vm.GState().CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool OpLineTo(CZM_PostscriptVM& vm)
{
    double v[2];
    if (!PopReals(vm, v, 2) || !vm.Charge(1)) {
        return false;
    }
    vm.GState().LineTo(v[0], v[1]);
    return true;
}

/// x2 y2 x3 y3 v: the first control point is the current point.
bool OpCurveFromCurrent(CZM_PostscriptVM& vm)
{
    double v[4];
    if (!PopReals(vm, v, 4) || !vm.Charge(3)) {
        return false;
    }
    vm.GState().CurveToFromLastPoint(v[0], v[1], v[2], v[3]);
    return true;
}

/// x1 y1 x3 y3 y: the second control point is the end point.
bool OpCurveToEnd(CZM_PostscriptVM& vm)
{
    double v[4];
    if (!PopReals(vm, v, 4) || !vm.Charge(3)) {
        return false;
    }
    vm.GState().CurveTo(v[0], v[1], v[2], v[3], v[2], v[3]);
    return true;
}

bool OpClosePath(CZM_PostscriptVM& vm)
{
    vm.GState().ClosePath();
    return true;
}

bool OpCompoundBegin(CZM_PostscriptVM& vm)
{
    vm.GState().BeginCompoundPath();
    return true;
}

/// The outline clips what follows, inside the clip before it, by the even-odd rule the
/// Illustrator fills use.
void ClipTo(CZM_PostscriptVM_GState& state, const CZM_PostscriptVM_Path& outline)
{
    state.clip = std::make_shared<const CZM_PsClip>(CZM_PsClip {outline, true, state.clip});
}

/// "*U" ends a compound path; a compound clip takes effect with all its outlines.
bool OpCompoundEnd(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    state.EndCompoundPath();
    if (state.aiClipNext && !state.aiCompoundClip.IsEmpty())
        ClipTo(state, state.aiCompoundClip);
    state.aiClipNext = false;
    state.aiCompoundClip.Clear();
    return true;
}

/// "W": the path is painted as its operator says, then clips what follows (a compound path's
/// outlines together, at "*U").
bool OpClip(CZM_PostscriptVM& vm)
{
    vm.GState().aiClipNext = true;
    return true;
}

/// After a paint: the path becomes the clip "W" asked for.
void ClipIfAsked(CZM_PostscriptVM_GState& state)
{
    if (!state.aiClipNext || state.path.IsEmpty())
        return;
    if (state.path.GetCompoundCounter() > 0) {
        for (const CZM_PostscriptVM_SubPath& subpath : state.path.SubPaths())
            state.aiCompoundClip.AppendSubPath(subpath);
        return;
    }
    ClipTo(state, state.path);
    state.aiClipNext = false;
}

/// Fill (with the fill colour) and stroke (with the stroke colour) one path, then clear it.
template <bool Close, bool Fill, bool Stroke> bool Paint(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    if (!vm.Spend(state.path.PointCount())) {
        return false;
    }
    if (Close) {
        state.ClosePath();
    }
    if (CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip()) {
        if (Fill) {
            // Compound paths gather their subpaths into one outline, which the even-odd rule
            // fills as their holes want.
            painter->SetRgbColor(state.aiFillColor.r, state.aiFillColor.g, state.aiFillColor.b);
            painter->SetNextFillEvenOdd();
            painter->PaintPathList2(state.path);
        }
        if (Stroke) {
            painter->SetRgbColor(state.currentColor.r, state.currentColor.g, state.currentColor.b);
            painter->SetLineStyle(state.DeviceLineStyle());
            painter->PaintPathList(state.path,
                                   state.lineWidth * std::sqrt(std::fabs(state.ctm.Determinant())));
        }
    }
    ClipIfAsked(state);
    if (Fill || Stroke) {
        state.NextCompoundPaint();
    }
    state.NewPath();
    return true;
}

template <bool ForFill> bool OpCmyk(CZM_PostscriptVM& vm)
{
    double v[4];
    if (!PopNumbers(vm, v, 4)) {
        return false;
    }
    vm.GState().SetCmyk(v[0], v[1], v[2], v[3], ForFill);
    return true;
}

template <bool ForFill> bool OpGray(CZM_PostscriptVM& vm)
{
    double v = 0.0;
    if (!PopNumber(vm, v)) {
        return false;
    }
    vm.GState().SetGray(v, ForFill);
    return true;
}

template <bool ForFill> bool OpRgb(CZM_PostscriptVM& vm)
{
    double v[3];
    if (!PopNumbers(vm, v, 3)) {
        return false;
    }
    vm.GState().SetRgb(v[0], v[1], v[2], ForFill);
    return true;
}

/// Names served by the standard operators: the line parameters, moveto, and the clip group's
/// bounds ("q" and "Q"), which save and restore the state as a clip group keeps its clip inside.
constexpr std::string_view kStandard[][2] = {
    {"w", "setlinewidth"},  {"j", "setlinejoin"}, {"J", "setlinecap"},
    {"M", "setmiterlimit"}, {"d", "setdash"},     {"i", "setflat"},
    {"m", "moveto"},        {"q", "gsave"},       {"Q", "grestore"},
};

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"Lb", ReadIntegers<9>},
    {"LB", OpNothing},
    {"Ln", OpLayerName},
    {"XR", ReadIntegers<1>},
    {"D", ReadIntegers<1>},
    {"XI", OpImage},
    {"c", OpCurveTo},
    {"C", OpCurveTo},
    {"l", OpLineTo},
    {"L", OpLineTo},
    {"v", OpCurveFromCurrent},
    {"V", OpCurveFromCurrent},
    {"y", OpCurveToEnd},
    {"Y", OpCurveToEnd},
    {"h", OpClosePath},
    {"H", OpClosePath},
    {"*u", OpCompoundBegin},
    {"*U", OpCompoundEnd},
    {"W", OpClip},
    {"u", OpNothing},
    {"U", OpNothing},
    {"n", Paint<true, false, false>},
    {"N", Paint<false, false, false>},
    {"f", Paint<true, true, false>},
    {"F", Paint<false, true, false>},
    {"s", Paint<true, false, true>},
    {"S", Paint<false, false, true>},
    {"b", Paint<true, true, true>},
    {"B", Paint<false, true, true>},
    {"A", ReadIntegers<1>},
    {"Ap", ReadIntegers<1>},
    {"Ar", ReadIntegers<1>},
    {"k", OpCmyk<true>},
    {"K", OpCmyk<false>},
    {"g", OpGray<true>},
    {"G", OpGray<false>},
    {"Xa", OpRgb<true>},
    {"XA", OpRgb<false>},
    {"Np", OpNothing},
    {"O", ReadIntegers<1>},
    {"R", ReadIntegers<1>},
};

}  // namespace

void PopulateAiDict(CZM_PostscriptVM_Object_Dict& dict)
{
    for (const CZM_PsOperatorEntry& entry : kOperators) {
        dict.PutText(entry.name,
                     std::make_shared<CZM_PostscriptVM_Object_Operator>(entry.fn, std::string(entry.name)));
    }
    for (const auto& names : kStandard) {
        if (const CZM_PsOperatorFn fn = FindSystemOperator(names[1])) {
            dict.PutText(names[0],
                         std::make_shared<CZM_PostscriptVM_Object_Operator>(fn, std::string(names[0])));
        }
    }
}
