#include "exchange/svg/object_exporter_svg.h"

#include "document/page.h"
#include "exchange/svg/svg_toolkit.h"
#include "foundation/color/color.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/groups/clip_runs.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_glyph.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

std::string_view CutSuffix(const CZM_TalvoObject& object)
{
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    (void)object.GetCutDrawType(type);
    switch (type) {
    case CZM_CutDrawType::Score:
        return ".SCORE";
    case CZM_CutDrawType::Draw:
        return ".DRAW";
    case CZM_CutDrawType::PrintCutPrint:
        return ".P2CP";
    case CZM_CutDrawType::PrintCutCut:
        return ".P2CC";
    default:
        return "";
    }
}

/// Writes the pen's corners and ends into the style, as the canvas strokes them.
void SetPenShape(const CZM_TalvoObject& object, svgtk::CZM_SvgStyle& style)
{
    CZM_LineJoin join = CZM_LineJoin::Miter;
    CZM_LineCap cap = CZM_LineCap::Butt;
    double miter = 10.0;
    (void)object.GetStrokeJoin(join);
    (void)object.GetStrokeCap(cap);
    (void)object.GetStrokeMiter(miter);
    // A limit under 1 bevels every corner; SVG would ignore it and mitre them up to 4 widths.
    if (join == CZM_LineJoin::Miter && miter < 1.0) {
        join = CZM_LineJoin::Bevel;
    }
    switch (join) {
    case CZM_LineJoin::Round:
        style.SetLineJoin("round");
        break;
    case CZM_LineJoin::Bevel:
        style.SetLineJoin("bevel");
        break;
    case CZM_LineJoin::Miter:
        style.SetMiterLimit(miter);
        break;
    }
    if (cap == CZM_LineCap::Round) {
        style.SetLineCap("round");
    } else if (cap == CZM_LineCap::Square) {
        style.SetLineCap("square");
    }
}

// Every other reader takes a px as 1/96 in. At any other resolution a size in px would come in
// at the wrong size elsewhere, so it is written in inches; the view box keeps the user units.
constexpr double kCssPixelsPerInch = 96.0;

CZM_ExportSizeUnit SizeUnitFor(CZM_ExportSizeUnit chosen, double resolution)
{
    if (chosen == CZM_ExportSizeUnit::Pixels && resolution != kCssPixelsPerInch) {
        return CZM_ExportSizeUnit::Inches;
    }
    return chosen;
}

double UnitsPerInch(CZM_ExportSizeUnit unit, double resolution)
{
    switch (unit) {
    case CZM_ExportSizeUnit::Inches:
        return 1.0;
    case CZM_ExportSizeUnit::Centimetres:
        return 2.54;
    case CZM_ExportSizeUnit::Millimetres:
        return 25.4;
    case CZM_ExportSizeUnit::Pixels:
        break;
    }
    return resolution;
}

/// Writes the leaves' elements inside one `g` per translucent, mixed or isolated group above
/// them, so that each such group is laid down once, at its opacity and in its blend mode, as on
/// the canvas, and inside one clipped `g` per clip outline over them. Leaves arrive in page order;
/// the members of one group follow each other, and share its element. A group's opening is
/// written before its first member and its closing after its last, the members printed between
/// as they come: a page of many shapes in one group is never held as elements, nor as text.
class GroupElements {
public:
    using ClipMaker = std::function<std::unique_ptr<svgtk::CZM_SvgPath>(const CZM_TalvoObject&)>;

    GroupElements(svgtk::CZM_SvgWriter& writer, ClipMaker makeClip)
        : writer_(writer)
        , makeClip_(std::move(makeClip))
    { }
    GroupElements(const GroupElements&) = delete;
    GroupElements& operator=(const GroupElements&) = delete;

    /// Opens and closes elements so that what is written next sits in the leaf's groups.
    void EnterGroupsOf(const CZM_TalvoObject& leaf)
    {
        // Innermost first: a group's clip outlines clip inside its opacity.
        std::vector<Key> chain;
        const CZM_TalvoObject* child = &leaf;
        for (const CZM_TalvoObject* up = leaf.GetParent(); up != nullptr; child = up, up = up->GetParent()) {
            if (up->GetClipChild() != nullptr) {
                if (const CZM_TalvoObject* outline = clips_.OutlineOver(*child)) {
                    chain.push_back({up, outline});
                }
            }
            const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(up);
            if (group != nullptr && group->PaintsAsLayer()) {
                chain.push_back({group, nullptr});
            }
        }
        std::reverse(chain.begin(), chain.end());
        std::size_t shared = 0;
        while (shared < open_.size() && shared < chain.size() && open_[shared] == chain[shared]) {
            ++shared;
        }
        CloseTo(shared);
        for (std::size_t i = shared; i < chain.size(); ++i) {
            svgtk::CZM_SvgGroup element;
            if (chain[i].clip != nullptr) {
                element.SetClip("clip" + std::to_string(++clipCount_), makeClip_(*chain[i].clip));
            } else {
                const auto* group = static_cast<const CZM_TalvoObjectGroup*>(chain[i].group);
                element.SetOpacity(group->GetOpacity());
                element.SetBlendMode(BlendModeName(group->GetBlendMode()));
                element.SetIsolated(group->IsIsolated());
            }
            writer_.WriteOpening(element, Depth());
            open_.push_back(chain[i]);
        }
    }

    void Write(std::unique_ptr<svgtk::CZM_SvgObj> element) { writer_.WriteObject(*element, Depth()); }

    /// Closes every element still open.
    void CloseAll() { CloseTo(0); }

private:
    /// How deep the next element written lies: 1 in the svg element itself.
    int Depth() const { return static_cast<int>(open_.size()) + 1; }

    void CloseTo(std::size_t depth)
    {
        while (open_.size() > depth) {
            open_.pop_back();
            writer_.WriteClosing(Depth());
        }
    }

    /// A translucent group (no clip), or a clip outline of a group.
    struct Key {
        const CZM_TalvoObject* group;
        const CZM_TalvoObject* clip;
        bool operator==(const Key&) const = default;
    };
    svgtk::CZM_SvgWriter& writer_;
    ClipMaker makeClip_;
    CZM_ClipRuns clips_;
    int clipCount_ = 0;
    std::vector<Key> open_;  // the groups whose opening is written, outermost first
};

}  // namespace

std::unique_ptr<svgtk::CZM_SvgGradient>
CZM_TalvoObjectExporterSvg::MakeGradient(const CZM_TalvoObject& object, double scale, double originX,
                                         double originY)
{
    CZM_FillType fillType = CZM_FillType::None;
    (void)object.GetFillType(fillType);
    const CZM_TalvoGradient* gradient = object.GetFillGradient();
    if (fillType != CZM_FillType::Gradient || gradient == nullptr || gradient->GetStops().empty()) {
        return nullptr;
    }
    const double k = scale / kUnits;
    // The current points are the ones painted: they follow every transform of the object. They
    // lie in the ramp's own coordinates; where those are not the object's, the points are written
    // as they stand and the space, taken on to the page, becomes the gradientTransform.
    const CZM_TalvoGradient::PointSet& p = gradient->GetCurrentPoints();
    const bool ownSpace = !CZM_Matrix::IsIdentity(p.space);
    const double pointScale = ownSpace ? 1.0 : k;
    auto x = [&](const CZM_PointD& point) { return ownSpace ? point.x : (point.x - originX) * k; };
    auto y = [&](const CZM_PointD& point) { return ownSpace ? point.y : (point.y - originY) * k; };
    auto element = gradient->GetType() == CZM_GradientType::Radial
        ? svgtk::CZM_SvgGradient::Radial(x(p.b), y(p.b), gradient->GetEndRadius() * pointScale, x(p.a),
                                         y(p.a), gradient->GetStartRadius() * pointScale)
        : svgtk::CZM_SvgGradient::Linear(x(p.a), y(p.a), x(p.b), y(p.b));
    if (ownSpace) {
        const auto& m = p.space.m;
        element->SetTransform(m[0][0] * k, m[0][1] * k, m[1][0] * k, m[1][1] * k, (m[2][0] - originX) * k,
                              (m[2][1] - originY) * k);
    }
    if (gradient->GetSpread() == CZM_GradientSpread::Reflect) {
        element->SetSpreadMethod("reflect");
    } else if (gradient->GetSpread() == CZM_GradientSpread::Repeat) {
        element->SetSpreadMethod("repeat");
    }
    for (const CZM_GradientStop& stop : gradient->GetStops()) {
        element->AddStop(
            {stop.offset, PackedToRgb(stop.color), std::clamp(static_cast<double>(stop.opacity), 0.0, 1.0)});
    }
    return element;
}

std::vector<std::unique_ptr<svgtk::CZM_SvgPath>>
CZM_TalvoObjectExporterSvg::MakePaths(const CZM_TalvoObject& object, double scale, double originX,
                                      double originY, std::string_view gradientId)
{
    CZM_FillType fillType = CZM_FillType::None;
    std::uint32_t fillColor = 0;
    (void)object.GetFillType(fillType);
    const bool filled
        = fillType != CZM_FillType::None && object.GetFillColor(fillColor) == CZM_QueryAnswer::Same;
    // The canvas fills closed outlines only (unless the user asked otherwise). A reader would fill
    // an open one as if it were closed, so open outlines go out unfilled, in an element of their
    // own beside the filled one when the object has both.
    bool open = false;
    for (const CZM_TalvoPath* path : object.GetOutlineInUse().Paths()) {
        open = open || !path->IsClosed();
    }
    const PathStyle style {scale / kUnits, originX, originY, gradientId};
    std::vector<std::unique_ptr<svgtk::CZM_SvgPath>> elements;
    const auto add = [&](Subpaths which, bool fill) {
        if (auto element = MakeElement(object, style, which, fill)) {
            elements.push_back(std::move(element));
        }
    };
    if (filled && open && CZM_TalvoObject::GetFillClosedOnly()) {
        add(Subpaths::Closed, true);
        add(Subpaths::Open, false);
    } else {
        add(Subpaths::All, filled);
    }
    return elements;
}

void CZM_TalvoObjectExporterSvg::AddOutline(svgtk::CZM_SvgPath& element, const CZM_TalvoObject& object,
                                            const PathStyle& frame, Subpaths which,
                                            const std::array<double, 4>& inverse)
{
    using namespace svgtk;
    const double k = frame.k;
    const double originX = frame.originX;
    const double originY = frame.originY;
    auto x = [&](const CZM_TalvoPathNode& n) {
        return inverse[0] * (n.x - originX) * k + inverse[1] * (n.y - originY) * k;
    };
    auto y = [&](const CZM_TalvoPathNode& n) {
        return inverse[2] * (n.x - originX) * k + inverse[3] * (n.y - originY) * k;
    };
    for (const CZM_TalvoPath* path : object.GetOutlineInUse().Paths()) {
        if (which != Subpaths::All && path->IsClosed() != (which == Subpaths::Closed)) {
            continue;
        }
        const auto& nodes = path->Nodes();
        std::size_t i = 0;
        while (i < nodes.size() && nodes[i]->type != CZM_NodeType::Anchor) {
            ++i;  // leading control points have no segment to belong to
        }
        if (i >= nodes.size()) {
            continue;
        }
        element.AddCommand(std::make_unique<CZM_SvgPathCommandMoveTo>(x(*nodes[i]), y(*nodes[i]), true));
        ++i;
        while (i < nodes.size()) {
            const CZM_TalvoPathNode& n = *nodes[i];
            if (n.type == CZM_NodeType::Anchor) {
                element.AddCommand(std::make_unique<CZM_SvgPathCommandLineTo>(x(n), y(n), true));
                ++i;
                continue;
            }
            if (i + 2 >= nodes.size()) {
                break;  // a curve without its second control point or end
            }
            const CZM_TalvoPathNode& c2 = *nodes[i + 1];
            const CZM_TalvoPathNode& end = *nodes[i + 2];
            element.AddCommand(std::make_unique<CZM_SvgPathCommandCubicCurve>(x(n), y(n), x(c2), y(c2),
                                                                              x(end), y(end), true));
            i += 3;
        }
        // A closed cut line must come back closed, or the cutter leaves it open.
        if (path->IsClosed()) {
            element.AddCommand(std::make_unique<CZM_SvgPathCommandClosePath>());
        }
    }
}

std::unique_ptr<svgtk::CZM_SvgPath> CZM_TalvoObjectExporterSvg::MakeClipOutline(const CZM_TalvoObject& clip,
                                                                                double scale, double originX,
                                                                                double originY)
{
    auto element = std::make_unique<svgtk::CZM_SvgPath>();
    AddOutline(*element, clip, {scale / kUnits, originX, originY, {}}, Subpaths::All, {1.0, 0.0, 0.0, 1.0});
    // The canvas clips by the odd-even rule, as it fills.
    element->SetClipEvenOdd();
    return element;
}

std::unique_ptr<svgtk::CZM_SvgPath> CZM_TalvoObjectExporterSvg::MakeElement(const CZM_TalvoObject& object,
                                                                            const PathStyle& frame,
                                                                            Subpaths which, bool fill)
{
    using namespace svgtk;
    auto element = std::make_unique<CZM_SvgPath>();
    const double k = frame.k;
    // A stroke with a stretched pen goes out under its frame, the coordinates mapped back
    // through it. A gradient fill would be stretched with it, so such a shape keeps an even pen.
    CZM_FillType fillType = CZM_FillType::None;
    CZM_StrokeType strokeType = CZM_StrokeType::None;
    (void)object.GetFillType(fillType);
    (void)object.GetStrokeType(strokeType);
    const CZM_Matrix& strokeFrame = object.GetPaintedStrokeFrame();
    std::array<double, 4> inverse = {1.0, 0.0, 0.0, 1.0};  // xx, xy, yx, yy of the frame's inverse
    if (!CZM_Matrix::IsIdentity(strokeFrame) && strokeType != CZM_StrokeType::None
        && fillType != CZM_FillType::Gradient) {
        const double a = strokeFrame.m[0][0];
        const double b = strokeFrame.m[0][1];
        const double d = strokeFrame.m[1][1];
        const double det = a * d - b * b;
        inverse[0] = d / det;
        inverse[1] = -b / det;
        inverse[2] = -b / det;
        inverse[3] = a / det;
        element->SetTransform(a, b, b, d);
    }
    AddOutline(*element, object, frame, which, inverse);
    if (element->GetCommandCount() == 0) {
        return nullptr;
    }
    auto style = std::make_unique<CZM_SvgStyle>();
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    std::uint32_t flags = 0;
    if (fill) {
        style->SetFillColor(PackedToRgb(color));
        if (fillType == CZM_FillType::Gradient && !frame.gradientId.empty()) {
            style->SetFillServer(frame.gradientId);
        }
        double alpha = 1.0;
        if (object.GetFillAlpha(alpha) == CZM_QueryAnswer::Same) {
            style->SetFillOpacity(std::clamp(alpha, 0.0, 1.0));
        }
        flags |= static_cast<std::uint32_t>(CZM_SvgStyleFlags::FillColor);
    }
    // A dashed cut line is a dashed stroke in SVG, so a dashed outline always gets one. An
    // outline neither filled nor stroked is painted by neither, as on the canvas: it stays in the
    // file as its cut line.
    const CZM_TalvoStrokeStyle* dash = object.GetDashStyle();
    const bool dashed = dash != nullptr && !dash->IsSolid();
    const bool stroked = strokeType != CZM_StrokeType::None;
    if (stroked || dashed) {
        style->SetStrokeColor(PackedToRgb(stroked ? object.GetStrokeColor() : color));
        double width = 0.0;
        if (stroked && object.GetStrokeWidth(width) == CZM_QueryAnswer::Same) {
            style->SetStrokeWidth(width * k);
        }
        double alpha = 1.0;
        if (stroked && object.GetStrokeAlpha(alpha) == CZM_QueryAnswer::Same) {
            style->SetStrokeOpacity(std::clamp(alpha, 0.0, 1.0));
        }
        if (stroked) {
            SetPenShape(object, *style);
        }
        if (dashed) {
            std::vector<double> lengths = dash->GetDash();
            for (double& length : lengths) {
                length *= k;
            }
            style->SetDashArray(std::move(lengths));
            style->SetDashOffset(dash->GetOffset() * k);
        }
        flags |= static_cast<std::uint32_t>(CZM_SvgStyleFlags::StrokeColor);
    }
    style->SetFlags(static_cast<CZM_SvgStyleFlags>(flags));
    element->SetStyle(std::move(style));
    return element;
}

bool CZM_TalvoObjectExporterSvg::Export(const CZM_TalvoDocument*, const CZM_TalvoPage* page,
                                        const std::filesystem::path& path,
                                        const CZM_TalvoExportOptions& options)
{
    SetRefusal(CZM_ExportRefusal::None);
    if (page == nullptr) {
        return false;
    }
    CZM_ObjectList leaves;
    // Clip groups hold no cut lines, but their artwork is printed: it goes out clipped.
    CollectDrawnLeaves(page->GetRoot(), leaves, true);
    std::erase_if(leaves, [&](const CZM_TalvoObject* object) {
        bool welded = false;
        // A line break only ends a line; a font without a glyph for it lends its blank box.
        const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(object);
        return (glyph != nullptr && glyph->IsLineBreak()) || (options.selectionOnly && !object->IsSelected())
            || (options.skipWelded && object->GetWeld(welded) == CZM_QueryAnswer::Same && welded);
    });
    if (leaves.empty()) {
        SetRefusal(RefusalWithoutOutlines(*page, options));
        return false;
    }
    if (!options.splitByTool || options.toolList == nullptr || options.toolList->size() < 2) {
        return WriteFile(leaves, path, options);
    }
    bool wroteAny = false;
    for (const int tool : *options.toolList) {
        CZM_ObjectList ofTool;
        for (CZM_TalvoObject* object : leaves) {
            int own = 0;
            if (object->GetTool(own) == CZM_QueryAnswer::Same && own == tool) {
                ofTool.push_back(object);
            }
        }
        if (ofTool.empty()) {
            continue;
        }
        std::filesystem::path file = path;
        file.replace_filename(path.stem().string() + "-" + std::to_string(tool) + path.extension().string());
        if (!WriteFile(ofTool, file, options)) {
            if (GetRefusal() == CZM_ExportRefusal::None) {
                return false;  // a failed write
            }
            continue;  // none of this tool's objects has an outline
        }
        wroteAny = true;
    }
    // Refused when no object uses a tool of the list or none of theirs has an outline.
    SetRefusal(wroteAny ? CZM_ExportRefusal::None : CZM_ExportRefusal::NothingToExport);
    return wroteAny;
}

bool CZM_TalvoObjectExporterSvg::WriteFile(const std::vector<CZM_TalvoObject*>& objects,
                                           const std::filesystem::path& path,
                                           const CZM_TalvoExportOptions& options)
{
    const double scale = options.svgAt72Dpi ? 72.0 : options.resolution;
    if (!(scale > 0.0)) {
        return false;
    }
    // The marks, when asked for, belong to the drawing: it spans them too, so that the artwork
    // keeps its place among them when the file is printed or read back.
    std::vector<const CZM_TalvoObject*> marks;
    if (options.registrationMarks) {
        std::copy_if(options.registrationMarkObjects.begin(), options.registrationMarkObjects.end(),
                     std::back_inserter(marks), [](const CZM_TalvoObject* mark) { return mark != nullptr; });
    }
    // Each object spans what is painted for it: its stroke, mitred corners and square ends
    // included, a stone or lattice decoration written in its place that may reach past the
    // object's own outline, and no more than its clips show.
    CZM_ClipRuns clips;
    const auto span = [&clips](const CZM_TalvoObject& object) -> std::optional<CZM_Bounds> {
        CZM_Bounds box = DrawnBounds(object).value_or(object.GetTightBox());
        if (const CZM_TalvoPathList& written = object.GetOutlineInUse(); written.GetPathCount() > 0) {
            box.Unite(written.GetTightBounds());
        }
        for (const CZM_ClipRuns::Clip& clip : clips.ClipsOver(object)) {
            const CZM_Bounds shown = clip.outline->GetTightBox();
            box = {std::max(box.left, shown.left), std::max(box.top, shown.top),
                   std::min(box.right, shown.right), std::min(box.bottom, shown.bottom)};
        }
        if (box.left > box.right || box.top > box.bottom) {
            return std::nullopt;  // clipped away
        }
        return box;
    };
    std::optional<CZM_Bounds> shown;
    for (const CZM_TalvoObject* object : objects) {
        if (const std::optional<CZM_Bounds> box = span(*object); box && shown) {
            shown->Unite(*box);
        } else if (box) {
            shown = box;
        }
    }
    // Artwork its clips hide entirely still gets a drawing of its own size, with nothing in it.
    CZM_Bounds extent = shown.value_or(objects.front()->GetTightBox());
    for (const CZM_TalvoObject* mark : marks) {
        extent.Unite(DrawnBounds(*mark).value_or(mark->GetTightBox()));
    }
    const double widthInches = extent.Width() / kUnits;
    const double heightInches = extent.Height() / kUnits;
    svgtk::CZM_SvgHeader header;
    const CZM_ExportSizeUnit sizeUnit = SizeUnitFor(options.sizeUnit, scale);
    const double perInch = UnitsPerInch(sizeUnit, scale);
    header.SetSize(widthInches * perInch, heightInches * perInch,
                   static_cast<svgtk::CZM_SvgSizeUnit>(sizeUnit));
    header.SetViewBox(0, 0, widthInches * scale, heightInches * scale);
    svgtk::CZM_SvgWriter writer;
    if (!writer.Open(path, header)) {
        return false;
    }
    int index = 0;  // of the artwork's path elements written
    GroupElements groups(writer, [&](const CZM_TalvoObject& clip) {
        return MakeClipOutline(clip, scale, extent.left, extent.top);
    });
    for (const CZM_TalvoObject* object : objects) {
        groups.EnterGroupsOf(*object);
        std::string gradientId;
        if (auto gradient = MakeGradient(*object, scale, extent.left, extent.top)) {
            gradientId = "gradient" + std::to_string(index + 1);
            gradient->SetId(gradientId);
            groups.Write(std::move(gradient));
        }
        for (auto& element : MakePaths(*object, scale, extent.left, extent.top, gradientId)) {
            element->SetId("path" + std::to_string(++index) + std::string(CutSuffix(*object)));
            groups.Write(std::move(element));
        }
    }
    groups.CloseAll();
    if (index == 0) {
        // Nothing the objects hold has an outline: the file is not made.
        SetRefusal(CZM_ExportRefusal::NothingToExport);
        return false;
    }
    if (!marks.empty()) {
        // Our reader keeps a group whose id ends in ".REGMARKS" apart as the page's marks.
        svgtk::CZM_SvgGroup group;
        group.SetId("marks.REGMARKS");
        for (const CZM_TalvoObject* mark : marks) {
            for (auto& element : MakePaths(*mark, scale, extent.left, extent.top)) {
                element->SetId("mark" + std::to_string(++index));
                group.AddChild(std::move(element));
            }
        }
        writer.WriteObject(group);
    }
    return writer.Close();
}
