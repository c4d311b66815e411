#include "exchange/cad/dxf_reader.h"

#include "exchange/cad/dxf_binary_reader.h"
#include "exchange/cad/dxf_colour.h"
#include "exchange/cad/dxf_entities.h"
#include "exchange/cad/dxf_fit_spline.h"
#include "exchange/cad/dxf_groups.h"
#include "exchange/cad/dxf_hatch.h"
#include "exchange/cad/dxf_nurbs.h"
#include "exchange/cad/dxf_wide_polyline.h"
#include "exchange/cad/object_importer_dxf.h"
#include "exchange/file_bytes.h"
#include "foundation/progress/work_limit.h"
#include "foundation/strings/ascii_case.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
constexpr double kQuarter = kPi / 2.0;  // pieces of circles and ellipses
// The polyline flag (group 70) that runs the line type's pattern on around the vertices; without
// it the pattern starts again at each vertex.
constexpr int kPatternAroundVertices = 128;
// Polylines whose vertices were partly added by fitting a curve (flag 2) or a spline (flag 4)
// through their own. The vertices a curve fit added carry the vertex flag 1; a spline-fitted one
// gives the points of its spline and then its own vertices, the frame of the spline (flag 16).
constexpr int kCurveFitted = 2;
constexpr int kSplineFitted = 4;
constexpr int kVertexAddedByCurveFit = 1;
constexpr int kSplineFrameVertex = 16;
// The longest line the library reads at once; a longer one reaches it in pieces.
constexpr std::size_t kLibraryLineBytes = DL_DXF_MAXLINE - 1;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

/// The plane of an entity: OCS x and y axes by the arbitrary-axis rule, seen from above.
CZM_Matrix PlaneMatrix(const DL_Extrusion* extrusion)
{
    if (!extrusion || !extrusion->getDirection()) {
        return {};
    }
    const double* d = extrusion->getDirection();
    return DxfPlaneMatrix(d[0], d[1], d[2], extrusion->getElevation());
}

/// The group codes by which the library sizes what it reads for an entity.
bool IsCount(std::string_view entity, int code)
{
    if (entity == "LWPOLYLINE") {
        return code == 90;
    }
    if (entity == "SPLINE") {
        return code >= 72 && code <= 74;
    }
    if (entity == "POLYLINE") {
        return code >= 71 && code <= 74;
    }
    if (entity == "HATCH") {
        return code == 91 || code == 93 || (code >= 95 && code <= 98) || code == 78 || code == 79;
    }
    if (entity == "LEADER") {
        return code == 76;
    }
    return false;
}

bool Finite(CZM_PointD p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// What an entity says about its pen: groups 370 (weight, hundredths of a millimetre), 6 (line
/// type by name) and 48 (the line type's scale).
struct PenChoice {
    static constexpr int kByLayer = -1;
    static constexpr int kByBlock = -2;
    static constexpr int kDefault = -3;

    int weight = kByLayer;
    std::string lineType = "BYLAYER";
    double scale = 1.0;
};

/// The name as DXF compares names, without regard to case.
std::string NameKey(std::string_view name)
{
    std::string key(Trim(name));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToUpper(c)); });
    return key;
}

PenChoice ReadPenChoice(const CZM_DxfGroups& groups)
{
    PenChoice pen;
    pen.weight = static_cast<int>(groups.Integer(370, PenChoice::kByLayer));
    pen.lineType = groups.Text(6, "BYLAYER");
    const double scale = groups.Number(48, 1.0);
    pen.scale = scale > 0.0 ? scale : 1.0;
    return pen;
}

struct Insert {
    std::string block;
    CZM_PointD scale {1.0, 1.0};
    CZM_PointD at;
    double angle = 0.0;  // degrees
    int columns = 1;
    int rows = 1;
    CZM_PointD spacing;
    CZM_Matrix plane;
    CZM_DxfColourChoice colour;
    PenChoice pen;

    /// Block frame to the frame of the container holding the insert, for one cell of its array:
    /// block base to the origin, scale, the cell's offset, turn, then to the insertion point, all
    /// in the insert's plane.
    CZM_Matrix Placement(CZM_PointD base, int column, int row) const
    {
        CZM_Matrix a, b, c, d, e;
        CZM_Matrix::Multiply(CZM_Matrix::Translation(-base.x, -base.y), CZM_Matrix::Scaling(scale.x, scale.y),
                             a);
        CZM_Matrix::Multiply(a, CZM_Matrix::Translation(column * spacing.x, row * spacing.y), b);
        CZM_Matrix::Multiply(b, CZM_Matrix::Rotation(angle), c);
        CZM_Matrix::Multiply(c, CZM_Matrix::Translation(at.x, at.y), d);
        CZM_Matrix::Multiply(d, plane, e);
        return e;
    }
};

/// Thrown out of the library's parse when the work limit is reached.
struct WorkLimitReached { };
/// Thrown when the entities read hold more than kMaxNodes points.
struct TooManyPoints { };

/// Counts steps and answers, every so many of them, whether the work limit is reached.
class LimitWatch {
public:
    explicit LimitWatch(const CZM_WorkLimit* limit)
        : limit_(limit)
    { }
    bool Reached()
    {
        return ++steps_ % CZM_DxfReader::kStepsPerLimitCheck == 0 && limit_ != nullptr && limit_->Reached();
    }

private:
    const CZM_WorkLimit* limit_;
    std::size_t steps_ = 0;
};

/// An area or a text before it is placed, with what its entity says about its colour.
struct AreaItem {
    CZM_DxfArea area;
    CZM_DxfColourChoice colour;
    std::optional<std::uint32_t> ownColour;  // a gradient's colour, which no layer changes
    PenChoice pen;  // of printed lines
};
struct TextItem {
    CZM_DxfText text;
    CZM_DxfColourChoice colour;
};

/// A line or curve, and what its entity says about its colour and pen.
struct LineItem {
    CZM_CadOutline outline;
    CZM_DxfColourChoice colour;
    PenChoice pen;
    std::vector<std::uint32_t> segmentEnds;  // of a polyline whose pattern starts at each vertex
};

/// A line type as its table entry gives it, before any scale: the pattern (dashes positive, gaps
/// negative, dots 0, drawing units) and the texts its elements place, each with the handle of its
/// text style. The shapes some elements place come from SHX shape files, which are not read: their
/// gaps stay empty.
struct LineTypeEntry {
    std::vector<double> pattern;
    std::vector<std::pair<CZM_DxfLineTypeText, std::string>> texts;
};

/// The line type of LTYPE groups: each element is its length (49) and flags (74: 1 absolute turn,
/// 2 text, 4 shape), then for a text or shape its scale (46), turn (50, radians; a value past a
/// whole turn can only be degrees, as some writers store it), offsets (44, 45), style (340) and
/// text (9).
LineTypeEntry ReadLineType(const CZM_DxfGroups& groups)
{
    LineTypeEntry type;
    std::optional<std::pair<CZM_DxfLineTypeText, std::string>> text;
    int flags = 0;
    const auto finish = [&] {
        if (text && (flags & 2) != 0 && !text->first.run.characters.empty() && text->first.run.height > 0.0) {
            type.texts.push_back(std::move(*text));
        }
        text.reset();
    };
    for (const CZM_DxfGroup& group : groups.All()) {
        const double number = CZM_DxfGroups::ToNumber(group.value).value_or(0.0);
        if (group.code == 49) {
            finish();
            type.pattern.push_back(number);
        } else if (type.pattern.empty()) {
            continue;
        } else if (group.code == 74) {
            flags = static_cast<int>(CZM_DxfGroups::ToInteger(group.value).value_or(0));
            text.emplace();
            text->first.element = type.pattern.size() - 1;
            text->first.absolute = (flags & 1) != 0;
            text->first.run.height = 1.0;
        } else if (!text) {
            continue;
        } else if (group.code == 46) {
            text->first.run.height = number;
        } else if (group.code == 50) {
            text->first.rotation = std::abs(number) > 2.0 * kPi + 1e-6 ? number : number * 180.0 / kPi;
        } else if (group.code == 44) {
            text->first.along = number;
        } else if (group.code == 45) {
            text->first.across = number;
        } else if (group.code == 340) {
            text->second = group.value;
        } else if (group.code == 9) {
            text->first.run.characters = DecodeDxfText(group.value);
        }
    }
    finish();
    return type;
}

struct Container {
    CZM_PointD base;
    std::vector<LineItem> lines;
    std::vector<AreaItem> areas;
    std::vector<TextItem> texts;
    std::vector<Insert> inserts;
};

/// The entities whose groups the reader keeps and works out itself, by the section they stand in.
bool KeepsGroups(std::string_view section, std::string_view type)
{
    if (section == "TABLES") {
        return type == "STYLE" || type == "LAYER" || type == "DIMSTYLE" || type == "LTYPE";
    }
    if (section != "ENTITIES" && section != "BLOCKS") {
        return false;
    }
    for (const std::string_view kept :
         {"TEXT", "MTEXT", "ATTRIB", "ATTDEF", "HATCH", "DIMENSION", "ARC_DIMENSION",
          "LARGE_RADIAL_DIMENSION", "SOLID", "TRACE", "3DFACE", "LEADER"}) {
        if (type == kept) {
            return true;
        }
    }
    return false;
}

/// The entities the reader draws (or that only carry others: blocks, vertices, viewports).
bool Draws(std::string_view type)
{
    for (const std::string_view drawn :
         {"LINE",     "ARC",    "CIRCLE", "ELLIPSE",   "LWPOLYLINE",    "POLYLINE",
          "VERTEX",   "SEQEND", "SPLINE", "INSERT",    "TEXT",          "MTEXT",
          "ATTRIB",   "ATTDEF", "HATCH",  "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION",
          "SOLID",    "TRACE",  "3DFACE", "LEADER",    "BLOCK",         "ENDBLK",
          "VIEWPORT", "ENDSEC", "EOF"}) {
        if (type == drawn) {
            return true;
        }
    }
    return false;
}

CZM_DxfColourChoice ColourChoice(const CZM_DxfGroups& groups)
{
    CZM_DxfColourChoice choice;
    choice.index = static_cast<int>(groups.Integer(62, CZM_DxfColourChoice::kByLayer));
    if (const std::string* rgb = groups.Find(420)) {
        if (const std::optional<long long> value = CZM_DxfGroups::ToInteger(*rgb)) {
            choice.rgb = static_cast<std::uint32_t>(*value) & 0xFFFFFFu;
        }
    }
    choice.layer = groups.Text(8, "0");
    return choice;
}

/// The start and end widths of a polyline segment, drawing units.
struct PolylineWidth {
    double start = 0.0;
    double end = 0.0;
};

/// The widths a polyline's groups give, read as the groups pass, since the library hands over
/// vertices without them: a light-weight polyline's constant width (43) and the vertices that
/// have a width of their own (40, 41 after their 10), by their index, so that a long thin one
/// keeps nothing; an old-style polyline's default widths, or a VERTEX's own widths and flags (70).
struct WidthGroups {
    enum class Kind { Other, LightWeight, Polyline, Vertex };
    Kind kind = Kind::Other;
    std::size_t vertices = 0;  // light-weight: the vertices begun so far
    std::vector<std::pair<std::size_t, PolylineWidth>> wide;
    double constant = 0.0;
    std::optional<double> start;
    std::optional<double> end;
    int vertexFlags = 0;

    static Kind KindOf(std::string_view type)
    {
        return type == "LWPOLYLINE" ? Kind::LightWeight
            : type == "POLYLINE"    ? Kind::Polyline
            : type == "VERTEX"      ? Kind::Vertex
                                    : Kind::Other;
    }

    void Add(unsigned int code, std::string_view value)
    {
        if (kind == Kind::Vertex && code == 70) {
            vertexFlags = static_cast<int>(CZM_DxfGroups::ToInteger(value).value_or(0));
            return;
        }
        if (kind == Kind::Other || (code != 10 && (code < 40 || code > 43))) {
            return;
        }
        const double number = CZM_DxfGroups::ToNumber(value).value_or(0.0);
        if (kind != Kind::LightWeight) {
            if (code == 40) {
                start = number;
            } else if (code == 41) {
                end = number;
            }
            return;
        }
        if (code == 10) {
            ++vertices;
        } else if (code == 43) {
            constant = number;
        } else if ((code == 40 || code == 41) && vertices > 0 && number != 0.0) {
            if (wide.empty() || wide.back().first != vertices - 1) {
                wide.push_back({vertices - 1, {}});
            }
            (code == 40 ? wide.back().second.start : wide.back().second.end) = number;
        }
    }
};

class Sink : public DL_CreationAdapter {
public:
    CZM_DxfDrawing& drawing;
    std::map<std::string, Container> blocks;
    Container model;
    Container* current = &model;

    Sink(CZM_DxfDrawing& d, const CZM_WorkLimit* limit)
        : drawing(d)
        , limit_(limit)
        , watch_(limit)
    { }

    std::map<std::string, CZM_DxfColourChoice> layers;
    std::set<std::string> layersOff;  // switched off: what stands on them is not shown
    std::set<std::string> layersFrozen;  // frozen: nor are block references on them
    std::map<std::string, PenChoice> layerPens;
    /// The line types by name as NameKey gives it.
    std::map<std::string, LineTypeEntry> lineTypes;
    std::map<std::string, std::string> styleNames;  // by their handles
    double lineTypeScale = 1.0;  // the drawing's own, $LTSCALE
    CZM_DxfTextStyles styles;

    /// The library hands over every group it reads: the one place to stop a long parse, and where
    /// the groups of the entities read here are kept. A group 0 ends the entity before it, before
    /// the library hands that entity over, so each lands in the container of its block.
    void processCodeValuePair(unsigned int code, const std::string& value) override
    {
        if (watch_.Reached())
            throw WorkLimitReached {};
        if (code == 0) {
            FinishGroups();
            // The entity just ended is handed over after this group; the next one starts here.
            widthsRead_ = std::exchange(widthGroups_, {});
            if (section_ == "ENTITIES" || section_ == "BLOCKS") {
                widthGroups_.kind = WidthGroups::KindOf(Trim(value));
            }
            if (skipped_) {
                if (!paperGroups_) {
                    LeaveOut(skipped_->first, skipped_->second);
                }
                skipped_.reset();
            }
            paper_ = std::exchange(paperGroups_, false);
            const std::string_view type = Trim(value);
            if (type == "SECTION") {
                section_.clear();
                awaitingSection_ = true;
            } else if (type == "ENDSEC") {
                section_.clear();
            } else if (KeepsGroups(section_, type)) {
                groups_.emplace(std::string(type));
            } else if ((section_ == "ENTITIES" || section_ == "BLOCKS") && !Draws(type)) {
                skipped_.emplace(std::string(type), "0");
            }
            return;
        }
        if (skipped_ && code == 8) {
            skipped_->second = Trim(value);
        }
        if (code == 67 && section_ == "ENTITIES") {
            paperGroups_ = Trim(value) != "0";
        }
        widthGroups_.Add(code, value);
        if (awaitingSection_ && code == 2) {
            section_ = Trim(value);
            awaitingSection_ = false;
        } else if (groups_) {
            // Text keeps its spaces: MTEXT is cut into pieces anywhere, a space at either end
            // of a piece included.
            const bool text = code == 1 || code == 3;
            std::string_view kept = value;
            if (text && kept.ends_with('\r')) {
                kept.remove_suffix(1);
            }
            groups_->Add(static_cast<int>(code), text ? kept : Trim(value));
        }
    }

    void setVariableDouble(const std::string& key, double value, int) override
    {
        if (key == "$DIMASZ" && std::isfinite(value) && value > 0.0) {
            arrowSize_ = value;
        } else if (key == "$DIMSCALE" && std::isfinite(value) && value > 0.0) {
            dimensionScale_ = value;
        } else if (key == "$LTSCALE" && std::isfinite(value) && value > 0.0) {
            lineTypeScale = value;
        }
    }

    void setVariableInt(const std::string& key, int value, int) override
    {
        if (key == "$INSUNITS") {
            drawing.unitCode = value;
            drawing.hasUnitCode = true;
        }
    }

    void addBlock(const DL_BlockData& data) override
    {
        Flush();
        current = &blocks[data.name];
        *current = {};
        if (Finite({data.bpx, data.bpy})) {
            current->base = {data.bpx, data.bpy};
        }
    }
    void endBlock() override
    {
        Flush();
        current = &model;
    }
    void endEntity() override { Flush(); }

    void addLine(const DL_LineData& d) override
    {
        Flush();
        CZM_CadOutline outline;
        outline.MoveTo({d.x1, d.y1});
        outline.LineTo({d.x2, d.y2});
        Keep(std::move(outline), EntityColour(), EntityPen());
    }

    void addArc(const DL_ArcData& d) override
    {
        Flush();
        CZM_CadOutline outline;
        if (CZM_TalvoObjectImporterDxf::AddArc(outline, {d.cx, d.cy}, d.radius, d.angle1 * kPi / 180.0,
                                               d.angle2 * kPi / 180.0, true)) {
            outline.Transform(PlaneMatrix(getExtrusion()));
            Keep(std::move(outline), EntityColour(), EntityPen());
        }
    }

    void addCircle(const DL_CircleData& d) override
    {
        Flush();
        if (!(d.radius > 0.0)) {
            return;
        }
        CZM_CadOutline outline;
        AppendEllipticalArc(outline, {d.cx, d.cy}, d.radius, d.radius, 0.0, 0.0, 2.0 * kPi, kQuarter);
        outline.closed = true;
        outline.Transform(PlaneMatrix(getExtrusion()));
        Keep(std::move(outline), EntityColour(), EntityPen());
    }

    void addEllipse(const DL_EllipseData& d) override
    {
        Flush();
        const double rx = std::hypot(d.mx, d.my);
        if (!(rx > 0.0) || !(d.ratio > 0.0)) {
            return;
        }
        const DL_Extrusion* extrusion = getExtrusion();
        const bool below = extrusion && extrusion->getDirection() && extrusion->getDirection()[2] < 0.0;
        double sweep = d.angle2 - d.angle1;
        while (sweep <= 0.0) {
            sweep += 2.0 * kPi;
        }
        if (!std::isfinite(sweep) || sweep > 2.0 * kPi + 1e-9) {
            sweep = 2.0 * kPi;
        }
        CZM_CadOutline outline;
        // Seen from below, the minor axis points the other way.
        AppendEllipticalArc(outline, {d.cx, d.cy}, rx, rx * d.ratio * (below ? -1.0 : 1.0),
                            std::atan2(d.my, d.mx), d.angle1, sweep, kQuarter);
        outline.closed = std::abs(sweep - 2.0 * kPi) < 1e-9;
        Keep(std::move(outline), EntityColour(), EntityPen());
    }

    void addPolyline(const DL_PolylineData& d) override
    {
        Flush();
        pending_ = Pending::Polyline;
        pendingPaper_ = paper_;
        pendingColour_ = EntityColour();
        pendingPen_ = EntityPen();
        polyFlags_ = d.flags;
        polyline_ = {};
        segmentEnds_.clear();
        vertexCount_ = 0;
        splinePointSeen_ = false;
        // The count a polyline states is checked against the file's size before it is read.
        polyline_.nodes.reserve(std::min<std::size_t>(d.number, CZM_DxfReader::kMaxNodes));
        // 3-D polylines lie in world coordinates and have no width; meshes draw nothing here.
        plane_ = (d.flags & 8) ? CZM_Matrix() : PlaneMatrix(getExtrusion());
        polylineWidths_ = std::exchange(widthsRead_, {});
        lightWeight_ = polylineWidths_.kind == WidthGroups::Kind::LightWeight;
        wideCursor_ = 0;
        wide_.clear();
        recordWide_ = (d.flags & 8) == 0
            && (!lightWeight_ || !polylineWidths_.wide.empty() || polylineWidths_.constant != 0.0);
        if (d.flags & (16 | 64)) {
            pending_ = Pending::Ignored;
            LeaveOut("POLYLINE", pendingColour_.layer);
        }
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (pending_ != Pending::Polyline) {
            return;
        }
        // The outline grows vertex by vertex; only the ends are kept for closing it, and every
        // vertex only where the polyline may be wide.
        const CZM_DxfVertex vertex {{d.x, d.y}, d.bulge};
        const int vertexFlags = widthsRead_.kind == WidthGroups::Kind::Vertex ? widthsRead_.vertexFlags : 0;
        if ((polyFlags_ & kSplineFitted) != 0) {
            // The spline's frame is not drawn after the points of its spline; a polyline that
            // gives only its frame is drawn by its frame.
            if ((vertexFlags & kSplineFrameVertex) == 0)
                splinePointSeen_ = true;
            else if (splinePointSeen_)
                return;
        }
        if (recordWide_) {
            const PolylineWidth width = VertexWidth(vertexCount_);
            wide_.push_back({vertex.point, vertex.bulge, width.start, width.end});
        }
        if (polyline_.nodes.size() > CZM_DxfReader::kMaxNodes) {
            throw TooManyPoints {};
        }
        if (vertexCount_++ == 0) {
            const std::size_t room = polyline_.nodes.capacity();
            CZM_TalvoObjectImporterDxf::BeginPolyline(polyline_, vertex);
            polyline_.nodes.reserve(room);
            polylineEnds_[0] = vertex;
        } else {
            CZM_TalvoObjectImporterDxf::AddPolylineSegment(polyline_, polylineEnds_[1], vertex.point);
            if (RestartsPattern(vertexFlags))
                segmentEnds_.push_back(static_cast<std::uint32_t>(polyline_.nodes.size() - 1));
        }
        polylineEnds_[1] = vertex;
        lastVertexOwn_ = OwnVertex(vertexFlags);
    }

    void addSpline(const DL_SplineData& d) override
    {
        Flush();
        pending_ = Pending::Spline;
        pendingPaper_ = paper_;
        pendingColour_ = EntityColour();
        pendingPen_ = EntityPen();
        degree_ = d.degree;
        splineFlags_ = d.flags;
        controls_.clear();
        weights_.clear();
        knots_.clear();
        fitPoints_.clear();
        auto tangent = [](double x, double y) -> std::optional<CZM_PointD> {
            if ((x == 0.0 && y == 0.0) || !std::isfinite(x) || !std::isfinite(y))
                return std::nullopt;
            return CZM_PointD {x, y};
        };
        startTangent_ = tangent(d.tangentStartX, d.tangentStartY);
        endTangent_ = tangent(d.tangentEndX, d.tangentEndY);
    }
    void addFitPoint(const DL_FitPointData& d) override
    {
        if (pending_ == Pending::Spline) {
            fitPoints_.push_back({d.x, d.y});
        }
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (pending_ != Pending::Spline) {
            return;
        }
        controls_.push_back({d.x, d.y});
        weights_.push_back(d.w);
    }
    void addKnot(const DL_KnotData& d) override
    {
        if (pending_ == Pending::Spline) {
            knots_.push_back(d.k);
        }
    }

    void addInsert(const DL_InsertData& d) override
    {
        Flush();
        Insert insert;
        insert.block = d.name;
        insert.scale = {d.sx == 0.0 ? 1.0 : d.sx, d.sy == 0.0 ? 1.0 : d.sy};
        insert.at = {d.ipx, d.ipy};
        insert.angle = d.angle;
        insert.columns = std::max(d.cols, 1);
        insert.rows = std::max(d.rows, 1);
        insert.spacing = {d.colSp, d.rowSp};
        insert.plane = PlaneMatrix(getExtrusion());
        insert.colour = EntityColour();
        insert.pen = EntityPen();
        if (Finite(insert.scale) && Finite(insert.at) && Finite(insert.spacing)
            && std::isfinite(insert.angle)) {
            Into().inserts.push_back(std::move(insert));
        }
    }

    /// A drawing made on its sheet alone, with nothing in model space, is what its paper space
    /// holds; otherwise paper space, the sheet around views of the model, is left out.
    void KeepPaperSpaceOfAnEmptyModel()
    {
        const auto empty = [](const Container& c) {
            return c.lines.empty() && c.areas.empty() && c.texts.empty() && c.inserts.empty();
        };
        if (empty(model)) {
            std::swap(model, paperSpace_);
        }
    }

    /// Ends the polyline or spline whose vertices or knots were still arriving.
    void Flush()
    {
        const Pending was = std::exchange(pending_, Pending::None);
        // The polyline or spline keeps the space it started in, whichever entity ends it.
        const bool paper = std::exchange(paper_, pendingPaper_);
        if (was == Pending::Polyline) {
            FlushPolyline();
        } else if (was == Pending::Spline) {
            FlushSpline();
        }
        paper_ = paper;
    }

private:
    enum class Pending { None, Polyline, Spline, Ignored };

    /// Where the entity being kept goes: paper space (a sheet's frame and title block, which the
    /// drawing's layouts show around views of it) is read but never drawn.
    Container& Into() { return paper_ && current == &model ? paperSpace_ : *current; }

    /// Counts an entity the reader does not draw, unless it stands where it would not show: on a
    /// layer switched off or frozen, or on DEFPOINTS, which holds the points that dimensions
    /// measure between and is never plotted.
    void LeaveOut(const std::string& type, const std::string& layer)
    {
        if (layersOff.contains(layer) || layersFrozen.contains(layer) || NameKey(layer) == "DEFPOINTS") {
            return;
        }
        ++drawing.leftOut[type];
    }

    /// Works out the entity whose groups were being kept.
    void FinishGroups()
    {
        if (!groups_) {
            return;
        }
        const CZM_DxfGroups groups = std::move(*groups_);
        groups_.reset();
        paper_ = paperGroups_;
        const std::string& type = groups.Type();
        if (type == "STYLE") {
            auto [name, style] = ReadDxfTextStyle(groups);
            styleNames[groups.Text(5)] = name;
            styles[name] = std::move(style);
        } else if (type == "DIMSTYLE") {
            // The arrow size and overall scale of the style's dimensions and leaders.
            const double size = groups.Number(41, 0.0), scale = groups.Number(40, 1.0);
            if (size > 0.0) {
                arrowSizes_[groups.Text(2)] = size * (scale > 0.0 ? scale : 1.0);
            }
        } else if (type == "LAYER") {
            CZM_DxfColourChoice choice = ColourChoice(groups);
            const std::string name = groups.Text(2);
            if (choice.index < 0) {
                layersOff.insert(name);
                choice.index = -choice.index;  // a layer switched off keeps its colour
            }
            if ((groups.Integer(70, 0) & 1) != 0) {
                layersFrozen.insert(name);
            }
            layers[name] = std::move(choice);
            PenChoice pen = ReadPenChoice(groups);
            if (pen.weight == PenChoice::kByLayer || pen.weight == PenChoice::kByBlock) {
                pen.weight = PenChoice::kDefault;
            }
            layerPens[name] = std::move(pen);
        } else if (type == "LTYPE") {
            lineTypes[NameKey(groups.Text(2))] = ReadLineType(groups);
        } else if (type == "TEXT" || type == "ATTRIB" || type == "ATTDEF") {
            // A definition outside blocks shows its tag. Inside a block it shows through the
            // attributes of the references instead, but a constant one has none: it shows its
            // value wherever the block is placed.
            const bool constant = (groups.Integer(70, 0) & 2) != 0;
            const CZM_DxfLineContent content = type != "ATTDEF" ? CZM_DxfLineContent::Value
                : current == &model                             ? CZM_DxfLineContent::Tag
                : constant                                      ? CZM_DxfLineContent::Value
                                                                : CZM_DxfLineContent::None;
            std::optional<CZM_DxfText> text = content == CZM_DxfLineContent::None
                ? std::nullopt
                : ReadDxfLineText(groups, styles, content);
            if (text) {
                Into().texts.push_back({std::move(*text), ColourChoice(groups)});
            }
        } else if (type == "MTEXT") {
            if (std::optional<CZM_DxfText> text = ReadDxfMText(groups, styles)) {
                Into().texts.push_back({std::move(*text), ColourChoice(groups)});
            }
        } else if (type == "HATCH") {
            KeepHatch(groups);
        } else if (type == "DIMENSION" || type == "ARC_DIMENSION" || type == "LARGE_RADIAL_DIMENSION") {
            KeepDimension(groups);
        } else if (type == "SOLID" || type == "TRACE") {
            if (std::optional<CZM_CadOutline> outline = ReadDxfSolid(groups)) {
                KeepArea(CZM_DxfArea::Paint::Fill, {std::move(*outline)}, ColourChoice(groups));
            }
        } else if (type == "3DFACE") {
            for (CZM_CadOutline& edge : ReadDxfFaceEdges(groups)) {
                Keep(std::move(edge), ColourChoice(groups), ReadPenChoice(groups));
            }
        } else if (type == "LEADER") {
            const auto style = arrowSizes_.find(groups.Text(3, "Standard"));
            const double arrow = style != arrowSizes_.end() ? style->second : arrowSize_ * dimensionScale_;
            if (std::optional<CZM_DxfLeader> leader = ReadDxfLeader(groups, arrow)) {
                Keep(std::move(leader->path), ColourChoice(groups), ReadPenChoice(groups));
                if (leader->arrow) {
                    KeepArea(CZM_DxfArea::Paint::Fill, {std::move(*leader->arrow)}, ColourChoice(groups));
                }
            }
        }
    }

    void KeepHatch(const CZM_DxfGroups& groups)
    {
        bool stopped = false;
        std::optional<CZM_DxfHatch> hatch = ReadDxfHatch(groups, limit_, stopped);
        if (stopped) {
            throw WorkLimitReached {};
        }
        if (!hatch) {
            return;
        }
        AreaItem item;
        item.colour = ColourChoice(groups);
        item.pen = ReadPenChoice(groups);
        item.ownColour = hatch->gradientColour;
        item.area.gradient = std::move(hatch->gradient);
        if (hatch->solid) {
            item.area.outlines = std::move(hatch->loops);
        } else {
            item.area.paint = CZM_DxfArea::Paint::PrintedLines;
            item.area.outlines = std::move(hatch->patternLines);
        }
        if (Sound(item.area.outlines)) {
            Into().areas.push_back(std::move(item));
        }
    }

    /// A dimension draws the block that holds its lines, arrows and text, placed as a block
    /// reference at the entity's insertion point.
    void KeepDimension(const CZM_DxfGroups& groups)
    {
        Insert insert;
        insert.block = groups.Text(2);
        insert.at = {groups.Number(12, 0.0), groups.Number(22, 0.0)};
        insert.plane = groups.Plane();
        insert.colour = ColourChoice(groups);
        insert.pen = ReadPenChoice(groups);
        if (!insert.block.empty()) {
            Into().inserts.push_back(std::move(insert));
        }
    }

    void KeepArea(CZM_DxfArea::Paint paint, std::vector<CZM_CadOutline> outlines, CZM_DxfColourChoice colour)
    {
        if (!Sound(outlines)) {
            return;
        }
        AreaItem item;
        item.area.paint = paint;
        item.area.outlines = std::move(outlines);
        item.colour = std::move(colour);
        Into().areas.push_back(std::move(item));
    }

    static bool Sound(const std::vector<CZM_CadOutline>& outlines)
    {
        for (const CZM_CadOutline& outline : outlines) {
            for (const CZM_CadNode& node : outline.nodes) {
                if (!Finite(node.point)) {
                    return false;
                }
            }
        }
        return !outlines.empty();
    }

    /// What the entity the library hands over says about its colour.
    CZM_DxfColourChoice EntityColour()
    {
        const DL_Attributes attributes = getAttributes();
        CZM_DxfColourChoice choice;
        choice.index = attributes.getColor();
        if (attributes.getColor24() >= 0) {
            choice.rgb = static_cast<std::uint32_t>(attributes.getColor24()) & 0xFFFFFFu;
        }
        choice.layer = attributes.getLayer().empty() ? "0" : attributes.getLayer();
        return choice;
    }

    /// True for a vertex of the polyline's own, false for one added by fitting a curve or a spline
    /// through its own: a spline-fitted polyline draws only the points of its spline.
    bool OwnVertex(int vertexFlags) const
    {
        if ((polyFlags_ & kSplineFitted) != 0)
            return false;
        return (polyFlags_ & kCurveFitted) == 0 || (vertexFlags & kVertexAddedByCurveFit) == 0;
    }

    /// True where the line type's pattern starts again: at each of the polyline's own vertices,
    /// unless the polyline runs it on around them.
    bool RestartsPattern(int vertexFlags) const
    {
        return (polyFlags_ & kPatternAroundVertices) == 0 && OwnVertex(vertexFlags);
    }

    /// What the entity the library hands over says about its pen.
    PenChoice EntityPen()
    {
        const DL_Attributes attributes = getAttributes();
        PenChoice pen;
        pen.weight = attributes.getWidth();
        pen.lineType = attributes.getLinetype().empty() ? "BYLAYER" : attributes.getLinetype();
        const double scale = attributes.getLinetypeScale();
        pen.scale = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
        return pen;
    }

    void Keep(CZM_CadOutline outline, CZM_DxfColourChoice colour, PenChoice pen,
              std::vector<std::uint32_t> segmentEnds = {})
    {
        for (const CZM_CadNode& node : outline.nodes) {
            if (!Finite(node.point)) {
                return;
            }
        }
        nodes_ += outline.nodes.size();
        if (nodes_ > CZM_DxfReader::kMaxNodes) {
            throw TooManyPoints {};
        }
        if (outline.nodes.size() >= 2) {
            Into().lines.push_back(
                {std::move(outline), std::move(colour), std::move(pen), std::move(segmentEnds)});
        }
    }

    /// The widths of the polyline's vertex of that index, as it arrives.
    PolylineWidth VertexWidth(std::size_t index)
    {
        if (lightWeight_) {
            // A constant width other than 0 stands for every vertex's own, as drawing programs
            // show it.
            const double constant = polylineWidths_.constant;
            if (constant != 0.0) {
                return {constant, constant};
            }
            const auto& wide = polylineWidths_.wide;
            while (wideCursor_ < wide.size() && wide[wideCursor_].first < index) {
                ++wideCursor_;
            }
            return wideCursor_ < wide.size() && wide[wideCursor_].first == index ? wide[wideCursor_].second
                                                                                 : PolylineWidth {};
        }
        const PolylineWidth byDefault {polylineWidths_.start.value_or(0.0),
                                       polylineWidths_.end.value_or(0.0)};
        const WidthGroups own = std::exchange(widthsRead_, {});
        if (own.kind != WidthGroups::Kind::Vertex) {
            return byDefault;
        }
        return {own.start.value_or(byDefault.start), own.end.value_or(byDefault.end)};
    }

    /// A polyline drawn wide comes in as the area of its band; false for one that is not.
    bool FlushWidePolyline()
    {
        std::vector<CZM_DxfWideVertex> wide = std::exchange(wide_, {});
        for (CZM_DxfWideVertex& vertex : wide) {
            const bool sound = std::isfinite(vertex.startWidth) && std::isfinite(vertex.endWidth)
                && vertex.startWidth >= 0.0 && vertex.endWidth >= 0.0;
            if (!sound) {
                vertex.startWidth = vertex.endWidth = 0.0;
            }
        }
        const bool closed = (polyFlags_ & 1) != 0;
        // The band is united in one pass over all its pieces; past kMaxWideVertices that pass
        // would cost more than any real drawing asks, and the polyline is drawn along its middle.
        if (wide.size() > CZM_DxfReader::kMaxWideVertices || !DxfPolylineHasWidth(wide, closed)) {
            return false;
        }
        std::vector<CZM_CadOutline> loops = DxfWidePolylineOutline(wide, closed);
        for (CZM_CadOutline& loop : loops) {
            loop.Transform(plane_);
        }
        KeepArea(CZM_DxfArea::Paint::Fill, std::move(loops), std::move(pendingColour_));
        return true;
    }

    void FlushPolyline()
    {
        if (vertexCount_ == 0) {
            return;
        }
        if (recordWide_ && FlushWidePolyline()) {
            polyline_ = {};
            vertexCount_ = 0;
            return;
        }
        CZM_CadOutline outline = std::exchange(polyline_, {});
        std::vector<std::uint32_t> ends = std::exchange(segmentEnds_, {});
        CZM_TalvoObjectImporterDxf::EndPolyline(
            outline, std::span(polylineEnds_).first(std::min<std::size_t>(vertexCount_, 2)),
            (polyFlags_ & 1) != 0);
        vertexCount_ = 0;
        outline.Transform(plane_);
        if (!ends.empty() && outline.closed && !lastVertexOwn_
            && !(outline.nodes.back().point == outline.nodes.front().point)) {
            // Closed by a straight line from an added vertex: the pattern runs on over that line.
            outline.nodes.push_back(outline.nodes.front());
        }
        if (!ends.empty() && ends.back() + 1 < outline.nodes.size())
            ends.push_back(static_cast<std::uint32_t>(outline.nodes.size() - 1));  // its closing arc or line
        // One segment has no vertex within it to start the pattern again at.
        if (ends.size() < 2 && !outline.closed)
            ends.clear();
        Keep(std::move(outline), std::move(pendingColour_), std::move(pendingPen_), std::move(ends));
    }

    void FlushSpline()
    {
        CZM_DxfNurbs curve(degree_, std::exchange(controls_, {}), std::exchange(knots_, {}));
        curve.FillWeights(weights_);
        weights_.clear();
        const std::vector<CZM_PointD> fitPoints = std::exchange(fitPoints_, {});
        if (!curve.IsValid()) {
            // A spline given only by the points it passes through is the cubic through them.
            CZM_CadOutline outline;
            for (const CZM_BezierSegment& segment : FitSplineThrough(fitPoints, startTangent_, endTangent_)) {
                if (outline.Empty())
                    outline.MoveTo(segment.start);
                outline.CurveTo(segment.control1, segment.control2, segment.end);
            }
            outline.closed = (splineFlags_ & 1) != 0;
            Keep(std::move(outline), std::move(pendingColour_), std::move(pendingPen_));
            return;
        }
        CZM_CadOutline outline;
        for (CZM_DxfNurbsSampler sampler(curve); sampler.HasNext();) {
            const CZM_PointD point = sampler.Next();
            outline.Empty() ? outline.MoveTo(point) : outline.LineTo(point);
        }
        outline.closed = (splineFlags_ & 1) != 0;
        Keep(std::move(outline), std::move(pendingColour_), std::move(pendingPen_));
    }

    const CZM_WorkLimit* limit_;
    LimitWatch watch_;
    std::string section_;
    bool awaitingSection_ = false;
    std::optional<CZM_DxfGroups> groups_;
    std::optional<std::pair<std::string, std::string>> skipped_;  // a kind not drawn, and its layer
    double arrowSize_ = 0.18;  // the drawing's dimension arrow size and scale
    double dimensionScale_ = 1.0;
    std::map<std::string, double> arrowSizes_;  // by dimension style, scale included
    Pending pending_ = Pending::None;
    bool paperGroups_ = false;  // the entity being read stands in paper space (group 67)
    bool paper_ = false;  // so does the entity being kept
    bool pendingPaper_ = false;  // so does the polyline or spline still arriving
    Container paperSpace_;
    CZM_DxfColourChoice pendingColour_;  // of the polyline or spline still arriving
    PenChoice pendingPen_;
    int polyFlags_ = 0;
    CZM_Matrix plane_;
    std::size_t nodes_ = 0;  // of every outline kept
    CZM_CadOutline polyline_;  // the polyline being read
    std::vector<std::uint32_t> segmentEnds_;  // its segments' last nodes, where its pattern starts again
    std::array<CZM_DxfVertex, 2> polylineEnds_ {};  // its first and its latest vertex
    std::size_t vertexCount_ = 0;
    bool lastVertexOwn_ = true;  // the latest vertex is the polyline's own, not one fitting added
    bool splinePointSeen_ = false;  // a spline-fitted polyline has given a point of its spline
    WidthGroups widthGroups_;  // of the entity being read
    WidthGroups widthsRead_;  // of the entity just read, which the library hands over next
    WidthGroups polylineWidths_;  // of the polyline being read
    bool lightWeight_ = false;
    std::size_t wideCursor_ = 0;  // into its wide vertices
    bool recordWide_ = false;  // its vertices are kept in wide_, since it may be wide
    std::vector<CZM_DxfWideVertex> wide_;
    unsigned degree_ = 0;
    int splineFlags_ = 0;
    std::vector<CZM_PointD> controls_;
    std::vector<double> weights_;
    std::vector<double> knots_;
    std::vector<CZM_PointD> fitPoints_;
    std::optional<CZM_PointD> startTangent_;
    std::optional<CZM_PointD> endTangent_;
};

/// Places the container's outlines, areas and texts and, through its inserts, the blocks it uses,
/// resolving colours by layer and by block as it goes.
class Placer {
public:
    /// What a block's entities take from the reference that places it.
    struct Inherited {
        std::uint32_t colour = DxfIndexedColour(7);
        std::string layer = "0";
        int weight = PenChoice::kDefault;
        std::string lineType = "CONTINUOUS";  // as NameKey gives it
        double lineTypeScale = 1.0;
    };

    Placer(Sink& sink, CZM_DxfDrawing& out, const CZM_WorkLimit* limit)
        : model_(sink.model)
        , blocks_(sink.blocks)
        , layers_(sink.layers)
        , off_(sink.layersOff)
        , frozen_(sink.layersFrozen)
        , layerPens_(sink.layerPens)
        , lineTypes_(sink.lineTypes)
        , styleNames_(sink.styleNames)
        , styles_(sink.styles)
        , lineTypeScale_(sink.lineTypeScale)
        , out_(out)
        , watch_(limit)
    { }

    /// True when the last Place stopped at the work limit.
    bool StoppedByWorkLimit() const { return stoppedByLimit_; }
    /// True when the last Place stopped at the most characters a drawing may hold.
    bool TooMuchText() const { return tooMuchText_; }

    bool Place(const Container& container, const CZM_Matrix& matrix, int depth, const Inherited& inherited)
    {
        for (std::size_t i = 0; i < container.lines.size(); ++i) {
            const LineItem& line = container.lines[i];
            if (Hidden(line.colour, depth, inherited)) {
                continue;
            }
            if (!Count(line.outline.nodes.size() + CZM_DxfReader::kNodesPerOutline)) {
                return false;
            }
            // The drawing's own lines are placed once and move; a block's are copied each time.
            if (&container == &model_) {
                out_.outlines.push_back(std::move(model_.lines[i].outline));
            } else {
                out_.outlines.push_back(line.outline);
            }
            if (depth > 0) {
                out_.outlines.back().Transform(matrix);
            }
            out_.outlineLooks.push_back(Look(line, matrix, depth, inherited));
            if (!line.segmentEnds.empty())
                out_.segmented.push_back({out_.outlines.size() - 1, line.segmentEnds});
        }
        for (const AreaItem& item : container.areas) {
            if (Hidden(item.colour, depth, inherited)) {
                continue;
            }
            for (const CZM_CadOutline& outline : item.area.outlines) {
                if (!Count(outline.nodes.size() + CZM_DxfReader::kNodesPerOutline)) {
                    return false;
                }
            }
            CZM_DxfArea& area = out_.areas.emplace_back(item.area);
            area.colour = item.ownColour.value_or(Resolve(item.colour, depth, inherited));
            if (area.paint == CZM_DxfArea::Paint::PrintedLines) {
                // A hatch's lines are printed at its weight; their dashes are its pattern's.
                const int weight = Weight(item.pen, item.colour, depth, inherited);
                area.weight = weight > 0 ? weight / 100.0 : 0.0;
            }
            for (CZM_CadOutline& outline : area.outlines) {
                outline.Transform(matrix);
            }
            if (area.gradient) {
                area.gradient->from = matrix.Map(area.gradient->from);
                area.gradient->to = matrix.Map(area.gradient->to);
                area.gradient->radius *= std::sqrt(
                    std::fabs(matrix.m[0][0] * matrix.m[1][1] - matrix.m[0][1] * matrix.m[1][0]));
            }
        }
        for (const TextItem& item : container.texts) {
            if (Hidden(item.colour, depth, inherited)) {
                continue;
            }
            for (const CZM_DxfParagraph& paragraph : item.text.paragraphs) {
                for (const CZM_DxfTextRun& run : paragraph.runs) {
                    characters_ += run.characters.size();
                }
            }
            if (characters_ > CZM_DxfReader::kMaxCharacters) {
                tooMuchText_ = true;
                return false;
            }
            CZM_DxfText& text = out_.texts.emplace_back(item.text);
            text.colour = Resolve(item.colour, depth, inherited);
            CZM_Matrix::Multiply(item.text.placement, matrix, text.placement);
        }
        for (const Insert& insert : container.inserts) {
            const auto it = blocks_.find(insert.block);
            if (it == blocks_.end() || frozen_.contains(LayerOf(insert.colour, depth, inherited))) {
                continue;
            }
            // A block placed inside itself would be drawn without end: that one reference is left
            // out, and the rest of the drawing comes in.
            if (std::find(placing_.begin(), placing_.end(), &it->second) != placing_.end()) {
                selfPlacements_.insert(&insert);
                out_.selfPlacementsLeftOut = selfPlacements_.size();
                continue;
            }
            if (depth >= CZM_DxfReader::kMaxBlockDepth) {
                return false;
            }
            // Entities of the block drawn by block take the reference's colour, weight and line
            // type; those on layer 0 take its layer.
            Inherited passed {Resolve(insert.colour, depth, inherited),
                              LayerOf(insert.colour, depth, inherited),
                              Weight(insert.pen, insert.colour, depth, inherited)};
            passed.lineTypeScale = insert.pen.scale;
            passed.lineType = LineType(insert.pen, insert.colour, depth, inherited, passed.lineTypeScale);
            for (int row = 0; row < insert.rows; ++row) {
                for (int column = 0; column < insert.columns; ++column) {
                    if (++cells_ > CZM_DxfReader::kMaxPlacements) {
                        return false;
                    }
                    if (watch_.Reached()) {
                        stoppedByLimit_ = true;
                        return false;
                    }
                    CZM_Matrix combined;
                    CZM_Matrix::Multiply(insert.Placement(it->second.base, column, row), matrix, combined);
                    placing_.push_back(&it->second);
                    if (!Place(it->second, combined, depth + 1, passed)) {
                        return false;
                    }
                    placing_.pop_back();
                }
            }
        }
        return true;
    }

private:
    bool Count(std::size_t nodes)
    {
        nodes_ += nodes;
        return nodes_ <= CZM_DxfReader::kMaxNodes;
    }

    /// The layer an entity stands on: its own, or for one on layer 0 in a block, its reference's.
    static const std::string& LayerOf(const CZM_DxfColourChoice& choice, int depth,
                                      const Inherited& inherited)
    {
        return depth > 0 && choice.layer == "0" ? inherited.layer : choice.layer;
    }

    /// True for an entity on a layer that is switched off or frozen.
    bool Hidden(const CZM_DxfColourChoice& choice, int depth, const Inherited& inherited) const
    {
        const std::string& layer = LayerOf(choice, depth, inherited);
        return off_.contains(layer) || frozen_.contains(layer);
    }

    std::uint32_t Resolve(const CZM_DxfColourChoice& choice, int depth, const Inherited& inherited) const
    {
        if (choice.rgb) {
            return DxfTrueColour(*choice.rgb);
        }
        if (choice.index == CZM_DxfColourChoice::kByBlock) {
            return inherited.colour;
        }
        if (choice.index >= 1 && choice.index <= 255) {
            return DxfIndexedColour(choice.index);
        }
        const auto it = layers_.find(LayerOf(choice, depth, inherited));
        if (it == layers_.end()) {
            return DxfIndexedColour(7);
        }
        if (it->second.rgb) {
            return DxfTrueColour(*it->second.rgb);
        }
        return DxfIndexedColour(it->second.index);
    }

    /// The entity's weight in hundredths of a millimetre, or PenChoice::kDefault.
    int Weight(const PenChoice& pen, const CZM_DxfColourChoice& choice, int depth,
               const Inherited& inherited) const
    {
        if (pen.weight == PenChoice::kByBlock) {
            return inherited.weight;
        }
        if (pen.weight == PenChoice::kByLayer) {
            const auto it = layerPens_.find(LayerOf(choice, depth, inherited));
            return it == layerPens_.end() ? PenChoice::kDefault : it->second.weight;
        }
        return pen.weight >= 0 ? pen.weight : PenChoice::kDefault;
    }

    /// The name of the entity's line type, as NameKey gives it; `scale` takes a reference's scale
    /// where the type comes from it.
    std::string LineType(const PenChoice& pen, const CZM_DxfColourChoice& choice, int depth,
                         const Inherited& inherited, double& scale) const
    {
        std::string name = NameKey(pen.lineType);
        if (name == "BYBLOCK") {
            scale *= inherited.lineTypeScale;
            return inherited.lineType;
        }
        if (name.empty() || name == "BYLAYER") {
            const auto it = layerPens_.find(LayerOf(choice, depth, inherited));
            name = it == layerPens_.end() ? "CONTINUOUS" : NameKey(it->second.lineType);
        }
        return name == "BYLAYER" || name == "BYBLOCK" ? "CONTINUOUS" : name;
    }

    /// How the line is drawn, its pattern scaled by the drawing, the entity and the blocks that
    /// place it.
    CZM_DxfLineLook Look(const LineItem& line, const CZM_Matrix& matrix, int depth,
                         const Inherited& inherited) const
    {
        CZM_DxfLineLook look;
        look.colour = Resolve(line.colour, depth, inherited);
        const int weight = Weight(line.pen, line.colour, depth, inherited);
        look.weight = weight > 0 ? weight / 100.0 : 0.0;
        double scale = lineTypeScale_ * line.pen.scale;
        const auto type = lineTypes_.find(LineType(line.pen, line.colour, depth, inherited, scale));
        if (type == lineTypes_.end()) {
            return look;
        }
        if (depth > 0) {
            scale *= std::sqrt(std::fabs(matrix.m[0][0] * matrix.m[1][1] - matrix.m[0][1] * matrix.m[1][0]));
        }
        double period = 0.0;
        for (const double length : type->second.pattern) {
            period += std::fabs(length) * scale;
        }
        if (!std::isfinite(period) || period <= 0.0) {
            return look;
        }
        for (const double length : type->second.pattern) {
            look.pattern.push_back(length * scale);
        }
        for (const auto& [text, styleHandle] : type->second.texts) {
            CZM_DxfLineTypeText scaled = ScaledText(text, styleHandle, scale);
            // Text past any mat, or placed nowhere, is not drawn.
            if (scaled.run.height > 0.0 && scaled.run.height < 1e6 && std::isfinite(scaled.along)
                && std::isfinite(scaled.across) && std::isfinite(scaled.rotation)) {
                look.texts.push_back(std::move(scaled));
            }
        }
        return look;
    }

    /// A line type's text at the scale of its line, in the font of its style. Its height is the
    /// style's fixed height times the text's scale, or that scale alone.
    CZM_DxfLineTypeText ScaledText(const CZM_DxfLineTypeText& text, const std::string& styleHandle,
                                   double scale) const
    {
        static const CZM_DxfTextStyle kStandard;
        const auto name = styleNames_.find(styleHandle);
        const auto style = name == styleNames_.end() ? styles_.end() : styles_.find(name->second);
        const CZM_DxfTextStyle& font = style == styles_.end() ? kStandard : style->second;
        CZM_DxfLineTypeText scaled = text;
        scaled.run = DxfStyleRun(font, text.run.height * (font.height > 0.0 ? font.height : 1.0) * scale);
        scaled.run.characters = text.run.characters;
        scaled.along *= scale;
        scaled.across *= scale;
        return scaled;
    }

    Container& model_;  // the drawing's own entities, emptied as they are placed
    const std::map<std::string, Container>& blocks_;
    const std::map<std::string, CZM_DxfColourChoice>& layers_;
    const std::set<std::string>& off_;
    const std::set<std::string>& frozen_;
    const std::map<std::string, PenChoice>& layerPens_;
    const std::map<std::string, LineTypeEntry>& lineTypes_;
    const std::map<std::string, std::string>& styleNames_;
    const CZM_DxfTextStyles& styles_;
    double lineTypeScale_;
    CZM_DxfDrawing& out_;
    std::size_t nodes_ = 0;
    std::size_t cells_ = 0;
    std::vector<const Container*> placing_;  // the blocks being placed, outermost first
    std::set<const Insert*> selfPlacements_;  // references met that place their own block again
    std::size_t characters_ = 0;
    LimitWatch watch_;
    bool stoppedByLimit_ = false;
    bool tooMuchText_ = false;
};

}  // namespace

std::string CZM_DxfReader::CheckText(std::span<const std::uint8_t> bytes)
{
    const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Some writers pad the file with NUL or end-of-file bytes, which the library reads past as
    // empty lines. Before them a text drawing holds no NUL: the library would end a line at one
    // and lose its pairing of codes and values.
    const std::size_t last = whole.find_last_not_of(std::string_view("\0\x1a", 2));
    const std::string_view text = whole.substr(0, last == std::string_view::npos ? 0 : last + 1);
    if (text.find('\0') != std::string_view::npos) {
        return "The file is not a DXF drawing, or it is damaged.";
    }
    // Every count the library allocates by must fit the bytes that follow; a vertex or knot takes
    // at least eight of them.
    const long long limit = static_cast<long long>(bytes.size() / 8);
    bool sawSection = false;
    bool sawEnd = false;
    std::string_view entity;
    std::size_t pos = 0;
    bool cut = false;
    // Lines are cut as the library cuts them: at a line break, or after kLibraryLineBytes bytes.
    const auto nextLine = [&]() -> std::optional<std::string_view> {
        if (pos >= text.size()) {
            return std::nullopt;
        }
        const std::size_t end = text.find('\n', pos);
        const std::size_t full = (end == std::string_view::npos ? text.size() : end + 1) - pos;
        const std::size_t take = std::min(full, kLibraryLineBytes);
        cut = cut || take < full;
        std::string_view line = text.substr(pos, take);
        pos += take;
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        return line;
    };
    while (true) {
        const std::optional<std::string_view> codeLine = nextLine();
        if (!codeLine) {
            break;
        }
        if (Trim(*codeLine).empty() && pos >= text.size()) {
            break;
        }
        const std::optional<long long> code = ParseInteger(*codeLine);
        const std::optional<std::string_view> value = nextLine();
        if (cut) {
            // The library reads the rest of such a line as the next lines, out of their pairs.
            return "The DXF file holds a line of more than " + std::to_string(kLibraryLineBytes)
                + " characters, which Marlo cannot read.";
        }
        if (!code || !value) {
            return "The file is not a DXF drawing, or it is damaged.";
        }
        if (*code == 0) {
            const std::string_view name = Trim(*value);
            sawSection = sawSection || name == "SECTION";
            entity = name;
            // The library reads on past an EOF marker, so the counts after it are checked too.
            sawEnd = sawEnd || name == "EOF";
        } else if (IsCount(entity, static_cast<int>(*code))) {
            const std::optional<long long> count = ParseInteger(*value);
            if (count && (*count < 0 || *count > limit)) {
                return "The DXF file is damaged: it counts more items than it holds.";
            }
            if (count && static_cast<std::size_t>(*count) > kMaxNodes) {
                return std::string(kTooManyPoints);
            }
        }
    }
    if (!sawSection) {
        return "The file is not a DXF drawing.";
    }
    if (!sawEnd) {
        return "The DXF file is incomplete: it ends before its last section.";
    }
    return {};
}

std::string DxfLeftOutMessage(const std::map<std::string, std::size_t>& leftOut)
{
    std::size_t count = 0;
    std::string kinds;
    for (const auto& [kind, n] : leftOut) {
        count += n;
        kinds += (kinds.empty() ? "" : ", ") + kind;
    }
    if (count == 0) {
        return {};
    }
    if (count == 1) {
        return "1 entity of kind " + kinds + " was left out.";
    }
    return std::to_string(count) + " entities of " + (leftOut.size() == 1 ? "kind " : "kinds ") + kinds
        + " were left out.";
}

bool CZM_DxfReader::ReadFile(const std::filesystem::path& path)
{
    drawing_ = {};
    error_.clear();
    stoppedByLimit_ = false;
    CZM_FileBytes file = ReadFileUpTo(path, kMaxFileBytes);
    switch (file.status) {
    case CZM_FileBytesStatus::Read:
        break;
    case CZM_FileBytesStatus::CannotOpen:
        error_ = "The file cannot be opened.";
        return false;
    case CZM_FileBytesStatus::TooLarge:
        error_ = "The DXF file is too large to import.";
        return false;
    case CZM_FileBytesStatus::CannotRead:
        error_ = "The file cannot be read.";
        return false;
    }
    // A binary drawing is read as the text it stands for; its lines are all short, so the library
    // may read that text from memory.
    std::optional<std::string> converted;
    if (CZM_DxfBinaryReader::IsBinary(file.bytes)) {
        converted = CZM_DxfBinaryReader::ToText(file.bytes, error_);
        if (!converted) {
            return false;
        }
        error_ = CheckText({reinterpret_cast<const std::uint8_t*>(converted->data()), converted->size()});
    } else {
        error_ = CheckText(file.bytes);
    }
    if (!error_.empty()) {
        return false;
    }
    file.bytes = {};

    Sink sink(drawing_, workLimit_);
    try {
        DL_Dxf dxf;
        if (converted) {
            // The library hands each group to the sink only as it reads a C stream, not a C++
            // one: without them the text, hatches, dimensions and tables would be lost.
            const std::unique_ptr<FILE, int (*)(FILE*)> memory(
                fmemopen(converted->data(), converted->size(), "r"), &std::fclose);
            if (!memory) {
                error_ = "The DXF file cannot be read.";
                return false;
            }
            while (dxf.readDxfGroups(memory.get(), &sink)) { }
        } else {
            (void)dxf.in(path.string(), &sink);
        }
        sink.Flush();
        sink.KeepPaperSpaceOfAnEmptyModel();
    } catch (const TooManyPoints&) {
        drawing_ = {};
        error_ = kTooManyPoints;
        return false;
    } catch (const WorkLimitReached&) {
        drawing_ = {};
        stoppedByLimit_ = true;
        return false;
    } catch (const std::exception&) {
        error_ = "The DXF file is damaged and cannot be read.";
        return false;
    }
    Placer placer(sink, drawing_, workLimit_);
    if (!placer.Place(sink.model, CZM_Matrix(), 0, {})) {
        drawing_.outlines.clear();
        drawing_.outlineLooks.clear();
        drawing_.segmented.clear();
        drawing_.areas.clear();
        drawing_.texts.clear();
        stoppedByLimit_ = placer.StoppedByWorkLimit();
        if (stoppedByLimit_)
            return false;
        error_ = placer.TooMuchText() ? "The DXF drawing holds more text than any real drawing."
                                      : "The DXF drawing places its blocks beyond any real drawing.";
        return false;
    }
    return true;
}
