#include "exchange/svg/object_importer_svg.h"

#include "exchange/filled_subpaths.h"
#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_gradient.h"
#include "exchange/svg/svg_numbers.h"
#include "exchange/svg/svg_path_data.h"
#include "exchange/svg/svg_style.h"
#include "exchange/svg/svg_style_sheet.h"
#include "exchange/svg/svg_transform.h"
#include "foundation/binary/base64.h"
#include "foundation/images/image.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>

namespace {

using svg::Affine;
using svg::ParseTransform;
using svg::Translate;

double g_importDpi = 72.0;

constexpr int kMaxUseDepth = 32;
// Use chains multiply what a small file draws; these bound the result. Real drawings stay far
// below them (the largest clip art holds some ten thousand paths).
constexpr std::size_t kMaxShapes = 250'000;
constexpr std::size_t kMaxVisits = 1'000'000;
/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;
/// An embedded picture's base64 text beyond this size is left out rather than decoded.
constexpr std::size_t kMaxPictureText = 64u << 20;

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

/// Feeds path data into a shape's path list, mapped through the transform.
class ShapeSink : public CZM_SvgPathSink {
public:
    ShapeSink(CZM_TalvoPathList& paths, const Affine& transform)
        : paths_(paths)
        , t_(transform)
    { }

    void MoveTo(CZM_PointD p) override
    {
        Finish();
        const CZM_PointD q = t_.Map(p);
        paths_.MoveTo(q.x, q.y, CZM_PathEnd::AsIs);
        open_ = true;
        start_ = p;
        current_ = p;
    }
    void LineTo(CZM_PointD p) override
    {
        Reopen();
        const CZM_PointD q = t_.Map(p);
        paths_.LineTo(q.x, q.y);
        current_ = p;
    }
    void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override
    {
        Reopen();
        const CZM_PointD a = t_.Map(c1);
        const CZM_PointD b = t_.Map(c2);
        const CZM_PointD q = t_.Map(p);
        paths_.CurveTo(a.x, a.y, b.x, b.y, q.x, q.y);
        current_ = p;
    }
    void Close() override
    {
        if (open_) {
            paths_.EndPath(CZM_PathEnd::Close);
            open_ = false;
        }
        current_ = start_;
    }
    /// Ends the last subpath. One that returns to its start without a closing command, as some
    /// drawing programs write their ellipses and circles, is closed: it is a closed outline, and
    /// its fill is drawn.
    void Finish()
    {
        if (open_) {
            paths_.EndPath(CZM_PathEnd::CloseIfEndsMeet);
            open_ = false;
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
            start_ = current_;
        }
    }

    CZM_TalvoPathList& paths_;
    Affine t_;
    bool open_ = false;
    CZM_PointD start_ {0, 0};
    CZM_PointD current_ {0, 0};
};

/// The SVG user units an ellipse or rounded rectangle needs, as path calls.
void AppendEllipse(ShapeSink& sink, double cx, double cy, double rx, double ry)
{
    sink.MoveTo({cx + rx, cy});
    AppendSvgArc(sink, {cx + rx, cy}, rx, ry, 0, false, true, {cx - rx, cy});
    AppendSvgArc(sink, {cx - rx, cy}, rx, ry, 0, false, true, {cx + rx, cy});
    sink.Close();
}

void AppendRect(ShapeSink& sink, double x, double y, double w, double h, double rx, double ry)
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

/// Walks the element tree and builds the objects.
class Builder {
public:
    Builder(const CZM_SvgDocument& document, double dpi, CZM_TalvoStrokeStyleList* strokeStyles)
        : document_(document)
        , dpi_(dpi)
        , strokeStyles_(strokeStyles)
    {
        CollectStyleSheets(*document.root);
        sheet_.ParseRules();
    }

    /// False when the file expands (through use references) past any real drawing.
    [[nodiscard]] bool Build(CZM_TalvoObject& root, CZM_TalvoObjectGroup& marks)
    {
        marks_ = &marks;
        const CZM_SvgElement& svgRoot = *document_.root;
        // Internal units per user unit for sizes read at the import resolution.
        const double unit = CZM_TalvoObject::kUnitsPerInch / dpi_;
        const Affine toInternal {unit, 0, 0, unit, 0, 0};
        const auto box = ParseViewBox(svgRoot.Find("viewBox"));
        const double width = LengthOr(svgRoot, "width", box ? box->width : 0.0, dpi_, box ? box->width : 0.0);
        const double height
            = LengthOr(svgRoot, "height", box ? box->height : 0.0, dpi_, box ? box->height : 0.0);
        Affine viewport;
        if (box && width > 0.0 && height > 0.0) {
            viewport = FitViewBox(*box, width, height, svgRoot.Find("preserveAspectRatio"));
        }
        viewportWidth_ = box ? box->width : width;
        viewportHeight_ = box ? box->height : height;
        if (width > 0.0 && height > 0.0 && std::isfinite(width * unit) && std::isfinite(height * unit)) {
            page_ = CZM_Bounds {0.0, 0.0, width * unit, height * unit};
        }
        CZM_SvgComputedStyle style;
        StyleOf(svgRoot, style);
        WalkChildren(svgRoot, toInternal.Then(viewport), style, TranslucentHost(style.opacity, root),
                     CZM_CutDrawType::Cut, false);
        return !overflow_;
    }

    /// The file's page in internal units, where it gives a size.
    const std::optional<CZM_Bounds>& Page() const { return page_; }

private:
    void CollectStyleSheets(const CZM_SvgElement& e)
    {
        if (e.name == "style") {
            sheet_.AppendText(e.text);
            sheet_.AppendText("\n");
        }
        for (const auto& child : e.children) {
            CollectStyleSheets(*child);
        }
    }

    /// Presentation attributes, then sheet rules, then the style attribute.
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
                                                           "visibility",
                                                           "display",
                                                           "color",
                                                           "clip-path",
                                                           "stroke-dasharray"};
        // One pass over the element's few attributes; each property sets a field of its own, so
        // the order they come in does not matter.
        for (const auto& [name, value] : e.attributes) {
            if (std::find(std::begin(kProperties), std::end(kProperties), name) != std::end(kProperties)
                && e.Find(name) == &value) {
                style.Apply(name, value);
            }
        }
        if (!sheet_.IsEmpty()) {
            style.ApplyDeclarations(sheet_.LookUp(e));
        }
        if (const std::string* inline_ = e.Find("style")) {
            style.ApplyDeclarations(*inline_);
        }
    }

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

    /// The test a switch puts to its children: this reader has no extensions, and its language is
    /// English.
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
        if (shapeCount_ >= kMaxShapes || ++visits_ > kMaxVisits) {
            overflow_ = true;
            return;
        }
        CZM_SvgComputedStyle style = inherited.Inherit();
        StyleOf(e, style);
        if (!style.display) {
            return;
        }
        if (const std::string* transform = e.Find("transform")) {
            if (const auto t = ParseTransform(*transform)) {
                ctm = ctm.Then(*t);
            }
        }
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
        if (!style.clipPath.empty()) {
            host = AddClipGroup(style.clipPath, ctm, *host);
        }
        CZM_TalvoObject& target = *host;
        const bool opensMarks = marks && !marksOpen_;
        if (opensMarks) {
            marksOpen_ = true;
        }
        if (e.name == "g" || e.name == "a" || e.name == "switch") {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->SetName(name);
            (void)group->SetOpacity(style.opacity);
            CZM_TalvoObject* added = target.AddChild(std::move(group));
            WalkChildren(e, ctm, style, *added, cut, marks);
        } else if (e.name == "svg") {
            WalkNestedSvg(e, ctm, style, target, cut, marks);
        } else if (e.name == "use") {
            WalkUse(e, ctm, style, target, cut, marks);
        } else if (e.name == "image") {
            AddImage(e, ctm, style, target, name);
        } else {
            AddShape(e, ctm, style, target, cut, name);
        }
        if (opensMarks) {
            marksOpen_ = false;
        }
    }

    /// A group whose first child clips what follows it, for an element with a clip path; the
    /// host itself when the reference names no clip path this reader can use.
    CZM_TalvoObject* AddClipGroup(std::string_view id, const Affine& ctm, CZM_TalvoObject& host) const
    {
        const auto it = document_.ids.find(id);
        if (it == document_.ids.end() || it->second->name != "clipPath") {
            return &host;
        }
        const CZM_SvgElement& clipPath = *it->second;
        if (const std::string* units = clipPath.Find("clipPathUnits");
            units && svg::Trim(*units) == "objectBoundingBox") {
            return &host;  // box-relative clips are rare in drawings; the content stays whole
        }
        Affine frame = ctm;
        if (const std::string* transform = clipPath.Find("transform")) {
            frame = frame.Then(ParseTransform(*transform).value_or(Affine {}));
        }
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        for (const auto& child : clipPath.children) {
            const CZM_SvgElement* shape = child.get();
            Affine t = frame;
            if (const std::string* transform = shape->Find("transform")) {
                t = t.Then(ParseTransform(*transform).value_or(Affine {}));
            }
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
                if (const std::string* transform = shape->Find("transform")) {
                    t = t.Then(ParseTransform(*transform).value_or(Affine {}));
                }
            }
            ShapeSink sink(clip->GetPathList(), t);
            (void)Outline(*shape, sink);
        }
        if (clip->GetPathList().GetPathCount() == 0) {
            return &host;
        }
        CloseFilledSubpaths(clip->GetPathList());  // a clip is the area its outlines fill
        clip->SetFillType(CZM_FillType::None);
        clip->SetStrokeType(CZM_StrokeType::None);
        clip->GetPathList().ClassifyContainment();
        clip->GetPathList().RecomputeBounds();
        clip->SetBoundsFromPathList(clip->GetPathList());
        CZM_TalvoObject* group = host.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        group->AddChild(std::move(clip));
        return group;
    }

    void WalkNestedSvg(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                       CZM_TalvoObject& parent, CZM_CutDrawType cut, bool marks)
    {
        const double x = LengthOr(e, "x", 0, dpi_, viewportWidth_);
        const double y = LengthOr(e, "y", 0, dpi_, viewportHeight_);
        const auto box = ParseViewBox(e.Find("viewBox"));
        const double w = LengthOr(e, "width", viewportWidth_, dpi_, viewportWidth_);
        const double h = LengthOr(e, "height", viewportHeight_, dpi_, viewportHeight_);
        Affine inner = ctm.Then(Translate(x, y));
        if (box && w > 0 && h > 0) {
            inner = inner.Then(FitViewBox(*box, w, h, e.Find("preserveAspectRatio")));
        }
        WalkChildren(e, inner, style, TranslucentHost(style.opacity, parent), cut, marks);
    }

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
        if (href == nullptr || !href->starts_with('#') || useStack_.size() >= kMaxUseDepth) {
            return;
        }
        const auto it = document_.ids.find(std::string_view(*href).substr(1));
        if (it == document_.ids.end() || useStack_.contains(it->second)) {
            return;  // a missing target draws nothing; a cycle is cut where it closes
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
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        (void)group->SetOpacity(style.opacity);
        CZM_TalvoObjectGroup& used = *group;
        CZM_TalvoObject* added = parent.AddChild(std::move(group));
        if (referenced.name == "symbol") {
            Affine inner = placed;
            const auto box = ParseViewBox(referenced.Find("viewBox"));
            const double w = LengthOr(e, "width", box ? box->width : 0, dpi_, viewportWidth_);
            const double h = LengthOr(e, "height", box ? box->height : 0, dpi_, viewportHeight_);
            if (box && w > 0 && h > 0) {
                inner = inner.Then(FitViewBox(*box, w, h, referenced.Find("preserveAspectRatio")));
            }
            CZM_SvgComputedStyle symbolStyle = style.Inherit();
            StyleOf(referenced, symbolStyle);
            // The symbol's content is all the use draws: one layer carries both opacities.
            (void)used.SetOpacity(style.opacity * symbolStyle.opacity);
            WalkChildren(referenced, inner, symbolStyle, *added, cut, marks);
        } else {
            Walk(referenced, placed, style, *added, cut, marks);
        }
        useStack_.erase(&referenced);
    }

    /// Builds the outline of a basic shape or path into the sink; false for what is no outline.
    bool Outline(const CZM_SvgElement& e, ShapeSink& sink) const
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
        } else if (e.name == "circle" || e.name == "ellipse") {
            const bool circle = e.name == "circle";
            const double rx = LengthOr(e, circle ? "r" : "rx", 0, dpi_, circle ? diagonal : vw);
            const double ry = circle ? rx : LengthOr(e, "ry", 0, dpi_, vh);
            if (rx <= 0 || ry <= 0) {
                return false;
            }
            AppendEllipse(sink, LengthOr(e, "cx", 0, dpi_, vw), LengthOr(e, "cy", 0, dpi_, vh), rx, ry);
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
    /// its stops: the object model fills gradients of its own kind only).
    std::optional<std::uint32_t> Resolve(const CZM_SvgPaint& paint, const CZM_SvgComputedStyle& style) const
    {
        switch (paint.kind) {
        case CZM_SvgPaint::Kind::None:
            return std::nullopt;
        case CZM_SvgPaint::Kind::Color:
            return paint.rgb;
        case CZM_SvgPaint::Kind::CurrentColor:
            return style.color;
        case CZM_SvgPaint::Kind::Url:
            break;
        }
        if (const auto average = svg::GradientAverageColor(document_, paint.url)) {
            return average;
        }
        return paint.fallback;
    }

    /// The dash pattern as a style of the caller's list; patterns the model cannot hold (more
    /// than five pairs, lengths out of its range) leave the line solid.
    void SetDashes(const CZM_SvgComputedStyle& style, double scale, CZM_TalvoObject& shape) const
    {
        if (strokeStyles_ == nullptr || style.dashes.empty()) {
            return;
        }
        CZM_TalvoStrokeStyle::Lengths lengths {};
        if (style.dashes.size() > lengths.size()) {
            return;
        }
        for (std::size_t i = 0; i < style.dashes.size(); ++i) {
            lengths[i] = style.dashes[i] * scale;
        }
        if (!CZM_TalvoStrokeStyle::AreSoundLengths(lengths)) {
            return;
        }
        CZM_TalvoStrokeStyle wanted(lengths);
        wanted.SetCustom(true);
        if (const CZM_TalvoStrokeStyle* resolved = strokeStyles_->Resolve(wanted)) {
            shape.SetDashStyle(resolved);
        }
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
        // Box units refer to the shape's box in its own user space, before the transform.
        CZM_TalvoPathList userSpace;
        ShapeSink sink(userSpace, Affine {});
        if (!Outline(e, sink) || userSpace.GetPathCount() == 0) {
            return;
        }
        userSpace.RecomputeBounds();
        const auto gradient = svg::BuildGradient(document_, id, userSpace.GetTightBounds(), ctm);
        if (gradient) {
            (void)shape.SetFillGradient(&*gradient, nullptr);
            shape.SetFillType(CZM_FillType::Gradient);
        }
    }

    /// A picture embedded as a PNG or JPEG data address; linked pictures are outside the file
    /// and are never fetched. Placed in its box by preserveAspectRatio; "slice" clips to the box.
    void AddImage(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                  CZM_TalvoObject& parent, const std::string& name)
    {
        const std::string* href = e.Find("href");
        if (!style.visible || href == nullptr)
            return;
        const std::string_view uri = svg::Trim(*href);
        const std::size_t comma = uri.find(',');
        if (!uri.starts_with("data:") || comma == std::string_view::npos)
            return;
        const std::string_view header = uri.substr(5, comma - 5);
        const bool jpeg = header.starts_with("image/jpeg") || header.starts_with("image/jpg");
        if ((!jpeg && !header.starts_with("image/png")) || !header.ends_with(";base64"))
            return;
        const std::string_view payload = uri.substr(comma + 1);
        if (payload.size() > kMaxPictureText)
            return;
        const std::vector<std::uint8_t> bytes = Base64DecodeToBuffer(payload);
        auto image = std::make_unique<CZM_TalvoObjectImage>();
        image->TakeNewFileNames();
        CZM_Image picture;
        if (bytes.empty() || !(jpeg ? image->StoreJpeg(bytes, false) : image->StorePng(bytes, false))
            || !image->LoadImageFile(image->GetStoredPath(), picture, false)
            || !image->SaveThumbnail(picture)) {
            return;  // a damaged picture is left out; the rest of the drawing still comes in
        }
        const double pw = picture.GetWidth();
        const double ph = picture.GetHeight();
        image->SetPixelSize(pw, ph);
        image->SetResolution(std::max(1, picture.GetXResolution()), std::max(1, picture.GetYResolution()));
        image->RegisterStoredFiles();
        image->SetRectangleOutline();
        image->SetName(name);

        const double x = LengthOr(e, "x", 0, dpi_, viewportWidth_);
        const double y = LengthOr(e, "y", 0, dpi_, viewportHeight_);
        const double w = LengthOr(e, "width", pw, dpi_, viewportWidth_);
        const double h = LengthOr(e, "height", ph, dpi_, viewportHeight_);
        if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h))
            return;
        // preserveAspectRatio: "none" stretches; otherwise the picture is scaled to meet (fit
        // inside) or slice (cover) its box and aligned in it.
        std::string_view aspect = "xMidYMid meet";
        if (const std::string* given = e.Find("preserveAspectRatio"))
            aspect = svg::Trim(*given);
        double sx = w / pw;
        double sy = h / ph;
        double tx = x;
        double ty = y;
        const bool slice = aspect.find("slice") != std::string_view::npos;
        if (!aspect.starts_with("none")) {
            const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
            const auto offset = [&aspect](std::string_view min, std::string_view mid, double room) {
                return aspect.find(min) != std::string_view::npos ? 0.0
                    : aspect.find(mid) != std::string_view::npos  ? room / 2.0
                                                                  : room;
            };
            tx += offset("xMin", "xMid", w - pw * scale);
            ty += offset("YMin", "YMid", h - ph * scale);
            sx = sy = scale;
        }
        const Affine place = ctm.Then(Affine {sx, 0, 0, sy, tx, ty});
        image->SetMatrices(svg::ToMatrix(place));
        (void)image->SetFillAlpha(style.opacity);
        ++shapeCount_;
        CZM_TalvoObject* host = &parent;
        if (slice && !aspect.starts_with("none")) {
            // The covering picture shows only inside its box.
            auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
            ShapeSink sink(clip->GetPathList(), ctm);
            AppendRect(sink, x, y, w, h, 0, 0);
            sink.Finish();
            clip->SetFillType(CZM_FillType::None);
            clip->SetStrokeType(CZM_StrokeType::None);
            clip->GetPathList().RecomputeBounds();
            clip->SetBoundsFromPathList(clip->GetPathList());
            host = parent.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
            host->AddChild(std::move(clip));
        }
        host->AddChild(std::move(image));
    }

    void AddShape(const CZM_SvgElement& e, const Affine& ctm, const CZM_SvgComputedStyle& style,
                  CZM_TalvoObject& parent, CZM_CutDrawType cut, const std::string& name)
    {
        if (!style.visible) {
            return;
        }
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        ShapeSink sink(shape->GetPathList(), ctm);
        if (!Outline(e, sink) || shape->GetPathList().GetPathCount() == 0) {
            return;
        }
        ++shapeCount_;
        const auto fill = Resolve(style.fill, style);
        const auto stroke = Resolve(style.stroke, style);
        if (fill) {
            // The fill covers each subpath as if it were closed; so does the cut.
            CloseFilledSubpaths(shape->GetPathList());
            shape->SetFillColor(svg::ToObjectColor(*fill));
            shape->SetFillType(CZM_FillType::Color);
            (void)shape->SetFillAlpha(style.fillOpacity * style.opacity);
            if (style.fill.kind == CZM_SvgPaint::Kind::Url) {
                AddGradient(e, ctm, style.fill.url, *shape);
            }
        } else {
            shape->SetFillType(CZM_FillType::None);
        }
        const double width = style.strokeWidth * ctm.Scale();
        if (stroke && width > 0.0) {
            shape->SetStrokeColor(svg::ToObjectColor(*stroke));
            shape->SetStrokeType(CZM_StrokeType::Color);
            (void)shape->SetStrokeWidth(width);
            (void)shape->SetStrokeAlpha(style.strokeOpacity * style.opacity);
            shape->SetStrokeCap(style.cap);
            shape->SetStrokeJoin(style.join);
            (void)shape->SetStrokeMiter(style.strokeMiter);
            SetDashes(style, ctm.Scale(), *shape);
            SetStrokeFrame(ctm, *shape);
        } else {
            shape->SetStrokeType(CZM_StrokeType::None);
        }
        shape->SetCutDrawType(cut);
        if (!name.empty()) {
            shape->SetName(name);
        }
        shape->GetPathList().RecomputeBounds();
        const CZM_Bounds& box = shape->GetPathList().GetHullBounds();
        if (!(std::fabs(box.left) < kMaxInternal && std::fabs(box.right) < kMaxInternal
              && std::fabs(box.top) < kMaxInternal && std::fabs(box.bottom) < kMaxInternal)) {
            return;  // transforms blew it past any mat; the geometry engine's grid would overflow
        }
        shape->GetPathList().ClassifyContainment();
        shape->SetBoundsFromPathList(shape->GetPathList());
        parent.AddChild(std::move(shape));
    }

    const CZM_SvgDocument& document_;
    double dpi_;
    CZM_TalvoStrokeStyleList* strokeStyles_;
    CZM_SvgStyleSheet sheet_;
    CZM_TalvoObjectGroup* marks_ = nullptr;
    bool marksOpen_ = false;
    double viewportWidth_ = 0;
    double viewportHeight_ = 0;
    std::set<const CZM_SvgElement*> useStack_;
    std::size_t shapeCount_ = 0;
    std::size_t visits_ = 0;
    bool overflow_ = false;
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
    return document ? Build(*document, flags, path.filename().string()) : nullptr;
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
    Builder builder(document, resolution_, strokeStyles_ != nullptr ? strokeStyles_ : GetStrokeStyleList(0));
    if (!builder.Build(*root, *marks)) {
        return Fail("The SVG file repeats its shapes beyond any real drawing.");
    }
    page_ = builder.Page();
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
