// The Illustrator procedure set, provided natively: the one- and two-letter path, paint and
// colour operators of Illustrator documents and the EPS files saved from them. Fill colours are
// kept apart from stroke colours; in the paint operators the lower-case letter closes the path
// first ("f" closes and fills, "F" fills), as the format defines.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include "postscript/postscript_gstate.h"
#include "postscript/postscript_scanner.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using namespace ps_operands;

namespace {

template <int N> bool ReadIntegers(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

/// name flag `XG`: the file a raster was placed from; the raster's own data stands for it.
bool Consume2(CZM_PostscriptVM& vm)
{
    return Consume(vm, 2);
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

/// The samples of a raster section, which follow the operator's line: hexadecimal on comment lines
/// ("%" then digits) or `count` binary bytes after its "%%BeginData" line. Reads from the file up to
/// the last byte it takes, so that the comment lines after it are passed over as comments.
std::string ReadRasterData(CZM_PostscriptVM_Scanner& scanner, std::size_t count, bool binary)
{
    const std::size_t position = std::min(scanner.Position(), scanner.Data().size());
    const std::string_view text = scanner.Data().substr(position);
    std::string samples;
    // The rest of the operator's line, unless the scanner took its line end with the name.
    const bool lineStart
        = position > 0 && (scanner.Data()[position - 1] == '\n' || scanner.Data()[position - 1] == '\r');
    std::size_t at = lineStart ? 0 : text.find_first_of("\r\n");
    std::size_t taken = 0;
    CZM_PsHexPairs pairs;  // a digit may wait for its pair on the next line
    while (at != std::string_view::npos && at < text.size() && samples.size() < count) {
        at = text.find_first_not_of("\r\n", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.starts_with("%%BeginData")) {
            if (binary) {
                const std::size_t from = std::min(text.find_first_not_of("\r\n", end), text.size());
                samples = text.substr(from, std::min(count, text.size() - from));
                taken = from + samples.size();
                break;
            }
        } else if (line.starts_with("%%") || line == "XI") {
            // the section's own comments and the operator name some writers repeat
        } else if (line.starts_with("%") && !binary) {
            for (const char c : line.substr(1)) {
                char byte = 0;
                if (pairs.Take(c, byte))
                    samples += byte;
            }
            taken = end;
        } else {
            break;
        }
        at = end;
    }
    (void)scanner.ReadBytes(taken);
    samples.resize(std::min(samples.size(), count));
    return samples;
}

/// Drops the alpha channels that follow each pixel's colours in 8-bit samples.
std::string WithoutAlpha(const std::string& samples, std::size_t colours, std::size_t alphas)
{
    std::string out;
    for (std::size_t i = 0; i + colours <= samples.size(); i += colours + alphas)
        out.append(samples, i, colours);
    return out;
}

/// [a b c d tx ty] llx lly urx ury width height bits type alphas reserved ascii mask `XI`: a raster
/// of `type` 1 (grey, or a 1-bit bitmap), 3 (RGB) or 4 (CMYK) whose width x height pixels, first
/// row at the top, fill the bounds, which the matrix places on the page. A bitmap `mask` paints
/// its 1 bits in the fill colour and leaves the rest clear. It is painted as `image`,
/// `colorimage` or `imagemask` paints.
bool OpRaster(CZM_PostscriptVM& vm)
{
    double v[12];
    if (!PopReals(vm, v, 12))
        return false;
    CZM_PsRef matrix;
    if (!PopAny(vm, matrix))
        return false;
    const auto* placement = AsPsArray(matrix);
    if (placement == nullptr)
        return TypeError(vm);
    const double llx = v[0];
    const double lly = v[1];
    const double urx = v[2];
    const double ury = v[3];
    const auto width = static_cast<std::int64_t>(v[4]);
    const auto height = static_cast<std::int64_t>(v[5]);
    const int bits = static_cast<int>(v[6]);
    const int type = static_cast<int>(v[7]);
    const int alphas = std::max(0, static_cast<int>(v[8]));
    const bool ascii = v[10] != 0.0;
    const bool mask = v[11] != 0.0 && bits == 1;
    const int colours = type == 4 ? 4 : type == 3 ? 3 : 1;
    if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20) || !(urx > llx) || !(ury > lly)
        || placement->Size() < 6 || (bits != 1 && bits != 8) || (alphas > 0 && bits != 8))
        return vm.Fail(CZM_PsError::RangeCheck);
    const auto rowBytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(colours + alphas)
                               * static_cast<std::size_t>(bits)
                           + 7)
        / 8;
    std::string samples = ReadRasterData(vm.Scanner(), rowBytes * static_cast<std::size_t>(height), !ascii);
    if (alphas > 0)
        samples = WithoutAlpha(samples, static_cast<std::size_t>(colours), static_cast<std::size_t>(alphas));
    // The bounds, first row at the top, onto the samples.
    const double sx = static_cast<double>(width) / (urx - llx);
    const double sy = static_cast<double>(height) / (ury - lly);
    auto sampleMatrix = MakePsShared<CZM_PostscriptVM_Object_Array>(CZM_PostscriptVM_Object_Array::Storage {
        MakePsReal(sx), MakePsReal(0.0), MakePsReal(0.0), MakePsReal(-sy), MakePsReal(-llx * sx),
        MakePsReal(ury * sy)});
    CZM_PostscriptVM_GState& state = vm.GState();
    const CZM_PostscriptVM_Matrix ctm = state.ctm;
    const CZM_PsRgb ink = state.currentColor;
    CZM_PostscriptVM_Matrix placed;
    placed.FromArray(*placement);
    placed.Multiply(ctm);
    state.ctm = placed;
    vm.Push(MakePsInt(static_cast<std::int32_t>(width)));
    vm.Push(MakePsInt(static_cast<std::int32_t>(height)));
    std::string_view paint = "image";
    if (mask) {
        state.currentColor = state.aiFillColor;
        vm.Push(MakePsBool(true));
        paint = "imagemask";
    } else {
        vm.Push(MakePsInt(bits));
    }
    vm.Push(sampleMatrix);
    vm.Push(MakePsString(samples));
    if (!mask && colours > 1) {
        vm.Push(MakePsBool(false));
        vm.Push(MakePsInt(colours));
        paint = "colorimage";
    }
    bool painted = false;
    for (const CZM_PsOperatorEntry& entry : ImageOperators()) {
        if (entry.name == paint)
            painted = entry.fn(vm);
    }
    // The operator's state may have been left as the painting found it.
    CZM_PostscriptVM_GState& after = vm.GState();
    after.ctm = ctm;
    after.currentColor = ink;
    return painted;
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
            painter->SetLineStyle(state.PageLineStyle());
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
    {"XI", OpRaster},
    {"XG", Consume2},
    {"XH", OpNothing},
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
                     MakePsShared<CZM_PostscriptVM_Object_Operator>(entry.fn, std::string(entry.name)));
    }
    for (const auto& names : kStandard) {
        if (const CZM_PsOperatorFn fn = FindSystemOperator(names[1])) {
            dict.PutText(names[0], MakePsShared<CZM_PostscriptVM_Object_Operator>(fn, std::string(names[0])));
        }
    }
}
