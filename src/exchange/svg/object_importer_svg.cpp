#include "exchange/svg/object_importer_svg.h"

#include "exchange/dash_style.h"
#include "exchange/filled_subpaths.h"
#include "exchange/mask_picture.h"
#include "exchange/picture_tile_fill.h"
#include "exchange/printed_picture.h"
#include "exchange/stroke_area.h"
#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_fill_rule.h"
#include "exchange/svg/svg_filters.h"
#include "exchange/svg/svg_gradient.h"
#include "exchange/svg/svg_numbers.h"
#include "exchange/svg/svg_path_data.h"
#include "exchange/svg/svg_picture_source.h"
#include "exchange/svg/svg_style.h"
#include "exchange/svg/svg_style_sheet.h"
#include "exchange/svg/svg_text.h"
#include "exchange/svg/svg_transform.h"
#include "foundation/binary/base64.h"
#include "foundation/images/gif_decoder.h"
#include "foundation/images/image.h"
#include "foundation/images/webp_decoder.h"
#include "geometry/paths/path.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_group_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

namespace {

using svg::Affine;
using svg::ParseTransform;
using svg::Translate;

double g_importDpi = 72.0;

constexpr int kMaxUseDepth = 32;
/// Elements within elements as the walk meets them, uses followed: each level is a few frames of
/// the stack. A drawing nests its own elements at most kMaxDepth deep; only uses of deep groups
/// inside deep groups go past this.
constexpr int kMaxWalkDepth = 512;
// Use chains multiply what a small file draws; these bound the result. Real drawings stay far
// below them (the largest clip art holds some ten thousand paths).
constexpr std::size_t kMaxShapes = 250'000;
constexpr std::size_t kMaxVisits = 1'000'000;
/// What the drawing may come to with its uses expanded, counted before anything is built: one per
/// element, and one per this many bytes of path data and point lists (a node or so, some hundred
/// bytes of memory once built). The largest clip art comes to some 200,000.
constexpr std::uint64_t kMaxExpandedSize = 2'000'000;
constexpr std::uint64_t kDrawnBytesPerUnit = 8;
static_assert(kMaxShapes == 250'000 && kMaxVisits == 1'000'000
                  && kMaxExpandedSize * kDrawnBytesPerUnit == 16'000'000,
              "the message that refuses a drawing past these bounds names them");
/// Elements walked between two looks at the work limit's clock.
constexpr std::size_t kVisitsPerLimitCheck = 1024;
/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;

/// A length in inches-independent user units of the element's frame: plain numbers, px and
/// absolute units (read at `dpi` user units per inch); percentages of `reference`.
std::optional<double> ParseLength(const std::string* text, double dpi, double reference)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string_view value = svg::Trim(*text);
    struct Unit {
        std::string_view suffix;
        double perInch;  // 0: user units
    };
    double factor = 1.0;
    for (const Unit& unit :
         {Unit {"px", 0}, Unit {"pt", 72}, Unit {"pc", 6}, Unit {"mm", 25.4}, Unit {"cm", 2.54},
          Unit {"in", 1}, Unit {"%", -1}, Unit {"em", -2}, Unit {"ex", -3}}) {
        if (value.ends_with(unit.suffix)) {
            value.remove_suffix(unit.suffix.size());
            factor = unit.perInch == 0 ? 1.0
                : unit.perInch == -1   ? reference / 100.0
                : unit.perInch == -2   ? 16.0
                : unit.perInch == -3   ? 8.0
                                       : dpi / unit.perInch;
            break;
        }
    }
    const auto number = svg::ParseNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return *number * factor;
}

double LengthOr(const CZM_SvgElement& e, std::string_view name, double fallback, double dpi, double reference)
{
    return ParseLength(e.Find(name), dpi, reference).value_or(fallback);
}

struct ViewBox {
    double x, y, width, height;
};

/// The box of a box's corners mapped by the transform.
CZM_Bounds MappedBox(const CZM_Bounds& box, const Affine& t)
{
    std::vector<CZM_PointD> corners;
    for (const CZM_PointD corner : {CZM_PointD {box.left, box.top}, CZM_PointD {box.right, box.top},
                                    CZM_PointD {box.left, box.bottom}, CZM_PointD {box.right, box.bottom}}) {
        corners.push_back(t.Map(corner));
    }
    return BoxOfPoints(corners);
}

/// An angle in radians: a number of degrees, or one with its unit (deg, grad, rad, turn).
std::optional<double> ParseAngle(std::string_view text)
{
    struct Unit {
        std::string_view suffix;
        double radians;
    };
    double factor = std::numbers::pi / 180.0;
    for (const Unit& unit : {Unit {"deg", std::numbers::pi / 180.0}, Unit {"grad", std::numbers::pi / 200.0},
                             Unit {"rad", 1.0}, Unit {"turn", 2.0 * std::numbers::pi}}) {
        if (text.ends_with(unit.suffix)) {
            text.remove_suffix(unit.suffix.size());
            factor = unit.radians;
            break;
        }
    }
    const auto number = svg::ParseNumber(text);
    return number ? std::optional(*number * factor) : std::nullopt;
}

std::optional<ViewBox> ParseViewBox(const std::string* text)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    const auto v = ParseSvgPointList(*text);
    if (v.size() != 2 || v[1].x <= 0.0 || v[1].y <= 0.0) {
        return std::nullopt;
    }
    return ViewBox {v[0].x, v[0].y, v[1].x, v[1].y};
}

/// The viewport transform of a viewBox fitted into width × height by preserveAspectRatio.
Affine FitViewBox(const ViewBox& box, double width, double height, const std::string* aspect)
{
    double sx = width / box.width;
    double sy = height / box.height;
    std::string_view mode = aspect != nullptr ? svg::Trim(*aspect) : "xMidYMid meet";
    if (mode.starts_with("defer")) {
        mode = svg::Trim(mode.substr(5));
    }
    if (mode.starts_with("none")) {
        return Affine {sx, 0, 0, sy, -box.x * sx, -box.y * sy};
    }
    const bool slice = mode.find("slice") != std::string_view::npos;
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    const double spareX = width - box.width * s;
    const double spareY = height - box.height * s;
    const double alignX = mode.find("xMin") != std::string_view::npos ? 0.0
        : mode.find("xMax") != std::string_view::npos                 ? 1.0
                                                                      : 0.5;
    const double alignY = mode.find("YMin") != std::string_view::npos ? 0.0
        : mode.find("YMax") != std::string_view::npos                 ? 1.0
                                                                      : 0.5;
    return Affine {s, 0, 0, s, -box.x * s + spareX * alignX, -box.y * s + spareY * alignY};
}

/// The PNG without its background-colour chunks. Drawn in a drawing, a picture shows all of its
/// pixels with their own alpha: the picture reader would key that colour out as transparent, and
/// flatten a picture with alpha onto it.
std::vector<std::uint8_t> WithoutBackgroundChunk(std::vector<std::uint8_t> png)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kFrame = 12;  // length, type and CRC around a chunk's data
    std::size_t at = kSignature;
    while (at + kFrame <= png.size()) {
        const std::size_t length = std::size_t {png[at]} << 24 | std::size_t {png[at + 1]} << 16
            | std::size_t {png[at + 2]} << 8 | std::size_t {png[at + 3]};
        if (length > png.size() - at - kFrame) {
            break;  // a damaged chunk: the picture reader decides what to make of the rest
        }
        const auto begin = png.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::equal(begin + 4, begin + 8, "bKGD")) {
            png.erase(begin, begin + static_cast<std::ptrdiff_t>(kFrame + length));
            continue;
        }
        at += kFrame + length;
    }
    return png;
}

/// Feeds path data into a shape's path list, mapped through the transform.
class ShapeSink : public CZM_SvgPathSink {
public:
    ShapeSink(CZM_TalvoPathList& paths, const Affine& transform)
        : paths_(paths)
        , t_(transform)
    { }

    /// Keeps subpaths of no length that draw something (a line to where it starts, or a move
    /// and a close) as dots, lines `length` long (internal units): the round or square caps of a
    /// stroke show them. A hundredth of the pen's width is long enough for the painter to give the
    /// line a direction and too short to show.
    void KeepDots(double length) { dotLength_ = length; }

    void MoveTo(CZM_PointD p) override
    {
        Finish();
        const CZM_PointD q = t_.Map(p);
        paths_.MoveTo(q.x, q.y, CZM_PathEnd::AsIs);
        open_ = true;
        drawn_ = false;
        moved_ = false;
        start_ = p;
        current_ = p;
    }
    void LineTo(CZM_PointD p) override
    {
        Reopen();
        const CZM_PointD q = t_.Map(p);
        paths_.LineTo(q.x, q.y);
        Drawn(p);
        current_ = p;
    }
    void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override
    {
        Reopen();
        const CZM_PointD a = t_.Map(c1);
        const CZM_PointD b = t_.Map(c2);
        const CZM_PointD q = t_.Map(p);
        paths_.CurveTo(a.x, a.y, b.x, b.y, q.x, q.y);
        Drawn(c1);
        Drawn(c2);
        Drawn(p);
        current_ = p;
    }
    void Close() override
    {
        if (open_) {
            drawn_ = true;
            if (!EndDot()) {
                paths_.EndPath(CZM_PathEnd::Close);
            }
            open_ = false;
        }
        current_ = start_;
    }
    /// Ends the last subpath. One that returns to its start without a closing command, as some
    /// drawing programs write their ellipses and circles, is closed: it is a closed outline, and
    /// its fill is drawn. A move that nothing draws from is no subpath: it paints nothing.
    void Finish() override
    {
        if (!open_) {
            return;
        }
        open_ = false;
        if (!drawn_) {
            if (CZM_TalvoPath* lone = paths_.EndPath(CZM_PathEnd::AsIs)) {
                paths_.RemovePath(lone);
            }
        } else if (!EndDot()) {
            paths_.EndPath(CZM_PathEnd::CloseIfEndsMeet);
        }
    }

private:
    /// Drawing after a close starts a new subpath at the closed one's start.
    void Reopen()
    {
        if (!open_) {
            const CZM_PointD q = t_.Map(current_);
            paths_.MoveTo(q.x, q.y, CZM_PathEnd::AsIs);
            open_ = true;
            drawn_ = false;
            moved_ = false;
            start_ = current_;
        }
    }

    void Drawn(CZM_PointD p)
    {
        drawn_ = true;
        moved_ = moved_ || p.x != start_.x || p.y != start_.y;
    }

    /// Ends a drawn subpath of no length, when dots are kept, as a short open line along the x
    /// axis of its user space: the caps of a stroke need a direction to lie in, and the rules for
    /// such a dot square it to that axis. False for any other subpath.
    bool EndDot()
    {
        if (!(dotLength_ > 0.0) || !drawn_ || moved_) {
            return false;
        }
        const CZM_PointD q = t_.Map(start_);
        const CZM_PointD along = t_.Map({start_.x + 1.0, start_.y}) - q;
        const double length = std::hypot(along.x, along.y);
        if (!(length > 0.0) || !std::isfinite(length)) {
            return false;
        }
        paths_.LineTo(q.x + along.x / length * dotLength_, q.y + along.y / length * dotLength_);
        paths_.EndPath(CZM_PathEnd::AsIs);
        return true;
    }

    CZM_TalvoPathList& paths_;
    Affine t_;
    double dotLength_ = 0.0;  // zero: subpaths of no length are left as they are
    bool open_ = false;
    bool drawn_ = false;  // the subpath has a drawing command or a close
    bool moved_ = false;  // some point of the subpath lies off its start
    CZM_PointD start_ {0, 0};
    CZM_PointD current_ {0, 0};
};

/// Records the vertices of path data with the directions in which the path comes into and
/// leaves each, for the markers drawn at them.
class VertexSink : public CZM_SvgPathSink {
public:
    struct Vertex {
        CZM_PointD at;
        CZM_PointD in {0, 0};  // direction of arrival; zero at a subpath's start
        CZM_PointD out {0, 0};  // direction of departure; zero at a subpath's end
    };

    void MoveTo(CZM_PointD p) override
    {
        vertices_.push_back({p});
        start_ = vertices_.size() - 1;
        current_ = p;
    }
    void LineTo(CZM_PointD p) override { Segment(p - current_, p - current_, p); }
    void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override
    {
        const auto nonZero = [](CZM_PointD d) { return d.x != 0.0 || d.y != 0.0; };
        const CZM_PointD first = nonZero(c1 - current_) ? c1 - current_
            : nonZero(c2 - current_)                    ? c2 - current_
                                                        : p - current_;
        const CZM_PointD last = nonZero(p - c2) ? p - c2 : nonZero(p - c1) ? p - c1 : p - current_;
        Segment(first, last, p);
    }
    void Close() override
    {
        if (vertices_.empty()) {
            return;
        }
        const CZM_PointD home = vertices_[start_].at;
        if (home.x != current_.x || home.y != current_.y) {
            LineTo(home);
        }
        // The closed subpath's start and end are one corner: it is entered from the last segment
        // and left along the first.
        Vertex& first = vertices_[start_];
        Vertex& last = vertices_.back();
        first.in = last.in;
        last.out = first.out;
    }
    /// An arc is one segment, however many cubics draw it: its pieces meet at no vertex.
    void BeginArc() override
    {
        inArc_ = true;
        arcBegun_ = false;
    }
    void EndArc() override { inArc_ = false; }
    const std::vector<Vertex>& Vertices() const { return vertices_; }

private:
    void Segment(CZM_PointD leave, CZM_PointD arrive, CZM_PointD p)
    {
        if (vertices_.empty()) {
            MoveTo(current_);
        }
        current_ = p;
        if (inArc_ && arcBegun_) {
            vertices_.back().at = p;
            vertices_.back().in = arrive;
            return;
        }
        arcBegun_ = inArc_;
        vertices_.back().out = leave;
        vertices_.push_back({p, arrive, {0, 0}});
    }

    std::vector<Vertex> vertices_;
    std::size_t start_ = 0;
    CZM_PointD current_ {0, 0};
    bool inArc_ = false;
    bool arcBegun_ = false;  // the arc's first piece has made its end vertex
};

/// An ellipse or rounded rectangle as the path SVG makes of it (in its user units): an ellipse as
/// four quarter arcs from its right end, downwards first, so that markers find its vertices.
void AppendEllipse(CZM_SvgPathSink& sink, double cx, double cy, double rx, double ry)
{
    const CZM_PointD points[] = {{cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}, {cx + rx, cy}};
    sink.MoveTo(points[0]);
    for (std::size_t i = 1; i < std::size(points); ++i) {
        AppendSvgArc(sink, points[i - 1], rx, ry, 0, false, true, points[i]);
    }
    sink.Close();
}

void AppendRect(CZM_SvgPathSink& sink, double x, double y, double w, double h, double rx, double ry)
{
    if (rx <= 0.0 || ry <= 0.0) {
        sink.MoveTo({x, y});
        sink.LineTo({x + w, y});
        sink.LineTo({x + w, y + h});
        sink.LineTo({x, y + h});
        sink.Close();
        return;
    }
    rx = std::min(rx, w / 2.0);
    ry = std::min(ry, h / 2.0);
    sink.MoveTo({x + rx, y});
    sink.LineTo({x + w - rx, y});
    AppendSvgArc(sink, {x + w - rx, y}, rx, ry, 0, false, true, {x + w, y + ry});
    sink.LineTo({x + w, y + h - ry});
    AppendSvgArc(sink, {x + w, y + h - ry}, rx, ry, 0, false, true, {x + w - rx, y + h});
    sink.LineTo({x + rx, y + h});
    AppendSvgArc(sink, {x + rx, y + h}, rx, ry, 0, false, true, {x, y + h - ry});
    sink.LineTo({x, y + ry});
    AppendSvgArc(sink, {x, y + ry}, rx, ry, 0, false, true, {x + rx, y});
    sink.Close();
}

struct CutSuffix {
    std::string_view suffix;
    CZM_CutDrawType type;
};
constexpr CutSuffix kCutSuffixes[] = {
    {".SCORE", CZM_CutDrawType::Score},        {".DRAW", CZM_CutDrawType::Draw},
    {".P2CP", CZM_CutDrawType::PrintCutPrint}, {".P2CC", CZM_CutDrawType::PrintCutCut},
    {".PERF", CZM_CutDrawType::Cut},
};

/// The size of the drawing once every use is expanded, counted on the element tree before any
/// object is made, with the rules the builder follows: a use draws its target, a use nested deeper
/// than the builder goes, one that closes a cycle and one that draws its own ancestor draw
/// nothing. Each element's size is kept per use depth, so uses that fan out are counted in time
/// linear in the file; sizes saturate just past the limit.
class ExpandedSize {
public:
    explicit ExpandedSize(const CZM_SvgDocument& document)
        : document_(document)
        , known_(kMaxUseDepth + 1)
    { }

    /// True when the whole file expands to more than a real drawing holds.
    [[nodiscard]] bool TooLarge() { return Of(*document_.root, 0) > kMaxExpandedSize; }

private:
    /// Counted level by level, without recursion: uses of deep groups inside deep groups reach
    /// some thousands of levels down.
    std::uint64_t Of(const CZM_SvgElement& top, int topDepth)
    {
        struct Level {
            const CZM_SvgElement* element = nullptr;
            int useDepth = 0;
            std::size_t child = 0;  // the next child to count
            bool targetCounted = false;
            const CZM_SvgElement* target = nullptr;  // the use's target while it is counted
            std::uint64_t size = 1;
        };
        std::vector<Level> levels;
        std::uint64_t known = 0;
        // Pushes a level for the element, or gives its size in `known` when it was counted before.
        const auto enter = [&](const CZM_SvgElement& e, int useDepth) {
            if (const auto found = known_[useDepth].find(&e); found != known_[useDepth].end()) {
                known = found->second;
                return false;
            }
            levels.push_back({&e, useDepth, 0, false, nullptr, OwnSize(e)});
            return true;
        };
        if (!enter(top, topDepth)) {
            return known;
        }
        while (true) {
            Level& level = levels.back();
            if (level.child < level.element->children.size()) {
                const CZM_SvgElement& child = *level.element->children[level.child++];
                if (!enter(child, level.useDepth)) {
                    levels.back().size = Add(levels.back().size, known);
                }
                continue;
            }
            if (level.element->name == "use" && !level.targetCounted) {
                level.targetCounted = true;
                if (const CZM_SvgElement* target = TargetOf(*level.element, level.useDepth)) {
                    open_.insert(target);
                    level.target = target;
                    if (!enter(*target, level.useDepth + 1)) {
                        open_.erase(target);
                        levels.back().target = nullptr;
                        levels.back().size = Add(levels.back().size, known);
                    }
                }
                continue;
            }
            const std::uint64_t size = level.size;
            known_[level.useDepth].emplace(level.element, size);
            levels.pop_back();
            if (levels.empty()) {
                return size;
            }
            Level& parent = levels.back();
            parent.size = Add(parent.size, size);
            if (parent.target != nullptr) {
                open_.erase(parent.target);
                parent.target = nullptr;
            }
        }
    }

    /// One for the element, and one per kDrawnBytesPerUnit of its path data and points.
    static std::uint64_t OwnSize(const CZM_SvgElement& e)
    {
        std::uint64_t size = 1;
        for (const char* drawn : {"d", "points"}) {
            if (const std::string* text = e.Find(drawn)) {
                size += text->size() / kDrawnBytesPerUnit;
            }
        }
        return size;
    }

    /// The element the use draws; nothing for one that draws nothing.
    const CZM_SvgElement* TargetOf(const CZM_SvgElement& use, int useDepth) const
    {
        const std::string* href = use.Find("href");
        if (href == nullptr || !href->starts_with('#') || useDepth >= kMaxUseDepth) {
            return nullptr;
        }
        const auto it = document_.ids.find(std::string_view(*href).substr(1));
        if (it == document_.ids.end() || open_.contains(it->second)) {
            return nullptr;
        }
        for (const CZM_SvgElement* up = &use; up != nullptr; up = up->parent) {
            if (up == it->second) {
                return nullptr;
            }
        }
        return it->second;
    }

    static std::uint64_t Add(std::uint64_t a, std::uint64_t b)
    {
        return std::min(a + b, kMaxExpandedSize + 1);
    }

    const CZM_SvgDocument& document_;
    std::vector<std::unordered_map<const CZM_SvgElement*, std::uint64_t>> known_;  // by use depth
    std::set<const CZM_SvgElement*> open_;  // the targets of the uses being expanded
};

/// What an import left out at its own limits, or brought in without its effect, for the notice
/// after it.
struct LeftOut {
    std::size_t deepUses = 0;  // uses nested past kMaxUseDepth
    std::size_t deepPaints = 0;  // patterns, markers and clip paths nested past kMaxUseDepth
    std::size_t deepElements = 0;  // elements reached through uses past kMaxWalkDepth
    std::size_t deepPictures = 0;  // pictures inside pictures past kMaxPictureDepth
    std::size_t unreadPictures = 0;  // pictures past kMaxPictureBytesRead
    std::size_t farShapes = 0;  // outlines past kMaxInternal
    std::size_t effects = 0;  // masks and filters past the pictures a drawing may make
    std::size_t patterns = 0;  // turned patterns of too many cells, in their fallback colour
};

/// "1 use" or "3 uses".
std::string Counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

/// The notice of what the import left out, in one message; empty when it left out nothing.
std::string LeftOutNotice(const LeftOut& left)
{
    std::vector<std::string> parts;
    const auto add
        = [&parts](std::size_t n, std::string_view one, std::string_view many, std::string_view why) {
              if (n > 0) {
                  parts.push_back(Counted(n, one, many) + std::string(why));
              }
          };
    add(left.deepUses, "use", "uses", " nested more than 32 deep");
    add(left.deepPaints, "pattern, marker or clip path", "patterns, markers or clip paths",
        " nested more than 32 deep");
    add(left.deepElements, "element", "elements", " nested more than 512 levels deep through uses");
    add(left.deepPictures, "picture", "pictures", " inside pictures more than 8 deep");
    add(left.unreadPictures, "picture", "pictures", " past the 256 MB of pictures a drawing may read");
    add(left.farShapes, "shape", "shapes", " more than 1,000 feet from the origin");
    std::string notice;
    const std::size_t total = left.deepUses + left.deepPaints + left.deepElements + left.deepPictures
        + left.unreadPictures + left.farShapes;
    if (total > 0) {
        notice = Counted(total, "element was", "elements were") + " left out: ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            notice += (i == 0 ? "" : ", ") + parts[i];
        }
        notice += ".";
    }
    if (left.effects > 0) {
        notice += (notice.empty() ? "" : " ")
            + Counted(left.effects, "mask or filter past the 64 a drawing may have was",
                      "masks and filters past the 64 a drawing may have were")
            + " not applied.";
    }
    if (left.patterns > 0) {
        notice += (notice.empty() ? "" : " ")
            + Counted(left.patterns, "turned pattern of more than 4,096 cells came in in its",
                      "turned patterns of more than 4,096 cells came in in their")
            + " fallback colour.";
    }
    return notice;
}

/// What one import may build, shared by the drawing and the pictures drawn inside it.
struct BuildBudget {
    std::size_t shapes = 0;
    std::size_t visits = 0;
    std::size_t printed = 0;  // masked and filtered elements made pictures of
    std::size_t pictureBytes = 0;  // the bytes of the pictures read, each time one is read
    bool overflow = false;  // past what a real drawing holds, or stopped at the work limit
    bool stoppedByLimit = false;
    LeftOut leftOut;
};

/// Where an import reads its pictures from, and how deep in pictures of pictures it is.
struct PictureContext {
    svg::CZM_SvgPictureSource source;
    int depth = 0;
};

/// What a picture reference gives: a picture or a drawing; neither for one that does not read.
struct LoadedPicture {
    std::unique_ptr<CZM_TalvoObjectImage> image;
    std::unique_ptr<CZM_SvgDocument> drawing;
};

/// The fill and stroke of an element that draws a marker or uses other content, for the paints
/// `context-fill` and `context-stroke` of that content.
struct ContextPaint {
    CZM_SvgPaint fill;
    CZM_SvgPaint stroke;
};

/// Pictures drawn inside pictures, at most this deep.
constexpr int kMaxPictureDepth = 8;
/// The pictures of one import, counted each time one is read (a drawing shown as a picture many
/// times reads the pictures inside it again), come to no more than this many bytes.
constexpr std::size_t kMaxPictureBytesRead = 256u << 20;

/// Walks the element tree and builds the objects.
class Builder {
public:
    /// The limit bounds the job's time and takes its Cancel; the caller keeps it alive, and the
    /// budget and picture context (shared with the builders of the pictures it draws).
    Builder(const CZM_SvgDocument& document, double dpi, CZM_TalvoStrokeStyleList* strokeStyles,
            const CZM_WorkLimit& limit, BuildBudget& budget, PictureContext pictures)
        : document_(document)
        , workLimit_(limit)
        , dpi_(dpi)
        , strokeStyles_(strokeStyles)
        , budget_(budget)
        , pictureContext_(std::move(pictures))
    {
        CollectStyleSheets(*document.root);
        sheet_.ParseRules();
    }

    /// True when the last Build stopped at the work limit.
    bool StoppedByWorkLimit() const { return budget_.stoppedByLimit; }

    /// False when the file expands (through use references) past any real drawing, or when the
    /// work limit stopped the walk.
    [[nodiscard]] bool Build(CZM_TalvoObject& root, CZM_TalvoObjectGroup& marks)
    {
        if (ExpandedSize(document_).TooLarge()) {
            return false;
        }
        marks_ = &marks;
        const CZM_SvgElement& svgRoot = *document_.root;
        // Internal units per user unit for sizes read at the import resolution.
        const double unit = CZM_TalvoObject::kUnitsPerInch / dpi_;
        const Affine toInternal {unit, 0, 0, unit, 0, 0};
        const auto box = ParseViewBox(svgRoot.Find("viewBox"));
        // A size in percent has no page around the drawing to measure: it is the view box's, as
        // where the drawing gives no size.
        const auto side = [&](std::string_view name, double boxSide) {
            const std::string* text = svgRoot.Find(name);
            return text != nullptr && svg::Trim(*text).ends_with('%')
                ? boxSide
                : LengthOr(svgRoot, name, boxSide, dpi_, boxSide);
        };
        const double width = side("width", box ? box->width : 0.0);
        const double height = side("height", box ? box->height : 0.0);
        Affine viewport;
        if (box && width > 0.0 && height > 0.0) {
            viewport = FitViewBox(*box, width, height, svgRoot.Find("preserveAspectRatio"));
        }
        // The drawing's own transform turns or scales it within its page, outside its view box;
        // the origin it names measures the page.
        viewportWidth_ = width;
        viewportHeight_ = height;
        CZM_SvgComputedStyle rootStyle;
        StyleOf(svgRoot, rootStyle);
        const Affine own = OwnTransform(svgRoot, rootStyle);
        viewportWidth_ = box ? box->width : width;
        viewportHeight_ = box ? box->height : height;
        if (width > 0.0 && height > 0.0 && std::isfinite(width * unit) && std::isfinite(height * unit)) {
            page_ = CZM_Bounds {0.0, 0.0, width * unit, height * unit};
        }
        WalkDrawing(toInternal.Then(own).Then(viewport), root);
        return !budget_.overflow;
    }

    /// Draws the document as a picture inside another drawing: its view box (`box`, user units of
    /// the picture) placed by `top` into the objects' space. False as Build is.
    [[nodiscard]] bool BuildPicture(CZM_TalvoObject& into, CZM_TalvoObjectGroup* marks, const Affine& top,
                                    const ViewBox& box)
    {
        if (ExpandedSize(document_).TooLarge()) {
            budget_.overflow = true;
            return false;
        }
        marks_ = marks;
        viewportWidth_ = box.width;
        viewportHeight_ = box.height;
        WalkDrawing(top, into);
        return !budget_.overflow;
    }

    /// The intrinsic size of a drawing shown as a picture, in its user units: its width and
    /// height where it states them, else its view box's; nothing without either.
    std::optional<std::pair<double, double>> IntrinsicSize() const
    {
        const CZM_SvgElement& svgRoot = *document_.root;
        const auto box = ParseViewBox(svgRoot.Find("viewBox"));
        const auto side
            = [&](std::string_view name, std::optional<double> fallback) -> std::optional<double> {
            const std::string* text = svgRoot.Find(name);
            if (text != nullptr && !svg::Trim(*text).ends_with('%')) {
                if (const auto v = ParseLength(text, dpi_, 0.0); v && *v > 0.0) {
                    return v;
                }
            }
            return fallback;
        };
        const auto width = side("width", box ? std::optional(box->width) : std::nullopt);
        const auto height = side("height", box ? std::optional(box->height) : std::nullopt);
        if (!width || !height) {
            return std::nullopt;
        }
        return std::pair {*width, *height};
    }

    /// The drawing's view box, or its intrinsic size from the origin where it has none.
    std::optional<ViewBox> PictureViewBox() const
    {
        if (const auto box = ParseViewBox(document_.root->Find("viewBox"))) {
            return box;
        }
        const auto size = IntrinsicSize();
        return size ? std::optional(ViewBox {0, 0, size->first, size->second}) : std::nullopt;
    }

    /// The file's page in internal units, where it gives a size.
    const std::optional<CZM_Bounds>& Page() const { return page_; }

private:
    /// The drawing's own svg element and what it holds, its user space placed by `top`.
    void WalkDrawing(const Affine& top, CZM_TalvoObject& root)
    {
        const CZM_SvgElement& svgRoot = *document_.root;
        CZM_SvgComputedStyle style;
        StyleOf(svgRoot, style);
        CZM_TalvoObject* host = &TranslucentHost(style.opacity, root);
        CZM_TalvoObject* const clipHost = host;
        std::unique_ptr<CZM_TalvoObject> clipGroup;
        if (!style.clipPath.empty()) {
            if (auto made = NewClipGroup(style.clipPath, svgRoot, top)) {
                clipGroup = std::move(*made);
                host = clipGroup.get();
            }
        }
        if (host == nullptr) {
            (void)StopAtLimit();
            return;
        }
        // A mask or filter on the drawing as a whole acts in the user space of its view box,
        // as on a group: the filter first, then the mask.
        const CZM_SvgElement* mask = EffectElement(style.mask, "mask");
        std::optional<svg::CZM_SvgFilter> filter = FilterOf(style);
        auto masked = mask ? std::make_unique<CZM_TalvoObjectGroup>() : nullptr;
        auto filtered = filter ? std::make_unique<CZM_TalvoObjectGroup>() : nullptr;
        CZM_TalvoObject& target = filtered ? *filtered : masked ? *masked : *host;
        WalkChildren(svgRoot, top, style, target, CZM_CutDrawType::Cut, false);
        if (filtered) {
            AddFiltered(std::move(filtered), *filter, svgRoot, style, top, masked ? *masked : *host);
        }
        if (masked) {
            AddMasked(std::move(masked), *mask, svgRoot, top, *host);
        }
        if (clipGroup) {
            clipHost->AddChild(std::move(clipGroup));
        }
    }

    /// Whether the work limit is reached, which ends the walk: Build then fails.
    bool StopAtLimit()
    {
        if (workLimit_.Reached()) {
            budget_.stoppedByLimit = budget_.overflow = true;
        }
        return budget_.stoppedByLimit;
    }

    void CollectStyleSheets(const CZM_SvgElement& e)
    {
        const std::string* type = e.Find("type");
        if (e.name == "style"
            && (type == nullptr || svg::Trim(*type).empty() || svg::Trim(*type) == "text/css")) {
            sheet_.AppendText(e.text);
            sheet_.AppendText("\n");
        }
        for (const auto& child : e.children) {
            CollectStyleSheets(*child);
        }
    }

    /// Presentation attributes, then sheet rules, then the style attribute, then the sheet's
    /// important rules. Style sheets of other languages than CSS are passed over.
    void StyleOf(const CZM_SvgElement& e, CZM_SvgComputedStyle& style) const
    {
        static constexpr std::string_view kProperties[] = {"fill",
                                                           "stroke",
                                                           "fill-opacity",
                                                           "stroke-opacity",
                                                           "opacity",
                                                           "stroke-width",
                                                           "stroke-miterlimit",
                                                           "stroke-linecap",
                                                           "stroke-linejoin",
                                                           "fill-rule",
                                                           "clip-rule",
                                                           "font-family",
                                                           "font-size",
                                                           "font-weight",
                                                           "font-style",
                                                           "text-anchor",
                                                           "letter-spacing",
                                                           "word-spacing",
                                                           "baseline-shift",
                                                           "font",
                                                           "transform-origin",
                                                           "marker-start",
                                                           "marker-mid",
                                                           "marker-end",
                                                           "visibility",
                                                           "display",
                                                           "color",
                                                           "clip-path",
                                                           "mask",
                                                           "filter",
                                                           "mask-type",
                                                           "color-interpolation-filters",
                                                           "flood-color",
                                                           "flood-opacity",
                                                           "lighting-color",
                                                           "stroke-dasharray",
                                                           "stroke-dashoffset",
                                                           "paint-order"};
        // One pass over the element's few attributes; each property sets a field of its own, so
        // the order they come in does not matter.
        for (const auto& [name, value] : e.attributes) {
            if (std::find(std::begin(kProperties), std::end(kProperties), name) != std::end(kProperties)
                && e.Find(name) == &value) {
                style.Apply(name, value);
            }
        }
        const std::string rules = sheet_.IsEmpty() ? std::string() : sheet_.LookUp(e);
        style.ApplyDeclarations(rules, CZM_SvgComputedStyle::Importance::Normal);
        if (const std::string* inline_ = e.Find("style")) {
            style.ApplyDeclarations(*inline_);
        }
        style.ApplyDeclarations(rules, CZM_SvgComputedStyle::Importance::Important);
        if (e.parent == nullptr) {
            style.rootFontSize = style.fontSize;
        }
        TakeContextPaint(style.fill);
        TakeContextPaint(style.stroke);
    }

    /// A marker's content and what a use draws may paint with the fill or stroke of the element
    /// that draws them; elsewhere those paint nothing.
    void TakeContextPaint(CZM_SvgPaint& paint) const
    {
        if (paint.kind == CZM_SvgPaint::Kind::ContextFill
            || paint.kind == CZM_SvgPaint::Kind::ContextStroke) {
            const bool fill = paint.kind == CZM_SvgPaint::Kind::ContextFill;
            paint = context_ ? (fill ? context_->fill : context_->stroke) : CZM_SvgPaint {};
        }
    }

    /// The paints of the element drawing a marker or a use while one lives; those before it again
    /// afterwards.
    class ContextScope {
    public:
        ContextScope(Builder& builder, const CZM_SvgComputedStyle& style)
            : builder_(builder)
            , before_(std::exchange(builder.context_, ContextPaint {style.fill, style.stroke}))
        { }
        ~ContextScope() { builder_.context_ = std::move(before_); }
        ContextScope(const ContextScope&) = delete;
        ContextScope& operator=(const ContextScope&) = delete;

    private:
        Builder& builder_;
        std::optional<ContextPaint> before_;
    };

    void WalkChildren(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                      CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        const bool isSwitch = e.name == "switch";
        for (const auto& child : e.children) {
            if (isSwitch && !MeetsConditions(*child)) {
                continue;
            }
            Walk(*child, ctm, style, parent, cut, marks);
            if (isSwitch && IsRenderable(child->name)) {
                break;  // a switch draws its first child it can show
            }
        }
    }

    /// The test of an element's conditions (a switch draws the first child that meets them): this
    /// reader has no extensions, and its language is English.
    static bool MeetsConditions(const CZM_SvgElement& e)
    {
        if (e.Find("requiredExtensions")) {
            return false;
        }
        const std::string* languages = e.Find("systemLanguage");
        if (!languages) {
            return true;
        }
        std::string_view rest = *languages;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            std::string_view tag = rest.substr(0, comma);
            while (!tag.empty() && tag.front() == ' ') {
                tag.remove_prefix(1);
            }
            if (tag.size() >= 2 && (tag[0] == 'e' || tag[0] == 'E') && (tag[1] == 'n' || tag[1] == 'N')
                && (tag.size() == 2 || tag[2] == '-')) {
                return true;
            }
            rest = comma == std::string_view::npos ? std::string_view {} : rest.substr(comma + 1);
        }
        return false;
    }

    static bool IsRenderable(std::string_view name)
    {
        static constexpr std::string_view kNames[]
            = {"g",       "a",    "svg",      "use",     "path",   "rect",  "circle",
               "ellipse", "line", "polyline", "polygon", "switch", "image", "text"};
        for (std::string_view n : kNames) {
            if (name == n) {
                return true;
            }
        }
        return false;
    }

    void Walk(const CZM_SvgElement& e, Affine ctm, const CZM_SvgComputedStyle& inherited,
              CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        if (walkDepth_ >= kMaxWalkDepth) {
            ++budget_.leftOut.deepElements;
            return;
        }
        ++walkDepth_;
        WalkLevel(e, ctm, inherited, parent, cut, marks);
        --walkDepth_;
    }

    void WalkLevel(const CZM_SvgElement& e, Affine ctm, const CZM_SvgComputedStyle& inherited,
                   CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        if (budget_.shapes >= kMaxShapes || ++budget_.visits > kMaxVisits) {
            budget_.overflow = true;
            return;
        }
        if (budget_.visits % kVisitsPerLimitCheck == 0 && StopAtLimit()) {
            return;
        }
        CZM_SvgComputedStyle style = inherited.Inherit();
        StyleOf(e, style);
        if (!style.display) {
            return;
        }
        if (!MeetsConditions(e)) {
            return;  // a language or extension this reader lacks: the element is not drawn
        }
        ctm = ctm.Then(OwnTransform(e, style));
        std::string name;
        if (const std::string* id = e.Find("id")) {
            name = *id;
            for (const CutSuffix& s : kCutSuffixes) {
                if (name.ends_with(s.suffix)) {
                    cut = s.type;
                    name.resize(name.size() - s.suffix.size());
                }
            }
            if (name.ends_with(".REGMARKS")) {
                marks = true;
                name.resize(name.size() - 9);
            }
        }
        CZM_TalvoObject* host = (marks && !marksOpen_) ? marks_ : &parent;
        CZM_TalvoObject* const clipHost = host;
        std::unique_ptr<CZM_TalvoObject> clipGroup;
        if (!style.clipPath.empty()) {
            if (auto made = NewClipGroup(style.clipPath, e, ctm)) {
                if (!*made) {
                    (void)StopAtLimit();
                    return;
                }
                clipGroup = std::move(*made);
                host = clipGroup.get();
            }
        }
        // An element that mixes with what lies beneath is read into a group of its own, which
        // holds the mode (a group element holds it itself); so is a masked or filtered one, which
        // then becomes the picture of what prints. The filter acts first, then the mask, then the mix.
        const CZM_BlendMode blend = BlendModeNamed(style.blendMode).value_or(CZM_BlendMode::Normal);
        const bool groupElement = e.name == "g" || e.name == "a" || e.name == "switch";
        std::unique_ptr<CZM_TalvoObjectGroup> blended;
        if (blend != CZM_BlendMode::Normal && !groupElement) {
            blended = std::make_unique<CZM_TalvoObjectGroup>();
            blended->SetBlendMode(blend);
        }
        const CZM_SvgElement* mask = EffectElement(style.mask, "mask");
        std::optional<svg::CZM_SvgFilter> filter = FilterOf(style);
        auto masked = mask ? std::make_unique<CZM_TalvoObjectGroup>() : nullptr;
        auto filtered = filter ? std::make_unique<CZM_TalvoObjectGroup>() : nullptr;
        CZM_TalvoObject& outer = blended ? *blended : *host;
        CZM_TalvoObject& target = filtered ? *filtered : masked ? *masked : outer;
        const bool opensMarks = marks && !marksOpen_;
        if (opensMarks) {
            marksOpen_ = true;
        }
        if (groupElement) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->SetName(name);
            (void)group->SetOpacity(style.opacity);
            group->SetBlendMode(blend);
            group->SetIsolated(style.isolate);
            CZM_TalvoObject* added = target.AddChild(std::move(group));
            WalkChildren(e, ctm, style, *added, cut, marks);
        } else if (e.name == "svg") {
            WalkNestedSvg(e, ctm, style, target, cut, marks);
        } else if (e.name == "use") {
            WalkUse(e, ctm, style, target, cut, marks);
        } else if (e.name == "image") {
            AddImage(e, ctm, style, target, name);
        } else if (e.name == "text") {
            AddText(e, ctm, style, target, cut, name);
        } else {
            AddShape(e, ctm, style, target, cut, name);
        }
        if (opensMarks) {
            marksOpen_ = false;
        }
        if (filtered) {
            AddFiltered(std::move(filtered), *filter, e, style, ctm, masked ? *masked : outer);
        }
        if (masked) {
            AddMasked(std::move(masked), *mask, e, ctm, outer);
        }
        if (blended && blended->HasChildren()) {
            host->AddChild(std::move(blended));
        }
        if (clipGroup) {
            clipHost->AddChild(std::move(clipGroup));
        }
    }

    /// The element's fill and stroke as a filter's inputs: their colours (a gradient's or
    /// pattern's fallback colour), transparent for none.
    static svg::FilterPaints PaintsOf(const CZM_SvgComputedStyle& style)
    {
        auto colour = [&](const CZM_SvgPaint& paint, double opacity) {
            std::optional<CZM_SvgColor> c;
            if (paint.kind == CZM_SvgPaint::Kind::Color) {
                c = paint.color;
            } else if (paint.kind == CZM_SvgPaint::Kind::CurrentColor
                       || (paint.kind == CZM_SvgPaint::Kind::Url && paint.fallbackIsCurrentColor)) {
                c = style.color;
            } else if (paint.kind == CZM_SvgPaint::Kind::Url) {
                c = paint.fallback;
            }
            return c ? CZM_SvgColor {c->rgb, c->alpha * opacity} : CZM_SvgColor {0x000000, 0.0};
        };
        return {colour(style.fill, style.fillOpacity), colour(style.stroke, style.strokeOpacity)};
    }

    /// Paints an feImage onto a canvas of the filter's (over `area` of the page): an element of
    /// the drawing in the filtered element's user space, or a picture fitted to the subregion.
    /// An image of the element it filters, at any depth, paints nothing.
    void PaintFilterImage(const svg::CZM_SvgFilter::Primitive& image, const svg::FilterRect& subregion,
                          const Affine& ctm, const CZM_Bounds& area, const svg::FilterCanvas& into)
    {
        CZM_TalvoObjectGroup content;
        if (image.href.starts_with('#')) {
            const auto it = document_.ids.find(std::string_view(image.href).substr(1));
            if (it == document_.ids.end() || effectsOpen_.contains(it->second)) {
                return;
            }
            const CZM_SvgElement& shown = *it->second;
            effectsOpen_.insert(&shown);
            const CZM_SvgComputedStyle where
                = shown.parent ? StyleWhereItStands(*shown.parent) : CZM_SvgComputedStyle {};
            Walk(shown, ctm, where, content, CZM_CutDrawType::Cut, false);
            effectsOpen_.erase(&shown);
        } else if (!image.href.empty()) {
            auto number = [](double v) {
                std::ostringstream out;
                out.imbue(std::locale::classic());
                out << std::setprecision(17) << v;
                return out.str();
            };
            CZM_SvgElement picture;
            picture.name = "image";
            picture.attributes = {{"href", image.href},
                                  {"x", number(subregion.x)},
                                  {"y", number(subregion.y)},
                                  {"width", number(subregion.width)},
                                  {"height", number(subregion.height)}};
            if (!image.aspect.empty()) {
                picture.attributes.emplace_back("preserveAspectRatio", image.aspect);
            }
            Walk(picture, ctm, CZM_SvgComputedStyle {}, content, CZM_CutDrawType::Cut, false);
        }
        if (!content.HasChildren()) {
            return;
        }
        content.UpdateBoundsFromChildren();
        auto canvas = CZM_PrintedCanvas::Over(area, kMaxFilterPixels);
        if (!canvas || canvas->Width() != into.width || canvas->Height() != into.height) {
            return;
        }
        canvas->Draw(content);
        CZM_DrawContext& context = canvas->Context();
        context.Flush();
        const std::span<std::uint8_t> drawn = context.GetPixels();
        const std::size_t row = static_cast<std::size_t>(into.width) * 4;
        for (int y = 0; y < into.height; ++y) {
            std::copy_n(drawn.data() + static_cast<std::size_t>(y) * context.GetStride(), row,
                        into.pixels.data() + static_cast<std::size_t>(y) * into.stride);
        }
    }

    /// The filter an element's style names (a `filter` element or a list of filter functions),
    /// while pictures may still be made; nullopt for none and for one that is not run.
    std::optional<svg::CZM_SvgFilter> FilterOf(const CZM_SvgComputedStyle& style)
    {
        if (EffectElement(style.filter, "filter") != nullptr) {
            const std::vector<const CZM_SvgElement*> chain = svg::HrefChain(
                document_, style.filter, [](const CZM_SvgElement& f) { return f.name == "filter"; });
            // A primitive's style starts from the filter it stands in, which may be a template.
            return svg::CZM_SvgFilter::Read(chain, [&](const CZM_SvgElement& primitive) {
                CZM_SvgComputedStyle primitiveStyle = StyleWhereItStands(*primitive.parent).Inherit();
                StyleOf(primitive, primitiveStyle);
                return primitiveStyle;
            });
        }
        if (!style.filterFunctions.empty()) {
            if (budget_.printed >= kMaxPrinted) {
                ++budget_.leftOut.effects;
                return std::nullopt;
            }
            return svg::CZM_SvgFilter::FromFunctions(style.filterFunctions, style.color,
                                                     !style.filtersInSrgb);
        }
        return std::nullopt;
    }

    /// The mask or filter element an element refers to, while pictures may still be made; null
    /// for none, for another kind of element, and for one already being drawn (a mask that
    /// masks its own content).
    const CZM_SvgElement* EffectElement(std::string_view id, std::string_view kind) const
    {
        if (id.empty()) {
            return nullptr;
        }
        const auto it = document_.ids.find(id);
        if (it == document_.ids.end() || it->second->name != kind || effectsOpen_.contains(it->second)) {
            return nullptr;
        }
        if (budget_.printed >= kMaxPrinted) {
            ++budget_.leftOut.effects;
            return nullptr;
        }
        return it->second;
    }

    /// The element's box in its own user space: its outlines', else (text, pictures) that of
    /// what it was read into, taken back through its transform.
    std::optional<svg::FilterRect> UserBox(const CZM_SvgElement& e, CZM_TalvoObject& content,
                                           const Affine& ctm) const
    {
        CZM_TalvoPathList outline;
        CollectOutlines(e, Affine {}, outline, 0);
        if (outline.GetPathCount() > 0) {
            outline.RecomputeBounds();
            const CZM_Bounds& box = outline.GetTightBounds();
            return svg::FilterRect {box.left, box.top, box.Width(), box.Height()};
        }
        content.UpdateBoundsFromChildren();
        const std::optional<Affine> back = ctm.Inverse();
        if (content.GetChildCount() == 0 || !back) {
            return std::nullopt;
        }
        const CZM_Bounds box = MappedBox(content.GetTightBox(), *back);
        return svg::FilterRect {box.left, box.top, box.Width(), box.Height()};
    }

    /// The rectangle's corners on the page.
    static std::vector<CZM_PointD> PageCorners(const svg::FilterRect& r, const Affine& ctm)
    {
        return {ctm.Map({r.x, r.y}), ctm.Map({r.x + r.width, r.y}), ctm.Map({r.x + r.width, r.y + r.height}),
                ctm.Map({r.x, r.y + r.height})};
    }

    /// Adds what a masked element shows: a picture of it, each pixel as strong as the mask there.
    /// Only the picture comes in, printed and not cut: no outline follows a soft mask's edge, and
    /// the element's outlines drawn whole would print what the mask hides. Without a picture
    /// (past the caps) the element comes in as it is.
    void AddMasked(std::unique_ptr<CZM_TalvoObjectGroup> content, const CZM_SvgElement& mask,
                   const CZM_SvgElement& e, const Affine& ctm, CZM_TalvoObject& parent)
    {
        ++budget_.printed;
        auto units = [&](std::string_view name, bool boxFallback) {
            const std::string* v = mask.Find(name);
            return v ? svg::Trim(*v) == "objectBoundingBox" : boxFallback;
        };
        const bool boxRegion = units("maskUnits", true);
        const bool boxContent = units("maskContentUnits", false);
        const std::optional<svg::FilterRect> box
            = boxRegion || boxContent ? UserBox(e, *content, ctm) : std::nullopt;
        if ((boxRegion || boxContent) && (!box || !(box->width > 0) || !(box->height > 0))) {
            return;  // a mask measured in a box the element lacks shows nothing of it
        }
        const svg::FilterRect b = box.value_or(svg::FilterRect {});
        auto coordinate = [&](std::string_view name, double fallback, bool horizontal) {
            const std::string* text = mask.Find(name);
            if (!boxRegion) {
                const double extent = horizontal ? viewportWidth_ : viewportHeight_;
                return ParseLength(text, dpi_, extent).value_or(fallback * extent);
            }
            std::string_view v = text ? svg::Trim(*text) : std::string_view();
            const bool percent = v.ends_with('%');
            const auto number = svg::ParseNumber(percent ? v.substr(0, v.size() - 1) : v);
            return number ? *number / (percent ? 100.0 : 1.0) : fallback;
        };
        svg::FilterRect region {coordinate("x", -0.1, true), coordinate("y", -0.1, false),
                                coordinate("width", 1.2, true), coordinate("height", 1.2, false)};
        if (boxRegion) {
            region = {b.x + region.x * b.width, b.y + region.y * b.height, region.width * b.width,
                      region.height * b.height};
        }
        if (!(region.width > 0 && region.height > 0)) {
            return;  // an empty mask shows nothing
        }
        CZM_TalvoObjectGroup shape;
        const Affine frame = boxContent ? ctm.Then(Affine {b.width, 0, 0, b.height, b.x, b.y}) : ctm;
        effectsOpen_.insert(&mask);
        WalkChildren(mask, frame, StyleWhereItStands(mask), shape, CZM_CutDrawType::Cut, false);
        effectsOpen_.erase(&mask);
        CZM_SvgComputedStyle maskStyle;
        StyleOf(mask, maskStyle);
        CZM_MaskSpec spec;
        spec.kind = maskStyle.maskAlpha ? CZM_MaskKind::Alpha : CZM_MaskKind::Luminance;
        spec.region = PageCorners(region, ctm);
        CZM_MaskedPicture shown = NewMaskedPicture(*content, shape, spec);
        if (!shown.made) {
            parent.AddChild(std::move(content));
        } else if (shown.picture) {
            parent.AddChild(std::move(shown.picture));
        }
    }

    /// Adds a filtered element: a picture of the filter's result over its region, printed, over
    /// the element's own outlines, which are cut but not printed: a shadow, a blur or a change
    /// of colour leaves the shape the user sees where it was. Without a picture (past the caps)
    /// the element comes in as it is.
    void AddFiltered(std::unique_ptr<CZM_TalvoObjectGroup> content, const svg::CZM_SvgFilter& filter,
                     const CZM_SvgElement& e, const CZM_SvgComputedStyle& style, const Affine& ctm,
                     CZM_TalvoObject& parent)
    {
        ++budget_.printed;
        const std::optional<svg::FilterRect> box = UserBox(e, *content, ctm);
        const std::optional<svg::FilterRect> region = filter.Region(box, viewportWidth_, viewportHeight_);
        if (!region || filter.ShowsNothing()) {
            return;  // an empty filter region, or a filter of no primitives, shows nothing
        }
        const CZM_Bounds area = BoxOfPoints(PageCorners(*region, ctm));
        content->UpdateBoundsFromChildren();
        auto canvas = CZM_PrintedCanvas::Over(area, kMaxFilterPixels);
        if (!canvas) {
            parent.AddChild(std::move(content));
            return;
        }
        canvas->Draw(*content);
        CZM_DrawContext& context = canvas->Context();
        context.Flush();
        const std::vector<std::uint8_t> drawn = Coverage(context);
        const double k = canvas->Scale();
        const Affine toPixels = Affine {k, 0, 0, k, -area.left * k, -area.top * k}.Then(ctm);
        auto paintImage
            = [&](const svg::CZM_SvgFilter::Primitive& image, const svg::FilterRect& subregion,
                  const svg::FilterCanvas& into) { PaintFilterImage(image, subregion, ctm, area, into); };
        filter.Apply({context.GetPixels(), canvas->Width(), canvas->Height(), context.GetStride(),
                      canvas->Resolution() / 96.0},
                     toPixels, box, *region, viewportWidth_, viewportHeight_, PaintsOf(style), paintImage);
        context.MarkDirty();
        const std::vector<std::uint8_t> filtered = Coverage(context);
        if (std::all_of(filtered.begin(), filtered.end(), [](std::uint8_t a) { return a == 0; })) {
            return;  // the filter leaves nothing to see
        }
        auto picture = canvas->TakePicture();
        if (!picture) {
            parent.AddChild(std::move(content));
            return;
        }
        // The outlines are cut where the filter leaves the shape to be seen where it was (at
        // least half as strong over it, as a blur or a shadow does); moved away or faded out, only
        // the picture comes in.
        double over = 0.0;
        double kept = 0.0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] >= 128) {
                over += 1.0;
                kept += filtered[i] / 255.0;
            }
        }
        if (over > 0.0 && kept >= over / 2.0) {
            KeepAsCutLines(*content);
            content->AddChild(std::move(picture));
            content->UpdateBoundsFromChildren();
            parent.AddChild(std::move(content));
        } else {
            parent.AddChild(std::move(picture));
        }
    }

    /// The alpha of each pixel of the surface, row by row.
    static std::vector<std::uint8_t> Coverage(CZM_DrawContext& context)
    {
        std::vector<std::uint8_t> alpha;
        alpha.reserve(static_cast<std::size_t>(context.GetWidth()) * context.GetHeight());
        const std::span<std::uint8_t> pixels = context.GetPixels();
        for (int y = 0; y < context.GetHeight(); ++y) {
            const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * context.GetStride();
            for (int x = 0; x < context.GetWidth(); ++x) {
                alpha.push_back(row[x * 4 + 3]);  // premultiplied B, G, R, A
            }
        }
        return alpha;
    }

    /// Makes the outlines cut and not printed, the look being in a picture above them; pictures
    /// among them go, their look being there too. A text takes the style with its glyphs, as it
    /// makes them again when edited.
    static void KeepAsCutLines(CZM_TalvoObject& object)
    {
        for (int i = object.GetChildCount(); i-- > 0;) {
            CZM_TalvoObject& child = *object.GetChild(i);
            if (dynamic_cast<CZM_TalvoObjectImage*>(&child) != nullptr) {
                (void)object.RemoveChild(&child);
                continue;
            }
            KeepAsCutLines(child);
        }
        const bool text = dynamic_cast<CZM_TalvoObjectGroupText*>(&object) != nullptr;
        if (dynamic_cast<CZM_TalvoObjectClipShape*>(&object) != nullptr
            || (object.GetChildCount() > 0 && !text)) {
            return;
        }
        object.SetFillType(CZM_FillType::None);
        object.SetStrokeType(CZM_StrokeType::None);
        object.SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    }

    /// The element's transform (a style property winning over the attribute), about its
    /// transform-origin.
    Affine OwnTransform(const CZM_SvgElement& e, const CZM_SvgComputedStyle& style) const
    {
        std::optional<Affine> t;
        if (style.transform) {
            t = ParseCssTransform(*style.transform);
        } else if (const std::string* transform = e.Find("transform")) {
            t = ParseTransform(*transform);
        }
        if (!t) {
            return Affine {};
        }
        return AboutOrigin(*t, style.transformOrigin);
    }

    /// A transform about the origin the text names, in the viewport, its lengths read at the
    /// import's resolution.
    Affine AboutOrigin(const Affine& t, std::string_view origin) const
    {
        return svg::AboutOrigin(
            t, origin, viewportWidth_, viewportHeight_,
            [this](const std::string& text, double extent) { return ParseLength(&text, dpi_, extent); });
    }

    /// A transform given in CSS: the SVG functions with their units (deg, px) written out.
    static std::optional<Affine> ParseCssTransform(std::string_view text)
    {
        if (svg::Trim(text) == "none") {
            return Affine {};
        }
        std::string plain;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool afterNumber
                = i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
            if (afterNumber && (text.substr(i).starts_with("deg") || text.substr(i).starts_with("px"))) {
                i += text.substr(i).starts_with("deg") ? 2 : 1;
                continue;
            }
            plain.push_back(text[i]);
        }
        return ParseTransform(plain);
    }

    /// A group whose first child clips what follows it, for an element with a clip path, to be
    /// filled before it joins the group it lies in (so that its box is what shows of it when it
    /// joins, and its siblings need not be united again); nothing when the reference names no
    /// clip path this reader can use; a null group when the clip path covers nothing, so that the
    /// element draws nothing.
    std::optional<std::unique_ptr<CZM_TalvoObject>>
    NewClipGroup(std::string_view id, const CZM_SvgElement& clipped, const Affine& ctm)
    {
        std::unique_ptr<CZM_TalvoPathList> region = ClipRegion(id, clipped, ctm);
        if (!region) {
            return std::nullopt;
        }
        if (workLimit_.Reached() || region->GetPathCount() == 0) {
            return nullptr;  // past the limit the caller stops the walk; an empty clip hides all
        }
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        (void)clip->GetPathList().AppendCopies(region.get(), CZM_PathCopy::Plain);
        clip->SetFillType(CZM_FillType::None);
        clip->SetStrokeType(CZM_StrokeType::None);
        clip->GetPathList().ClassifyContainment();
        clip->GetPathList().RecomputeBounds();
        clip->SetBoundsFromPathList(clip->GetPathList());
        std::unique_ptr<CZM_TalvoObject> group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(std::move(clip));
        return group;
    }

    /// The region (filled by the odd-even rule, in page units) that the clip path of this id
    /// lets show of the element: the union of its children's areas, each by its clip rule and
    /// within its own clip path, within the clip path's own clip path. Nothing for a reference to
    /// no clip path, or to one whose region is being worked out (a clip path that clips itself,
    /// at any depth): such a reference clips nothing, as if it were not there.
    std::unique_ptr<CZM_TalvoPathList> ClipRegion(std::string_view id, const CZM_SvgElement& clipped,
                                                  const Affine& ctm)
    {
        const auto it = document_.ids.find(id);
        if (it == document_.ids.end() || it->second->name != "clipPath" || clipsOpen_.contains(it->second)) {
            return nullptr;
        }
        if (clipsOpen_.size() >= kMaxUseDepth) {
            ++budget_.leftOut.deepPaints;  // each level is a few frames of the stack
            return nullptr;
        }
        const CZM_SvgElement& clipPath = *it->second;
        clipsOpen_.insert(&clipPath);
        std::unique_ptr<CZM_TalvoPathList> region = ClipPathRegion(clipPath, clipped, ctm);
        clipsOpen_.erase(&clipPath);
        return region;
    }

    std::unique_ptr<CZM_TalvoPathList> ClipPathRegion(const CZM_SvgElement& clipPath,
                                                      const CZM_SvgElement& clipped, const Affine& ctm)
    {
        auto region = std::make_unique<CZM_TalvoPathList>();
        // The clip rule, and the rest of the style, as the tree gives it where the clip path stands.
        const CZM_SvgComputedStyle clipStyle = StyleWhereItStands(clipPath);
        Affine frame = ctm;
        if (const std::string* units = clipPath.Find("clipPathUnits");
            units && svg::Trim(*units) == "objectBoundingBox") {
            // The clip's units are the clipped element's box in its own user space.
            CZM_TalvoPathList outline;
            CollectOutlines(clipped, Affine {}, outline, 0);
            if (outline.GetPathCount() == 0) {
                return region;  // an element with no box has nothing a box-relative clip shows
            }
            outline.RecomputeBounds();
            const CZM_Bounds& box = outline.GetTightBounds();
            frame = frame.Then(Affine {box.Width(), 0, 0, box.Height(), box.left, box.top});
        }
        frame = frame.Then(OwnTransform(clipPath, clipStyle));
        // Each child covers the area it fills by its own clip rule; the clip is their union.
        std::vector<std::unique_ptr<CZM_TalvoPathList>> outlines;
        std::vector<svg::CZM_SvgFilledOutline> parts;
        for (const auto& child : clipPath.children) {
            const CZM_SvgElement* shape = child.get();
            CZM_SvgComputedStyle childStyle = clipStyle.Inherit();
            StyleOf(*shape, childStyle);
            Affine t = frame.Then(OwnTransform(*shape, childStyle));
            const std::string ownClip = childStyle.clipPath;
            if (shape->name == "use") {
                const std::string* href = shape->Find("href");
                const auto target = href && href->starts_with('#')
                    ? document_.ids.find(std::string_view(*href).substr(1))
                    : document_.ids.end();
                if (target == document_.ids.end()) {
                    continue;
                }
                t = t.Then(Translate(LengthOr(*shape, "x", 0, dpi_, viewportWidth_),
                                     LengthOr(*shape, "y", 0, dpi_, viewportHeight_)));
                shape = target->second;
                CZM_SvgComputedStyle usedStyle = childStyle.Inherit();
                StyleOf(*shape, usedStyle);
                t = t.Then(OwnTransform(*shape, usedStyle));
                childStyle.display = childStyle.display && usedStyle.display;
                childStyle.visible = usedStyle.visible;
                childStyle.clipEvenOdd = usedStyle.clipEvenOdd;
            }
            if (!childStyle.display || !childStyle.visible) {
                continue;  // a hidden child clips nothing in
            }
            auto outline = std::make_unique<CZM_TalvoPathList>();
            if (shape->name == "text") {
                TextOutline(*shape, t, childStyle, *outline);
            } else {
                ShapeSink sink(*outline, t);
                if (!Outline(*shape, sink)) {
                    continue;
                }
                CloseFilledSubpaths(*outline);  // a clip is the area its outlines fill
            }
            if (outline->GetPathCount() == 0) {
                continue;
            }
            // A child's own clip path limits what it adds.
            if (!ownClip.empty()) {
                const std::unique_ptr<CZM_TalvoPathList> within = ClipRegion(ownClip, *shape, t);
                if (within) {
                    const svg::CZM_SvgFilledOutline own {outline.get(), childStyle.clipEvenOdd};
                    (void)svg::FillAsOddEven({&own, 1}, *outline, workLimit_);
                    (void)svg::IntersectOddEven(*outline, *within, *outline, workLimit_);
                    childStyle.clipEvenOdd = true;
                }
            }
            parts.push_back({outline.get(), childStyle.clipEvenOdd});
            outlines.push_back(std::move(outline));
        }
        if (parts.empty()) {
            return region;  // a clip path that covers nothing hides what it clips
        }
        (void)svg::FillAsOddEven(parts, *region, workLimit_);
        // The clip path's own clip path limits it in turn.
        if (!clipStyle.clipPath.empty()) {
            if (const std::unique_ptr<CZM_TalvoPathList> within
                = ClipRegion(clipStyle.clipPath, clipped, ctm)) {
                (void)svg::IntersectOddEven(*region, *within, *region, workLimit_);
            }
        }
        return region;
    }

    /// The outlines of a text's glyphs placed by `t`, for a clip path that holds words.
    void TextOutline(const CZM_SvgElement& text, const Affine& t, const CZM_SvgComputedStyle& style,
                     CZM_TalvoPathList& out)
    {
        CZM_TalvoObjectGroup words;
        AddText(text, t, style, words, CZM_CutDrawType::Cut, std::string());
        std::vector<CZM_TalvoObject*> leaves;
        const auto collect = [&leaves](auto& self, CZM_TalvoObject& object) -> void {
            if (!object.HasChildren()) {
                leaves.push_back(&object);
            }
            for (const auto& child : object.Children()) {
                self(self, *child);
            }
        };
        collect(collect, words);
        for (CZM_TalvoObject* leaf : leaves) {
            std::vector<CZM_TalvoPath*> paths;
            leaf->CollectOutputPaths(paths);
            for (const CZM_TalvoPath* path : paths) {
                if (auto copy = CZM_TalvoPath::Copy(*path, CZM_PathCopy::Plain)) {
                    out.AddPath(std::move(copy));
                }
            }
        }
        CloseFilledSubpaths(out);
    }

    static std::unique_ptr<CZM_TalvoObjectClipShape> RectClip(const Affine& ctm, double x, double y, double w,
                                                              double h)
    {
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        ShapeSink sink(clip->GetPathList(), ctm);
        AppendRect(sink, x, y, w, h, 0, 0);
        sink.Finish();
        clip->SetFillType(CZM_FillType::None);
        clip->SetStrokeType(CZM_StrokeType::None);
        clip->GetPathList().RecomputeBounds();
        clip->SetBoundsFromPathList(clip->GetPathList());
        return clip;
    }

    /// A group of the host whose first child clips the rest to the rectangle, in user units.
    static CZM_TalvoObject& AddRectClip(const Affine& ctm, double x, double y, double w, double h,
                                        CZM_TalvoObject& host)
    {
        CZM_TalvoObject* group = host.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        group->AddChild(RectClip(ctm, x, y, w, h));
        return *group;
    }

    /// Clips what the group holds to the viewport rectangle (user units) where some of it reaches
    /// past it; content inside it stays a plain group, with no clip to cut or edit.
    static void ClipToViewport(CZM_TalvoObject& group, const Affine& ctm, double x, double y, double w,
                               double h)
    {
        if (!group.HasChildren()) {
            return;
        }
        group.UpdateBoundsFromChildren();
        std::unique_ptr<CZM_TalvoObjectClipShape> clip = RectClip(ctm, x, y, w, h);
        const CZM_Bounds& content = group.GetTightBox();
        const CZM_Bounds& frame = clip->GetPathList().GetTightBounds();
        const bool upright = ctm.b == 0.0 && ctm.c == 0.0;
        constexpr double kSlack = 1e-6;
        if (upright && content.left >= frame.left - kSlack && content.right <= frame.right + kSlack
            && content.top >= frame.top - kSlack && content.bottom <= frame.bottom + kSlack) {
            return;
        }
        if (!upright && HoldsWhole(group, ctm, x, y, w, h)) {
            return;  // a turned viewport (a marker along its line) around all of its content
        }
        (void)group.InsertChild(std::move(clip), 0);
    }

    /// Whether the viewport rectangle (user units, placed by ctm) holds every point of the group's
    /// outlines, their control points too, which hold each curve; a leaf without nodes counts by
    /// the corners of its box.
    static bool HoldsWhole(CZM_TalvoObject& group, const Affine& ctm, double x, double y, double w, double h)
    {
        const std::optional<Affine> back = ctm.Inverse();
        if (!back) {
            return false;
        }
        const double slack = 1e-6 * (w + h);
        const auto inside = [&](double px, double py) {
            const CZM_PointD q = back->Map({px, py});
            return q.x >= x - slack && q.x <= x + w + slack && q.y >= y - slack && q.y <= y + h + slack;
        };
        CZM_ObjectList leaves;
        group.CollectLeaves(leaves, CZM_LeafFilter::All);
        for (const CZM_TalvoObject* leaf : leaves) {
            bool any = false;
            for (const CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
                for (const auto& node : path->Nodes()) {
                    any = true;
                    if (!inside(node->x, node->y)) {
                        return false;
                    }
                }
            }
            const CZM_Bounds& box = leaf->GetTightBox();
            if (!any
                && !(inside(box.left, box.top) && inside(box.right, box.top) && inside(box.left, box.bottom)
                     && inside(box.right, box.bottom))) {
                return false;
            }
        }
        return true;
    }

    /// Whether an inner viewport (a nested svg, a used symbol) clips what it holds: unless its
    /// overflow is visible.
    static bool ClipsToViewport(const CZM_SvgElement& e)
    {
        std::string_view overflow;
        if (const std::string* value = e.Find("overflow")) {
            overflow = svg::Trim(*value);
        }
        if (const std::string* inline_ = e.Find("style");
            inline_ && inline_->find("overflow") != std::string::npos) {
            const std::size_t at = inline_->find("overflow");
            const std::size_t colon = inline_->find(':', at);
            const std::size_t end = inline_->find(';', at);
            if (colon != std::string::npos && colon < end) {
                overflow = svg::Trim(std::string_view(*inline_).substr(colon + 1, end - colon - 1));
            }
        }
        return overflow != "visible" && overflow != "auto";
    }

    void WalkNestedSvg(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                       CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        const double x = LengthOr(e, "x", 0, dpi_, viewportWidth_);
        const double y = LengthOr(e, "y", 0, dpi_, viewportHeight_);
        const auto box = ParseViewBox(e.Find("viewBox"));
        const double w = LengthOr(e, "width", viewportWidth_, dpi_, viewportWidth_);
        const double h = LengthOr(e, "height", viewportHeight_, dpi_, viewportHeight_);
        if (!(w > 0) || !(h > 0)) {
            return;  // a viewport of no size shows nothing
        }
        Affine inner = ctm.Then(Translate(x, y));
        if (box) {
            inner = inner.Then(FitViewBox(*box, w, h, e.Find("preserveAspectRatio")));
        }
        CZM_TalvoObject& host = TranslucentHost(style.opacity, parent);
        // Percentages inside measure the new viewport: its view box, else its own size.
        const ViewportScope scope(*this, box ? box->width : w, box ? box->height : h);
        if (!ClipsToViewport(e)) {
            WalkChildren(e, inner, style, host, cut, marks);
            return;
        }
        CZM_TalvoObject& viewport = *host.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        WalkChildren(e, inner, style, viewport, cut, marks);
        ClipToViewport(viewport, ctm, x, y, w, h);
    }

    /// The viewport that percentages refer to while one lives; the one before it again afterwards.
    class ViewportScope {
    public:
        ViewportScope(Builder& builder, double width, double height)
            : builder_(builder)
            , width_(std::exchange(builder.viewportWidth_, width))
            , height_(std::exchange(builder.viewportHeight_, height))
        { }
        ~ViewportScope()
        {
            builder_.viewportWidth_ = width_;
            builder_.viewportHeight_ = height_;
        }
        ViewportScope(const ViewportScope&) = delete;
        ViewportScope& operator=(const ViewportScope&) = delete;

    private:
        Builder& builder_;
        double width_;
        double height_;
    };

    /// The parent itself, or for content painted at an opacity below 1 as a whole, a new group of
    /// the parent's that carries it.
    static CZM_TalvoObject& TranslucentHost(double opacity, CZM_TalvoObject& parent)
    {
        if (opacity >= 1.0) {
            return parent;
        }
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        (void)group->SetOpacity(opacity);
        return *parent.AddChild(std::move(group));
    }

    void WalkUse(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                 CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        const std::string* href = e.Find("href");
        if (href == nullptr || !href->starts_with('#')) {
            return;
        }
        const auto it = document_.ids.find(std::string_view(*href).substr(1));
        if (it == document_.ids.end() || useStack_.contains(it->second)) {
            return;  // a missing target draws nothing; a cycle is cut where it closes
        }
        if (useStack_.size() >= kMaxUseDepth) {
            ++budget_.leftOut.deepUses;
            return;
        }
        // A use that refers to its own ancestor would draw itself forever too.
        for (const CZM_SvgElement* up = &e; up != nullptr; up = up->parent) {
            if (up == it->second) {
                return;
            }
        }
        const CZM_SvgElement& referenced = *it->second;
        const Affine placed = ctm.Then(
            Translate(LengthOr(e, "x", 0, dpi_, viewportWidth_), LengthOr(e, "y", 0, dpi_, viewportHeight_)));
        useStack_.insert(&referenced);
        const ContextScope context(*this, style);
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        (void)group->SetOpacity(style.opacity);
        CZM_TalvoObjectGroup& used = *group;
        CZM_TalvoObject* added = parent.AddChild(std::move(group));
        if (referenced.name == "symbol") {
            Affine inner = placed;
            const auto box = ParseViewBox(referenced.Find("viewBox"));
            // Without a size on the use the symbol's viewport is the whole of the current one.
            const double w = LengthOr(e, "width", viewportWidth_, dpi_, viewportWidth_);
            const double h = LengthOr(e, "height", viewportHeight_, dpi_, viewportHeight_);
            if (box && w > 0 && h > 0) {
                inner = inner.Then(FitViewBox(*box, w, h, referenced.Find("preserveAspectRatio")));
            }
            CZM_SvgComputedStyle symbolStyle = style.Inherit();
            StyleOf(referenced, symbolStyle);
            // The symbol's content is all the use draws: one layer carries both opacities.
            (void)used.SetOpacity(style.opacity * symbolStyle.opacity);
            {
                const ViewportScope scope(*this, box ? box->width : w, box ? box->height : h);
                WalkChildren(referenced, inner, symbolStyle, *added, cut, marks);
            }
            if (ClipsToViewport(referenced) && w > 0 && h > 0) {
                ClipToViewport(*added, placed, 0, 0, w, h);
            }
        } else {
            Walk(referenced, placed, style, *added, cut, marks);
        }
        useStack_.erase(&referenced);
    }

    /// The outlines of the element and of what it holds or uses, through their transforms, for
    /// the box that box-relative units refer to.
    void CollectOutlines(const CZM_SvgElement& e, const Affine& t, CZM_TalvoPathList& out, int depth) const
    {
        if (depth > kMaxUseDepth) {
            return;
        }
        if (e.name == "g" || e.name == "a" || e.name == "svg" || e.name == "switch") {
            for (const auto& child : e.children) {
                Affine inner = t;
                if (const std::string* transform = child->Find("transform")) {
                    inner = inner.Then(ParseTransform(*transform).value_or(Affine {}));
                }
                CollectOutlines(*child, inner, out, depth + 1);
            }
            return;
        }
        if (e.name == "use") {
            const std::string* href = e.Find("href");
            const auto target = href && href->starts_with('#')
                ? document_.ids.find(std::string_view(*href).substr(1))
                : document_.ids.end();
            if (target != document_.ids.end()) {
                Affine inner = t.Then(Translate(LengthOr(e, "x", 0, dpi_, viewportWidth_),
                                                LengthOr(e, "y", 0, dpi_, viewportHeight_)));
                if (const std::string* transform = target->second->Find("transform")) {
                    inner = inner.Then(ParseTransform(*transform).value_or(Affine {}));
                }
                CollectOutlines(*target->second, inner, out, depth + 1);
            }
            return;
        }
        ShapeSink sink(out, t);
        (void)Outline(e, sink);
    }

    bool IsPattern(std::string_view id) const
    {
        const auto it = document_.ids.find(id);
        return it != document_.ids.end() && it->second->name == "pattern";
    }

    /// The style of an element as the tree gives it where it stands, for content drawn elsewhere
    /// (markers, pattern tiles).
    CZM_SvgComputedStyle StyleWhereItStands(const CZM_SvgElement& e) const
    {
        std::vector<const CZM_SvgElement*> chain;
        for (const CZM_SvgElement* up = &e; up != nullptr; up = up->parent) {
            chain.push_back(up);
        }
        CZM_SvgComputedStyle style;
        for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
            style = style.Inherit();
            StyleOf(**at, style);
        }
        return style;
    }

    /// A pattern fill in the model's own form: one tile's picture, clear where the tile paints
    /// nothing so that what lies beneath shows through, repeated from the tile's corner. False for
    /// a pattern this reader cannot place (under a turn or a skew, or of no size), which leaves the
    /// file's fallback colour.
    bool AddPattern(const CZM_SvgElement& e, const Affine& ctm, std::string_view id, CZM_TalvoObject& shape)
    {
        const std::optional<CZM_Bounds> box = UserSpaceBox(e);
        return box && AddPattern(*box, ctm, id, shape);
    }

    /// The pattern of this id on the object, placed by `box`, the box in its user space of the
    /// element it paints.
    bool AddPattern(const CZM_Bounds& box, const Affine& ctm, std::string_view id, CZM_TalvoObject& shape)
    {
        const std::vector<const CZM_SvgElement*> chain
            = svg::HrefChain(document_, id, [](const CZM_SvgElement& p) { return p.name == "pattern"; });
        if (chain.empty() || useStack_.contains(chain.front())) {
            return false;
        }
        if (useStack_.size() >= kMaxUseDepth) {
            ++budget_.leftOut.deepPaints;  // a pattern's content painted with patterns, and so on
            return false;
        }
        const auto attribute = [&](std::string_view name) -> const std::string* {
            for (const CZM_SvgElement* p : chain) {
                if (const std::string* value = p->Find(name)) {
                    return value;
                }
            }
            return nullptr;
        };
        const CZM_SvgElement* content = nullptr;
        for (const CZM_SvgElement* p : chain) {
            if (!p->children.empty()) {
                content = p;
                break;
            }
        }
        if (content == nullptr) {
            return false;
        }
        const auto isUser = [&](std::string_view name) {
            const std::string* units = attribute(name);
            return units != nullptr && svg::Trim(*units) == "userSpaceOnUse";
        };
        const bool boxUnits = !isUser("patternUnits");
        const auto place = [&](std::string_view name, double extent, double origin) {
            const std::string* text = attribute(name);
            if (!boxUnits) {
                return ParseLength(text, dpi_, extent).value_or(0.0);
            }
            const double fraction = ParseLength(text, dpi_, 1.0).value_or(0.0);
            return origin + fraction * extent;
        };
        const double x = place("x", boxUnits ? box.Width() : viewportWidth_, boxUnits ? box.left : 0.0);
        const double y = place("y", boxUnits ? box.Height() : viewportHeight_, boxUnits ? box.top : 0.0);
        const double w = place("width", boxUnits ? box.Width() : viewportWidth_, 0.0);
        const double h = place("height", boxUnits ? box.Height() : viewportHeight_, 0.0);
        Affine toPage = ctm;
        if (const std::string* transform = attribute("patternTransform")) {
            // About the pattern's own transform origin, as a transform is.
            CZM_SvgComputedStyle patternStyle;
            StyleOf(*chain.front(), patternStyle);
            toPage = toPage.Then(
                AboutOrigin(ParseTransform(*transform).value_or(Affine {}), patternStyle.transformOrigin));
        }
        // The tile's content: in the viewBox fitted to the tile, else in user units (or in units of
        // the shape's box) from the tile's corner.
        Affine inner = toPage.Then(Translate(x, y));
        bool contentInBox = false;
        if (const auto viewBox = ParseViewBox(attribute("viewBox"))) {
            inner = inner.Then(FitViewBox(*viewBox, w, h, attribute("preserveAspectRatio")));
        } else if (const std::string* units = attribute("patternContentUnits");
                   units != nullptr && svg::Trim(*units) == "objectBoundingBox") {
            inner = inner.Then(Affine {box.Width(), 0, 0, box.Height(), 0, 0});
            contentInBox = true;
        }
        if (toPage.b != 0.0 || toPage.c != 0.0 || !(toPage.a > 0.0) || !(toPage.d > 0.0)) {
            return AddTurnedPattern(*chain.front(), *content, toPage, inner, {x, y, x + w, y + h}, shape);
        }
        const double widthInches = w * toPage.a / CZM_TalvoObject::kUnitsPerInch;
        const double heightInches = h * toPage.d / CZM_TalvoObject::kUnitsPerInch;
        if (!(widthInches > 1e-3) || !(heightInches > 1e-3) || !(widthInches < 1e3)
            || !(heightInches < 1e3)) {
            return false;
        }
        const CZM_PointD corner = toPage.Map({x, y});
        // The tile's picture depends on the pattern, its size and its scale on the page, not on
        // where it lies, nor on the shape's box unless its content is drawn in units of that box:
        // shapes that share a pattern share one picture.
        const TileKey key {chain.front(),
                           toPage.a,
                           toPage.d,
                           w,
                           h,
                           contentInBox ? box.Width() : 0.0,
                           contentInBox ? box.Height() : 0.0};
        auto [known, added] = tiles_.try_emplace(key);
        if (added) {
            known->second = PaintTile(*chain.front(), *content, inner, corner, w * toPage.a, h * toPage.d);
        }
        const std::optional<CZM_TalvoPatternFill>& fill = known->second;
        if (!fill) {
            return false;
        }
        ApplyPictureTileFill(shape, *fill, corner);  // the grid runs through the tile's corner
        return true;
    }

    /// A pattern under a turn, a skew or a mirror, which the model's upright tiles cannot repeat:
    /// one picture of the pattern over the whole of the object's box, each cell painted where the
    /// turned grid puts it and within its own bounds. `cell` is the tile in the pattern's space,
    /// `toPage` takes that space to the page and `inner` the content of the first cell. False for
    /// a grid of more than kMaxTurnedCells cells over the object, or of no size.
    bool AddTurnedPattern(const CZM_SvgElement& pattern, const CZM_SvgElement& content, const Affine& toPage,
                          const Affine& inner, const CZM_Bounds& cell, CZM_TalvoObject& shape)
    {
        shape.GetPathList().RecomputeBounds();
        const CZM_Bounds area = shape.GetPathList().GetTightBounds();
        const std::optional<Affine> back = toPage.Inverse();
        const double w = cell.Width();
        const double h = cell.Height();
        const double widthInches = area.Width() / CZM_TalvoObject::kUnitsPerInch;
        const double heightInches = area.Height() / CZM_TalvoObject::kUnitsPerInch;
        if (!back || !(w > 0.0) || !(h > 0.0) || !(widthInches > 1e-3) || !(heightInches > 1e-3)
            || !(widthInches < 1e3) || !(heightInches < 1e3)) {
            return false;
        }
        // The cells the object's box reaches, counted in the pattern's space.
        const CZM_Bounds reach = MappedBox(area, *back);
        const double firstColumn = std::floor((reach.left - cell.left) / w);
        const double firstRow = std::floor((reach.top - cell.top) / h);
        const double columns = std::floor((reach.right - cell.left) / w) - firstColumn + 1;
        const double rows = std::floor((reach.bottom - cell.top) / h) - firstRow + 1;
        if (!(columns * rows <= kMaxTurnedCells)) {
            ++budget_.leftOut.patterns;
            return false;
        }
        CZM_TalvoObjectGroup tile;
        useStack_.insert(&pattern);
        WalkChildren(content, inner, StyleWhereItStands(content), tile, CZM_CutDrawType::Cut, false);
        useStack_.erase(&pattern);
        if (!(columns * rows * std::max(1, tile.GetPathCount(true)) <= kMaxTurnedOutlines)) {
            ++budget_.leftOut.patterns;  // a tile of many outlines painted in many cells would
            return false;  // take too long
        }
        // One picture over the whole box, as sharp in print as an upright pattern's tiles.
        const CZM_PicturePixels pixels = PrintPicturePixels(widthInches, heightInches);
        CZM_DrawContext context;
        if (!context.Create(pixels.width, pixels.height, CZM_SurfaceKind::Argb32)) {
            return false;
        }
        const double sx = pixels.width / area.Width();
        const double sy = pixels.height / area.Height();
        const CZM_PointD corners[]
            = {toPage.Map({cell.left, cell.top}), toPage.Map({cell.right, cell.top}),
               toPage.Map({cell.right, cell.bottom}), toPage.Map({cell.left, cell.bottom})};
        for (double column = firstColumn; column < firstColumn + columns; ++column) {
            for (double row = firstRow; row < firstRow + rows; ++row) {
                // A cell further along the grid is the first moved across the page.
                const double u = column * w;
                const double v = row * h;
                const CZM_PointD shift {toPage.a * u + toPage.c * v, toPage.b * u + toPage.d * v};
                context.Save();
                context.Scale(sx, sy);
                context.Translate(shift.x - area.left, shift.y - area.top);
                context.SetScale(std::min(sx, sy));
                context.MoveTo(corners[0].x, corners[0].y);
                for (std::size_t k = 1; k < std::size(corners); ++k) {
                    context.LineTo(corners[k].x, corners[k].y);
                }
                context.ClosePath();
                context.Clip();
                tile.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0,
                          0);
                context.Restore();
            }
        }
        context.Flush();
        const auto picture = context.ToImage();
        const std::optional<CZM_TalvoPatternFill> fill = picture
            ? NewPictureTileFill(*picture, pixels.resolution, widthInches, heightInches)
            : std::nullopt;
        if (!fill) {
            return false;
        }
        ApplyPictureTileFill(shape, *fill, {area.left, area.top});
        return true;
    }

    /// One tile of a pattern painted on a clear picture, the tile being `width` × `height`
    /// internal units with its corner at `corner`; nullopt when its picture cannot be made or
    /// stored.
    std::optional<CZM_TalvoPatternFill> PaintTile(const CZM_SvgElement& pattern,
                                                  const CZM_SvgElement& content, const Affine& inner,
                                                  CZM_PointD corner, double width, double height)
    {
        CZM_TalvoObjectGroup tile;
        useStack_.insert(&pattern);
        WalkChildren(content, inner, StyleWhereItStands(content), tile, CZM_CutDrawType::Cut, false);
        useStack_.erase(&pattern);
        const double widthInches = width / CZM_TalvoObject::kUnitsPerInch;
        const double heightInches = height / CZM_TalvoObject::kUnitsPerInch;
        const int pw = CellTileSide(widthInches);
        const int ph = CellTileSide(heightInches);
        CZM_DrawContext context;
        if (!context.Create(pw, ph, CZM_SurfaceKind::Argb32)) {
            return std::nullopt;
        }
        // The surface starts clear: where the tile paints nothing, what lies beneath shows through.
        const double sx = pw / width;
        const double sy = ph / height;
        context.Scale(sx, sy);
        context.Translate(-corner.x, -corner.y);
        context.SetScale(std::min(sx, sy));
        tile.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        context.Flush();
        const auto picture = context.ToImage();
        if (!picture) {
            return std::nullopt;
        }
        return NewPictureTileFill(*picture, kTileResolution, widthInches, heightInches);
    }

    /// The vertices of a shape's outline as SVG defines it, in its user units: a rectangle's
    /// corners (and its rounded corners' ends), an ellipse's four ends, a path's, line's, polyline's
    /// and polygon's points.
    std::vector<VertexSink::Vertex> Vertices(const CZM_SvgElement& e) const
    {
        VertexSink sink;
        (void)Outline(e, sink);
        return sink.Vertices();
    }

    /// The markers of a shape as shapes of their own, in a group after it: each marker's content
    /// placed at its vertex, turned along the outline where it asks to be, scaled by the pen's
    /// width unless its units are user units, and clipped to the marker's viewport unless its
    /// overflow shows.
    void AddMarkers(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                    CZM_TalvoObject& parent, CZM_CutDrawType cut)
    {
        if (style.markerStart.empty() && style.markerMid.empty() && style.markerEnd.empty()) {
            return;
        }
        const std::vector<VertexSink::Vertex> vertices = Vertices(e);
        if (vertices.empty()) {
            return;
        }
        CZM_TalvoObject* group = nullptr;
        const double strokeWidth = style.strokeWidth.Resolve(Diagonal(), style.fontSize);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const bool first = i == 0;
            const bool last = i + 1 == vertices.size();
            const std::string& id = first ? style.markerStart : last ? style.markerEnd : style.markerMid;
            const auto it = id.empty() ? document_.ids.end() : document_.ids.find(id);
            if (it == document_.ids.end() || it->second->name != "marker" || useStack_.contains(it->second)) {
                continue;
            }
            if (useStack_.size() >= kMaxUseDepth) {
                ++budget_.leftOut.deepPaints;  // markers on the paths of markers, and so on
                continue;
            }
            const CZM_SvgElement& marker = *it->second;
            const VertexSink::Vertex& v = vertices[i];
            double angle = 0.0;
            const std::string* orient = marker.Find("orient");
            const std::string_view how = orient ? svg::Trim(*orient) : std::string_view("0");
            if (how == "auto" || how == "auto-start-reverse") {
                const auto direction = [](CZM_PointD d) { return std::atan2(d.y, d.x); };
                const bool hasIn = v.in.x != 0.0 || v.in.y != 0.0;
                const bool hasOut = v.out.x != 0.0 || v.out.y != 0.0;
                if (hasIn && hasOut) {
                    // The bisector of the two directions.
                    const double a = direction(v.in);
                    double b = direction(v.out);
                    if (b - a > std::numbers::pi) {
                        b -= 2.0 * std::numbers::pi;
                    } else if (a - b > std::numbers::pi) {
                        b += 2.0 * std::numbers::pi;
                    }
                    angle = (a + b) / 2.0;
                } else {
                    angle = direction(hasOut ? v.out : v.in);
                }
                if (first && how == "auto-start-reverse") {
                    angle += std::numbers::pi;
                }
            } else {
                angle = ParseAngle(how).value_or(0.0);
            }
            const std::string* units = marker.Find("markerUnits");
            const double scale = units && svg::Trim(*units) == "userSpaceOnUse" ? 1.0 : strokeWidth;
            const double w = LengthOr(marker, "markerWidth", 3, dpi_, viewportWidth_);
            const double h = LengthOr(marker, "markerHeight", 3, dpi_, viewportHeight_);
            if (!(w > 0.0) || !(h > 0.0) || !(scale > 0.0)) {
                continue;
            }
            // The marker's viewport, markerWidth × markerHeight in the pen's units (or user units),
            // stands with its reference point on the vertex.
            const Affine frame = ctm.Then(Translate(v.at.x, v.at.y))
                                     .Then(Affine {std::cos(angle), std::sin(angle), -std::sin(angle),
                                                   std::cos(angle), 0, 0})
                                     .Then(Affine {scale, 0, 0, scale, 0, 0});
            CZM_PointD ref {LengthOr(marker, "refX", 0, dpi_, viewportWidth_),
                            LengthOr(marker, "refY", 0, dpi_, viewportHeight_)};
            Affine fit;
            const auto box = ParseViewBox(marker.Find("viewBox"));
            if (box) {
                fit = FitViewBox(*box, w, h, marker.Find("preserveAspectRatio"));
                ref = fit.Map(ref);
            }
            const Affine place = frame.Then(Translate(-ref.x, -ref.y)).Then(fit);
            if (group == nullptr) {
                group = parent.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
            }
            // The marker's content takes the styles of where the marker stands, not of the path,
            // and its percentages measure its own viewport.
            auto shown = std::make_unique<CZM_TalvoObjectGroup>();
            useStack_.insert(&marker);
            {
                const ViewportScope scope(*this, box ? box->width : w, box ? box->height : h);
                const ContextScope context(*this, style);
                WalkChildren(marker, place, StyleWhereItStands(marker), *shown, cut, false);
            }
            useStack_.erase(&marker);
            if (ClipsToViewport(marker)) {
                ClipToViewport(*shown, frame, -ref.x, -ref.y, w, h);
            }
            if (shown->HasChildren()) {
                group->AddChild(std::move(shown));
            }
        }
    }

    /// The viewport's normalised diagonal, which percentages of lengths that are neither across
    /// nor down refer to.
    double Diagonal() const
    {
        return std::sqrt((viewportWidth_ * viewportWidth_ + viewportHeight_ * viewportHeight_) / 2.0);
    }

    /// Builds the outline of a basic shape or path into the sink; false for what is no outline.
    bool Outline(const CZM_SvgElement& e, CZM_SvgPathSink& sink) const
    {
        const double vw = viewportWidth_;
        const double vh = viewportHeight_;
        const double diagonal = std::sqrt((vw * vw + vh * vh) / 2.0);
        if (e.name == "path") {
            if (const std::string* d = e.Find("d")) {
                ParseSvgPathData(*d, sink);  // an error keeps what came before it
            }
        } else if (e.name == "rect") {
            const double w = LengthOr(e, "width", 0, dpi_, vw);
            const double h = LengthOr(e, "height", 0, dpi_, vh);
            if (w <= 0 || h <= 0) {
                return false;
            }
            auto rx = ParseLength(e.Find("rx"), dpi_, vw);
            auto ry = ParseLength(e.Find("ry"), dpi_, vh);
            if (!rx) {
                rx = ry;
            }
            if (!ry) {
                ry = rx;
            }
            AppendRect(sink, LengthOr(e, "x", 0, dpi_, vw), LengthOr(e, "y", 0, dpi_, vh), w, h,
                       rx.value_or(0), ry.value_or(0));
        } else if (e.name == "circle") {
            const double r = LengthOr(e, "r", 0, dpi_, diagonal);
            if (r <= 0) {
                return false;
            }
            AppendEllipse(sink, LengthOr(e, "cx", 0, dpi_, vw), LengthOr(e, "cy", 0, dpi_, vh), r, r);
        } else if (e.name == "ellipse") {
            // A radius left out, "auto", negative or unreadable is the other one.
            const auto radius = [&](const char* name, double reference) {
                const auto r = ParseLength(e.Find(name), dpi_, reference);
                return r && *r >= 0 ? r : std::nullopt;
            };
            const auto rx = radius("rx", vw);
            const auto ry = radius("ry", vh);
            const double across = rx.value_or(ry.value_or(0));
            const double down = ry.value_or(across);
            if (across <= 0 || down <= 0) {
                return false;
            }
            AppendEllipse(sink, LengthOr(e, "cx", 0, dpi_, vw), LengthOr(e, "cy", 0, dpi_, vh), across, down);
        } else if (e.name == "line") {
            sink.MoveTo({LengthOr(e, "x1", 0, dpi_, vw), LengthOr(e, "y1", 0, dpi_, vh)});
            sink.LineTo({LengthOr(e, "x2", 0, dpi_, vw), LengthOr(e, "y2", 0, dpi_, vh)});
        } else if (e.name == "polyline" || e.name == "polygon") {
            const std::string* points = e.Find("points");
            const auto list = points ? ParseSvgPointList(*points) : std::vector<CZM_PointD> {};
            if (list.size() < 2) {
                return false;
            }
            sink.MoveTo(list.front());
            for (std::size_t i = 1; i < list.size(); ++i) {
                sink.LineTo(list[i]);
            }
            if (e.name == "polygon") {
                sink.Close();
            }
        } else {
            return false;  // text, image, defs, metadata, filters, masks, animation...
        }
        sink.Finish();
        return true;
    }

    /// The paint's colour, resolving currentColor and gradients (a gradient gives the average of
    /// its stops for views that show plain colours).
    std::optional<CZM_SvgColor> Resolve(const CZM_SvgPaint& paint, const CZM_SvgComputedStyle& style) const
    {
        switch (paint.kind) {
        case CZM_SvgPaint::Kind::None:
        case CZM_SvgPaint::Kind::ContextFill:  // taken from the context as the style is computed
        case CZM_SvgPaint::Kind::ContextStroke:
            return std::nullopt;
        case CZM_SvgPaint::Kind::Color:
            return paint.color;
        case CZM_SvgPaint::Kind::CurrentColor:
            return style.color;
        case CZM_SvgPaint::Kind::Url:
            break;
        }
        if (const auto average = svg::GradientAverageColor(document_, paint.url)) {
            return CZM_SvgColor {*average, 1.0};
        }
        return paint.fallbackIsCurrentColor ? std::optional(style.color) : paint.fallback;
    }

    /// The dash pattern as a style of the caller's list (the pen `width` wide, internal units). A
    /// gap of no length joins the dashes on either side of it, so that a pattern without gaps is a
    /// solid line; a dash of no length is a dot under round and square caps, a hundredth of the
    /// pen's width long so that the caps have a direction, and next to nothing under butt caps.
    /// Patterns the model cannot hold (more than five pairs, lengths out of its range) leave the
    /// line solid.
    void SetDashes(const CZM_SvgComputedStyle& style, double scale, double width,
                   CZM_TalvoObject& shape) const
    {
        struct Pair {
            double dash, gap;
        };
        std::vector<Pair> pairs;
        for (std::size_t i = 0; i + 1 < style.dashes.size(); i += 2) {
            pairs.push_back({style.dashes[i].Resolve(Diagonal(), style.fontSize) * scale,
                             style.dashes[i + 1].Resolve(Diagonal(), style.fontSize) * scale});
        }
        double offset = style.dashOffset.Resolve(Diagonal(), style.fontSize) * scale;
        for (std::size_t i = 0; i < pairs.size() && pairs.size() > 1;) {
            if (pairs[i].gap > 0.0) {
                ++i;
            } else if (i + 1 < pairs.size()) {
                pairs[i] = {pairs[i].dash + pairs[i + 1].dash, pairs[i + 1].gap};
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            } else {
                // The last dash runs on into the first: the pattern starts that much later.
                pairs.front().dash += pairs[i].dash;
                offset += pairs[i].dash;
                pairs.pop_back();
            }
        }
        if (pairs.empty() || (pairs.size() == 1 && !(pairs.front().gap > 0.0))) {
            return;  // no gaps: a solid line
        }
        constexpr double kShortest = 0.01;  // the model's shortest dash
        const double dot = std::max(kShortest, width / 100.0);
        std::vector<double> lengths;
        for (Pair& pair : pairs) {
            if (!(pair.dash > 0.0)) {
                const double length
                    = style.cap == CZM_LineCap::Butt ? kShortest : std::min(dot, pair.gap / 2.0);
                pair = {length, std::max(kShortest, pair.gap - length)};
            }
            lengths.push_back(pair.dash);
            lengths.push_back(pair.gap);
        }
        ApplyDashLengths(std::move(lengths), offset, strokeStyles_, shape);
    }

    /// Whether the dashes are all of no length under butt caps, which paint nothing of them.
    static bool DashesPaintNothing(const CZM_SvgComputedStyle& style)
    {
        if (style.cap != CZM_LineCap::Butt || style.dashes.empty()) {
            return false;
        }
        for (std::size_t i = 0; i < style.dashes.size(); i += 2) {
            if (style.dashes[i].value != 0.0) {
                return false;
            }
        }
        return true;
    }

    /// Under a stretched or skewed transform the pen is stretched with the outline; the width
    /// set is its mean, and a uniform scale leaves the pen even.
    static void SetStrokeFrame(const Affine& ctm, CZM_TalvoObject& shape)
    {
        CZM_Matrix linear;
        linear.m[0][0] = ctm.a;
        linear.m[0][1] = ctm.b;
        linear.m[1][0] = ctm.c;
        linear.m[1][1] = ctm.d;
        (void)shape.SetStrokeFrame(linear);
    }

    /// A gradient fill in the model's own form; the shape keeps its plain colour (the stops'
    /// average) for outline views.
    void AddGradient(const CZM_SvgElement& e, const Affine& ctm, std::string_view id,
                     CZM_TalvoObject& shape) const
    {
        if (const std::optional<CZM_Bounds> box = UserSpaceBox(e)) {
            FillWithGradient(id, *box, ctm, shape);
        }
    }

    /// The box of a shape's outline in its own user space, before its transform, which box units
    /// of gradients and patterns refer to; nothing for an element with no outline.
    std::optional<CZM_Bounds> UserSpaceBox(const CZM_SvgElement& e) const
    {
        CZM_TalvoPathList userSpace;
        ShapeSink sink(userSpace, Affine {});
        if (!Outline(e, sink) || userSpace.GetPathCount() == 0) {
            return std::nullopt;
        }
        userSpace.RecomputeBounds();
        return userSpace.GetTightBounds();
    }

    /// Fills the object, and each letter of a text, with the gradient of this id, placed by the
    /// box `userBox` of the element that it paints, in that element's user space.
    void FillWithGradient(std::string_view id, const CZM_Bounds& userBox, const Affine& ctm,
                          CZM_TalvoObject& object) const
    {
        const auto gradient
            = svg::BuildGradient(document_, id, userBox, viewportWidth_, viewportHeight_, ctm);
        if (!gradient) {
            return;
        }
        (void)object.SetFillGradient(&*gradient, nullptr);
        object.SetFillType(CZM_FillType::Gradient);
        for (const auto& child : object.Children()) {
            child->SetFillType(CZM_FillType::Gradient);
        }
    }

    /// A picture, embedded as a data address or in a file beside the drawing (see the picture
    /// source): PNG, JPEG, GIF or WebP pixels, or an SVG drawing, which comes in as its own objects
    /// in its viewport. A side the element leaves out is the picture's own, or keeps the picture's
    /// proportions to the side it gives. Placed in its box by preserveAspectRatio; what reaches
    /// past the box (a "slice", a drawing's overflow) is clipped to it.
    void AddImage(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                  CZM_TalvoObject& parent, const std::string& name)
    {
        const std::string* href = e.Find("href");
        if (!style.visible || href == nullptr) {
            return;
        }
        LoadedPicture& picture = LoadPicture(*href);
        std::unique_ptr<Builder> drawing = picture.drawing ? PictureBuilder(picture) : nullptr;
        std::optional<std::pair<double, double>> intrinsic;
        if (picture.image) {
            intrinsic = std::pair {picture.image->GetPixelWidth(), picture.image->GetPixelHeight()};
        } else if (drawing) {
            intrinsic = drawing->IntrinsicSize();
        } else {
            return;
        }
        const double x = LengthOr(e, "x", 0, dpi_, viewportWidth_);
        const double y = LengthOr(e, "y", 0, dpi_, viewportHeight_);
        std::optional<double> w = ParseLength(e.Find("width"), dpi_, viewportWidth_);
        std::optional<double> h = ParseLength(e.Find("height"), dpi_, viewportHeight_);
        if (intrinsic && intrinsic->first > 0.0 && intrinsic->second > 0.0) {
            const double ratio = intrinsic->first / intrinsic->second;
            w = w ? w : h ? std::optional(*h * ratio) : std::optional(intrinsic->first);
            h = h ? h : std::optional(*w / ratio);
        }
        if (!w || !h || !(*w > 0.0) || !(*h > 0.0) || !std::isfinite(*w) || !std::isfinite(*h)) {
            return;
        }
        const std::optional<ViewBox> box = picture.image
            ? std::optional(ViewBox {0, 0, picture.image->GetPixelWidth(), picture.image->GetPixelHeight()})
            : drawing->PictureViewBox().value_or(ViewBox {0, 0, *w, *h});
        const std::string* aspect = e.Find("preserveAspectRatio");
        const Affine place = ctm.Then(Translate(x, y)).Then(FitViewBox(*box, *w, *h, aspect));
        if (drawing) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            AddDrawingPicture(*drawing, place, *box, style.opacity, name, *group);
            ClipToViewport(*group, ctm, x, y, *w, *h);
            parent.AddChild(std::move(group));
            return;
        }
        auto image = std::unique_ptr<CZM_TalvoObjectImage>(static_cast<CZM_TalvoObjectImage*>(
            picture.image
                ->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke)
                .release()));
        image->SetName(name);
        image->SetMatrices(svg::ToMatrix(place));
        (void)image->SetFillAlpha(style.opacity);
        ++budget_.shapes;
        // A covering picture shows only inside its box.
        const std::string_view mode = aspect != nullptr ? svg::Trim(*aspect) : std::string_view();
        const bool slice = mode.find("slice") != std::string_view::npos && !mode.starts_with("none");
        CZM_TalvoObject& host = slice ? AddRectClip(ctm, x, y, *w, *h, parent) : parent;
        host.AddChild(std::move(image));
    }

    /// The builder of a drawing shown as a picture; null past the depth pictures nest to. A
    /// drawing shown as a picture is drawn as a picture is, on its own: its pictures come from data
    /// addresses only, never from files, so a drawing that shows itself shows itself once.
    std::unique_ptr<Builder> PictureBuilder(const LoadedPicture& picture) const
    {
        if (pictureContext_.depth >= kMaxPictureDepth) {
            ++budget_.leftOut.deepPictures;
            return nullptr;
        }
        return std::make_unique<Builder>(
            *picture.drawing, dpi_, strokeStyles_, workLimit_, budget_,
            PictureContext {svg::CZM_SvgPictureSource(), pictureContext_.depth + 1});
    }

    /// Draws a picture's drawing into the group, its view box placed by `place`, at the picture
    /// element's opacity.
    void AddDrawingPicture(Builder& drawing, const Affine& place, const ViewBox& box, double opacity,
                           const std::string& name, CZM_TalvoObjectGroup& group) const
    {
        group.SetName(name);
        (void)group.SetOpacity(opacity);
        (void)drawing.BuildPicture(group, marks_, place, box);  // past the budget, the import fails
    }

    /// The picture a reference names, read once however many elements show it (a `use` repeated
    /// over the drawing): the elements' pictures are copies sharing the stored files.
    LoadedPicture& LoadPicture(const std::string& href)
    {
        auto [known, added] = pictures_.try_emplace(&href);
        LoadedPicture& picture = known->second;
        if (!added) {
            return picture;
        }
        std::optional<std::vector<std::uint8_t>> bytes = pictureContext_.source.Read(href);
        if (!bytes) {
            return picture;
        }
        if (bytes->size() > kMaxPictureBytesRead - budget_.pictureBytes) {
            ++budget_.leftOut.unreadPictures;  // past what the pictures of a real drawing come to
            return picture;
        }
        budget_.pictureBytes += bytes->size();
        const svg::PictureKind kind = svg::PictureKindOf(*bytes);
        if (kind == svg::PictureKind::Svg) {
            std::string inflated;
            std::string error;
            const auto text = svg::InflateIfCompressed(*bytes, inflated, error);
            auto document = text ? svg::ParseSvgDocument(*text, error) : std::nullopt;
            if (document && document->root) {
                picture.drawing = std::make_unique<CZM_SvgDocument>(std::move(*document));
            }
        } else if (kind != svg::PictureKind::None) {
            picture.image = ReadPicture(std::move(*bytes), kind);
        }
        return picture;
    }

    /// A picture object of the pixels; null for a damaged picture or one past the size limit
    /// (the rest of the drawing still comes in). PNG and JPEG files are stored as they are,
    /// others as PNG.
    static std::unique_ptr<CZM_TalvoObjectImage> ReadPicture(std::vector<std::uint8_t> bytes,
                                                             svg::PictureKind kind)
    {
        auto image = std::make_unique<CZM_TalvoObjectImage>();
        if (kind == svg::PictureKind::Gif || kind == svg::PictureKind::Webp) {
            CZM_Image pixels;
            CZM_GifDecoder gif;
            const bool decoded = kind == svg::PictureKind::Gif ? gif.DecodeMemory(bytes, pixels, 32)
                                                               : DecodeWebp(bytes, pixels);
            if (!decoded || !image->SetImage(pixels, CZM_SetImageFlags::Store)) {
                return nullptr;
            }
            return image;
        }
        const bool jpeg = kind == svg::PictureKind::Jpeg;
        if (!jpeg) {
            bytes = WithoutBackgroundChunk(std::move(bytes));
        }
        image->TakeNewFileNames();
        CZM_Image picture;
        if (bytes.empty() || !(jpeg ? image->StoreJpeg(bytes, false) : image->StorePng(bytes, false))
            || !image->LoadImageFile(image->GetStoredPath(), picture, false)
            || !image->SaveThumbnail(picture)) {
            return nullptr;
        }
        image->SetPixelSize(picture.GetWidth(), picture.GetHeight());
        image->SetResolution(std::max(1, picture.GetXResolution()), std::max(1, picture.GetYResolution()));
        image->RegisterStoredFiles();
        image->SetRectangleOutline();
        return image;
    }

    /// The style's fill and stroke on the object (on each glyph of a text too), the stroke's
    /// width in internal units under the transform.
    void Paint(const CZM_SvgComputedStyle& style, const Affine& ctm, CZM_TalvoObject& object) const
    {
        const auto fill = Resolve(style.fill, style);
        const auto stroke = Resolve(style.stroke, style);
        const double width = style.strokeWidth.Resolve(Diagonal(), style.fontSize) * ctm.Scale();
        const auto paint = [&](CZM_TalvoObject& o) {
            if (fill) {
                o.SetFillColor(svg::ToObjectColor(fill->rgb));
                o.SetFillType(CZM_FillType::Color);
                (void)o.SetFillAlpha(style.fillOpacity * style.opacity * fill->alpha);
            } else {
                o.SetFillType(CZM_FillType::None);
            }
            if (stroke && width > 0.0 && !DashesPaintNothing(style)) {
                o.SetStrokeColor(svg::ToObjectColor(stroke->rgb));
                o.SetStrokeType(CZM_StrokeType::Color);
                (void)o.SetStrokeWidth(width);
                (void)o.SetStrokeAlpha(style.strokeOpacity * style.opacity * stroke->alpha);
                o.SetStrokeCap(style.cap);
                o.SetStrokeJoin(style.join);
                (void)o.SetStrokeMiter(style.strokeMiter);
                SetDashes(style, ctm.Scale(), width, o);
                SetStrokeFrame(ctm, o);
            } else {
                o.SetStrokeType(CZM_StrokeType::None);
            }
        };
        paint(object);
        for (const auto& child : object.Children()) {
            paint(*child);
        }
    }

    /// Fills each letter of a text with the pattern its style names, the tiles placed by the
    /// text's box `userBox` in its user space and running on from letter to letter.
    void FillWithPattern(const CZM_SvgComputedStyle& style, const CZM_Bounds& userBox, const Affine& ctm,
                         CZM_TalvoObject& text)
    {
        for (const auto& glyph : text.Children()) {
            glyph->GetPathList().RecomputeBounds();
            if (glyph->GetPathList().GetPathCount() > 0 && AddPattern(userBox, ctm, style.fill.url, *glyph)) {
                (void)glyph->SetFillAlpha(style.fillOpacity * style.opacity);
            }
        }
    }

    /// One character of a text element and the style of the element it stands in.
    struct TextCharacter {
        char32_t code;
        std::size_t style;  // index into TextContent::styles
        std::size_t path = 0;  // 1 + the index into TextContent::paths of the path it runs along
    };
    /// The baseline of a textPath: its path flattened into the text's user units.
    struct TextBaseline {
        std::vector<CZM_PointD> points;
        std::vector<double> lengths;  // from the start to each point
        double start = 0.0;  // the startOffset
        CZM_SvgComputedStyle::Anchor anchor = CZM_SvgComputedStyle::Anchor::Start;

        /// The point and the direction (radians) at this length along the baseline.
        std::pair<CZM_PointD, double> At(double length) const
        {
            const auto it = std::lower_bound(lengths.begin(), lengths.end(), length);
            const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(it - lengths.begin()), 1,
                                                          points.size() - 1);
            const CZM_PointD a = points[i - 1];
            const CZM_PointD b = points[i];
            const double span = lengths[i] - lengths[i - 1];
            const double t = span > 0.0 ? (length - lengths[i - 1]) / span : 0.0;
            return {{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, std::atan2(b.y - a.y, b.x - a.x)};
        }
    };
    /// Collects path data as a polyline: curves in short straight pieces.
    class PolylineSink : public CZM_SvgPathSink {
    public:
        PolylineSink(std::vector<CZM_PointD>& points, const Affine& t)
            : points_(points)
            , t_(t)
        { }
        void MoveTo(CZM_PointD p) override
        {
            if (points_.empty()) {
                points_.push_back(t_.Map(p));  // the text runs along the first subpath
                start_ = p;
            } else {
                done_ = true;
            }
            current_ = p;
        }
        void LineTo(CZM_PointD p) override
        {
            if (!done_) {
                points_.push_back(t_.Map(p));
            }
            current_ = p;
        }
        void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override
        {
            constexpr int kPieces = 32;
            for (int k = 1; k <= kPieces && !done_; ++k) {
                const double t = static_cast<double>(k) / kPieces;
                const double u = 1.0 - t;
                const CZM_PointD q {
                    u * u * u * current_.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p.x,
                    u * u * u * current_.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p.y};
                points_.push_back(t_.Map(q));
            }
            current_ = p;
        }
        void Close() override { LineTo(start_); }

    private:
        std::vector<CZM_PointD>& points_;
        Affine t_;
        CZM_PointD start_ {0, 0};
        CZM_PointD current_ {0, 0};
        bool done_ = false;
    };
    /// Where characters go: absolute places and shifts, by character index.
    struct TextPlace {
        std::optional<double> x, y;
        double dx = 0.0;
        double dy = 0.0;
    };
    struct TextContent {
        std::vector<TextCharacter> characters;
        std::vector<CZM_SvgComputedStyle> styles;
        std::map<std::size_t, TextPlace> places;
        std::map<std::size_t, double> turns;  // the rotate lists' degrees, by character index
        std::vector<TextBaseline> paths;
        std::size_t path = 0;  // the baseline the characters being collected run along
        bool afterSpace = true;  // white space at the start is dropped
    };

    /// A turn by the degrees about the origin, clockwise on the page as SVG's rotate lists turn.
    static Affine Turn(double degrees)
    {
        if (degrees == 0.0) {
            return {};
        }
        const double radians = degrees * std::numbers::pi / 180.0;
        return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0.0, 0.0};
    }

    /// The lengths of an x, y, dx or dy list of a text content element, in user units; none when
    /// any entry is not a length, for an attribute in error is read as if it were not there.
    std::vector<double> LengthList(const CZM_SvgElement& e, std::string_view name, double reference) const
    {
        std::vector<double> out;
        const std::string* text = e.Find(name);
        if (text == nullptr) {
            return out;
        }
        std::string_view rest = *text;
        while (!rest.empty()) {
            std::size_t start = 0;
            while (start < rest.size()
                   && (rest[start] == ' ' || rest[start] == ',' || rest[start] == '\t' || rest[start] == '\n'
                       || rest[start] == '\r')) {
                ++start;
            }
            std::size_t end = start;
            while (end < rest.size() && rest[end] != ' ' && rest[end] != ',' && rest[end] != '\t'
                   && rest[end] != '\n' && rest[end] != '\r') {
                ++end;
            }
            if (end > start) {
                const std::string one(rest.substr(start, end - start));
                const auto length = ParseLength(&one, dpi_, reference);
                if (!length) {
                    return {};
                }
                out.push_back(*length);
            }
            rest = rest.substr(end);
        }
        return out;
    }

    /// Gathers the characters of a text content element and its tspan and a children, white space
    /// collapsed as SVG does by default, with the places their x, y, dx and dy lists give.
    void CollectText(const CZM_SvgElement& e, const CZM_SvgComputedStyle& given, TextContent& content)
    {
        if (!given.display) {
            return;
        }
        // A baseline shift moves the element's characters off its parent's baseline, which may be
        // shifted itself; the characters after the element stand on the parent's again.
        CZM_SvgComputedStyle style = given;
        style.baselineRaise += style.baselineShift.Resolve(style.fontSize, style.fontSize);
        const std::size_t first = content.characters.size();
        const auto assign = [&](std::string_view name, double reference, auto setter) {
            const std::vector<double> values = LengthList(e, name, reference);
            for (std::size_t k = 0; k < values.size(); ++k) {
                setter(content.places[first + k], values[k]);
            }
        };
        assign("x", viewportWidth_, [](TextPlace& p, double v) { p.x = v; });
        assign("y", viewportHeight_, [](TextPlace& p, double v) { p.y = v; });
        assign("dx", viewportWidth_, [](TextPlace& p, double v) { p.dx = v; });
        assign("dy", viewportHeight_, [](TextPlace& p, double v) { p.dy = v; });
        const std::size_t styleIndex = content.styles.size();
        content.styles.push_back(style);
        const bool preserve = [&] {
            for (const CZM_SvgElement* up = &e; up != nullptr; up = up->parent) {
                if (const std::string* space = up->Find("xml:space")) {
                    return *space == "preserve";
                }
            }
            return false;
        }();
        std::size_t piece = 0;
        const auto takeCharacters = [&](std::size_t beforeChild) {
            for (; piece < e.characters.size() && e.characters[piece].first == beforeChild; ++piece) {
                for (char32_t code : svg::DecodeUtf8(e.characters[piece].second)) {
                    if (code == U'\n' || code == U'\r') {
                        if (preserve) {
                            code = U' ';
                        } else {
                            continue;
                        }
                    }
                    if (code == U'\t') {
                        code = U' ';
                    }
                    if (code == U' ' && !preserve && content.afterSpace) {
                        continue;
                    }
                    content.afterSpace = code == U' ';
                    if (budget_.shapes + content.characters.size() >= kMaxShapes) {
                        budget_.overflow = true;  // past any real drawing's words
                        return;
                    }
                    content.characters.push_back({code, styleIndex, content.path});
                }
            }
        };
        for (std::size_t i = 0; i < e.children.size(); ++i) {
            takeCharacters(i);
            const CZM_SvgElement& child = *e.children[i];
            if (child.name == "tspan" || child.name == "a" || child.name == "textPath") {
                CZM_SvgComputedStyle childStyle = style.Inherit();
                StyleOf(child, childStyle);
                const std::size_t outer = content.path;
                if (child.name == "textPath") {
                    content.path = AddBaseline(child, childStyle, content) ? content.paths.size() : 0;
                }
                CollectText(child, childStyle, content);
                content.path = outer;
            }
        }
        takeCharacters(e.children.size());
        // A rotate list turns the element's characters one by one, its last value all those after
        // it; the characters of a child with a list of its own keep the child's. A list in error
        // turns nothing: the characters keep what an ancestor's list gives them.
        if (const std::vector<double> turns = NumberList(e, "rotate"); !turns.empty()) {
            for (std::size_t k = first; k < content.characters.size(); ++k) {
                content.turns.emplace(k, turns[std::min(k - first, turns.size() - 1)]);
            }
        }
    }

    /// The numbers of a list attribute (rotate's degrees); none when any entry is not a number,
    /// for an attribute in error is read as if it were not there.
    static std::vector<double> NumberList(const CZM_SvgElement& e, std::string_view name)
    {
        std::vector<double> out;
        const std::string* text = e.Find(name);
        if (text == nullptr) {
            return out;
        }
        std::string_view rest = *text;
        const auto separator
            = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
        while (!rest.empty()) {
            while (!rest.empty() && separator(rest.front())) {
                rest.remove_prefix(1);
            }
            std::size_t end = 0;
            while (end < rest.size() && !separator(rest[end])) {
                ++end;
            }
            if (end == 0) {
                break;
            }
            const std::optional<double> value = svg::ParseNumber(rest.substr(0, end));
            if (!value || !std::isfinite(*value)) {
                return {};
            }
            out.push_back(*value);
            rest.remove_prefix(end);
        }
        return out;
    }

    /// The baseline a textPath names, added to the content; false when it names no usable path.
    bool AddBaseline(const CZM_SvgElement& textPath, const CZM_SvgComputedStyle& style,
                     TextContent& content) const
    {
        const std::string* href = textPath.Find("href");
        const auto target = href && href->starts_with('#')
            ? document_.ids.find(std::string_view(*href).substr(1))
            : document_.ids.end();
        if (target == document_.ids.end() || target->second->name != "path") {
            return false;
        }
        const CZM_SvgElement& path = *target->second;
        const std::string* d = path.Find("d");
        if (d == nullptr) {
            return false;
        }
        TextBaseline baseline;
        PolylineSink sink(baseline.points, OwnTransform(path, CZM_SvgComputedStyle {}));
        ParseSvgPathData(*d, sink);
        if (baseline.points.size() < 2) {
            return false;
        }
        double length = 0.0;
        baseline.lengths.push_back(0.0);
        for (std::size_t i = 1; i < baseline.points.size(); ++i) {
            length += std::hypot(baseline.points[i].x - baseline.points[i - 1].x,
                                 baseline.points[i].y - baseline.points[i - 1].y);
            baseline.lengths.push_back(length);
        }
        baseline.start = ParseLength(textPath.Find("startOffset"), dpi_, length).value_or(0.0);
        baseline.anchor = style.anchor;
        content.paths.push_back(std::move(baseline));
        return true;
    }

    /// The character after the run of characters [first, end) with which its font kerns its last
    /// one: the next character where it follows on the same line in the same font and size, as
    /// when only its paint changes (the font can kern no pair of two fonts, such as a change of
    /// weight makes); 0 for none.
    char32_t KernedWith(const TextContent& content, std::size_t first, std::size_t end)
    {
        const auto& characters = content.characters;
        if (end >= characters.size() || characters[first].path != 0 || characters[end].path != 0) {
            return 0;
        }
        if (const auto place = content.places.find(end);
            place != content.places.end() && (place->second.x || place->second.y)) {
            return 0;  // a new chunk starts there
        }
        const CZM_SvgComputedStyle& a = content.styles[characters[first].style];
        const CZM_SvgComputedStyle& b = content.styles[characters[end].style];
        return a.fontSize == b.fontSize && &fonts_.For(a) == &fonts_.For(b) ? characters[end].code : 0;
    }

    /// A text element as text objects of the program: one per run of characters that share a
    /// style and follow each other, placed on its baseline, moved for its chunk's anchor.
    void AddText(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                 CZM_TalvoObject& parent, CZM_CutDrawType cut, const std::string& name)
    {
        TextContent content;
        CollectText(e, style, content);
        while (!content.characters.empty() && content.characters.back().code == U' ') {
            content.characters.pop_back();  // white space at the end is dropped too
        }
        struct PlacedRun {
            svg::CZM_SvgTextRun run;
            std::size_t style;
            double x, y;
            std::size_t chunk;
            std::size_t path;  // as TextCharacter::path
            double along;  // on a path: the length along it where the run starts
            double turn = 0.0;  // degrees about the run's start, of a character a rotate list turns
        };
        std::vector<PlacedRun> runs;
        double pathPen = 0.0;
        std::map<std::size_t, double> pathExtent;  // the advance of each path's characters
        std::vector<std::pair<double, double>> chunks;  // start x and end x of each chunk
        std::vector<CZM_SvgComputedStyle::Anchor> anchors;
        double x = 0.0;
        double y = 0.0;
        const auto& characters = content.characters;
        for (std::size_t i = 0; i < characters.size();) {
            const auto placeAt = [&](std::size_t k) {
                const auto it = content.places.find(k);
                return it != content.places.end() ? &it->second : nullptr;
            };
            const TextPlace* place = placeAt(i);
            if (i == 0 || (place != nullptr && (place->x || place->y))) {
                if (place != nullptr) {
                    x = place->x.value_or(x);
                    y = place->y.value_or(y);
                }
                chunks.emplace_back(x, x);
                anchors.push_back(content.styles[characters[i].style].anchor);
            }
            if (place != nullptr) {
                x += place->dx;
                y += place->dy;
            }
            const auto turnAt = [&](std::size_t k) {
                const auto it = content.turns.find(k);
                return it != content.turns.end() ? it->second : 0.0;
            };
            // A turned character stands alone, turned about where it starts.
            std::size_t end = i + 1;
            while (characters[i].path == 0 && end < characters.size()
                   && characters[end].style == characters[i].style && characters[end].path == 0
                   && placeAt(end) == nullptr && turnAt(i) == 0.0 && turnAt(end) == 0.0) {
                ++end;
            }
            std::u32string text;
            for (std::size_t k = i; k < end; ++k) {
                text.push_back(characters[k].code);
            }
            const CZM_SvgComputedStyle& runStyle = content.styles[characters[i].style];
            PlacedRun placed {svg::BuildTextRun(text, runStyle, fonts_, KernedWith(content, i, end)),
                              characters[i].style,
                              x,
                              y - runStyle.baselineRaise,
                              chunks.size() - 1,
                              characters[i].path,
                              0.0,
                              turnAt(i)};
            if (placed.path != 0) {
                // Along a path the pen runs from the start offset; the anchor moves all of the
                // path's characters together.
                const bool entering = i == 0 || characters[i - 1].path != placed.path;
                if (entering) {
                    pathPen = content.paths[placed.path - 1].start;
                    pathExtent[placed.path] = 0.0;
                }
                placed.along = pathPen;
                pathPen += placed.run.advance;
                pathExtent[placed.path] += placed.run.advance;
                if (placed.run.text && runStyle.visible) {
                    runs.push_back(std::move(placed));
                }
                i = end;
                continue;
            }
            x += placed.run.advance;
            chunks.back().second = x;
            if (placed.run.text && runStyle.visible) {
                runs.push_back(std::move(placed));
            }
            i = end;
        }
        const auto chunkShift = [&](const PlacedRun& placed) {
            const auto [start, end] = chunks[placed.chunk];
            const auto anchor = anchors[placed.chunk];
            return anchor == CZM_SvgComputedStyle::Anchor::Middle ? (end - start) / 2.0
                : anchor == CZM_SvgComputedStyle::Anchor::End     ? end - start
                                                                  : 0.0;
        };
        // Characters on a path stand with their middles on it, turned along it there; one that
        // would stand beyond either end is not drawn. They are placed in the text's user space
        // first, so that their turned outlines count in the text's box.
        for (PlacedRun& placed : runs) {
            if (placed.path == 0) {
                continue;
            }
            const TextBaseline& baseline = content.paths[placed.path - 1];
            const double extent = pathExtent[placed.path];
            const double shift = baseline.anchor == CZM_SvgComputedStyle::Anchor::Middle ? extent / 2.0
                : baseline.anchor == CZM_SvgComputedStyle::Anchor::End                   ? extent
                                                                                         : 0.0;
            const double half = placed.run.advance / 2.0;
            const double middle = placed.along - shift + half;
            if (middle < 0.0 || middle > baseline.lengths.back()) {
                placed.run.text.reset();
                continue;
            }
            const auto [point, angle] = baseline.At(middle);
            const Affine onPath
                = Translate(point.x, point.y)
                      .Then(Affine {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle),
                                    -half * std::cos(angle), -half * std::sin(angle)});
            const double raise = content.styles[placed.style].baselineRaise;  // across the path
            placed.run.text->Transform(
                svg::ToMatrix(onPath.Then(Translate(0.0, -raise)).Then(Turn(placed.turn))),
                CZM_TransformFlags::Store);
            placed.run.text->UpdateBoundsFromChildren();
        }
        std::erase_if(runs, [](const PlacedRun& placed) { return placed.run.text == nullptr; });
        // The box of the text's words as they stand, in its user space: a gradient or pattern in
        // units of the box spans the whole text, along its paths too, not each word or letter.
        std::optional<CZM_Bounds> userBox;
        for (const PlacedRun& placed : runs) {
            CZM_Bounds box = placed.run.text->GetTightBox();
            if (placed.path == 0) {
                box = MappedBox(box,
                                Translate(placed.x - chunkShift(placed), placed.y).Then(Turn(placed.turn)));
            }
            userBox ? userBox->Unite(box) : (void)userBox.emplace(box);
        }
        for (PlacedRun& placed : runs) {
            auto& text = placed.run.text;
            const Affine place = placed.path != 0
                ? ctm
                : ctm.Then(Translate(placed.x - chunkShift(placed), placed.y)).Then(Turn(placed.turn));
            text->Transform(svg::ToMatrix(place), CZM_TransformFlags::Store);
            const CZM_SvgComputedStyle& runStyle = content.styles[placed.style];
            Paint(runStyle, ctm, *text);
            if (userBox && runStyle.fill.kind == CZM_SvgPaint::Kind::Url) {
                if (IsPattern(runStyle.fill.url)) {
                    FillWithPattern(runStyle, *userBox, ctm, *text);
                } else if (Resolve(runStyle.fill, runStyle)) {
                    FillWithGradient(runStyle.fill.url, *userBox, ctm, *text);
                }
            }
            text->SetCutDrawType(cut);
            text->UpdateBoundsFromChildren();
            if (!name.empty()) {
                text->SetName(name);
            }
            budget_.shapes += static_cast<std::size_t>(text->GetGlyphCount());
            std::unique_ptr<CZM_TalvoObject> served
                = userBox ? TextPaintServerStroke(runStyle, *userBox, ctm, *text) : nullptr;
            if (served && StrokePaintedFirst(runStyle)) {
                parent.AddChild(std::move(served));
            } else if (!served && StrokedUnderFill(runStyle, *text)) {
                parent.AddChild(SplitStroke(*text));
            }
            parent.AddChild(std::move(text));
            if (served) {
                parent.AddChild(std::move(served));
            }
        }
    }

    /// The stroke of a text painted with a gradient or a pattern: each letter's stroked area
    /// filled with it, placed by the text's box, dashed as the stroke is, printed but not cut, in a
    /// group of its own; the letters lose their own stroke. Null for any other stroke.
    std::unique_ptr<CZM_TalvoObject> TextPaintServerStroke(const CZM_SvgComputedStyle& style,
                                                           const CZM_Bounds& userBox, const Affine& ctm,
                                                           CZM_TalvoObject& text)
    {
        const std::optional<ServedStroke> served = PaintServerStroke(style, ctm);
        if (!served) {
            return nullptr;
        }
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (const auto& glyph : text.Children()) {
            if (auto area = ServedStrokeArea(glyph->GetPathList(), *served, style, userBox, ctm)) {
                group->AddChild(std::move(area));
            }
        }
        if (!group->HasChildren()) {
            return nullptr;
        }
        text.SetStrokeType(CZM_StrokeType::None);
        for (const auto& glyph : text.Children()) {
            glyph->SetStrokeType(CZM_StrokeType::None);
        }
        return group;
    }

    void AddShape(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                  CZM_TalvoObject& parent, CZM_CutDrawType cut, const std::string& name)
    {
        if (!style.visible) {
            return;
        }
        if (e.name == "line" && style.fill.kind != CZM_SvgPaint::Kind::None) {
            // A line has no inside: its fill paints nothing, and it stays the open line it is, to
            // be stroked and cut once along its length.
            CZM_SvgComputedStyle unfilled = style;
            unfilled.fill = {};
            AddShape(e, ctm, unfilled, parent, cut, name);
            return;
        }
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        ShapeSink sink(shape->GetPathList(), ctm);
        if (style.cap != CZM_LineCap::Butt) {
            sink.KeepDots(style.strokeWidth.Resolve(Diagonal(), style.fontSize) * ctm.Scale() / 100.0);
        }
        if (!Outline(e, sink) || shape->GetPathList().GetPathCount() == 0) {
            return;
        }
        ++budget_.shapes;
        const bool pattern = style.fill.kind == CZM_SvgPaint::Kind::Url && IsPattern(style.fill.url);
        // The stroke of a filled outline left open runs only where the file draws it.
        std::unique_ptr<CZM_TalvoObjectShape> openStroke;
        if (pattern || Resolve(style.fill, style)) {
            if ((style.stroke.kind == CZM_SvgPaint::Kind::Url || Resolve(style.stroke, style))
                && style.strokeWidth.Resolve(Diagonal(), style.fontSize) > 0.0) {
                openStroke = std::make_unique<CZM_TalvoObjectShape>();
                (void)openStroke->GetPathList().AppendCopies(&shape->GetPathList(), CZM_PathCopy::Plain);
            }
            // The fill covers each subpath as if it were closed; so does the cut.
            if (CloseFilledSubpaths(shape->GetPathList()) == 0) {
                openStroke.reset();
            }
            // Rectangles, circles and ellipses never cross themselves: both rules fill them alike.
            if (!style.evenOdd && (e.name == "path" || e.name == "polygon" || e.name == "polyline")) {
                const svg::CZM_SvgFilledOutline outline {&shape->GetPathList(), false};
                (void)svg::FillAsOddEven({&outline, 1}, shape->GetPathList(), workLimit_);
                if (StopAtLimit()) {
                    return;
                }
            }
        }
        Paint(style, ctm, *shape);
        if (!openStroke) {
            (void)RunDashesOverShortCurves(*shape);  // dashed as the drawing dashes it
        }
        if (style.fill.kind == CZM_SvgPaint::Kind::Url && Resolve(style.fill, style)) {
            AddGradient(e, ctm, style.fill.url, *shape);
        }

        shape->SetCutDrawType(cut);
        if (!name.empty()) {
            shape->SetName(name);
        }
        shape->GetPathList().RecomputeBounds();
        const CZM_Bounds& box = shape->GetPathList().GetHullBounds();
        if (!(std::fabs(box.left) < kMaxInternal && std::fabs(box.right) < kMaxInternal
              && std::fabs(box.top) < kMaxInternal && std::fabs(box.bottom) < kMaxInternal)) {
            ++budget_.leftOut.farShapes;  // transforms blew it past any mat; the geometry
            return;  // engine's grid would overflow
        }
        shape->GetPathList().ClassifyContainment();
        shape->SetBoundsFromPathList(shape->GetPathList());
        if (pattern && AddPattern(e, ctm, style.fill.url, *shape)) {  // placed from the shape's box
            (void)shape->SetFillAlpha(style.fillOpacity * style.opacity);
        }
        std::unique_ptr<CZM_TalvoObject> stroke;
        if (style.stroke.kind == CZM_SvgPaint::Kind::Url) {
            stroke = GradientStroke(e, ctm, style,
                                    openStroke ? openStroke->GetPathList() : shape->GetPathList(), *shape);
        } else if (openStroke) {
            stroke = OpenStroke(ctm, style, name, std::move(openStroke), *shape);
        }
        AddInPaintOrder(e, ctm, style, std::move(shape), std::move(stroke), parent, cut);
    }

    /// The stroke of an outline that the fill closed, along the subpaths as the file left them
    /// open (`open`): a copy that is printed but not cut, while the closed outline keeps only its
    /// fill, so that the blade goes round it once and no stroke is printed along its closing edges.
    std::unique_ptr<CZM_TalvoObject> OpenStroke(const Affine& ctm, const CZM_SvgComputedStyle& style,
                                                const std::string& name,
                                                std::unique_ptr<CZM_TalvoObjectShape> open,
                                                CZM_TalvoObject& shape)
    {
        CZM_SvgComputedStyle strokeOnly = style;
        strokeOnly.fill = {};
        Paint(strokeOnly, ctm, *open);
        (void)RunDashesOverShortCurves(*open);
        open->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        if (!name.empty()) {
            open->SetName(name);
        }
        open->GetPathList().RecomputeBounds();
        open->GetPathList().ClassifyContainment();
        open->SetBoundsFromPathList(open->GetPathList());
        shape.SetStrokeType(CZM_StrokeType::None);
        ++budget_.shapes;
        return open;
    }

    /// A stroke painted with a gradient or a pattern, which the model paints only as a fill: the
    /// area the stroke covers, dashes and caps included, as a shape filled with it (placed by the
    /// element's own box), printed but not cut, and the shape's own stroke taken away, so that the
    /// blade follows the outline once (along its dashes, as for a dashed stroke of one colour).
    /// The stroke runs along `stroked`: the shape's own outline, or the subpaths as the file left
    /// them open where its fill closed them. Null for any other stroke.
    std::unique_ptr<CZM_TalvoObject> GradientStroke(const CZM_SvgElement& e, const Affine& ctm,
                                                    const CZM_SvgComputedStyle& style,
                                                    CZM_TalvoPathList& stroked, CZM_TalvoObject& shape)
    {
        const std::optional<ServedStroke> served = PaintServerStroke(style, ctm);
        const std::optional<CZM_Bounds> box = served ? UserSpaceBox(e) : std::nullopt;
        if (!box) {
            return nullptr;
        }
        auto area = ServedStrokeArea(stroked, *served, style, *box, ctm);
        if (!area) {
            return nullptr;
        }
        shape.SetStrokeType(CZM_StrokeType::None);
        ++budget_.shapes;
        return area;
    }

    /// A stroke painted with what the model paints only as a fill (a pattern, else a gradient)
    /// and the pen on the page.
    struct ServedStroke {
        bool pattern;
        CZM_StrokePen pen;
    };
    /// The style's stroke, where it is painted with a gradient or a pattern; nothing for any other
    /// stroke and one of no width.
    std::optional<ServedStroke> PaintServerStroke(const CZM_SvgComputedStyle& style, const Affine& ctm) const
    {
        if (style.stroke.kind != CZM_SvgPaint::Kind::Url) {
            return std::nullopt;
        }
        const bool pattern = IsPattern(style.stroke.url);
        const double scale = ctm.Scale();
        CZM_StrokePen pen {style.strokeWidth.Resolve(Diagonal(), style.fontSize) * scale, style.join,
                           style.strokeMiter, style.cap};
        if (!(pen.width > 0.0) || (!pattern && !svg::GradientAverageColor(document_, style.stroke.url))) {
            return std::nullopt;
        }
        for (const CZM_SvgLength& dash : style.dashes) {
            pen.dashes.push_back(dash.Resolve(Diagonal(), style.fontSize) * scale);
        }
        pen.dashOffset = style.dashOffset.Resolve(Diagonal(), style.fontSize) * scale;
        return ServedStroke {pattern, std::move(pen)};
    }

    /// The area the paths cover when stroked, as a shape filled with the stroke's gradient or
    /// pattern placed by `userBox` (the box of the element in its user space), at the stroke's
    /// opacity, printed but not cut; null when the area or its paint cannot be made.
    std::unique_ptr<CZM_TalvoObjectShape> ServedStrokeArea(CZM_TalvoPathList& paths,
                                                           const ServedStroke& served,
                                                           const CZM_SvgComputedStyle& style,
                                                           const CZM_Bounds& userBox, const Affine& ctm)
    {
        auto area = std::make_unique<CZM_TalvoObjectShape>();
        if (!StrokeArea(paths, served.pen, area->GetPathList())) {
            return nullptr;
        }
        area->SetStrokeType(CZM_StrokeType::None);
        area->GetPathList().RecomputeBounds();
        area->SetBoundsFromPathList(area->GetPathList());
        if (served.pattern) {
            if (!AddPattern(userBox, ctm, style.stroke.url, *area)) {
                return nullptr;
            }
        } else {
            FillWithGradient(style.stroke.url, userBox, ctm, *area);
        }
        (void)area->SetFillAlpha(style.strokeOpacity * style.opacity);
        area->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        return area;
    }

    /// True when the object is filled and stroked and its style paints the stroke first.
    static bool StrokedUnderFill(const CZM_SvgComputedStyle& style, const CZM_TalvoObject& object)
    {
        CZM_FillType fill = CZM_FillType::None;
        CZM_StrokeType line = CZM_StrokeType::None;
        (void)object.GetFillType(fill);
        (void)object.GetStrokeType(line);
        return fill != CZM_FillType::None && line != CZM_StrokeType::None && StrokePaintedFirst(style);
    }

    /// Whether the style's paint order paints the stroke before the fill.
    static bool StrokePaintedFirst(const CZM_SvgComputedStyle& style)
    {
        using Layer = CZM_SvgComputedStyle::PaintLayer;
        const auto& order = style.paintOrder;
        return std::find(order.begin(), order.end(), Layer::Stroke)
            < std::find(order.begin(), order.end(), Layer::Fill);
    }

    /// The object's stroke as a copy of its own outline (a text's glyphs too) that is printed
    /// but never cut and has no fill; the object keeps its fill and loses its stroke. The copy can
    /// then lie where the stroke is painted while the blade goes round the outline once.
    static std::unique_ptr<CZM_TalvoObject> SplitStroke(CZM_TalvoObject& object)
    {
        auto stroke
            = object.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Names);
        stroke->SetFillType(CZM_FillType::None);
        for (const auto& child : stroke->Children()) {
            child->SetFillType(CZM_FillType::None);
        }
        stroke->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        object.SetStrokeType(CZM_StrokeType::None);
        for (const auto& child : object.Children()) {
            child->SetStrokeType(CZM_StrokeType::None);
        }
        return stroke;
    }

    /// Adds the shape, its stroke when that is a shape of its own (`stroke`, else null), and its
    /// markers in the style's paint order. A stroke painted under the fill, or with the markers
    /// between the two, becomes a copy of the outline of its own that is printed but never cut,
    /// so the blade still goes round the outline once.
    void AddInPaintOrder(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                         std::unique_ptr<CZM_TalvoObject> shape, std::unique_ptr<CZM_TalvoObject> stroke,
                         CZM_TalvoObject& parent, CZM_CutDrawType cut)
    {
        using Layer = CZM_SvgComputedStyle::PaintLayer;
        const auto& order = style.paintOrder;
        const auto rank
            = [&order](Layer layer) { return std::find(order.begin(), order.end(), layer) - order.begin(); };
        CZM_FillType fill = CZM_FillType::None;
        CZM_StrokeType line = CZM_StrokeType::None;
        (void)shape->GetFillType(fill);
        (void)shape->GetStrokeType(line);
        const bool filled = fill != CZM_FillType::None;
        const bool stroked = line != CZM_StrokeType::None;
        if (!stroke && filled && stroked
            && (rank(Layer::Stroke) < rank(Layer::Fill) || rank(Layer::Markers) == 1)) {
            stroke = SplitStroke(*shape);
        }
        // Where the shape itself goes: with its fill, or its stroke when it has only that.
        const Layer own = stroke || filled || !stroked ? Layer::Fill : Layer::Stroke;
        const bool together = filled && stroked && !stroke;
        for (const Layer layer : order) {
            if (layer == Layer::Markers) {
                AddMarkers(e, ctm, style, parent, cut);
            } else if (layer == Layer::Stroke && stroke) {
                parent.AddChild(std::move(stroke));
            } else if (shape && (layer == own || together)) {
                parent.AddChild(std::move(shape));
            }
        }
    }

    const CZM_SvgDocument& document_;
    const CZM_WorkLimit& workLimit_;
    double dpi_;
    CZM_TalvoStrokeStyleList* strokeStyles_;
    svg::CZM_SvgFonts fonts_;
    using TileKey = std::tuple<const CZM_SvgElement*, double, double, double, double, double, double>;
    std::map<TileKey, std::optional<CZM_TalvoPatternFill>> tiles_;
    std::map<const std::string*, LoadedPicture> pictures_;  // by reference (the attribute's own text)
    BuildBudget& budget_;
    PictureContext pictureContext_;
    std::optional<ContextPaint> context_;  // of the element whose marker or use is being drawn
    CZM_SvgStyleSheet sheet_;
    CZM_TalvoObjectGroup* marks_ = nullptr;
    bool marksOpen_ = false;
    int walkDepth_ = 0;  // levels of Walk under way
    double viewportWidth_ = 0;
    double viewportHeight_ = 0;
    std::set<const CZM_SvgElement*> useStack_;
    /// Masked and filtered elements each become a picture; past this many they come in as they
    /// are. A filter's picture keeps within this many pixels (each step of the filter holds one
    /// at 16 bytes a pixel), coarser than print resolution where its area is larger.
    static constexpr std::size_t kMaxPrinted = 64;
    static constexpr double kMaxFilterPixels = 1024.0 * 1024.0;
    /// A turned pattern is painted cell by cell over the object it fills, up to this many cells;
    /// past them the object keeps the file's fallback colour.
    static constexpr double kMaxTurnedCells = 4096.0;
    static constexpr double kMaxTurnedOutlines = 1'000'000.0;  // cells times the tile's outlines
    std::set<const CZM_SvgElement*> effectsOpen_;  // masks whose content is being read
    std::set<const CZM_SvgElement*> clipsOpen_;  // clip paths whose regions are being worked out
    std::optional<CZM_Bounds> page_;
};

}  // namespace

void SetSvgImportDpi(double resolution)
{
    if (std::isfinite(resolution) && resolution > 0.0) {
        g_importDpi = resolution;
    }
}

double GetSvgImportDpi()
{
    return g_importDpi;
}

CZM_TalvoObjectImporterSvg::CZM_TalvoObjectImporterSvg() = default;
CZM_TalvoObjectImporterSvg::~CZM_TalvoObjectImporterSvg() = default;

bool CZM_TalvoObjectImporterSvg::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[2] = {};
    if (!in.read(head, 2)) {
        return false;
    }
    return (head[0] == '\x1F' && head[1] == '\x8B') || head[0] == '<' || head[0] == '\xEF' || head[0] == ' '
        || head[0] == '\n' || head[0] == '\r' || head[0] == '\t';
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterSvg::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail("The SVG file cannot be opened.");
    }
    // Read in large pieces into one buffer of the file's size, not a character at a time.
    std::vector<std::uint8_t> bytes;
    std::error_code sizeError;
    if (const auto size = std::filesystem::file_size(path, sizeError); !sizeError) {
        bytes.reserve(size);
    }
    std::array<char, 1 << 16> chunk {};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + in.gcount());
    }
    if (in.bad()) {
        return Fail("The SVG file cannot be read.");
    }
    const std::unique_ptr<CZM_SvgDocument> document = Parse(bytes, flags);
    // The element tree holds all the objects need: the file's bytes go before the objects come.
    std::vector<std::uint8_t>().swap(bytes);
    file_ = path;
    auto root = document ? Build(*document, flags, path.filename().string()) : nullptr;
    file_.clear();
    return root;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterSvg::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                             std::string_view name)
{
    const std::unique_ptr<CZM_SvgDocument> document = Parse(bytes, flags);
    return document ? Build(*document, flags, name) : nullptr;
}

std::unique_ptr<CZM_SvgDocument> CZM_TalvoObjectImporterSvg::Parse(std::span<const std::uint8_t> bytes,
                                                                   CZM_ImportFlags flags)
{
    error_.clear();
    notice_.clear();
    registrationMarks_.reset();
    page_.reset();
    resolution_ = Has(flags, CZM_ImportFlags::Resolution96) ? 96.0
        : Has(flags, CZM_ImportFlags::Resolution72)         ? 72.0
                                                            : GetSvgImportDpi();
    std::string error;
    std::string inflated;
    const auto text = svg::InflateIfCompressed(bytes, inflated, error);
    if (!text) {
        (void)Fail(error);
        return nullptr;
    }
    auto document = svg::ParseSvgDocument(*text, error);
    if (!document) {
        (void)Fail(error);
        return nullptr;
    }
    return std::make_unique<CZM_SvgDocument>(std::move(*document));
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterSvg::Build(const CZM_SvgDocument& document,
                                                                   CZM_ImportFlags flags,
                                                                   std::string_view name)
{
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    auto marks = std::make_unique<CZM_TalvoObjectGroup>();
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    // Pictures are read from the drawing's own folder and below.
    BuildBudget budget;
    PictureContext pictures;
    if (!file_.empty()) {
        pictures.source = svg::CZM_SvgPictureSource(file_.parent_path());
    }
    Builder builder(document, resolution_, strokeStyles_ != nullptr ? strokeStyles_ : GetStrokeStyleList(0),
                    limit, budget, std::move(pictures));
    if (!builder.Build(*root, *marks)) {
        if (builder.StoppedByWorkLimit()) {
            return FailAtWorkLimit(limit);
        }
        return Fail("The SVG file holds more than one drawing may: over 250,000 shapes, a million "
                    "elements or 16 MB of path data, once its repeated parts are counted out.");
    }
    page_ = builder.Page();
    notice_ = LeftOutNotice(budget.leftOut);
    RemoveEmptyGroups(*root);
    RemoveEmptyGroups(*marks);
    if (!root->HasChildren() && !marks->HasChildren()) {
        return Fail("The SVG file holds no shapes that can be imported.");
    }
    root->UpdateBoundsFromChildren();
    marks->UpdateBoundsFromChildren();
    if (!Has(flags, CZM_ImportFlags::KeepPlacement) && root->HasChildren()) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        ShiftLeaves(*marks, -box.left, -box.top);
        if (page_) {
            page_->Translate(-box.left, -box.top);
        }
        root->UpdateBoundsFromChildren();
        marks->UpdateBoundsFromChildren();
    }
    if (marks->HasChildren()) {
        registrationMarks_ = std::move(marks);
    }
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}
