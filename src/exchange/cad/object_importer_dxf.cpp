#include "exchange/cad/object_importer_dxf.h"

#include "document/operations/object_utils_break_apart.h"
#include "exchange/cad/cad_outline_join.h"
#include "exchange/cad/dxf_binary_reader.h"
#include "exchange/cad/dxf_line_type_text.h"
#include "exchange/cad/dxf_reader.h"
#include "exchange/cad/dxf_text_layout.h"
#include "exchange/dash_style.h"
#include "geometry/editing/bulge_arc.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_group_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <span>

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr double kArcPiece = std::numbers::pi / 16.0;  // pieces of ARC entities
constexpr double kBulgePiece = std::numbers::pi / 2.0;  // pieces of bulge arcs
// Internal units of the dash that prints a dot of a hatch pattern.
constexpr double kDotLength = 0.25;
// Internal units past which a box lies beyond any mat; the geometry engine's grid would overflow.
constexpr double kMaxInternal = 1.2e6;

bool WithinReach(const CZM_Bounds& box)
{
    return std::fabs(box.left) < kMaxInternal && std::fabs(box.right) < kMaxInternal
        && std::fabs(box.top) < kMaxInternal && std::fabs(box.bottom) < kMaxInternal;
}

/// Appends a path of the nodes to the path list, mapped by the matrix from drawing to mat.
void AddPath(CZM_TalvoPathList& paths, std::span<const CZM_CadNode> nodes, bool closed,
             const CZM_Matrix& toMat)
{
    const auto at = [&](std::size_t i) { return toMat.Map(nodes[i].point); };
    paths.BeginPath();
    const CZM_PointD start = at(0);
    paths.MoveTo(start.x, start.y, CZM_PathEnd::AsIs);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].control && i + 2 < nodes.size() && nodes[i + 1].control) {
            const CZM_PointD c1 = at(i), c2 = at(i + 1), p = at(i + 2);
            paths.CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
            i += 2;
        } else if (!nodes[i].control) {
            const CZM_PointD p = at(i);
            paths.LineTo(p.x, p.y);
        }
    }
    paths.EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
}

void AddPath(CZM_TalvoPathList& paths, const CZM_CadOutline& outline, const CZM_Matrix& toMat)
{
    AddPath(paths, outline.nodes, outline.closed, toMat);
}

/// Strokes the shape at a pen's weight in millimetres; the default pen (0) keeps the program's thin
/// line, a quarter of a millimetre.
void SetWeight(CZM_TalvoObjectShape& shape, double millimetres)
{
    if (millimetres > 0.0)
        (void)shape.SetStrokeWidth(millimetres * CZM_TalvoObject::kUnitsPerInch / 25.4);
}

/// The shape of a filled area (cut along its edges) or of printed lines (never cut); null, counted
/// in `beyondReach`, for one that lies past any mat.
std::unique_ptr<CZM_TalvoObjectShape> AreaShape(const CZM_DxfArea& area, const CZM_Matrix& toMat,
                                                std::size_t& beyondReach)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    for (const CZM_CadOutline& outline : area.outlines) {
        if (outline.nodes.size() < 2)
            continue;
        const CZM_PointD start = toMat.Map(outline.nodes.front().point);
        const CZM_PointD end = toMat.Map(outline.nodes.back().point);
        if (outline.nodes.size() == 2 && std::hypot(end.x - start.x, end.y - start.y) < kDotLength) {
            // A dot of a pattern: paths hold no line of no length, so it is the shortest dash,
            // which the round cap prints as a dot.
            shape->GetPathList().MoveTo(start.x, start.y, CZM_PathEnd::AsIs);
            shape->GetPathList().LineTo(start.x + kDotLength, start.y);
            shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
            continue;
        }
        AddPath(shape->GetPathList(), outline, toMat);
    }
    if (shape->GetPathList().GetPathCount() == 0)
        return nullptr;
    if (area.paint == CZM_DxfArea::Paint::Fill) {
        shape->SetFillType(CZM_FillType::Color);
        shape->SetFillColor(area.colour);
        shape->SetStrokeType(CZM_StrokeType::None);
        if (area.gradient) {
            // The plain colour stays the first colour, for views that show no gradients.
            const CZM_DxfGradient& g = *area.gradient;
            CZM_TalvoGradient ramp;
            ramp.ClearStops();
            for (const auto& [offset, colour] : g.stops)
                (void)ramp.SetStop(offset, colour, 1.0f);
            const CZM_PointD from = toMat.Map(g.from), to = toMat.Map(g.to);
            if (g.radial) {
                ramp.SetType(CZM_GradientType::Radial);
                ramp.SetRadialPoints(from.x, from.y, 0.0, from.x, from.y,
                                     g.radius * std::fabs(toMat.m[0][0]));
            } else {
                ramp.SetLinearPoints(from.x, from.y, to.x, to.y);
            }
            if (shape->SetFillGradient(&ramp, nullptr))
                shape->SetFillType(CZM_FillType::Gradient);
        }
    } else {
        shape->SetFillType(CZM_FillType::None);
        shape->SetStrokeColor(area.colour);
        SetWeight(*shape, area.weight);
        shape->SetStrokeCap(CZM_LineCap::Round);  // the pattern's dots are lines of no length
        shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    }
    shape->GetPathList().RecomputeBounds();
    if (!WithinReach(shape->GetPathList().GetHullBounds())) {
        ++beyondReach;
        return nullptr;
    }
    if (area.paint == CZM_DxfArea::Paint::Fill)
        shape->GetPathList().ClassifyContainment();
    shape->RecomputePathBounds();
    return shape;
}

/// A shape with no paths yet, stroked in the look's colour and weight (dashes are the caller's).
std::unique_ptr<CZM_TalvoObjectShape> StrokedShape(const CZM_DxfLineLook& look)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeColor(look.colour);
    SetWeight(*shape, look.weight);
    return shape;
}

/// The shape of a line or curve, stroked in the look's colour and weight (dashes are the caller's).
std::unique_ptr<CZM_TalvoObjectShape> LineShape(const CZM_CadOutline& outline, const CZM_DxfLineLook& look,
                                                const CZM_Matrix& toMat)
{
    auto shape = StrokedShape(look);
    AddPath(shape->GetPathList(), outline, toMat);
    shape->RecomputePathBounds();
    return shape;
}

/// The dash and gap lengths (internal units, in turn, starting with a dash) and the offset into
/// them at which a line type's pattern (drawing units; dashes positive, gaps negative, dots 0)
/// starts, scaled by `f`. Neighbours of one kind merge, and a dot is the shortest printed dash. A
/// pattern without both dashes and gaps gives no lengths: the line is solid.
std::pair<std::vector<double>, double> DashLengths(const std::vector<double>& pattern, double f)
{
    std::vector<double> signedLengths;
    signedLengths.reserve(pattern.size());
    for (const double length : pattern)
        signedLengths.push_back(length < 0.0 ? length * f : std::max(length * f, kDotLength));
    // The cycle is read from the first dash that follows a gap.
    const std::size_t n = signedLengths.size();
    std::size_t start = n;
    for (std::size_t i = 0; i < n && start == n; ++i) {
        if (signedLengths[i] > 0.0 && signedLengths[(i + n - 1) % n] < 0.0)
            start = i;
    }
    if (start == n)
        return {};
    double skipped = 0.0, period = 0.0;
    std::vector<double> lengths;
    for (std::size_t k = 0; k < n; ++k) {
        const double length = signedLengths[(start + k) % n];
        if (k < n - start)
            skipped += std::fabs(length);
        period += std::fabs(length);
        if (k > 0 && (length > 0.0) == (signedLengths[(start + k - 1) % n] > 0.0))
            lengths.back() += std::fabs(length);
        else
            lengths.push_back(std::fabs(length));
    }
    return {std::move(lengths), std::fmod(skipped, period)};
}

/// A polyline whose pattern starts again at each vertex, and the nodes its segments end at.
struct SegmentedLine {
    CZM_CadOutline outline;
    std::vector<std::uint32_t> ends;
};

/// The lines of one look: each joined outline is cut as one path, and each polyline whose pattern
/// starts again at each vertex as one shape of one path per segment.
struct LookLines {
    CZM_DxfLineLook look;
    std::vector<CZM_CadOutline> joined;
    std::vector<SegmentedLine> segmented;
};
using LinesByLook = std::vector<LookLines>;

/// Calls `take` with the nodes of each of the polyline's segments, in order; a closed polyline
/// that does not end on its first node closes with a straight segment.
template <typename Take> void ForEachSegment(const SegmentedLine& line, Take&& take)
{
    const std::vector<CZM_CadNode>& nodes = line.outline.nodes;
    std::size_t from = 0;
    for (const std::uint32_t end : line.ends) {
        if (end <= from || end >= nodes.size())
            break;
        take(std::span(nodes).subspan(from, end - from + 1));
        from = end;
    }
    if (line.outline.closed && from > 0 && !(nodes[from].point == nodes.front().point)) {
        const std::array<CZM_CadNode, 2> closing {nodes[from], nodes.front()};
        take(std::span<const CZM_CadNode>(closing));
    }
}

/// The drawing's lines by their look, in the order the looks first appear, with the touching ends
/// of lines drawn alike (one colour, weight and line type) joined: lines drawn apart cut as one
/// path. A dashed polyline whose pattern starts again at each vertex stays apart, in its
/// segments. The drawing's outlines are moved into the result. Nullopt at the work limit.
std::optional<LinesByLook> JoinedByLook(CZM_DxfDrawing& drawing, double f, const CZM_WorkLimit& limit)
{
    LinesByLook byLook;
    std::map<CZM_DxfLineLook, std::size_t> lookIndex;
    auto segmented = drawing.segmented.begin();
    for (std::size_t i = 0; i < drawing.outlines.size(); ++i) {
        const CZM_DxfLineLook look
            = i < drawing.outlineLooks.size() ? drawing.outlineLooks[i] : CZM_DxfLineLook {};
        const auto [it, added] = lookIndex.emplace(look, byLook.size());
        if (added)
            byLook.push_back({look, {}, {}});
        LookLines& lines = byLook[it->second];
        while (segmented != drawing.segmented.end() && segmented->outline < i)
            ++segmented;
        if (segmented != drawing.segmented.end() && segmented->outline == i
            && DashLengthsFit(DashLengths(look.pattern, f).first)) {
            lines.segmented.push_back({std::move(drawing.outlines[i]), std::move(segmented->ends)});
        } else {
            lines.joined.push_back(std::move(drawing.outlines[i]));
        }
    }
    drawing.outlines = {};
    drawing.segmented = {};
    for (LookLines& lines : byLook) {
        if (!JoinOutlineEnds(lines.joined, CZM_TalvoObjectUtilsPathSegmentJoin::kMeetTolerance / f, &limit))
            return std::nullopt;
    }
    return byLook;
}

/// The characters of the drawing's texts.
std::size_t CharacterCount(const CZM_DxfDrawing& drawing)
{
    std::size_t count = 0;
    for (const CZM_DxfText& text : drawing.texts) {
        for (const CZM_DxfParagraph& paragraph : text.paragraphs) {
            for (const CZM_DxfTextRun& run : paragraph.runs)
                count += run.characters.size();
        }
    }
    return count;
}

/// The texts of line types along the joined lines, in step with their dash styles, within what
/// the drawing's own `characters` leave of the most a drawing may hold.
std::vector<CZM_DxfText> LineTypeTexts(const LinesByLook& byLook, std::size_t characters, double f)
{
    std::vector<CZM_DxfText> texts;
    std::size_t budget = CZM_DxfReader::kMaxCharacters - std::min(characters, CZM_DxfReader::kMaxCharacters);
    const auto place = [&](const CZM_CadOutline& outline, const CZM_DxfLineLook& look) {
        for (CZM_DxfText& text : PlaceDxfLineTypeTexts(outline, look, kDotLength / f, budget))
            texts.push_back(std::move(text));
    };
    for (const LookLines& lines : byLook) {
        if (lines.look.texts.empty())
            continue;
        for (const CZM_CadOutline& outline : lines.joined)
            place(outline, lines.look);
        for (const SegmentedLine& line : lines.segmented) {
            ForEachSegment(line, [&](std::span<const CZM_CadNode> nodes) {
                CZM_CadOutline segment;
                segment.nodes.assign(nodes.begin(), nodes.end());
                place(segment, lines.look);
            });
        }
    }
    return texts;
}

/// The angle brought into [0, 2π).
double Normalised(double angle)
{
    angle = std::fmod(angle, kTurn);
    return angle < 0.0 ? angle + kTurn : angle;
}

}  // namespace

bool CZM_TalvoObjectImporterDxf::AddArc(CZM_CadOutline& outline, CZM_PointD centre, double radius,
                                        double start, double end, bool counterclockwise)
{
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end))
        return false;
    // An end of 0 is a full turn from 0, and from any other start the way round to 0.
    const double a = Normalised(start);
    const double b = counterclockwise && end == 0.0 ? kTurn : Normalised(end);
    const double sweep
        = counterclockwise ? (a <= b ? b - a : kTurn - a + b) : (b <= a ? a - b : kTurn - b + a);
    if (!(sweep > 1e-5))
        return false;
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / kArcPiece - 1e-9)));
    const double step = (counterclockwise ? sweep : -sweep) / pieces;
    for (int i = 0; i < pieces; ++i)
        AddArcStep(outline, centre, radius, a + step * i, a + step * (i + 1));
    return true;
}

void CZM_TalvoObjectImporterDxf::AddArcStep(CZM_CadOutline& outline, CZM_PointD centre, double radius,
                                            double a0, double a1)
{
    const auto at = [&](double angle) {
        return CZM_PointD {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
    };
    if (outline.Empty())
        outline.MoveTo(at(a0));
    const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4.0) * radius;
    const CZM_PointD p0 = at(a0), p1 = at(a1);
    // The handles run along the tangents: (−sin, cos) at each end, scaled by k.
    outline.CurveTo({p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)},
                    {p1.x + k * std::sin(a1), p1.y - k * std::cos(a1)}, p1);
}

void CZM_TalvoObjectImporterDxf::BeginPolyline(CZM_CadOutline& outline, const CZM_DxfVertex& first)
{
    outline = {};
    outline.MoveTo(first.point);
}

void CZM_TalvoObjectImporterDxf::AddPolylineSegment(CZM_CadOutline& outline, const CZM_DxfVertex& from,
                                                    CZM_PointD to)
{
    const std::optional<CZM_BulgeArc> arc
        = from.bulge != 0.0 ? BulgeToArc(from.bulge, from.point.x, from.point.y, to.x, to.y) : std::nullopt;
    if (!arc || !std::isfinite(arc->radius)) {
        outline.LineTo(to);
        return;
    }
    const double start = std::atan2(from.point.y - arc->centre.y, from.point.x - arc->centre.x);
    const double sweep = 4.0 * std::atan(from.bulge);  // signed: positive runs counter-clockwise
    const double radius = std::hypot(from.point.x - arc->centre.x, from.point.y - arc->centre.y);
    AppendEllipticalArc(outline, arc->centre, radius, radius, 0.0, start, sweep, kBulgePiece);
    outline.nodes.back().point = to;  // the vertex itself, not its rounding
}

void CZM_TalvoObjectImporterDxf::EndPolyline(CZM_CadOutline& outline, std::span<const CZM_DxfVertex> vertices,
                                             bool closed)
{
    outline.closed = closed;
    if (closed && vertices.size() > 1 && vertices.back().bulge != 0.0)
        AddPolylineSegment(outline, vertices.back(), vertices.front().point);
}

double CZM_TalvoObjectImporterDxf::UnitFactor(int unitCode)
{
    // Inches in one drawing unit, by the header's unit code; 0 (no unit) and codes past the list
    // come in at one internal unit (1/96 inch) each.
    constexpr double metre = 1.0 / 0.0254;
    constexpr double surveyFoot = 1200.0 / 3937.0 * metre;
    constexpr std::array<double, 25> inches {
        0.0,  // no unit
        1.0,  // inches
        12.0,  // feet
        63360.0,  // miles
        metre / 1000.0,  // millimetres
        metre / 100.0,  // centimetres
        metre,  // metres
        metre * 1000.0,  // kilometres
        1e-6,  // microinches
        1e-3,  // mils
        36.0,  // yards
        metre * 1e-10,  // angstroms
        metre * 1e-9,  // nanometres
        metre * 1e-6,  // microns
        metre / 10.0,  // decimetres
        metre * 10.0,  // decametres
        metre * 100.0,  // hectometres
        metre * 1e9,  // gigametres
        metre * 149597870700.0,  // astronomical units
        metre * 9460730472580800.0,  // light years
        metre * 3.0856775814913673e16,  // parsecs
        surveyFoot,  // US survey feet
        surveyFoot / 12.0,  // US survey inches
        surveyFoot * 3.0,  // US survey yards
        surveyFoot * 5280.0,  // US survey miles
    };
    if (unitCode <= 0 || static_cast<std::size_t>(unitCode) >= inches.size())
        return 1.0;
    return CZM_TalvoObject::kUnitsPerInch * inches[static_cast<std::size_t>(unitCode)];
}

bool CZM_TalvoObjectImporterDxf::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(CZM_DxfBinaryReader::kSentinel.size(), '\0');
    if (in.read(head.data(), static_cast<std::streamsize>(head.size()))
        && head == CZM_DxfBinaryReader::kSentinel)
        return true;
    in.clear();
    in.seekg(0);
    std::string code, value;
    if (!std::getline(in, code) || !std::getline(in, value))
        return false;
    const auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    code = trim(code);
    value = trim(value);
    return (code == "0" && value == "SECTION") || code == "999";
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterDxf::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags)
{
    error_.clear();
    notice_.clear();
    resolution_ = 96.0;
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    CZM_DxfReader reader;
    reader.SetWorkLimit(&limit);
    if (!reader.ReadFile(path))
        return reader.StoppedByWorkLimit() ? FailAtWorkLimit(limit) : Fail(reader.GetError());
    notice_ = DxfLeftOutMessage(reader.Drawing().leftOut);
    if (const std::size_t loops = reader.Drawing().selfPlacementsLeftOut; loops > 0)
        notice_ += (notice_.empty() ? "" : " ")
            + (loops == 1 ? std::string("1 block reference that places a block inside itself was left out.")
                          : std::to_string(loops)
                       + " block references that place a block inside itself were left out.");
    return BuildObjects(reader.Drawing(), path.filename().string(), limit);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterDxf::BuildObjects(CZM_DxfDrawing& drawing,
                                                                          std::string_view name,
                                                                          const CZM_WorkLimit& limit)
{
    const double f = UnitFactor(drawing.unitCode);
    resolution_ = CZM_TalvoObject::kUnitsPerInch / f;
    // The mirror keeps the drawing within its own vertical extent: y becomes top + bottom - y.
    double top = std::numeric_limits<double>::infinity();
    double bottom = -top;
    const auto extend = [&](const CZM_CadOutline& outline) {
        for (const CZM_CadNode& node : outline.nodes) {
            top = std::min(top, node.point.y * f);
            bottom = std::max(bottom, node.point.y * f);
        }
    };
    for (const CZM_CadOutline& outline : drawing.outlines)
        extend(outline);
    for (const CZM_DxfArea& area : drawing.areas) {
        for (const CZM_CadOutline& outline : area.outlines)
            extend(outline);
    }
    std::size_t step = 0;
    const auto reached = [&] { return ++step % CZM_DxfReader::kStepsPerLimitCheck == 0 && limit.Reached(); };
    std::optional<LinesByLook> byLook = JoinedByLook(drawing, f, limit);
    if (!byLook)
        return FailAtWorkLimit(limit);
    const std::vector<CZM_DxfText> lineTypeTexts = LineTypeTexts(*byLook, CharacterCount(drawing), f);
    // The words are laid out first, flipped about y = 0, since their glyphs reach past the points
    // they stand on and the extent must hold them too.
    CZM_DxfTextLayout layout;
    layout.SetWorkLimit(&limit);
    std::vector<std::unique_ptr<CZM_TalvoObjectGroupText>> words;
    CZM_DxfTextMarks marks;
    for (const std::vector<CZM_DxfText>* texts :
         {static_cast<const std::vector<CZM_DxfText>*>(&drawing.texts), &lineTypeTexts}) {
        for (const CZM_DxfText& text : *texts) {
            if (reached() || layout.StoppedByWorkLimit())
                return FailAtWorkLimit(limit);
            for (std::unique_ptr<CZM_TalvoObjectGroupText>& object :
                 layout.Build(text, CZM_Matrix::Scaling(f, -f), marks)) {
                const CZM_Bounds& box = object->GetTightBox();
                top = std::min(top, -box.bottom);
                bottom = std::max(bottom, -box.top);
                words.push_back(std::move(object));
            }
        }
    }
    if (layout.StoppedByWorkLimit())
        return FailAtWorkLimit(limit);
    for (const auto* kind : {&marks.lines, &marks.backgrounds}) {
        for (const CZM_DxfTextMarks::Mark& mark : *kind)
            extend(mark.outline);
    }
    const double mirror = top + bottom;
    CZM_Matrix toMat;
    CZM_Matrix::Multiply(CZM_Matrix::Scaling(f, -f), CZM_Matrix::Translation(0.0, mirror), toMat);
    auto root = std::make_unique<CZM_TalvoObjectGroupFolder>();
    std::size_t beyondReach = 0;  // areas and words past any mat, left out
    // Filled areas lie under the lines, and the words over both.
    for (const CZM_DxfArea& area : drawing.areas) {
        if (reached())
            return FailAtWorkLimit(limit);
        if (std::unique_ptr<CZM_TalvoObjectShape> shape = AreaShape(area, toMat, beyondReach))
            root->AddChild(std::move(shape));
    }
    CZM_TalvoStrokeStyleList* styles = strokeStyles_ != nullptr ? strokeStyles_ : GetStrokeStyleList(0);
    for (LookLines& lines : *byLook) {
        const std::pair<std::vector<double>, double> dashes = DashLengths(lines.look.pattern, f);
        // Each path's pattern starts at its first node and runs on along the whole path.
        const auto add = [&](std::unique_ptr<CZM_TalvoObjectShape> shape) {
            ApplyDashLengths(dashes.first, dashes.second, styles, *shape);
            if (RunDashesOverShortCurves(*shape))
                shape->RecomputePathBounds();
            root->AddChild(std::move(shape));
        };
        for (CZM_CadOutline& outline : lines.joined) {
            if (reached())
                return FailAtWorkLimit(limit);
            if (outline.nodes.size() < 2)
                continue;  // a lone point cuts nothing
            add(LineShape(outline, lines.look, toMat));
            outline = {};  // its shape holds it now
        }
        for (SegmentedLine& line : lines.segmented) {
            if (reached())
                return FailAtWorkLimit(limit);
            auto shape = StrokedShape(lines.look);
            ForEachSegment(line, [&](std::span<const CZM_CadNode> nodes) {
                AddPath(shape->GetPathList(), nodes, false, toMat);
            });
            line = {};
            shape->RecomputePathBounds();
            add(std::move(shape));
        }
    }
    // The backgrounds of MTEXT blocks hide what lies under their words; they are printed, not cut.
    for (CZM_DxfTextMarks::Mark& mark : marks.backgrounds) {
        CZM_DxfArea area;
        area.outlines.push_back(std::move(mark.outline));
        area.colour = mark.colour;
        if (std::unique_ptr<CZM_TalvoObjectShape> shape = AreaShape(area, toMat, beyondReach)) {
            shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
            if (mark.alpha < 1.0)
                (void)shape->SetFillAlpha(mark.alpha);
            root->AddChild(std::move(shape));
        }
    }
    // The lines of underlined, overlined and struck-through text: thin lines of the run's colour.
    for (const CZM_DxfTextMarks::Mark& mark : marks.lines)
        root->AddChild(LineShape(mark.outline, CZM_DxfLineLook {mark.colour}, toMat));
    for (std::unique_ptr<CZM_TalvoObjectGroupText>& object : words) {
        if (reached())
            return FailAtWorkLimit(limit);
        object->Transform(CZM_Matrix::Translation(0.0, mirror), CZM_TransformFlags::Store);
        object->UpdateBoundsFromChildren();
        if (WithinReach(object->GetTightBox()))
            root->AddChild(std::move(object));
        else
            ++beyondReach;
    }
    if (beyondReach > 0) {
        notice_ += (notice_.empty() ? "" : " ") + std::to_string(beyondReach)
            + (beyondReach == 1 ? " shape more than 1,000 feet from the origin was left out."
                                : " shapes more than 1,000 feet from the origin were left out.");
    }
    root->UpdateBoundsFromChildren();

    if (!root->HasChildren())
        return Fail("The DXF drawing holds nothing to import.");
    if (root->GetChildCount() == 1) {
        std::unique_ptr<CZM_TalvoObject> only = root->Children().front()->RemoveFromParent();
        only->SetName(name);
        only->SetLibraryName(name);
        return only;
    }
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}
