// Path construction and painting. Points are mapped through the matrix as they are added; a
// paint hands the clip, the colour and the path to the painter and clears the path. Pictures are
// not drawn, but their inline data is taken out of the input.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_device.h"
#include "postscript/postscript_shading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

using namespace ps_operands;

namespace {

/// Every stored point is counted against the run's budget.
bool ChargePoints(CZM_PostscriptVM& vm, std::uint64_t points)
{
    return vm.Charge(points);
}

bool OpNewPath(CZM_PostscriptVM& vm)
{
    vm.GState().NewPath();
    return true;
}

bool OpMoveTo(CZM_PostscriptVM& vm)
{
    double v[2];
    if (!PopReals(vm, v, 2) || !ChargePoints(vm, 1)) {
        return false;
    }
    vm.GState().MoveTo(v[0], v[1]);
    return true;
}

bool OpRMoveTo(CZM_PostscriptVM& vm)
{
    double v[2];
    if (!PopReals(vm, v, 2) || !ChargePoints(vm, 1)) {
        return false;
    }
    vm.GState().RMoveTo(v[0], v[1]);
    return true;
}

bool OpLineTo(CZM_PostscriptVM& vm)
{
    double v[2];
    if (!PopReals(vm, v, 2) || !ChargePoints(vm, 1)) {
        return false;
    }
    vm.GState().LineTo(v[0], v[1]);
    return true;
}

bool OpRLineTo(CZM_PostscriptVM& vm)
{
    double v[2];
    if (!PopReals(vm, v, 2) || !ChargePoints(vm, 1)) {
        return false;
    }
    vm.GState().RLineTo(v[0], v[1]);
    return true;
}

bool OpCurveTo(CZM_PostscriptVM& vm)
{
    double v[6];
    if (!PopReals(vm, v, 6) || !ChargePoints(vm, 3)) {
        return false;
    }
    vm.GState().CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool OpRCurveTo(CZM_PostscriptVM& vm)
{
    double v[6];
    if (!PopReals(vm, v, 6) || !ChargePoints(vm, 3)) {
        return false;
    }
    vm.GState().RCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool OpClosePath(CZM_PostscriptVM& vm)
{
    if (!ChargePoints(vm, 1)) {
        return false;
    }
    vm.GState().ClosePath();
    return true;
}

bool OpCurrentPoint(CZM_PostscriptVM& vm)
{
    double x = 0.0;
    double y = 0.0;
    vm.GState().UserCurrentPoint(x, y);
    PushReal(vm, x);
    PushReal(vm, y);
    return true;
}

bool Arc(CZM_PostscriptVM& vm, bool clockwise)
{
    double v[5];
    if (!PopReals(vm, v, 5) || !ChargePoints(vm, 16)) {
        return false;
    }
    vm.GState().Arc(v[0], v[1], v[2], v[3], v[4], clockwise);
    return true;
}

bool OpArc(CZM_PostscriptVM& vm)
{
    return Arc(vm, false);
}

bool OpArcN(CZM_PostscriptVM& vm)
{
    return Arc(vm, true);
}

bool OpArcT(CZM_PostscriptVM& vm)
{
    double v[5];
    if (!PopReals(vm, v, 5) || !ChargePoints(vm, 16)) {
        return false;
    }
    double tangents[4];
    (void)vm.GState().ArcTo(v[0], v[1], v[2], v[3], v[4], tangents);
    return true;
}

bool OpArcTo(CZM_PostscriptVM& vm)
{
    double v[5];
    if (!PopReals(vm, v, 5) || !ChargePoints(vm, 16)) {
        return false;
    }
    double tangents[4] = {};
    (void)vm.GState().ArcTo(v[0], v[1], v[2], v[3], v[4], tangents);
    for (double t : tangents) {
        PushReal(vm, t);
    }
    return true;
}

bool OpNothing(CZM_PostscriptVM&)
{
    return true;
}

/// The most lines one curve becomes: the points a path may grow by stay a bounded multiple of
/// those already charged.
constexpr int kMaxCurveSegments = 256;

bool OpFlattenPath(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    const std::size_t before = state.path.PointCount();
    // The flatness is in the device's dots; the path is in points.
    state.path.Flatten(CZM_PsDevice::DotsToPoints(state.flatness), kMaxCurveSegments);
    const std::size_t after = state.path.PointCount();
    return after <= before || ChargePoints(vm, after - before);
}

bool OpReversePath(CZM_PostscriptVM& vm)
{
    if (!vm.Spend(vm.GState().path.PointCount())) {
        return false;
    }
    vm.GState().ReversePath();
    return true;
}

/// Calls the procedure for each element of the path as it is at the call, with the element's
/// points taken back to user space through the matrix of that moment. A line that closepath drew
/// back to the start is the closepath element itself. `exit` ends the walk.
bool OpPathForAll(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedures[4];  // moveto, lineto, curveto, closepath
    for (int i = 3; i >= 0; --i) {
        if (!PopProcedure(vm, procedures[i])) {
            return false;
        }
    }
    const CZM_PostscriptVM_Path path
        = vm.GState().path;  // shares the points; the procedures may change the path
    CZM_PostscriptVM_Matrix inverse = vm.GState().ctm;
    if (path.IsEmpty()) {
        return true;
    }
    if (!inverse.Invert()) {
        return vm.Fail(CZM_PsError::UndefinedResult);
    }
    if (!vm.Spend(path.PointCount())) {
        return false;
    }
    auto pushPoint = [&](const CZM_PostscriptVM_PathPoint& p) {
        double x = p.x;
        double y = p.y;
        inverse.TransformPoint(x, y);
        PushReal(vm, x);
        PushReal(vm, y);
    };
    auto call = [&](const CZM_PsRef& procedure) { return vm.ExecuteValue(procedure); };
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        const auto& points = subpath.points;
        const std::size_t end = subpath.closedWithLine ? points.size() - 1 : points.size();
        bool ran = true;
        for (std::size_t i = 0; ran && i < end; ++i) {
            if (i == 0) {
                pushPoint(points[0]);
                ran = call(procedures[0]);
            } else if (points[i].control && i + 2 < points.size()) {
                pushPoint(points[i]);
                pushPoint(points[i + 1]);
                pushPoint(points[i + 2]);
                i += 2;
                ran = call(procedures[2]);
            } else {
                pushPoint(points[i]);
                ran = call(procedures[1]);
            }
        }
        if (ran && subpath.closed) {
            ran = call(procedures[3]);
        }
        if (!ran) {
            if (vm.exitFlag) {
                vm.exitFlag = false;
                return true;
            }
            return false;
        }
    }
    return true;
}

/// clip and eoclip set the path as a clip inside the current one, by their own rule; the path
/// itself stays.
bool Clip(CZM_PostscriptVM& vm, bool evenOdd)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    state.clip = std::make_shared<const CZM_PsClip>(CZM_PsClip {state.path, evenOdd, state.clip});
    return true;
}

bool OpClip(CZM_PostscriptVM& vm)
{
    return Clip(vm, false);
}

bool OpEoClip(CZM_PostscriptVM& vm)
{
    return Clip(vm, true);
}

bool OpInitClip(CZM_PostscriptVM& vm)
{
    vm.GState().clip = nullptr;
    return true;
}

CZM_PostscriptVM_Path PagePath(const CZM_PostscriptVM& vm);

/// clippath gives the clip's outline, or the page's where nothing clips.
bool OpClipPath(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    state.NewPath();
    const std::int32_t counter = state.path.GetCompoundCounter();
    state.path = state.clip ? state.clip->path : PagePath(vm);
    state.path.SetCompoundCounter(counter);
    return true;
}

/// The box of the path in user space: its box on the page (the device's box in points) taken back
/// through the matrix.
bool OpPathBBox(CZM_PostscriptVM& vm)
{
    const CZM_PostscriptVM_GState& state = vm.GState();
    double box[4] = {0, 0, 0, 0};
    if (!state.path.IsEmpty()) {
        double left = HUGE_VAL;
        double bottom = HUGE_VAL;
        double right = -HUGE_VAL;
        double top = -HUGE_VAL;
        for (const auto& subpath : state.path.SubPaths()) {
            for (const auto& p : subpath.points) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
        }
        CZM_PostscriptVM_Matrix inverse = state.ctm;
        if (inverse.Invert()) {
            box[0] = box[1] = HUGE_VAL;
            box[2] = box[3] = -HUGE_VAL;
            const double corners[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
            for (const auto& corner : corners) {
                double x = corner[0];
                double y = corner[1];
                inverse.TransformPoint(x, y);
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
        }
    }
    for (double v : box) {
        PushReal(vm, v);
    }
    return true;
}

// ---- Painting

double PageLineWidth(const CZM_PostscriptVM_GState& state)
{
    return state.lineWidth * std::sqrt(std::fabs(state.ctm.Determinant()));
}

/// A subpath of one point, closed, or of points that all coincide: a line of no length, which
/// round caps draw as a dot and other caps not at all.
bool IsDegenerate(const CZM_PostscriptVM_SubPath& subpath)
{
    const auto& points = subpath.points;
    if (points.empty() || (points.size() == 1 && !subpath.closed))
        return false;
    return std::all_of(points.begin(), points.end(), [&](const CZM_PostscriptVM_PathPoint& p) {
        return p.x == points.front().x && p.y == points.front().y;
    });
}

/// A disc of the diameter given about the device point, as four quarter curves.
CZM_PostscriptVM_Path Disc(double x, double y, double diameter)
{
    constexpr double k = 0.5522847498307936;  // control distance of a quarter circle, per radius
    const double r = diameter / 2.0;
    CZM_PostscriptVM_Path disc;
    disc.StartSubPath(x + r, y);
    disc.AddCurve(x + r, y + k * r, x + k * r, y + r, x, y + r);
    disc.AddCurve(x - k * r, y + r, x - r, y + k * r, x - r, y);
    disc.AddCurve(x - r, y - k * r, x - k * r, y - r, x, y - r);
    disc.AddCurve(x + k * r, y - r, x + r, y - k * r, x + r, y);
    disc.CloseSubPath();
    return disc;
}

/// Strokes the path. Lines of no length are no outline to stroke: with round caps they are dots,
/// filled as discs of the line's width.
void PaintStroke(CZM_PostscriptVM_Painter& painter, const CZM_PostscriptVM_GState& state)
{
    painter.SetLineStyle(state.PageLineStyle());
    const auto& subpaths = state.path.SubPaths();
    if (std::none_of(subpaths.begin(), subpaths.end(), IsDegenerate)) {
        painter.PaintPathList(state.path, PageLineWidth(state));
        return;
    }
    CZM_PostscriptVM_Path rest;
    for (const CZM_PostscriptVM_SubPath& subpath : subpaths) {
        if (IsDegenerate(subpath)) {
            if (state.lineCap == 1)
                painter.PaintPathList2(Disc(subpath.points[0].x, subpath.points[0].y, PageLineWidth(state)));
            continue;
        }
        rest.AppendSubPath(subpath);
    }
    if (!rest.IsEmpty())
        painter.PaintPathList(rest, PageLineWidth(state));
}

bool OpStroke(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    if (!vm.Spend(state.path.PointCount())) {
        return false;
    }
    if (CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip()) {
        painter->SetRgbColor(state.currentColor.r, state.currentColor.g, state.currentColor.b);
        PaintStroke(*painter, state);
    }
    state.NextCompoundPaint();
    state.NewPath();
    return true;
}

bool FillWithPattern(CZM_PostscriptVM& vm, CZM_PostscriptVM_Painter& painter, bool evenOdd);

bool Fill(CZM_PostscriptVM& vm, bool evenOdd)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    if (!vm.Spend(state.path.PointCount())) {
        return false;
    }
    if (CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip()) {
        painter->SetRgbColor(state.currentColor.r, state.currentColor.g, state.currentColor.b);
        if (evenOdd)
            painter->SetNextFillEvenOdd();
        if (state.pattern) {
            if (!FillWithPattern(vm, *painter, evenOdd))
                return false;
        } else {
            painter->PaintPathList2(state.path);
        }
    }
    // A pattern's procedure saves states of its own: the state is found again.
    vm.GState().NextCompoundPaint();
    vm.GState().NewPath();
    return true;
}

bool OpFill(CZM_PostscriptVM& vm)
{
    return Fill(vm, false);
}

bool OpEoFill(CZM_PostscriptVM& vm)
{
    return Fill(vm, true);
}

template <int N> bool Drop(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

/// The operands of rectfill and rectstroke: x y width height, or an array of such fours.
bool PopRectangles(CZM_PostscriptVM& vm, std::vector<std::array<double, 4>>& rectangles)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr)
        return Underflow(vm);
    if (const auto* array = AsPsArray(*top)) {
        CZM_PsRef numbers = vm.Pop();
        if (!vm.Spend(array->Size()))
            return false;
        for (std::size_t i = 0; i + 3 < array->Size(); i += 4) {
            std::array<double, 4> r {};
            for (std::size_t k = 0; k < 4; ++k) {
                if (!array->At(i + k)->IsNumber())
                    return TypeError(vm);
                r[k] = array->At(i + k)->GetReal();
            }
            rectangles.push_back(r);
        }
        return true;
    }
    std::array<double, 4> r {};
    if (!PopNumbers(vm, r.data(), 4))
        return false;
    rectangles.push_back(r);
    return true;
}

/// The rectangles as closed subpaths of the state's path, each from its corner at (x, y).
void AddRectangles(CZM_PostscriptVM_GState& state, const std::vector<std::array<double, 4>>& rectangles)
{
    for (const auto& [x, y, w, h] : rectangles) {
        state.MoveTo(x, y);
        state.LineTo(x + w, y);
        state.LineTo(x + w, y + h);
        state.LineTo(x, y + h);
        state.ClosePath();
    }
}

/// rectfill and rectstroke: the rectangles are painted as one path, and the current path and
/// point stay as they were. A stroke's `lineMatrix` is concatenated after the path is made, so
/// that it shapes the line alone.
bool PaintRectangles(CZM_PostscriptVM& vm, bool fill, const CZM_PostscriptVM_Matrix* lineMatrix = nullptr)
{
    std::vector<std::array<double, 4>> rectangles;
    if (!PopRectangles(vm, rectangles))
        return false;
    if (fill && rectangles.empty())
        return true;
    if (vm.GStates().Depth() >= CZM_PostscriptVM::kMaxSavedStates)
        return vm.Fail(CZM_PsError::LimitCheck);
    vm.GStates().Push();
    CZM_PostscriptVM_GState& state = vm.GState();
    state.NewPath();
    AddRectangles(state, rectangles);
    if (lineMatrix != nullptr) {
        CZM_PostscriptVM_Matrix line = *lineMatrix;
        line.Multiply(state.ctm);
        state.ctm = line;
    }
    const bool painted = fill ? OpFill(vm) : OpStroke(vm);
    (void)vm.GStates().Pop();
    return painted;
}

/// rectclip: the rectangles clip as one path by the nonzero rule, and the current path is cleared.
bool OpRectClip(CZM_PostscriptVM& vm)
{
    std::vector<std::array<double, 4>> rectangles;
    if (!PopRectangles(vm, rectangles) || !ChargePoints(vm, 5 * rectangles.size()))
        return false;
    CZM_PostscriptVM_GState& state = vm.GState();
    state.NewPath();
    AddRectangles(state, rectangles);
    (void)Clip(vm, false);
    state.NewPath();
    return true;
}

bool OpRectFill(CZM_PostscriptVM& vm)
{
    return PaintRectangles(vm, true);
}

bool OpRectStroke(CZM_PostscriptVM& vm)
{
    // A matrix on top of the rectangles' operands shapes the line.
    const CZM_PsRef* top = vm.Operands().Peek(0);
    const CZM_PsRef* below = vm.Operands().Peek(1);
    const auto* array = top != nullptr ? AsPsArray(*top) : nullptr;
    if (array != nullptr && array->Size() == 6 && below != nullptr
        && ((*below)->IsNumber() || AsPsArray(*below) != nullptr)) {
        CZM_PsRef matrix = vm.Pop();
        if (!CheckMatrix(vm, matrix))
            return false;
        CZM_PostscriptVM_Matrix line;
        line.FromArray(*AsPsArray(matrix));
        return PaintRectangles(vm, false, &line);
    }
    return PaintRectangles(vm, false);
}

bool OpShowPage(CZM_PostscriptVM& vm)
{
    if (CZM_PostscriptVM_Painter* painter = vm.GetPainter())
        painter->ShowPage();
    vm.NotePageShown();
    return true;
}

/// The numbers of an array entry of a dictionary (empty when it is missing or no array).
std::vector<double> NumbersOf(const CZM_PostscriptVM_Object_Dict& dict, std::string_view key)
{
    std::vector<double> numbers;
    const CZM_PsRef* entry = dict.Lookup(key);
    if (const auto* array = entry != nullptr ? AsPsArray(*entry) : nullptr) {
        for (std::size_t i = 0; i < array->Size() && i < 8; ++i) {
            numbers.push_back(array->At(i)->GetReal());
        }
    }
    return numbers;
}

/// The page a shading without a clip or an area of its own covers, in default user space.
CZM_PostscriptVM_Path PagePath(const CZM_PostscriptVM& vm)
{
    const auto [left, bottom, right, top] = vm.PageBox();
    CZM_PostscriptVM_Path page;
    page.StartSubPath(left, bottom);
    page.AddLine(right, bottom);
    page.AddLine(right, top);
    page.AddLine(left, top);
    page.CloseSubPath();
    return page;
}

/// The box on the device that the clips (innermost first) leave, or else the page's.
std::optional<CZM_Bounds> ClipBox(CZM_PostscriptVM& vm, std::shared_ptr<const CZM_PsClip> clip)
{
    if (!clip)
        return PsPathBox(PagePath(vm));
    std::optional<CZM_Bounds> box;
    for (; clip; clip = clip->outer) {
        const std::optional<CZM_Bounds> own = PsPathBox(clip->path);
        if (!own)
            continue;
        box = !box ? *own
                   : CZM_Bounds {std::max(box->left, own->left), std::max(box->top, own->top),
                                 std::min(box->right, own->right), std::min(box->bottom, own->bottom)};
    }
    return box;
}

/// shfill paints the shading over the current clip: the clip's outline, which the file drew, comes
/// in filled with a ramp and cut, and only the clips around it cut into it. A ramp with no clip
/// fills its own box or else the page, printed but not cut. A mesh or function-based shading
/// comes in as a printed picture of what it paints inside the clip (or the page).
bool OpShFill(CZM_PostscriptVM& vm)
{
    CZM_PsRef shading;
    if (!PopAny(vm, shading)) {
        return false;
    }
    CZM_PostscriptVM_Painter* painter = vm.GetPainter();
    const auto* dict = AsPsDict(shading);
    if (painter == nullptr || dict == nullptr) {
        return true;
    }
    const CZM_PostscriptVM_Matrix toDevice = vm.GState().ctm;
    const CZM_PsShading read = ReadPsShading(vm, *dict, toDevice, false);
    // A tint transform may have saved and restored states: the state is found again.
    const CZM_PostscriptVM_GState& state = vm.GState();
    if (read.picture) {
        painter->SetClip(state.clip);
        PaintPsShadingPicture(*painter, *read.picture, toDevice, ClipBox(vm, state.clip), false);
        return true;
    }
    const bool ownArea = !read.gradient && !read.area.IsEmpty();
    const bool clipOutline = state.clip != nullptr && !ownArea;
    if (clipOutline)
        painter->SetClip(state.clip->outer);
    else
        painter->SetClip(state.clip);
    const CZM_PsRgb color = read.color.value_or(state.currentColor);
    painter->SetRgbColor(color.r, color.g, color.b);
    const CZM_PostscriptVM_Path area = clipOutline ? state.clip->path
        : !read.area.IsEmpty()                     ? read.area
                                                   : PagePath(vm);
    painter->PaintShadedPath(area, read.gradient ? &*read.gradient : nullptr, clipOutline);
    return true;
}

/// Runs a tiling pattern's procedure for one cell, as `fill` does before it paints: in a fresh
/// graphics state whose matrix places pattern space, with the pattern on the stack, painting
/// through `cellPainter`. What the procedure leaves (states, operands) goes with it.
bool RunPaintProcedure(CZM_PostscriptVM& vm, const CZM_PsRef& pattern, const CZM_PsRef& procedure,
                       const CZM_PostscriptVM_Matrix& placement, CZM_PostscriptVM_Painter& cellPainter)
{
    if (vm.GStates().Depth() >= CZM_PostscriptVM::kMaxSavedStates)
        return vm.Fail(CZM_PsError::LimitCheck);
    CZM_PostscriptVM_Painter* outer = vm.GetPainter();
    const std::size_t depth = vm.GStates().Depth();
    const std::size_t operands = vm.Operands().Count();
    vm.GStates().Push();
    CZM_PostscriptVM_GState& cell = vm.GState();
    cell.InitGraphics();
    cell.ctm = placement;
    cell.NewPath();
    cell.clip = nullptr;
    vm.SetPainter(&cellPainter);
    vm.Push(pattern);
    const bool ran = vm.ExecuteValue(procedure);
    vm.SetPainter(outer);
    while (vm.GStates().Depth() > depth && vm.GStates().Pop()) { }
    while (vm.Operands().Count() > operands)
        (void)vm.Pop();
    return ran;
}

/// The numbers of an array entry, exactly `count` of them; empty when it has another length.
std::vector<double> ExactNumbersOf(const CZM_PostscriptVM_Object_Dict& dict, std::string_view key,
                                   std::size_t count)
{
    std::vector<double> numbers = NumbersOf(dict, key);
    const CZM_PsRef* entry = dict.Lookup(key);
    const auto* array = entry != nullptr ? AsPsArray(*entry) : nullptr;
    if (array == nullptr || array->Size() != count || numbers.size() != count
        || !std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); }))
        return {};
    return numbers;
}

/// Fills the current path with the current pattern: a tiling pattern tile by tile through the
/// painter, a shading pattern with its gradient (or the colour it averages to). A pattern missing
/// its parts fills in the colour set before it. False when the pattern's procedure failed.
bool FillWithPattern(CZM_PostscriptVM& vm, CZM_PostscriptVM_Painter& painter, bool evenOdd)
{
    const CZM_PostscriptVM_GState& state = vm.GState();
    const CZM_PsRef pattern = state.pattern;
    const CZM_PostscriptVM_Path path = state.path;  // shared, and safe from the procedure's states
    const auto& dict = *AsPsDict(pattern);
    const CZM_PsRef* type = dict.Lookup("PatternType");
    const std::vector<double> placement = ExactNumbersOf(dict, "Implementation", 6);
    if (type != nullptr && (*type)->GetInt() == 2) {
        const CZM_PsRef* shading = dict.Lookup("Shading");
        const auto* shadingDict = shading != nullptr ? AsPsDict(*shading) : nullptr;
        if (shadingDict == nullptr || placement.empty()) {
            painter.PaintPathList2(path);
            return true;
        }
        const CZM_PostscriptVM_Matrix patternSpace {placement[0], placement[1], placement[2],
                                                    placement[3], placement[4], placement[5]};
        const CZM_PsShading read = ReadPsShading(vm, *shadingDict, patternSpace, true);
        if (read.picture) {
            // The outline is cut; the shading's picture shows inside it, printed.
            const std::shared_ptr<const CZM_PsClip> outer = vm.GState().clip;
            if (read.color)
                painter.SetRgbColor(read.color->r, read.color->g, read.color->b);
            painter.PaintCutOutline(path);
            auto inside = std::make_shared<CZM_PsClip>(CZM_PsClip {path, evenOdd, outer});
            painter.SetClip(inside);
            PaintPsShadingPicture(painter, *read.picture, patternSpace, ClipBox(vm, inside), true);
            painter.SetClip(outer);
            return true;
        }
        if (read.color)
            painter.SetRgbColor(read.color->r, read.color->g, read.color->b);
        painter.PaintShadedPath(path, read.gradient ? &*read.gradient : nullptr, true);
        return true;
    }
    const std::vector<double> box = ExactNumbersOf(dict, "BBox", 4);
    const CZM_PsRef* xStep = dict.Lookup("XStep");
    const CZM_PsRef* yStep = dict.Lookup("YStep");
    const CZM_PsRef* procedure = dict.Lookup("PaintProc");
    CZM_PsTiling tiling;
    if (placement.empty() || box.empty() || xStep == nullptr || yStep == nullptr || procedure == nullptr
        || !(*xStep)->IsNumber() || !(*yStep)->IsNumber() || !(*procedure)->IsProcedure()) {
        painter.PaintPathList2(path);
        return true;
    }
    tiling.pattern = pattern.get();
    tiling.matrix = {placement[0], placement[1], placement[2], placement[3], placement[4], placement[5]};
    // A step is measured from the box's corner; a step larger than the box leaves gaps.
    tiling.left = std::min(box[0], box[2]);
    tiling.bottom = std::min(box[1], box[3]);
    tiling.xStep = std::fabs((*xStep)->GetReal());
    tiling.yStep = std::fabs((*yStep)->GetReal());
    const CZM_PsRef* paintType = dict.Lookup("PaintType");
    if (paintType != nullptr && (*paintType)->GetInt() == 2)
        tiling.ink = state.currentColor;
    const CZM_PsRef paintProc = *procedure;
    return painter.PaintTiledPath(
        path, tiling, [&](CZM_PostscriptVM_Painter& cellPainter, const CZM_PostscriptVM_Matrix& matrix) {
            return RunPaintProcedure(vm, pattern, paintProc, matrix, cellPainter);
        });
}

constexpr CZM_PsOperatorEntry kPathOperators[] = {
    {"newpath", OpNewPath},
    {"arc", OpArc},
    {"arcn", OpArcN},
    {"arct", OpArcT},
    {"arcto", OpArcTo},
    {"closepath", OpClosePath},
    {"currentpoint", OpCurrentPoint},
    {"curveto", OpCurveTo},
    {"flattenpath", OpFlattenPath},
    {"lineto", OpLineTo},
    {"moveto", OpMoveTo},
    {"reversepath", OpReversePath},
    {"rcurveto", OpRCurveTo},
    {"rmoveto", OpRMoveTo},
    {"rlineto", OpRLineTo},
    {"clippath", OpClipPath},
    {"pathbbox", OpPathBBox},
    {"pathforall", OpPathForAll},
    {"initclip", OpInitClip},
    {"clip", OpClip},
    {"eoclip", OpEoClip},
};

constexpr CZM_PsOperatorEntry kPaintOperators[] = {
    {"rectclip", OpRectClip},  {"rectfill", OpRectFill}, {"rectstroke", OpRectStroke},
    {"stroke", OpStroke},      {"fill", OpFill},         {"shfill", OpShFill},
    {"eofill", OpEoFill},      {"erasepage", OpNothing}, {"showpage", OpShowPage},
    {"copypage", OpNothing},   {"banddevice", Drop<4>},  {"framedevice", Drop<4>},
    {"nulldevice", OpNothing}, {"renderbands", Drop<1>},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> PathOperators()
{
    return kPathOperators;
}

std::span<const CZM_PsOperatorEntry> PaintOperators()
{
    return kPaintOperators;
}
