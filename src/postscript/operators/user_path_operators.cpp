// User-path painting and the insideness tests. `ufill`, `ueofill` and `ustroke` paint a user path
// as `fill`, `eofill` and `stroke` paint the current path, in a saved state that leaves the current
// path as it was; `uappend` adds one to the current path, `upath` reads the current path back as
// one and `ustrokepath` makes the current path the outline of one's stroke. The insideness tests
// answer whether a point (x y, user space) or an aperture (a user path) lies inside what a fill or
// a stroke of the current path, or of a user path given, would paint on the device, in its dots.
//
// A matrix after a user path shapes the line only: it is concatenated once the path is made.
// `setbbox` checks its box and bounds nothing: every point of a path is drawn as the file gives it.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/operators/path_insideness.h"
#include "postscript/operators/user_path.h"
#include "postscript/postscript_device.h"
#include "postscript/postscript_stroke_outline.h"

#include <cmath>
#include <optional>

using namespace ps_operands;

namespace {

/// A line of no width is tested as the thinnest line a device draws, one dot wide (points).
constexpr double kThinnestLine = CZM_PsDevice::DotsToPoints(1.0);

bool PopUserPath(CZM_PostscriptVM& vm, CZM_PsUserPath& path)
{
    CZM_PsRef object;
    return PopAny(vm, object) && ReadUserPath(vm, object, path);
}

/// Pops the top operand when it is a matrix.
std::optional<CZM_PostscriptVM_Matrix> PopMatrixIfAny(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr || !IsMatrixOperand(*top))
        return std::nullopt;
    const CZM_PsRef array = vm.Pop();
    CZM_PostscriptVM_Matrix matrix;
    matrix.FromArray(*AsPsArray(array));
    return matrix;
}

void Concat(CZM_PostscriptVM_GState& state, const CZM_PostscriptVM_Matrix& matrix)
{
    CZM_PostscriptVM_Matrix combined = matrix;
    combined.Multiply(state.ctm);
    state.ctm = combined;
}

/// Runs `work` on the user path in a saved state whose path is that path alone, with the line
/// matrix concatenated when there is one; the state is restored whatever `work` does.
template <typename Work>
bool WithUserPath(CZM_PostscriptVM& vm, const CZM_PsUserPath& path,
                  const std::optional<CZM_PostscriptVM_Matrix>& lineMatrix, Work work)
{
    if (vm.GStates().Depth() >= CZM_PostscriptVM::kMaxSavedStates)
        return vm.Fail(CZM_PsError::LimitCheck);
    vm.GStates().Push();
    vm.GState().NewPath();
    bool done = AppendUserPath(vm, path);
    if (done && lineMatrix)
        Concat(vm.GState(), *lineMatrix);
    done = done && work();
    (void)vm.GStates().Pop();
    return done;
}

/// ufill, ueofill and ustroke: the user path painted by the operator named.
bool PaintUserPath(CZM_PostscriptVM& vm, std::string_view paint, bool takesMatrix)
{
    const auto lineMatrix = takesMatrix ? PopMatrixIfAny(vm) : std::nullopt;
    CZM_PsUserPath path;
    if (!PopUserPath(vm, path))
        return false;
    const CZM_PsOperatorFn painter = FindSystemOperator(paint);
    return WithUserPath(vm, path, lineMatrix, [&] { return painter(vm); });
}

bool OpUFill(CZM_PostscriptVM& vm)
{
    return PaintUserPath(vm, "fill", false);
}

bool OpUEoFill(CZM_PostscriptVM& vm)
{
    return PaintUserPath(vm, "eofill", false);
}

bool OpUStroke(CZM_PostscriptVM& vm)
{
    return PaintUserPath(vm, "stroke", true);
}

bool OpUAppend(CZM_PostscriptVM& vm)
{
    CZM_PsUserPath path;
    return PopUserPath(vm, path) && AppendUserPath(vm, path);
}

bool OpUPath(CZM_PostscriptVM& vm)
{
    bool cache = false;
    if (!PopBoolean(vm, cache))
        return false;
    CZM_PsRef path = CurrentPathAsUserPath(vm, cache);
    if (!path)
        return false;
    vm.Push(std::move(path));
    return true;
}

/// The current path becomes the user path's stroke outline; the matrix is the one before.
bool OpUStrokePath(CZM_PostscriptVM& vm)
{
    const auto lineMatrix = PopMatrixIfAny(vm);
    CZM_PsUserPath path;
    if (!PopUserPath(vm, path))
        return false;
    CZM_PostscriptVM_GState& state = vm.GState();
    const CZM_PostscriptVM_Matrix matrix = state.ctm;
    state.NewPath();
    if (!AppendUserPath(vm, path))
        return false;
    if (lineMatrix)
        Concat(state, *lineMatrix);
    const bool stroked = FindSystemOperator("strokepath")(vm);
    vm.GState().ctm = matrix;
    return stroked;
}

bool OpSetBBox(CZM_PostscriptVM& vm)
{
    double box[4];
    if (!PopNumbers(vm, box, 4))
        return false;
    return box[0] <= box[2] && box[1] <= box[3] ? true : vm.Fail(CZM_PsError::RangeCheck);
}

bool OpUCache(CZM_PostscriptVM&)
{
    return true;
}

// ---- Insideness

/// What a test asks about: a point or an aperture, in device space.
struct Probe {
    bool isPoint = true;
    double x = 0.0;
    double y = 0.0;
    CZM_PostscriptVM_Path aperture;
};

/// The user path in device space under the current matrix.
bool DevicePath(CZM_PostscriptVM& vm, const CZM_PsUserPath& path, CZM_PostscriptVM_Path& out)
{
    return WithUserPath(vm, path, std::nullopt, [&] {
        out = CZM_PsDevice::ToDevice(vm.GState().path);
        return true;
    });
}

/// Pops x y, or an aperture.
bool PopProbe(CZM_PostscriptVM& vm, Probe& probe)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr)
        return Underflow(vm);
    if ((*top)->IsNumber()) {
        double point[2];
        if (!PopNumbers(vm, point, 2))
            return false;
        probe.isPoint = true;
        probe.x = point[0];
        probe.y = point[1];
        CZM_PsDevice::ProgramMatrix(vm.GState().ctm).TransformPoint(probe.x, probe.y);
        return true;
    }
    CZM_PsUserPath aperture;
    probe.isPoint = false;
    return PopUserPath(vm, aperture) && DevicePath(vm, aperture, probe.aperture);
}

/// Answers the test of the probe against the area and pushes the answer.
bool Answer(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Path& area, bool evenOdd, const Probe& probe)
{
    if (!vm.Spend(area.PointCount() + probe.aperture.PointCount()))
        return false;
    PushBool(vm,
             probe.isPoint ? AreaHoldsPoint(area, evenOdd, probe.x, probe.y)
                           : AreasOverlap(area, evenOdd, probe.aperture));
    return true;
}

/// The area a stroke of the state's path paints, as a path in device space to fill by the nonzero
/// rule: the outline a stroke comes in as, on the device.
bool StrokeArea(CZM_PostscriptVM& vm, const CZM_PostscriptVM_GState& state, CZM_PostscriptVM_Path& area)
{
    if (!vm.Spend(state.path.PointCount()))
        return false;
    const double width = state.lineWidth * std::sqrt(std::fabs(state.ctm.Determinant()));
    area = CZM_PsDevice::ToDevice(
        StrokeOutline(state.path, width > 0.0 ? width : kThinnestLine, state.PageLineStyle()));
    return vm.Charge(area.PointCount());
}

/// infill and ineofill: the current path's fill.
bool InFill(CZM_PostscriptVM& vm, bool evenOdd)
{
    Probe probe;
    if (!PopProbe(vm, probe))
        return false;
    const CZM_PostscriptVM_Path area = CZM_PsDevice::ToDevice(vm.GState().path);
    return Answer(vm, area, evenOdd, probe);
}

bool OpInFill(CZM_PostscriptVM& vm)
{
    return InFill(vm, false);
}

bool OpInEoFill(CZM_PostscriptVM& vm)
{
    return InFill(vm, true);
}

bool OpInStroke(CZM_PostscriptVM& vm)
{
    Probe probe;
    CZM_PostscriptVM_Path area;
    return PopProbe(vm, probe) && StrokeArea(vm, vm.GState(), area) && Answer(vm, area, false, probe);
}

/// inufill and inueofill: the fill of the user path on top.
bool InUFill(CZM_PostscriptVM& vm, bool evenOdd)
{
    CZM_PsUserPath path;
    Probe probe;
    CZM_PostscriptVM_Path area;
    return PopUserPath(vm, path) && PopProbe(vm, probe) && DevicePath(vm, path, area)
        && Answer(vm, area, evenOdd, probe);
}

bool OpInUFill(CZM_PostscriptVM& vm)
{
    return InUFill(vm, false);
}

bool OpInUEoFill(CZM_PostscriptVM& vm)
{
    return InUFill(vm, true);
}

/// inustroke: the stroke of the user path on top, its line shaped by a matrix after it.
bool OpInUStroke(CZM_PostscriptVM& vm)
{
    const auto lineMatrix = PopMatrixIfAny(vm);
    CZM_PsUserPath path;
    Probe probe;
    if (!PopUserPath(vm, path) || !PopProbe(vm, probe))
        return false;
    CZM_PostscriptVM_Path area;
    return WithUserPath(vm, path, lineMatrix, [&] { return StrokeArea(vm, vm.GState(), area); })
        && Answer(vm, area, false, probe);
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"ufill", OpUFill},         {"ueofill", OpUEoFill},     {"ustroke", OpUStroke},
    {"uappend", OpUAppend},     {"upath", OpUPath},         {"ustrokepath", OpUStrokePath},
    {"setbbox", OpSetBBox},     {"ucache", OpUCache},       {"infill", OpInFill},
    {"ineofill", OpInEoFill},   {"instroke", OpInStroke},   {"inufill", OpInUFill},
    {"inueofill", OpInUEoFill}, {"inustroke", OpInUStroke},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> UserPathOperators()
{
    return kOperators;
}
