#include "postscript/object_exporter_eps.h"

#include "document/page.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/number_text.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/groups/clip_runs.h"
#include "objects/groups/object_root.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_glyph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr double kPointsPerUnit = 72.0 / CZM_TalvoObject::kUnitsPerInch;

/// How one object is painted, in points and 0..1 colour components.
struct Paint {
    std::optional<std::uint32_t> fill;  // packed colour, red in the low byte
    std::optional<std::uint32_t> stroke;
    double strokeWidth = 0.0;  // 0 is the thinnest line the device draws
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double miterLimit = 10.0;
    std::vector<double> dash;
    double dashOffset = 0.0;  // how far into the dashes the line starts
    // The linear part of the frame a stretched pen is drawn in, in the file's axes (y up), as
    // PostScript's concat takes it; none for an even pen. Width, dashes and mitres are the pen's.
    std::optional<std::array<double, 4>> frame;
};

Paint PaintOf(const CZM_TalvoObject& object)
{
    Paint paint;
    CZM_FillType fillType = CZM_FillType::None;
    (void)object.GetFillType(fillType);
    std::uint32_t color = 0;
    // Patterns and gradients have no flat PostScript form: their base colour stands for them.
    if (fillType != CZM_FillType::None && object.GetFillColor(color) == CZM_QueryAnswer::Same)
        paint.fill = color;
    CZM_StrokeType strokeType = CZM_StrokeType::None;
    (void)object.GetStrokeType(strokeType);
    const CZM_TalvoStrokeStyle* dashStyle = object.GetDashStyle();
    const bool dashed = dashStyle != nullptr && !dashStyle->IsSolid();
    if (strokeType != CZM_StrokeType::None) {
        paint.stroke = object.GetStrokeColor();
        double width = 0.0;
        if (object.GetStrokeWidth(width) == CZM_QueryAnswer::Same && std::isfinite(width) && width > 0.0)
            paint.strokeWidth = width * kPointsPerUnit;
        (void)object.GetStrokeCap(paint.cap);
        (void)object.GetStrokeJoin(paint.join);
        double miter = 10.0;
        // PostScript refuses a limit below 1, which is also where every join is bevelled.
        if (object.GetStrokeMiter(miter) == CZM_QueryAnswer::Same && std::isfinite(miter))
            paint.miterLimit = std::clamp(miter, 1.0, 1e4);
        if (const CZM_Matrix& f = object.GetPaintedStrokeFrame(); !CZM_Matrix::IsIdentity(f))
            paint.frame = {f.m[0][0], -f.m[0][1], -f.m[1][0], f.m[1][1]};
    } else if (!paint.fill || dashed) {
        // A bare cut line would paint nothing and be lost to the reader: it becomes a hairline.
        paint.stroke = paint.fill.value_or(0xFF000000u);
    }
    if (dashed && paint.stroke) {
        for (const double length : dashStyle->GetDash())
            paint.dash.push_back(std::max(0.0, length * kPointsPerUnit));
        paint.dashOffset = dashStyle->GetOffset() * kPointsPerUnit;
    }
    return paint;
}

/// A number in points with at most four decimals and no trailing zeros, locale-free.
void AppendNumber(std::string& out, double value)
{
    std::string text;
    AppendFixed(text, std::abs(value) < 5e-5 ? 0.0 : value, 4);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    out += text;
}

/// A colour component rounded up to four decimals, so that readers which truncate c × 255 (as
/// well as those that round it) get the byte back.
void AppendComponent(std::string& out, std::uint32_t byte)
{
    AppendNumber(out, std::ceil(byte / 255.0 * 1e4) / 1e4);
}

void AppendColor(std::string& out, std::uint32_t packed)
{
    AppendComponent(out, packed & 0xFF);
    out += ' ';
    AppendComponent(out, packed >> 8 & 0xFF);
    out += ' ';
    AppendComponent(out, packed >> 16 & 0xFF);
    out += " setrgbcolor\n";
}

/// The page frame (internal units, y down) to the file's (points, y up, `extent`'s bottom-left
/// corner at the origin).
struct Frame {
    CZM_Bounds extent;

    void Append(std::string& out, const CZM_TalvoPathNode& node) const
    {
        AppendNumber(out, (node.x - extent.left) * kPointsPerUnit);
        out += ' ';
        AppendNumber(out, (extent.bottom - node.y) * kPointsPerUnit);
        out += ' ';
    }
};

/// The subpaths of one object's outline; false when it has no segment to paint.
bool AppendOutline(std::string& out, const CZM_TalvoObject& object, const Frame& frame)
{
    bool any = false;
    for (const CZM_TalvoPath* path : object.GetOutlineInUse().Paths()) {
        const auto& nodes = path->Nodes();
        std::size_t i = 0;
        while (i < nodes.size() && nodes[i]->IsControlPoint())
            ++i;  // leading controls belong to no segment
        if (i + 1 >= nodes.size())
            continue;  // a lone point paints nothing
        frame.Append(out, *nodes[i]);
        out += "moveto\n";
        for (++i; i < nodes.size();) {
            if (!nodes[i]->IsControlPoint()) {
                frame.Append(out, *nodes[i++]);
                out += "lineto\n";
                continue;
            }
            if (i + 2 >= nodes.size())
                break;  // a curve without its second control or end
            for (std::size_t k = 0; k < 3; ++k)
                frame.Append(out, *nodes[i + k]);
            out += "curveto\n";
            i += 3;
        }
        if (path->IsClosed())
            out += "closepath\n";
        any = true;
    }
    return any;
}

void AppendPaint(std::string& out, const Paint& paint)
{
    if (paint.fill) {
        AppendColor(out, *paint.fill);
        out += paint.stroke ? "gsave eofill grestore\n" : "eofill\n";
    }
    if (!paint.stroke)
        return;
    AppendColor(out, *paint.stroke);
    if (paint.frame) {
        // The path is already laid down: the frame shapes only the pen that strokes it.
        out += "gsave [";
        for (const double v : *paint.frame) {
            AppendNumber(out, v);
            out += ' ';
        }
        out += "0 0] concat\n";
    }
    AppendNumber(out, paint.strokeWidth);
    out += " setlinewidth ";
    AppendInteger(out, static_cast<int>(paint.cap));
    out += " setlinecap ";
    AppendInteger(out, static_cast<int>(paint.join));
    out += " setlinejoin ";
    AppendNumber(out, paint.miterLimit);
    out += " setmiterlimit [";
    for (std::size_t k = 0; k < paint.dash.size(); ++k) {
        if (k > 0)
            out += ' ';
        AppendNumber(out, paint.dash[k]);
    }
    out += "] ";
    AppendNumber(out, paint.dashOffset);
    out += paint.frame ? " setdash stroke grestore\n" : " setdash stroke\n";
}

/// The box of the object's outline; none for an outline without a segment.
std::optional<CZM_Bounds> OutlineBox(const CZM_TalvoObject& object)
{
    // The outline's own box may still hold curve controls; the curves themselves are measured.
    std::optional<CZM_Bounds> box;
    for (const CZM_TalvoPath* path : object.GetOutlineInUse().Paths()) {
        if (path->Nodes().size() < 2)
            continue;
        const CZM_Bounds own = path->ComputeTightBounds();
        if (box)
            box->Unite(own);
        else
            box = own;
    }
    return box;
}

/// The box of what the object paints: its outline, widened by half its stroke, holding the tips
/// of its mitred corners and the corners of its square ends, and cut to the clips it is drawn
/// under; none for an outline without a segment or one its clips hide.
std::optional<CZM_Bounds> PaintedBox(const CZM_TalvoObject& object, const Paint& paint,
                                     std::span<const CZM_ClipRuns::Clip> clips)
{
    std::optional<CZM_Bounds> box = OutlineBox(object);
    if (!box)
        return std::nullopt;
    // A stretched pen reaches across and down by its frame's columns.
    const double half = paint.stroke ? paint.strokeWidth / kPointsPerUnit / 2.0 : 0.0;
    const std::array<double, 4> f = paint.frame.value_or(std::array {1.0, 0.0, 0.0, 1.0});
    const double across = half * std::hypot(f[0], f[1]);
    const double down = half * std::hypot(f[2], f[3]);
    box->left -= across;
    box->top -= down;
    box->right += across;
    box->bottom += down;
    // The pen written is the object's own, so the canvas's measure of its joins and ends holds.
    if (paint.strokeWidth > 0.0)
        IncludeStrokeCorners(object, *box);
    for (const CZM_ClipRuns::Clip& clip : clips) {
        const std::optional<CZM_Bounds> shown = OutlineBox(*clip.outline);
        if (!shown)
            return std::nullopt;
        *box = {std::max(box->left, shown->left), std::max(box->top, shown->top),
                std::min(box->right, shown->right), std::min(box->bottom, shown->bottom)};
    }
    if (box->left > box->right || box->top > box->bottom)
        return std::nullopt;
    return box;
}

void AppendHeader(std::string& out, std::string_view title, const CZM_Bounds& extent)
{
    const double wide = extent.Width() * kPointsPerUnit;
    const double high = extent.Height() * kPointsPerUnit;
    out += "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Marlo\n%%Title: ";
    for (const char c : title) {
        if (c >= ' ' && c <= '~')
            out += c;
    }
    out += "\n%%BoundingBox: 0 0 ";
    AppendInteger(out, static_cast<long long>(std::ceil(wide - 1e-9)));
    out += ' ';
    AppendInteger(out, static_cast<long long>(std::ceil(high - 1e-9)));
    out += "\n%%HiResBoundingBox: 0 0 ";
    AppendNumber(out, wide);
    out += ' ';
    AppendNumber(out, high);
    out += "\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\nsave\n";
}

}  // namespace

std::string CZM_TalvoObjectExporterEps::EpsText(std::span<const CZM_TalvoObject* const> objects,
                                                std::string_view title)
{
    std::optional<Frame> frame;
    std::vector<Paint> paints;
    std::vector<std::vector<CZM_ClipRuns::Clip>> clips;
    paints.reserve(objects.size());
    clips.reserve(objects.size());
    CZM_ClipRuns runs;
    for (const CZM_TalvoObject* object : objects) {
        paints.push_back(PaintOf(*object));
        clips.push_back(runs.ClipsOver(*object));
        const std::optional<CZM_Bounds> box = PaintedBox(*object, paints.back(), clips.back());
        if (!box)
            continue;
        if (frame)
            frame->extent.Unite(*box);
        else
            frame = Frame {*box};
    }
    if (!frame)
        return {};
    std::string body;
    std::string outline;
    // The clips in force, outermost first; each one opened a gsave.
    std::vector<CZM_ClipRuns::Clip> open;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        outline.clear();
        if (!AppendOutline(outline, *objects[k], *frame))
            continue;
        const std::vector<CZM_ClipRuns::Clip>& over = clips[k];
        std::size_t shared = 0;
        while (shared < open.size() && shared < over.size() && open[shared] == over[shared])
            ++shared;
        for (; open.size() > shared; open.pop_back())
            body += "grestore\n";
        for (std::size_t i = shared; i < over.size(); ++i) {
            // The canvas clips by the odd-even rule, as it fills.
            body += "gsave\nnewpath\n";
            (void)AppendOutline(body, *over[i].outline, *frame);
            body += "eoclip\n";
            open.push_back(over[i]);
        }
        body += "newpath\n";
        body += outline;
        AppendPaint(body, paints[k]);
    }
    for (; !open.empty(); open.pop_back())
        body += "grestore\n";
    if (body.empty())
        return {};
    std::string eps;
    eps.reserve(body.size() + 512);
    AppendHeader(eps, title, frame->extent);
    eps += body;
    eps += "restore\nshowpage\n%%Trailer\n%%EOF\n";
    return eps;
}

bool CZM_TalvoObjectExporterEps::Export(const CZM_TalvoDocument*, const CZM_TalvoPage* page,
                                        const std::filesystem::path& path,
                                        const CZM_TalvoExportOptions& options)
{
    SetRefusal(CZM_ExportRefusal::None);
    if (page == nullptr)
        return false;
    CZM_ObjectList leaves;
    // Clip groups hold no cut lines, but their artwork is printed: it goes out clipped.
    CollectDrawnLeaves(page->GetRoot(), leaves, true);
    std::vector<const CZM_TalvoObject*> objects;
    for (const CZM_TalvoObject* object : leaves) {
        // A line break only ends a line; the box a font lends it is no artwork.
        const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(object);
        if ((glyph != nullptr && glyph->IsLineBreak()) || (options.selectionOnly && !object->IsSelected()))
            continue;
        objects.push_back(object);
    }
    if (objects.empty()) {
        SetRefusal(RefusalWithoutOutlines(*page, options));
        return false;
    }
    if (options.registrationMarks) {
        for (const CZM_TalvoObject* mark : options.registrationMarkObjects) {
            if (mark != nullptr)
                objects.push_back(mark);
        }
    }
    const std::string text = EpsText(objects, path.stem().string());
    if (text.empty()) {
        SetRefusal(CZM_ExportRefusal::NothingToExport);
        return false;
    }
    return CZM_SafeFileWriter::WriteWholeFile(path, text);
}
