#include "exchange/pdf/pdf_page_reader.h"
#include "exchange/dash_style.h"
#include "exchange/filled_subpaths.h"
#include "exchange/mask_outline.h"
#include "exchange/mask_picture.h"

#include "exchange/pdf/pdf_annotations.h"
#include "exchange/pdf/pdf_color_space.h"
#include "exchange/pdf/pdf_content_bytes.h"
#include "exchange/pdf/pdf_content_parser.h"
#include "exchange/pdf/pdf_font.h"
#include "exchange/pdf/pdf_function.h"
#include "exchange/pdf/pdf_image_decoder.h"
#include "exchange/pdf/pdf_objects.h"
#include "exchange/pdf/pdf_shading.h"
#include "exchange/picture_tile_fill.h"
#include "exchange/printed_picture.h"
#include "exchange/shading_ramp.h"
#include "foundation/images/image_limits.h"
#include "foundation/progress/work_limit.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <utility>

using PoDoFo::PdfObject;
using Family = CZM_PdfColorSpace::Family;

namespace {

/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;
/// Operands piled up past this are no operator's; the pile is dropped.
constexpr std::size_t kMaxOperands = 64;
/// Pictures shown coarser than this many pixels per inch are enlarged to stay sharp, up to this
/// many pixels a side.
constexpr double kSharpResolution = 96.0;
constexpr double kMaxEnlargedSide = 2048.0;
/// The width of a zero-width line, and the least width any line keeps, in internal units.
constexpr double kHairline = CZM_TalvoObject::kUnitsPerInch / 288.0;
constexpr double kThinnestLine = 1e-3;
/// Colour spaces naming each other deeper than this are a loop.
constexpr int kMaxColorSpaceDepth = 8;

std::uint32_t ToObjectColor(std::uint32_t rgb)
{
    const std::uint32_t r = rgb >> 16 & 0xFF;
    const std::uint32_t g = rgb >> 8 & 0xFF;
    const std::uint32_t b = rgb & 0xFF;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

/// The length a unit length of user space has after the matrix, on average over directions.
double MatrixScale(const CZM_Matrix& m)
{
    return std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0]));
}

bool IsFiniteMatrix(const CZM_Matrix& m)
{
    for (const auto& row : m.m) {
        for (const double v : row) {
            if (!std::isfinite(v) || std::fabs(v) > 1e12)
                return false;
        }
    }
    return true;
}

CZM_Matrix MakeMatrix(const double v[6])
{
    CZM_Matrix m;
    m.m[0][0] = v[0];
    m.m[0][1] = v[1];
    m.m[1][0] = v[2];
    m.m[1][1] = v[3];
    m.m[2][0] = v[4];
    m.m[2][1] = v[5];
    return m;
}

/// The device spaces by their full and inline-image names.
std::shared_ptr<const CZM_PdfColorSpace> DeviceSpace(std::string_view name)
{
    if (name == "DeviceGray" || name == "G" || name == "CalGray")
        return CZM_PdfColorSpace::MakeDevice(Family::Gray);
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB")
        return CZM_PdfColorSpace::MakeDevice(Family::Rgb);
    if (name == "DeviceCMYK" || name == "CMYK")
        return CZM_PdfColorSpace::MakeDevice(Family::Cmyk);
    if (name == "Pattern")
        return CZM_PdfColorSpace::MakeDevice(Family::Pattern);
    return nullptr;
}

/// The text state, which q and Q save and restore with the rest.
struct TextState {
    double charSpacing = 0.0;  // unscaled text-space units
    double wordSpacing = 0.0;
    double horizontalScale = 1.0;
    double leading = 0.0;
    double size = 0.0;
    double rise = 0.0;
    int mode = 0;  // 0 fill, 1 stroke, 2 both, 3 neither; 4 to 7 the same, adding to the clip
    std::shared_ptr<const CZM_PdfFont> font;
};

/// A soft mask an ExtGState sets: its group, painted in the coordinates in effect when it was
/// set, read once when something is first painted under it.
struct SoftMask {
    const PdfObject* group = nullptr;
    CZM_Matrix ctm;
    bool luminosity = true;
    std::uint32_t backdrop = 0x000000;  // 0x00BBGGRR, beneath a luminosity mask's group
    std::shared_ptr<const CZM_PdfFunction> transfer;  // none: the strength as it is
    bool read = false;
    std::unique_ptr<CZM_TalvoObjectGroup> shape;  // the group as read; null when it reads as nothing
};

struct GraphicsState {
    CZM_Matrix ctm;
    std::shared_ptr<const CZM_PdfColorSpace> fillSpace = CZM_PdfColorSpace::MakeDevice(Family::Gray);
    std::shared_ptr<const CZM_PdfColorSpace> strokeSpace = fillSpace;
    std::uint32_t fillRgb = 0;  // 0xRRGGBB
    std::uint32_t strokeRgb = 0;
    double fillAlpha = 1.0;
    double strokeAlpha = 1.0;
    double lineWidth = 1.0;  // user space
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double miter = 10.0;
    std::vector<double> dash;  // user space
    double dashPhase = 0.0;  // how far into the dashes a line starts, user space
    CZM_TalvoObject* target = nullptr;  // where painted objects go: the page or a clip group
    const CZM_TalvoObject* clipOutline = nullptr;  // the innermost clip's outline, in target
    std::string fillPattern;  // the pattern's resource name while the fill space is Pattern
    std::string strokePattern;  // the same for strokes
    std::shared_ptr<SoftMask> softMask;  // none: nothing is masked
    /// The soft mask's mean strength, which fades fills and strokes alike where what they paint
    /// cannot be masked as a picture.
    double maskAlpha = 1.0;
    CZM_BlendMode blend = CZM_BlendMode::Normal;  // how what is painted mixes with the page
    TextState text;
};

/// What cropping a painted shape to the page's frame gave.
enum class Crop { Inside, Cropped, Outside, Curved };

/// The part of the segment a–b inside the frame (Liang and Barsky's clip); false when none.
bool ClipSegment(CZM_PointD& a, CZM_PointD& b, const CZM_Bounds& frame)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - frame.left, frame.right - a.x, a.y - frame.top, frame.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const CZM_PointD start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

/// The polygon cut to the frame, one edge of the frame after another (Sutherland and Hodgman).
std::vector<CZM_PointD> ClipPolygon(std::vector<CZM_PointD> polygon, const CZM_Bounds& frame)
{
    auto clipEdge = [&](auto inside, auto cross) {
        std::vector<CZM_PointD> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const CZM_PointD& a = polygon[i];
            const CZM_PointD& b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) {
                out.push_back(a);
                if (!inside(b))
                    out.push_back(cross(a, b));
            } else if (inside(b)) {
                out.push_back(cross(a, b));
            }
        }
        polygon = std::move(out);
    };
    auto atX = [](const CZM_PointD& a, const CZM_PointD& b, double x) {
        return CZM_PointD {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
    auto atY = [](const CZM_PointD& a, const CZM_PointD& b, double y) {
        return CZM_PointD {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
    clipEdge([&](const CZM_PointD& p) { return p.x >= frame.left; },
             [&](const CZM_PointD& a, const CZM_PointD& b) { return atX(a, b, frame.left); });
    clipEdge([&](const CZM_PointD& p) { return p.x <= frame.right; },
             [&](const CZM_PointD& a, const CZM_PointD& b) { return atX(a, b, frame.right); });
    clipEdge([&](const CZM_PointD& p) { return p.y >= frame.top; },
             [&](const CZM_PointD& a, const CZM_PointD& b) { return atY(a, b, frame.top); });
    clipEdge([&](const CZM_PointD& p) { return p.y <= frame.bottom; },
             [&](const CZM_PointD& a, const CZM_PointD& b) { return atY(a, b, frame.bottom); });
    return polygon;
}

/// Cuts a shape that crosses the frame (internal units) at its edges, so that it keeps what the
/// page shows and no more. Straight-edged fills are cut as polygons and straight strokes line by
/// line; a shape with curves, or both filled and stroked, is left whole for the frame's clip.
Crop CropToFrame(CZM_TalvoPathList& paths, const CZM_Bounds& frame, bool fill, bool stroke)
{
    const CZM_Bounds& box = paths.GetHullBounds();
    if (box.left >= frame.left && box.right <= frame.right && box.top >= frame.top
        && box.bottom <= frame.bottom)
        return Crop::Inside;
    if (box.right < frame.left || box.left > frame.right || box.bottom < frame.top || box.top > frame.bottom)
        return Crop::Outside;
    if (fill == stroke)
        return Crop::Curved;
    std::vector<std::pair<std::vector<CZM_PointD>, bool>> subpaths;  // points, closed
    for (const CZM_TalvoPath* path : paths.Paths()) {
        std::vector<CZM_PointD> points;
        for (const auto& node : path->Nodes()) {
            if (!node->IsAnchor())
                return Crop::Curved;
            points.push_back(node->Point());
        }
        subpaths.emplace_back(std::move(points), path->IsClosed());
    }
    std::vector<std::pair<std::vector<CZM_PointD>, bool>> kept;
    for (auto& [points, closed] : subpaths) {
        if (fill) {
            auto polygon = ClipPolygon(std::move(points), frame);
            if (polygon.size() >= 3)
                kept.emplace_back(std::move(polygon), true);
            continue;
        }
        const bool within = std::all_of(points.begin(), points.end(), [&](const CZM_PointD& p) {
            return p.x >= frame.left && p.x <= frame.right && p.y >= frame.top && p.y <= frame.bottom;
        });
        if (within) {
            kept.emplace_back(std::move(points), closed);
            continue;
        }
        if (closed && !points.empty())
            points.push_back(points.front());
        std::vector<CZM_PointD> run;
        auto flush = [&] {
            if (run.size() >= 2)
                kept.emplace_back(run, false);
            run.clear();
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            CZM_PointD a = points[i];
            CZM_PointD b = points[i + 1];
            if (!ClipSegment(a, b, frame)) {
                flush();
                continue;
            }
            if (run.empty() || !(run.back() == a)) {
                flush();
                run.push_back(a);
            }
            run.push_back(b);
            if (!(b == points[i + 1]))
                flush();  // the line leaves the frame here
        }
        flush();
    }
    paths.Clear();
    for (const auto& [points, closed] : kept) {
        paths.MoveTo(points.front().x, points.front().y, CZM_PathEnd::AsIs);
        for (std::size_t i = 1; i < points.size(); ++i)
            paths.LineTo(points[i].x, points[i].y);
        paths.EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
    }
    paths.RecomputeBounds();
    return paths.GetPathCount() > 0 ? Crop::Cropped : Crop::Outside;
}

}  // namespace

struct CZM_PdfPageReader::Impl {
    Impl(const PoDoFo::PdfVecObjects& objects, CZM_TalvoStrokeStyleList* styles, CZM_PdfSource file)
        : pdf(objects, std::move(file))
        , strokeStyles(styles)
    {
        resolvers.spaceOf = [this](const PdfObject* space) { return SpaceFromObject(space, 0); };
        resolvers.functionOf = [this](const PdfObject* function) { return FunctionOf(function); };
    }

    /// Each function and shading picture is read once, however often the page uses it: a sampled
    /// function may hold millions of values.
    std::shared_ptr<const CZM_PdfFunction> FunctionOf(const PdfObject* object)
    {
        object = pdf.Resolve(object);
        auto [it, added] = functions.try_emplace(object);
        if (added)
            it->second = CZM_PdfFunction::Read(pdf, object);
        return it->second;
    }
    const std::optional<CZM_ShadingPicture>& ShadingPicture(const PdfObject* shading)
    {
        shading = pdf.Resolve(shading);
        auto [it, added] = shadingPictures.try_emplace(shading);
        if (added)
            it->second = ReadPdfShadingPicture(pdf, shading, resolvers);
        return it->second;
    }

    CZM_PdfObjects pdf;
    CZM_TalvoStrokeStyleList* strokeStyles;
    CZM_PdfResolvers resolvers;
    std::map<const PdfObject*, std::shared_ptr<const CZM_PdfFunction>> functions;
    std::map<const PdfObject*, std::optional<CZM_ShadingPicture>> shadingPictures;
    GraphicsState gs;
    std::vector<GraphicsState> saved;
    int unsavedPushes = 0;  // q past the depth limit, matched by Q without a pop
    const PdfObject* resources = nullptr;
    CZM_Matrix patternBase;  // pattern space: the page's, or the form's being read
    std::vector<const PdfObject*> forms;  // the forms being read, innermost last
    int type3Glyphs = 0;  // the Type 3 glyphs being drawn, one inside another's at most a few deep
    std::map<const PdfObject*, std::shared_ptr<const CZM_PdfColorSpace>> spaces;  // read once each
    // Tiling fills made once each, by pattern, ink and placement; copies share the tile's files.
    using TilingKey = std::tuple<const PdfObject*, std::uint32_t, std::array<double, 6>>;
    std::map<TilingKey, std::optional<CZM_TalvoPatternFill>> tilingFills;
    // Pattern cells and mask groups painted once each, by stream and backdrop.
    std::map<std::pair<const PdfObject*, std::uint32_t>, std::optional<std::array<double, 4>>> cellMeans;

    // The path under construction, in internal units.
    std::unique_ptr<CZM_TalvoObjectShape> path;
    bool open = false;
    bool drawn = false;  // the open subpath has a segment
    CZM_PointD start {0, 0};  // user space
    CZM_PointD current {0, 0};
    int pendingClip = 0;  // W or W* seen: the next painting operator also clips

    // The shading the last styled fill paints as a picture, and how it is placed on the page.
    const CZM_ShadingPicture* fillShading = nullptr;
    CZM_Matrix fillShadingPlace;
    CZM_Bounds frame;  // the page's visible box, internal units; what the page itself paints is cut to it
    bool inText = false;
    bool skippedText = false;  // text shown in a font that could not be read
    bool skippedPictures = false;  // pictures in a coding that cannot be read (JBIG2, JPEG 2000)
    CZM_Matrix textMatrix;  // text space to user space, and the start of the current line
    CZM_Matrix lineMatrix;
    std::unique_ptr<CZM_TalvoObjectShape> textClip;  // glyphs that clip what follows ET
    std::map<const PdfObject*, std::shared_ptr<const CZM_PdfFont>> fonts;  // read once each
    /// Small pictures as stored, by their size and pixels: one drawn again (the letters of a
    /// bitmap font) is a copy sharing the files of the first, not files of its own.
    std::map<std::string, std::unique_ptr<CZM_TalvoObjectImage>> storedPictures;
    std::size_t operators = 0;
    std::size_t objects = 0;
    /// Objects painted under a soft mask each become a picture of what shows; past this many they
    /// fade by the mask's mean strength.
    static constexpr std::size_t kMaxMasked = 64;
    std::size_t masked = 0;
    bool overflow = false;
    const CZM_WorkLimit* workLimit = nullptr;
    bool stoppedByLimit = false;  // the overflow came from the work limit
    std::size_t steps = 0;  // content steps read, for the work limit's checks

    void Run(CZM_PdfContentParser& parser);
    /// Runs the operator; its name is a view, so that each comparison with a known name looks at
    /// the lengths first.
    void Execute(std::string_view op, std::vector<CZM_PdfValue>& operands, CZM_PdfContentParser& parser);

    // ---- Paths
    CZM_TalvoPathList& Paths();
    void MoveTo(CZM_PointD p);
    void LineTo(CZM_PointD p);
    void CurveTo(CZM_PointD a, CZM_PointD b, CZM_PointD p);
    void ClosePath();
    /// Drops the open subpath when it is a lone move, which paints nothing.
    void DropLoneMove();
    void Paint(bool fill, bool stroke, bool close);
    /// Adds the stroke of an outline that its fill closed, along its subpaths as they were left
    /// open, printed but not cut; false when nothing more can be added.
    bool AddOpenStroke(std::unique_ptr<CZM_TalvoObjectShape> stroke);
    void StyleShape(CZM_TalvoObjectShape& shape, bool fill, bool stroke);
    bool SetGradientFill(CZM_TalvoObjectShape& shape, const PdfObject* shading, const CZM_Matrix& matrix);
    void FillWithPattern(CZM_TalvoObjectShape& shape);
    /// Adds a painted shape; one filled with a shading the model has no fill for goes in a group
    /// with a picture of the shading clipped to it.
    bool AddPainted(std::unique_ptr<CZM_TalvoObjectShape> shape);
    /// The colour one cell of the tiling gives on white paper, an uncoloured cell painted in
    /// `ink` (0xRRGGBB).
    std::optional<std::uint32_t> TilingColor(const PdfObject& pattern, std::uint32_t ink);
    /// The plain colour (0xAABBGGRR) a line stroked with the named pattern takes, as the model
    /// strokes in one colour: a ramp's mean stop colour, a tiling's mean over its cell, the mean
    /// colour of a mesh or function-based shading.
    std::optional<std::uint32_t> PatternStrokeColor(const std::string& name);
    std::unique_ptr<CZM_TalvoObject> PrintedShading(const CZM_ShadingPicture& shading,
                                                    const CZM_Matrix& toPage,
                                                    const std::optional<CZM_Bounds>& within,
                                                    bool withBackground);
    void DoShading(const std::string& name);
    void SetDashes(CZM_TalvoObjectShape& shape) const;
    bool Add(std::unique_ptr<CZM_TalvoObject> object);

    // ---- Text
    void SetFont(const std::string& name, double size);
    void MoveLine(double tx, double ty);
    void NextLine() { MoveLine(0.0, -gs.text.leading); }
    /// Draws the string's glyphs in the current font and text rendering mode and moves the text
    /// matrix past them.
    void ShowText(const std::string& bytes);
    /// Moves the text matrix along the line by a number of thousandths of the font size (TJ's
    /// numbers, which move backwards).
    void ShiftText(double thousandths);
    void AddGlyph(const CZM_OutlineFont::Outline& outline, const CZM_Matrix& glyphToUser);
    void ShowType3Glyph(const CZM_PdfFont& font, unsigned code, const CZM_Matrix& textToUser);
    void EndText();

    // ---- State
    void Push();
    void Pop();
    void ApplyExtGState(const std::string& name);
    void ApplySoftMask(const PdfObject* mask);
    /// Whether what is painted now becomes a picture of what shows through the soft mask.
    bool MasksAsPicture() const { return gs.softMask && masked < kMaxMasked; }
    /// The fade of fills and strokes painted now: the soft mask's mean strength where it makes
    /// no picture.
    double MaskFade() const { return MasksAsPicture() ? 1.0 : gs.maskAlpha; }
    /// The object as the soft mask lets it show: its picture, null when the mask hides it all, or
    /// the object faded by the mask's mean strength when no picture can be made.
    std::unique_ptr<CZM_TalvoObject> Masked(std::unique_ptr<CZM_TalvoObject> object);
    /// The mask's group read into a group clipped to its box, where it was set; null when its box
    /// cannot be placed.
    std::unique_ptr<CZM_TalvoObjectGroup> MaskGroup(const SoftMask& mask);
    std::shared_ptr<const CZM_PdfColorSpace> SpaceFromObject(const PdfObject* object, int depth);
    std::shared_ptr<const CZM_PdfColorSpace> SpaceNamed(const std::string& name, int depth);
    std::shared_ptr<const CZM_PdfColorSpace> SpaceFromValue(const CZM_PdfValue& value);
    void SetColor(bool fill, const std::vector<CZM_PdfValue>& operands);

    // ---- XObjects and pictures
    void DoXObject(const std::string& name);
    void DrawAnnotations(const PdfObject& page, const GraphicsState& pageState);
    void DoForm(const PdfObject& form);
    /// Reads a content stream (a form, a pattern cell, a mask group) with its own resources
    /// through `matrix`; the state it leaves ends with it. `fresh` starts from the initial state,
    /// as patterns and masks do. A `target` (with the outline that clips it) is where objects go.
    void RunNested(const PdfObject& stream, const CZM_Matrix& matrix, bool fresh, CZM_TalvoObject* target,
                   const CZM_TalvoObject* clipOutline);
    /// Reads the stream into a group clipped to `cell` (a rectangle of its own space, drawn through
    /// `matrix`) and paints it small over `background` (0xAABBGGRR): the mean red, green, blue and
    /// alpha of the cell, each 0..1. Nothing when the cell cannot be read or painted.
    std::optional<std::array<double, 4>> MeanOfCell(const PdfObject& stream, const CZM_Bounds& cell,
                                                    std::uint32_t background);
    /// Which axes of a cell's space run against the page's: a cell placed mirrored is painted
    /// mirrored, so that its picture lies on the page as the cell does.
    struct CellMirror {
        bool x;
        bool y;
    };
    /// The stream read into a group clipped to `cell`, as PaintCellPicture takes it (w × h the
    /// pixels it will be painted into); null when the cell's box cannot be placed.
    std::unique_ptr<CZM_TalvoObjectGroup> CellGroup(const PdfObject& stream, const CZM_Bounds& cell, int w,
                                                    int h, CellMirror mirror = {});
    /// Fills the shape with the tiling pattern as the model's pattern fill: one cell's picture,
    /// clear in its gaps, tiled at the pattern's size and place, mirrored as the pattern is. False for a
    /// pattern turned or skewed on the page (the shape keeps the plain colour the cell averages to).
    bool SetTilingFill(CZM_TalvoObjectShape& shape, const PdfObject& pattern);
    /// The cell's picture stored as a pattern fill description of the tile's size in inches.
    std::optional<CZM_TalvoPatternFill> MakeTilingFill(const PdfObject& pattern, const CZM_Bounds& cell,
                                                       double widthInches, double heightInches,
                                                       bool uncoloured, CellMirror mirror);
    std::optional<CZM_PdfImageSpec> ImageSpec(const PdfObject& image);
    void DoImage(const PdfObject& image);
    void DoInlineImage(const CZM_PdfContentParser::InlineImage& inlineImage);
    /// Places the decoded picture; a stencil mask whose every sample paints is a fill of its
    /// square in the fill colour (the rules of typeset pages), and comes in as that outline.
    void PaintPicture(const CZM_PdfImageSpec& spec, const CZM_Image& picture);
    void PlaceImage(const CZM_Image& picture);
    /// The picture (`decoded` as read, enlarged `factor` times into `picture`) as an image object
    /// not yet placed; null when it cannot be stored.
    std::unique_ptr<CZM_TalvoObjectImage> StoredPicture(const CZM_Image& decoded, int factor,
                                                        const CZM_Image& picture);
};

namespace {

/// The stream's /Matrix, or nothing when it has none or an unsound one.
std::optional<CZM_Matrix> StreamMatrix(const CZM_PdfObjects& pdf, const PdfObject& stream)
{
    const PdfObject* matrix = pdf.Key(&stream, "Matrix");
    if (pdf.ArraySize(matrix) != 6)
        return std::nullopt;
    double v[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto number = pdf.Number(pdf.Item(matrix, i));
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        v[i] = *number;
    }
    return MakeMatrix(v);
}

/// A clip of the area the outlines fill, their subpaths closed.
std::unique_ptr<CZM_TalvoObjectClipShape> NewClipOutline(const CZM_TalvoPathList& paths)
{
    auto outline = std::make_unique<CZM_TalvoObjectClipShape>();
    (void)outline->GetPathList().AppendCopies(&paths, CZM_PathCopy::Plain);
    CloseFilledSubpaths(outline->GetPathList());
    outline->SetFillType(CZM_FillType::None);
    outline->SetStrokeType(CZM_StrokeType::None);
    outline->GetPathList().ClassifyContainment();
    outline->GetPathList().RecomputeBounds();
    outline->SetBoundsFromPathList(outline->GetPathList());
    return outline;
}

/// Whether some subpath is open: only then can a fill close one.
bool HasOpenSubpath(const CZM_TalvoPathList& paths)
{
    const auto subpaths = paths.Paths();
    return std::any_of(subpaths.begin(), subpaths.end(),
                       [](const CZM_TalvoPath* p) { return !p->IsClosed(); });
}

/// The clip outline of a rectangle of user space (left, bottom, right, top) mapped by the matrix.
std::unique_ptr<CZM_TalvoObjectShape> BoxClip(const CZM_Bounds& box, const CZM_Matrix& matrix)
{
    const std::array<CZM_PointD, 4> corners
        = {matrix.Map({box.left, box.top}), matrix.Map({box.right, box.top}),
           matrix.Map({box.right, box.bottom}), matrix.Map({box.left, box.bottom})};
    for (const CZM_PointD& corner : corners) {
        if (!(std::fabs(corner.x) < kMaxInternal && std::fabs(corner.y) < kMaxInternal))
            return nullptr;
    }
    return NewPolygonClip(corners);
}

}  // namespace

// ---- Running content

void CZM_PdfPageReader::Impl::Run(CZM_PdfContentParser& parser)
{
    std::vector<CZM_PdfValue> operands;
    CZM_PdfValue operand;
    std::string keyword;
    while (!overflow) {
        const auto step = parser.Next(operand, keyword);
        if (step == CZM_PdfContentParser::Step::End)
            break;
        if (++steps % kStepsPerLimitCheck == 0 && workLimit != nullptr && workLimit->Reached()) {
            stoppedByLimit = overflow = true;
            break;
        }
        if (step == CZM_PdfContentParser::Step::Operand) {
            if (operands.size() >= kMaxOperands)
                operands.clear();
            operands.push_back(std::move(operand));
            continue;
        }
        if (++operators > kMaxOperators || objects > kMaxObjects) {
            overflow = true;
            break;
        }
        Execute(keyword, operands, parser);
        operands.clear();
    }
}

namespace {

/// The last n operands as finite numbers.
bool Numbers(const std::vector<CZM_PdfValue>& operands, std::size_t n, double* out)
{
    if (operands.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const CZM_PdfValue& v = operands[operands.size() - n + i];
        if (!v.IsNumber() || !std::isfinite(v.number))
            return false;
        out[i] = v.number;
    }
    return true;
}

const std::string* LastName(const std::vector<CZM_PdfValue>& operands)
{
    return !operands.empty() && operands.back().IsName() ? &operands.back().text : nullptr;
}

}  // namespace

void CZM_PdfPageReader::Impl::Execute(std::string_view op, std::vector<CZM_PdfValue>& operands,
                                      CZM_PdfContentParser& parser)
{
    double v[6] = {};
    if (op == "BT") {
        inText = true;
        textMatrix = lineMatrix = CZM_Matrix {};
    } else if (op == "ET") {
        EndText();
    } else if (op == "Tf" && operands.size() >= 2 && operands[operands.size() - 2].IsName()
               && Numbers(operands, 1, v)) {
        SetFont(operands[operands.size() - 2].text, v[0]);
    } else if (op == "Tc" && Numbers(operands, 1, v)) {
        gs.text.charSpacing = v[0];
    } else if (op == "Tw" && Numbers(operands, 1, v)) {
        gs.text.wordSpacing = v[0];
    } else if (op == "Tz" && Numbers(operands, 1, v)) {
        gs.text.horizontalScale = v[0] / 100.0;
    } else if (op == "TL" && Numbers(operands, 1, v)) {
        gs.text.leading = v[0];
    } else if (op == "Ts" && Numbers(operands, 1, v)) {
        gs.text.rise = v[0];
    } else if (op == "Tr" && Numbers(operands, 1, v)) {
        gs.text.mode = v[0] >= 0 && v[0] <= 7 ? static_cast<int>(v[0]) : 0;
    } else if (op == "Td" && Numbers(operands, 2, v)) {
        MoveLine(v[0], v[1]);
    } else if (op == "TD" && Numbers(operands, 2, v)) {
        gs.text.leading = -v[1];
        MoveLine(v[0], v[1]);
    } else if (op == "Tm" && Numbers(operands, 6, v)) {
        const CZM_Matrix m = MakeMatrix(v);
        if (IsFiniteMatrix(m))
            textMatrix = lineMatrix = m;
    } else if (op == "T*") {
        NextLine();
    } else if (op == "Tj" && !operands.empty() && operands.back().kind == CZM_PdfValue::Kind::String) {
        ShowText(operands.back().text);
    } else if (op == "'" && !operands.empty() && operands.back().kind == CZM_PdfValue::Kind::String) {
        NextLine();
        ShowText(operands.back().text);
    } else if (op == "\"" && operands.size() >= 3 && operands.back().kind == CZM_PdfValue::Kind::String
               && Numbers({operands.begin(), operands.end() - 1}, 2, v)) {
        gs.text.wordSpacing = v[0];
        gs.text.charSpacing = v[1];
        NextLine();
        ShowText(operands.back().text);
    } else if (op == "TJ" && !operands.empty() && operands.back().kind == CZM_PdfValue::Kind::Array) {
        for (const CZM_PdfValue& item : operands.back().items) {
            if (item.kind == CZM_PdfValue::Kind::String)
                ShowText(item.text);
            else if (item.IsNumber() && std::isfinite(item.number))
                ShiftText(item.number);
        }
    } else if (op == "m" && Numbers(operands, 2, v)) {
        MoveTo({v[0], v[1]});
    } else if (op == "l" && Numbers(operands, 2, v)) {
        LineTo({v[0], v[1]});
    } else if (op == "c" && Numbers(operands, 6, v)) {
        CurveTo({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
    } else if (op == "v" && Numbers(operands, 4, v)) {
        CurveTo(current, {v[0], v[1]}, {v[2], v[3]});
    } else if (op == "y" && Numbers(operands, 4, v)) {
        CurveTo({v[0], v[1]}, {v[2], v[3]}, {v[2], v[3]});
    } else if (op == "h") {
        ClosePath();
    } else if (op == "re" && Numbers(operands, 4, v)) {
        MoveTo({v[0], v[1]});
        LineTo({v[0] + v[2], v[1]});
        LineTo({v[0] + v[2], v[1] + v[3]});
        LineTo({v[0], v[1] + v[3]});
        ClosePath();
    } else if (op == "S") {
        Paint(false, true, false);
    } else if (op == "s") {
        Paint(false, true, true);
    } else if (op == "f" || op == "F" || op == "f*") {
        Paint(true, false, false);
    } else if (op == "B" || op == "B*") {
        Paint(true, true, false);
    } else if (op == "b" || op == "b*") {
        Paint(true, true, true);
    } else if (op == "n") {
        Paint(false, false, false);
    } else if (op == "W" || op == "W*") {
        pendingClip = 1;
    } else if (op == "q") {
        Push();
    } else if (op == "Q") {
        Pop();
    } else if (op == "cm" && Numbers(operands, 6, v)) {
        CZM_Matrix product;
        CZM_Matrix::Multiply(MakeMatrix(v), gs.ctm, product);
        if (IsFiniteMatrix(product))
            gs.ctm = product;
    } else if (op == "w" && Numbers(operands, 1, v)) {
        gs.lineWidth = std::fabs(v[0]);
    } else if (op == "J" && Numbers(operands, 1, v)) {
        gs.cap = v[0] == 1 ? CZM_LineCap::Round : v[0] == 2 ? CZM_LineCap::Square : CZM_LineCap::Butt;
    } else if (op == "j" && Numbers(operands, 1, v)) {
        gs.join = v[0] == 1 ? CZM_LineJoin::Round : v[0] == 2 ? CZM_LineJoin::Bevel : CZM_LineJoin::Miter;
    } else if (op == "M" && Numbers(operands, 1, v)) {
        gs.miter = std::max(1.0, v[0]);
    } else if (op == "d" && operands.size() >= 2
               && operands[operands.size() - 2].kind == CZM_PdfValue::Kind::Array) {
        gs.dash.clear();
        for (const CZM_PdfValue& item : operands[operands.size() - 2].items) {
            if (item.IsNumber() && std::isfinite(item.number))
                gs.dash.push_back(std::fabs(item.number));
        }
        const CZM_PdfValue& phase = operands.back();
        gs.dashPhase = phase.IsNumber() && std::isfinite(phase.number) ? phase.number : 0.0;
    } else if (op == "gs") {
        if (const std::string* name = LastName(operands))
            ApplyExtGState(*name);
    } else if (op == "g" || op == "G" || op == "rg" || op == "RG" || op == "k" || op == "K") {
        const bool fill = std::islower(static_cast<unsigned char>(op[0])) != 0;
        const Family family = op[0] == 'g' || op[0] == 'G' ? Family::Gray
            : op[0] == 'r' || op[0] == 'R'                 ? Family::Rgb
                                                           : Family::Cmyk;
        (fill ? gs.fillSpace : gs.strokeSpace) = CZM_PdfColorSpace::MakeDevice(family);
        SetColor(fill, operands);
    } else if (op == "cs" || op == "CS") {
        const std::string* name = LastName(operands);
        auto space = name ? SpaceNamed(*name, 0) : nullptr;
        if (space) {
            const bool fill = op == "cs";
            const std::vector<double> initial = space->InitialColor();
            (fill ? gs.fillRgb : gs.strokeRgb) = space->ToRgb(initial);
            (fill ? gs.fillSpace : gs.strokeSpace) = std::move(space);
        }
    } else if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
        SetColor(op[0] == 's', operands);
    } else if (op == "sh") {
        if (const std::string* name = LastName(operands))
            DoShading(*name);
    } else if (op == "Do") {
        if (const std::string* name = LastName(operands))
            DoXObject(*name);
    } else if (op == "BI") {
        if (const auto inlineImage = parser.ReadInlineImage())
            DoInlineImage(*inlineImage);
    }
    // Everything else (text state and positioning, marked content, shadings, rendering intents,
    // compatibility sections, Type 3 glyph widths) changes nothing that is imported.
}

// ---- Paths

CZM_TalvoPathList& CZM_PdfPageReader::Impl::Paths()
{
    if (!path)
        path = std::make_unique<CZM_TalvoObjectShape>();
    return path->GetPathList();
}

void CZM_PdfPageReader::Impl::MoveTo(CZM_PointD p)
{
    DropLoneMove();
    const CZM_PointD q = gs.ctm.Map(p);
    // A subpath that returns to its start is closed, whatever paints it.
    Paths().MoveTo(q.x, q.y, CZM_PathEnd::CloseIfEndsMeet);
    open = true;
    drawn = false;
    start = p;
    current = p;
}

void CZM_PdfPageReader::Impl::DropLoneMove()
{
    if (!open || drawn)
        return;
    if (CZM_TalvoPath* lone = Paths().EndPath(CZM_PathEnd::AsIs))
        Paths().RemovePath(lone);
    open = false;
}

void CZM_PdfPageReader::Impl::LineTo(CZM_PointD p)
{
    if (!open)
        MoveTo(current);
    const CZM_PointD q = gs.ctm.Map(p);
    Paths().LineTo(q.x, q.y);
    drawn = true;
    current = p;
}

void CZM_PdfPageReader::Impl::CurveTo(CZM_PointD a, CZM_PointD b, CZM_PointD p)
{
    if (!open)
        MoveTo(current);
    const CZM_PointD qa = gs.ctm.Map(a);
    const CZM_PointD qb = gs.ctm.Map(b);
    const CZM_PointD q = gs.ctm.Map(p);
    Paths().CurveTo(qa.x, qa.y, qb.x, qb.y, q.x, q.y);
    drawn = true;
    current = p;
}

void CZM_PdfPageReader::Impl::ClosePath()
{
    if (open && !drawn) {
        // A move closed at once is a line of no length: round caps show it as a dot.
        const CZM_PointD q = gs.ctm.Map(start);
        Paths().LineTo(q.x, q.y);
        Paths().EndPath(CZM_PathEnd::AsIs);
        open = false;
    } else if (open) {
        Paths().EndPath(CZM_PathEnd::Close);
        open = false;
    }
    current = start;
}

void CZM_PdfPageReader::Impl::SetDashes(CZM_TalvoObjectShape& shape) const
{
    const double scale = MatrixScale(gs.ctm);
    std::vector<double> lengths;
    for (const double length : gs.dash)
        lengths.push_back(length * scale);
    ApplyDashLengths(std::move(lengths), gs.dashPhase * scale, strokeStyles, shape);
}

bool CZM_PdfPageReader::Impl::SetGradientFill(CZM_TalvoObjectShape& shape, const PdfObject* shading,
                                              const CZM_Matrix& matrix)
{
    const auto gradient = ReadPdfShading(pdf, shading, matrix, resolvers);
    if (!gradient)
        return false;
    shape.SetFillColor(AverageStopColor(*gradient));
    (void)shape.SetFillGradient(&*gradient, nullptr);
    shape.SetFillType(CZM_FillType::Gradient);
    return true;
}

/// A shading pattern becomes the model's gradient placed in pattern space, or a picture of a
/// shading it has no gradient of (see AddPainted); a tiling pattern a fill of its cell.
void CZM_PdfPageReader::Impl::FillWithPattern(CZM_TalvoObjectShape& shape)
{
    const PdfObject* pattern = pdf.Key(pdf.Key(resources, "Pattern"), gs.fillPattern.c_str());
    if (pattern == nullptr)
        return;
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(pattern, "PatternType"), 0));
    if (type == 1) {
        if (const auto rgb = TilingColor(*pattern, gs.fillRgb)) {
            shape.SetFillColor(ToObjectColor(*rgb));
            (void)SetTilingFill(shape, *pattern);
        }
        return;
    }
    if (type != 2)
        return;
    double v[6] = {1, 0, 0, 1, 0, 0};
    const PdfObject* m = pdf.Key(pattern, "Matrix");
    for (std::size_t i = 0; i < 6 && pdf.ArraySize(m) == 6; ++i)
        v[i] = pdf.NumberOr(pdf.Item(m, i), v[i]);
    CZM_Matrix placed;
    CZM_Matrix::Multiply(MakeMatrix(v), patternBase, placed);
    if (!IsFiniteMatrix(placed))
        return;
    const PdfObject* shading = pdf.Key(pattern, "Shading");
    if (SetGradientFill(shape, shading, placed))
        return;
    const auto& painted = ShadingPicture(shading);
    if (!painted)
        return;
    shape.SetFillColor(ToObjectColor(painted->MeanColor().value_or(0x808080)));
    fillShading = &*painted;
    fillShadingPlace = placed;
}

/// The picture of the shading placed on the page by `toPage`, over what of it shows inside
/// `within` (internal units), printed and not cut; null when none of it shows.
std::unique_ptr<CZM_TalvoObject>
CZM_PdfPageReader::Impl::PrintedShading(const CZM_ShadingPicture& shading, const CZM_Matrix& toPage,
                                        const std::optional<CZM_Bounds>& within, bool withBackground)
{
    std::optional<CZM_Bounds> area
        = withBackground && shading.HasBackground() ? within : shading.Extent(toPage);
    if (area && within)
        area = CZM_Bounds {std::max(area->left, within->left), std::max(area->top, within->top),
                           std::min(area->right, within->right), std::min(area->bottom, within->bottom)};
    if (!area
        || !(std::fabs(area->left) < kMaxInternal && std::fabs(area->right) < kMaxInternal
             && std::fabs(area->top) < kMaxInternal && std::fabs(area->bottom) < kMaxInternal))
        return nullptr;
    const auto grid = CZM_ShadingGrid::Over(*area, CZM_TalvoObject::kUnitsPerInch, false);
    CZM_Image picture;
    if (!grid || !shading.Paint(toPage, *grid, withBackground, picture))
        return nullptr;
    return NewPrintedPicture(picture, grid->toPage, gs.fillAlpha * MaskFade());
}

/// A fill with a shading pattern the model has no fill for comes in as the outline, which is cut,
/// over the shading's picture clipped to it, which is printed.
bool CZM_PdfPageReader::Impl::AddPainted(std::unique_ptr<CZM_TalvoObjectShape> shape)
{
    const CZM_ShadingPicture* shading = std::exchange(fillShading, nullptr);
    if (shading == nullptr)
        return Add(std::move(shape));
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.RecomputeBounds();
    auto picture = PrintedShading(*shading, fillShadingPlace, paths.GetHullBounds(), true);
    if (!picture)
        return Add(std::move(shape));
    auto shown = std::make_unique<CZM_TalvoObjectGroup>();
    shown->AddChild(NewClipOutline(paths));
    shown->AddChild(std::move(picture));
    shape->SetFillType(CZM_FillType::None);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(shown));
    group->AddChild(std::move(shape));
    return Add(std::move(group));
}

/// The colour one cell of a tiling pattern gives on white paper. An uncoloured pattern paints its
/// cell in the colour chosen with it, so the cell's coverage fades that colour towards white.
std::optional<std::uint32_t> CZM_PdfPageReader::Impl::TilingColor(const PdfObject& pattern, std::uint32_t ink)
{
    const PdfObject* box = pdf.Key(&pattern, "BBox");
    if (pdf.ArraySize(box) != 4)
        return std::nullopt;
    double b[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = pdf.NumberOr(pdf.Item(box, i), 0.0);
    // One step of the tiling from the box's corner; a step larger than the box leaves paper.
    const double xStep = std::fabs(pdf.NumberOr(pdf.Key(&pattern, "XStep"), b[2] - b[0]));
    const double yStep = std::fabs(pdf.NumberOr(pdf.Key(&pattern, "YStep"), b[3] - b[1]));
    const double left = std::min(b[0], b[2]);
    const double bottom = std::min(b[1], b[3]);
    if (!(xStep > 0.0 && yStep > 0.0 && std::isfinite(xStep) && std::isfinite(yStep)))
        return std::nullopt;
    const bool uncoloured = pdf.NumberOr(pdf.Key(&pattern, "PaintType"), 1) == 2;
    const auto mean = MeanOfCell(pattern, {left, bottom, left + xStep, bottom + yStep}, 0xFFFFFFFF);
    if (!mean)
        return std::nullopt;
    auto channel = [&](int i, std::uint32_t inkChannel) {
        // Uncoloured cells paint in black here: their darkness is the ink's coverage.
        const double value = uncoloured ? 1.0 - (1.0 - (*mean)[i]) * (1.0 - inkChannel / 255.0) : (*mean)[i];
        return static_cast<std::uint32_t>(std::clamp(std::lround(value * 255.0), 0L, 255L));
    };
    return channel(0, ink >> 16 & 0xFF) << 16 | channel(1, ink >> 8 & 0xFF) << 8 | channel(2, ink & 0xFF);
}

std::optional<std::uint32_t> CZM_PdfPageReader::Impl::PatternStrokeColor(const std::string& name)
{
    const PdfObject* pattern = pdf.Key(pdf.Key(resources, "Pattern"), name.c_str());
    if (pattern == nullptr)
        return std::nullopt;
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(pattern, "PatternType"), 0));
    if (type == 1) {
        const auto rgb = TilingColor(*pattern, gs.strokeRgb);
        return rgb ? std::optional(ToObjectColor(*rgb)) : std::nullopt;
    }
    if (type != 2)
        return std::nullopt;
    const PdfObject* shading = pdf.Key(pattern, "Shading");
    if (const auto gradient = ReadPdfShading(pdf, shading, patternBase, resolvers))
        return AverageStopColor(*gradient);
    const auto& picture = ShadingPicture(shading);
    const auto mean = picture ? picture->MeanColor() : std::nullopt;
    return mean ? std::optional(ToObjectColor(*mean)) : std::nullopt;
}

std::optional<CZM_TalvoPatternFill>
CZM_PdfPageReader::Impl::MakeTilingFill(const PdfObject& pattern, const CZM_Bounds& cell, double widthInches,
                                        double heightInches, bool uncoloured, CellMirror mirror)
{
    // The cell is read at about the size of its picture, so that hairlines keep their width.
    const auto group
        = CellGroup(pattern, cell, CellTileSide(widthInches), CellTileSide(heightInches), mirror);
    if (!group)
        return std::nullopt;
    return NewCellTileFill(*group, widthInches, heightInches,
                           uncoloured ? std::optional<std::uint32_t>(gs.fillRgb) : std::nullopt);
}

bool CZM_PdfPageReader::Impl::SetTilingFill(CZM_TalvoObjectShape& shape, const PdfObject& pattern)
{
    const auto own = StreamMatrix(pdf, pattern);
    CZM_Matrix placed;
    CZM_Matrix::Multiply(own.value_or(CZM_Matrix {}), patternBase, placed);
    // Pattern space runs up, the page's internal units down: an upright cell has sy > 0. Writers
    // that draw the page y-down (a flip in the pattern's matrix) give sy < 0.
    const CellMirror mirror {placed.m[0][0]<0, placed.m[1][1]> 0};
    const double sx = std::fabs(placed.m[0][0]);
    const double sy = std::fabs(placed.m[1][1]);
    const double tolerance = 1e-9 * (sx + sy);
    if (!IsFiniteMatrix(placed) || !(sx > 0 && sy > 0) || std::fabs(placed.m[0][1]) > tolerance
        || std::fabs(placed.m[1][0]) > tolerance)
        return false;
    double b[4] = {};
    const PdfObject* box = pdf.Key(&pattern, "BBox");
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = pdf.NumberOr(pdf.Item(box, i), 0.0);
    const double left = std::min(b[0], b[2]);
    const double bottom = std::min(b[1], b[3]);
    const double xStep = std::fabs(pdf.NumberOr(pdf.Key(&pattern, "XStep"), b[2] - b[0]));
    const double yStep = std::fabs(pdf.NumberOr(pdf.Key(&pattern, "YStep"), b[3] - b[1]));
    const double widthInches = xStep * sx / CZM_TalvoObject::kUnitsPerInch;
    const double heightInches = yStep * sy / CZM_TalvoObject::kUnitsPerInch;
    if (!(widthInches > 1e-3 && heightInches > 1e-3 && widthInches < 1e3 && heightInches < 1e3))
        return false;
    const bool uncoloured = pdf.NumberOr(pdf.Key(&pattern, "PaintType"), 1) == 2;
    const TilingKey key {
        &pattern,
        uncoloured ? gs.fillRgb : 0,
        {placed.m[0][0], placed.m[0][1], placed.m[1][0], placed.m[1][1], placed.m[2][0], placed.m[2][1]}};
    auto [known, added] = tilingFills.try_emplace(key);
    if (added)
        known->second = MakeTilingFill(pattern, {left, bottom, left + xStep, bottom + yStep}, widthInches,
                                       heightInches, uncoloured, mirror);
    if (!known->second)
        return false;
    // The grid runs through the corner of the cell at the pattern's origin that lies top-left on
    // the page.
    ApplyPictureTileFill(shape, *known->second,
                         placed.Map({mirror.x ? left + xStep : left, mirror.y ? bottom : bottom + yStep}));
    return true;
}

void CZM_PdfPageReader::Impl::StyleShape(CZM_TalvoObjectShape& shape, bool fill, bool stroke)
{
    fillShading = nullptr;
    if (fill) {
        shape.SetFillColor(ToObjectColor(gs.fillRgb));
        shape.SetFillType(CZM_FillType::Color);
        (void)shape.SetFillAlpha(gs.fillAlpha * MaskFade());
        if (gs.fillSpace->GetFamily() == Family::Pattern && !gs.fillPattern.empty())
            FillWithPattern(shape);
    } else {
        shape.SetFillColor(ToObjectColor(gs.strokeRgb));
        shape.SetFillType(CZM_FillType::None);
    }
    if (stroke) {
        // A zero width asks for the thinnest line the device can draw: a quarter point here, what
        // printers draw for it. Other widths keep their size, however thin.
        const double width
            = gs.lineWidth > 0 ? std::max(gs.lineWidth * MatrixScale(gs.ctm), kThinnestLine) : kHairline;
        const auto patterned = gs.strokeSpace->GetFamily() == Family::Pattern && !gs.strokePattern.empty()
            ? PatternStrokeColor(gs.strokePattern)
            : std::nullopt;
        shape.SetStrokeColor(patterned.value_or(ToObjectColor(gs.strokeRgb)));
        shape.SetStrokeType(CZM_StrokeType::Color);
        (void)shape.SetStrokeWidth(width);
        (void)shape.SetStrokeAlpha(gs.strokeAlpha * MaskFade());
        shape.SetStrokeCap(gs.cap);
        shape.SetStrokeJoin(gs.join);
        (void)shape.SetStrokeMiter(gs.miter);
        SetDashes(shape);
        if (RunDashesOverShortCurves(shape)) {  // cut as the page dashes it
            shape.GetPathList().RecomputeBounds();
            shape.GetPathList().ClassifyContainment();
        }
    } else {
        shape.SetStrokeType(CZM_StrokeType::None);
    }
}

bool CZM_PdfPageReader::Impl::Add(std::unique_ptr<CZM_TalvoObject> object)
{
    if (++objects > kMaxObjects) {
        overflow = true;
        return false;
    }
    if (MasksAsPicture()) {
        object = Masked(std::move(object));
        if (!object)
            return true;  // the mask hides all of it
    }
    if (gs.blend != CZM_BlendMode::Normal) {
        // What is painted in a blend mode is a group of its own, which the painter mixes into
        // what lies beneath it.
        auto layer = std::make_unique<CZM_TalvoObjectGroup>();
        layer->SetBlendMode(gs.blend);
        layer->AddChild(std::move(object));
        object = std::move(layer);
    }
    gs.target->AddChild(std::move(object));
    return true;
}

void CZM_PdfPageReader::Impl::Paint(bool fill, bool stroke, bool close)
{
    if (close)
        ClosePath();
    DropLoneMove();
    if (open) {
        // A stroke leaves an open subpath open unless it returns to its start, as drawing
        // programs write their circles.
        Paths().EndPath(CZM_PathEnd::CloseIfEndsMeet);
        open = false;
    }
    std::unique_ptr<CZM_TalvoObjectShape> shape = std::move(path);
    const int clip = std::exchange(pendingClip, 0);
    if (!shape || shape->GetPathList().GetPathCount() == 0)
        return;
    CZM_TalvoPathList& paths = shape->GetPathList();
    // A fill covers every subpath as if it were closed, and so does its cut; a clip is closed
    // on its own copy below. The stroke of a subpath the fill closes runs only where the page
    // draws it: a copy of the open outline, printed but not cut.
    std::unique_ptr<CZM_TalvoObjectShape> openStroke;
    if (fill && stroke && HasOpenSubpath(paths)) {
        openStroke = std::make_unique<CZM_TalvoObjectShape>();
        (void)openStroke->GetPathList().AppendCopies(&paths, CZM_PathCopy::Plain);
    }
    if (fill && CloseFilledSubpaths(paths) == 0)
        openStroke.reset();
    // The outline is complete: a page of many shapes keeps no room for nodes that never come.
    paths.ReleaseSpareRoom();
    paths.RecomputeBounds();
    const CZM_Bounds& box = paths.GetHullBounds();
    const bool sound = std::fabs(box.left) < kMaxInternal && std::fabs(box.right) < kMaxInternal
        && std::fabs(box.top) < kMaxInternal && std::fabs(box.bottom) < kMaxInternal;
    if (!sound)
        return;  // the geometry engine's grid would overflow; nothing on a mat lies there
    paths.ClassifyContainment();
    if (clip != 0) {
        auto outline = NewClipOutline(paths);
        const CZM_TalvoObject* clipOutline = outline.get();
        if (fill || stroke) {
            StyleShape(*shape, fill, stroke && !openStroke);
            shape->SetBoundsFromPathList(paths);
            if (!AddPainted(std::move(shape)) || (openStroke && !AddOpenStroke(std::move(openStroke))))
                return;
        }
        // What follows, to the Q that ends this state, is drawn inside the clip.
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(std::move(outline));
        CZM_TalvoObject* added = gs.target->AddChild(std::move(group));
        gs.target = added;
        gs.clipOutline = clipOutline;
        return;
    }
    if (!fill && !stroke)
        return;
    // Patterns and masks paint in spaces of their own, and forms inside their own clips.
    if (forms.empty() && !frame.IsAllZero()) {
        const Crop crop = CropToFrame(paths, frame, fill, stroke);
        if (crop == Crop::Outside)
            return;
        if (crop == Crop::Cropped)
            paths.ClassifyContainment();
    }
    StyleShape(*shape, fill, stroke && !openStroke);
    shape->SetBoundsFromPathList(paths);
    if (AddPainted(std::move(shape)) && openStroke)
        (void)AddOpenStroke(std::move(openStroke));
}

bool CZM_PdfPageReader::Impl::AddOpenStroke(std::unique_ptr<CZM_TalvoObjectShape> stroke)
{
    CZM_TalvoPathList& paths = stroke->GetPathList();
    paths.RecomputeBounds();
    if (forms.empty() && !frame.IsAllZero()) {
        const Crop crop = CropToFrame(paths, frame, false, true);
        if (crop == Crop::Outside)
            return true;
    }
    paths.ClassifyContainment();
    StyleShape(*stroke, false, true);
    stroke->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    stroke->SetBoundsFromPathList(paths);
    return AddPainted(std::move(stroke));
}

// ---- Text

void CZM_PdfPageReader::Impl::SetFont(const std::string& name, double size)
{
    gs.text.size = size;
    const PdfObject* dictionary = pdf.Key(pdf.Key(resources, "Font"), name.c_str());
    if (dictionary == nullptr) {
        gs.text.font = nullptr;
        return;
    }
    auto [it, added] = fonts.try_emplace(dictionary);
    if (added) {
        try {
            it->second = CZM_PdfFont::Read(pdf, dictionary);
        } catch (const PoDoFo::PdfError&) {
            it->second = nullptr;  // a damaged font: its text is left out, the page still comes in
        }
    }
    gs.text.font = it->second;
}

void CZM_PdfPageReader::Impl::MoveLine(double tx, double ty)
{
    CZM_Matrix moved = lineMatrix;
    moved.m[2][0] += tx * lineMatrix.m[0][0] + ty * lineMatrix.m[1][0];
    moved.m[2][1] += tx * lineMatrix.m[0][1] + ty * lineMatrix.m[1][1];
    if (IsFiniteMatrix(moved))
        textMatrix = lineMatrix = moved;
}

void CZM_PdfPageReader::Impl::ShiftText(double thousandths)
{
    const double tx = -thousandths / 1000.0 * gs.text.size * gs.text.horizontalScale;
    textMatrix.m[2][0] += tx * textMatrix.m[0][0];
    textMatrix.m[2][1] += tx * textMatrix.m[0][1];
}

void CZM_PdfPageReader::Impl::AddGlyph(const CZM_OutlineFont::Outline& outline, const CZM_Matrix& glyphToUser)
{
    using Kind = CZM_OutlineFont::Segment::Kind;
    for (const CZM_OutlineFont::Segment& segment : outline) {
        const CZM_PointD p = glyphToUser.Map(segment.points[0]);
        switch (segment.kind) {
        case Kind::Move:
            MoveTo(p);
            break;
        case Kind::Line:
            LineTo(p);
            break;
        case Kind::Cubic:
            CurveTo(p, glyphToUser.Map(segment.points[1]), glyphToUser.Map(segment.points[2]));
            break;
        case Kind::Close:
            ClosePath();
            break;
        }
    }
}

void CZM_PdfPageReader::Impl::ShowType3Glyph(const CZM_PdfFont& font, unsigned code,
                                             const CZM_Matrix& textToUser)
{
    const PdfObject* procedure = font.GlyphProcedure(code);
    if (procedure == nullptr)
        return;
    CZM_Matrix glyphToUser;
    CZM_Matrix::Multiply(MakeMatrix(font.FontMatrix().data()), textToUser, glyphToUser);
    CZM_Matrix glyphToDevice;
    CZM_Matrix::Multiply(glyphToUser, gs.ctm, glyphToDevice);
    if (!IsFiniteMatrix(glyphToDevice))
        return;
    // The glyph's own stream runs as a form would, with the font's resources, in the text's state.
    const CZM_Matrix outerText = textMatrix;
    const CZM_Matrix outerLine = lineMatrix;
    const PdfObject* outerResources = resources;
    if (const PdfObject* own = font.Type3Resources())
        resources = own;
    ++type3Glyphs;
    RunNested(*procedure, glyphToDevice, false, nullptr, nullptr);
    --type3Glyphs;
    resources = outerResources;
    textMatrix = outerText;
    lineMatrix = outerLine;
}

void CZM_PdfPageReader::Impl::ShowText(const std::string& bytes)
{
    const TextState& text = gs.text;
    if (!text.font) {
        skippedText = skippedText || !bytes.empty();
        return;
    }
    // Text is shown between paths, never inside one: whatever was under construction stays aside.
    std::unique_ptr<CZM_TalvoObjectShape> pending = std::move(path);
    const bool pendingOpen = std::exchange(open, false);
    const bool pendingDrawn = drawn;
    const int outerClip = std::exchange(pendingClip, 0);
    const std::shared_ptr<const CZM_PdfFont> font = text.font;  // a Type 3 glyph may change the state
    const double scale = text.horizontalScale;
    double size[6] = {text.size * scale, 0, 0, text.size, 0, text.rise};
    const CZM_Matrix sizing = MakeMatrix(size);
    for (const CZM_PdfFont::Character& character : font->Decode(bytes)) {
        CZM_Matrix textToUser;
        CZM_Matrix::Multiply(sizing, textMatrix, textToUser);
        if (text.mode != 3 && text.mode != 7 && font->IsType3()) {
            ShowType3Glyph(*font, character.glyph, textToUser);
        } else if (text.mode != 3) {
            if (const CZM_OutlineFont::Outline* outline = font->OutlineOf(character.glyph))
                AddGlyph(*outline, textToUser);
        }
        const double advance = (character.width * text.size + text.charSpacing
                                + (character.singleByteSpace ? text.wordSpacing : 0.0))
            * scale;
        textMatrix.m[2][0] += advance * textMatrix.m[0][0];
        textMatrix.m[2][1] += advance * textMatrix.m[0][1];
    }
    if (path && path->GetPathList().GetPathCount() > 0) {
        if (text.mode >= 4) {
            // Clipping glyphs gather until the text object ends, then clip together.
            if (!textClip)
                textClip = std::make_unique<CZM_TalvoObjectShape>();
            (void)textClip->GetPathList().AppendCopies(&path->GetPathList(), CZM_PathCopy::Plain);
        }
        const int mode = text.mode % 4;
        if (mode == 3)
            path.reset();
        else
            Paint(mode != 1, mode != 0, false);
    }
    path = std::move(pending);
    open = pendingOpen;
    drawn = pendingDrawn;
    pendingClip = outerClip;
}

void CZM_PdfPageReader::Impl::EndText()
{
    inText = false;
    if (!textClip)
        return;
    std::unique_ptr<CZM_TalvoObjectShape> pending = std::move(path);
    path = std::move(textClip);
    open = false;
    pendingClip = 1;
    Paint(false, false, false);
    path = std::move(pending);
}

// ---- State

void CZM_PdfPageReader::Impl::Push()
{
    if (saved.size() >= static_cast<std::size_t>(kMaxStateDepth)) {
        ++unsavedPushes;
        return;
    }
    saved.push_back(gs);
}

void CZM_PdfPageReader::Impl::Pop()
{
    if (unsavedPushes > 0) {
        --unsavedPushes;
        return;
    }
    if (saved.empty())
        return;  // an unmatched Q changes nothing
    gs = std::move(saved.back());
    saved.pop_back();
}

void CZM_PdfPageReader::Impl::ApplyExtGState(const std::string& name)
{
    const PdfObject* state = pdf.Key(pdf.Key(resources, "ExtGState"), name.c_str());
    if (state == nullptr)
        return;
    if (const auto width = pdf.Number(pdf.Key(state, "LW")); width && std::isfinite(*width))
        gs.lineWidth = std::fabs(*width);
    if (const auto cap = pdf.Number(pdf.Key(state, "LC")))
        gs.cap = *cap == 1 ? CZM_LineCap::Round : *cap == 2 ? CZM_LineCap::Square : CZM_LineCap::Butt;
    if (const auto join = pdf.Number(pdf.Key(state, "LJ")))
        gs.join = *join == 1 ? CZM_LineJoin::Round : *join == 2 ? CZM_LineJoin::Bevel : CZM_LineJoin::Miter;
    if (const auto miter = pdf.Number(pdf.Key(state, "ML")); miter && std::isfinite(*miter))
        gs.miter = std::max(1.0, *miter);
    if (const PdfObject* dash = pdf.Key(state, "D"); pdf.IsArray(dash)) {
        gs.dash.clear();
        const PdfObject* lengths = pdf.Item(dash, 0);
        for (std::size_t i = 0; i < pdf.ArraySize(lengths); ++i) {
            if (const auto length = pdf.Number(pdf.Item(lengths, i)); length && std::isfinite(*length))
                gs.dash.push_back(std::fabs(*length));
        }
        const auto phase = pdf.Number(pdf.Item(dash, 1));
        gs.dashPhase = phase && std::isfinite(*phase) ? *phase : 0.0;
    }
    if (const auto alpha = pdf.Number(pdf.Key(state, "CA")); alpha && std::isfinite(*alpha))
        gs.strokeAlpha = std::clamp(*alpha, 0.0, 1.0);
    if (const auto alpha = pdf.Number(pdf.Key(state, "ca")); alpha && std::isfinite(*alpha))
        gs.fillAlpha = std::clamp(*alpha, 0.0, 1.0);
    if (const PdfObject* mask = pdf.Key(state, "SMask"))
        ApplySoftMask(mask);
    if (const PdfObject* mode = pdf.Key(state, "BM")) {
        // A name, or a list of names to take the first known of; Normal and Compatible paint over.
        const std::size_t count = pdf.IsArray(mode) ? pdf.ArraySize(mode) : 1;
        gs.blend = CZM_BlendMode::Normal;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = pdf.Name(pdf.IsArray(mode) ? pdf.Item(mode, i) : mode);
            if (const auto known = BlendModeNamed(name)) {
                gs.blend = *known;
                break;
            }
            if (name == "Compatible")
                break;
        }
    }
}

/// The model has one opacity per fill and stroke, not a mask: what a soft mask covers fades by the
/// mask's mean strength over its group's box. /None ends the mask.
void CZM_PdfPageReader::Impl::ApplySoftMask(const PdfObject* mask)
{
    gs.maskAlpha = 1.0;
    gs.softMask.reset();
    const PdfObject* group = pdf.Key(mask, "G");
    const PdfObject* box = pdf.Key(group, "BBox");
    if (group == nullptr || !group->HasStream() || pdf.ArraySize(box) != 4)
        return;  // /None, or a mask that cannot be read: nothing is faded
    double b[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = pdf.NumberOr(pdf.Item(box, i), 0.0);
    const bool luminosity = pdf.Name(pdf.Key(mask, "S")) != "Alpha";
    // A luminosity mask's group is painted over its backdrop colour (black unless /BC says).
    std::uint32_t backdrop = 0xFF000000;
    if (const PdfObject* bc = pdf.Key(mask, "BC"); luminosity && pdf.ArraySize(bc) > 0) {
        std::vector<double> c;
        for (std::size_t i = 0; i < pdf.ArraySize(bc); ++i)
            c.push_back(pdf.NumberOr(pdf.Item(bc, i), 0.0));
        const Family family = c.size() == 4 ? Family::Cmyk : c.size() == 3 ? Family::Rgb : Family::Gray;
        backdrop = ToObjectColor(CZM_PdfColorSpace::MakeDevice(family)->ToRgb(c));
    }
    auto soft = std::make_shared<SoftMask>();
    soft->group = group;
    soft->ctm = gs.ctm;
    soft->luminosity = luminosity;
    soft->backdrop = backdrop & 0xFFFFFF;
    if (const PdfObject* transfer = pdf.Key(mask, "TR");
        transfer != nullptr && !pdf.Resolve(transfer)->IsName())
        soft->transfer = FunctionOf(transfer);
    gs.softMask = std::move(soft);
    const auto mean = MeanOfCell(
        *group, {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])},
        luminosity ? backdrop : 0x00000000);
    if (!mean)
        return;
    const double strength
        = luminosity ? 0.2126 * (*mean)[0] + 0.7152 * (*mean)[1] + 0.0722 * (*mean)[2] : (*mean)[3];
    gs.maskAlpha = std::clamp(strength, 0.0, 1.0);
}

std::unique_ptr<CZM_TalvoObject> CZM_PdfPageReader::Impl::Masked(std::unique_ptr<CZM_TalvoObject> object)
{
    ++masked;
    SoftMask& mask = *gs.softMask;
    if (!mask.read) {
        mask.read = true;
        mask.shape = MaskGroup(mask);
    }
    CZM_MaskedPicture shown;
    if (mask.shape) {
        CZM_MaskSpec spec;
        spec.kind = mask.luminosity ? CZM_MaskKind::Luminance : CZM_MaskKind::Alpha;
        spec.backdrop = mask.backdrop;
        if (const std::shared_ptr<const CZM_PdfFunction> transfer = mask.transfer) {
            spec.transfer = [transfer](double v) {
                const auto out = transfer->Evaluate(v);
                return out && !out->empty() ? (*out)[0] : v;
            };
        }
        shown = NewMaskedPicture(*object, *mask.shape, spec);
    }
    if (shown.made)
        return std::move(shown.picture);
    // No picture: the object fades by the mask's mean strength instead.
    auto faded = std::make_unique<CZM_TalvoObjectGroup>();
    (void)faded->SetOpacity(gs.maskAlpha);
    faded->AddChild(std::move(object));
    return faded;
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_PdfPageReader::Impl::MaskGroup(const SoftMask& mask)
{
    CZM_Matrix ctm = mask.ctm;
    if (const auto own = StreamMatrix(pdf, *mask.group)) {
        CZM_Matrix product;
        CZM_Matrix::Multiply(*own, mask.ctm, product);
        if (IsFiniteMatrix(product))
            ctm = product;
    }
    const PdfObject* box = pdf.Key(mask.group, "BBox");
    double b[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = pdf.NumberOr(pdf.Item(box, i), 0.0);
    auto clip = BoxClip(
        {std::min(b[0], b[2]), std::max(b[1], b[3]), std::max(b[0], b[2]), std::min(b[1], b[3])}, ctm);
    if (!clip)
        return nullptr;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    const CZM_TalvoObject* clipOutline = clip.get();
    group->AddChild(std::move(clip));
    const std::size_t before = objects;
    RunNested(*mask.group, ctm, true, group.get(), clipOutline);
    objects = before;  // the mask's group is painted and gone, not part of the page
    return group;
}

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfPageReader::Impl::SpaceNamed(const std::string& name,
                                                                             int depth)
{
    if (auto device = DeviceSpace(name))
        return device;
    return SpaceFromObject(pdf.Key(pdf.Key(resources, "ColorSpace"), name.c_str()), depth + 1);
}

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfPageReader::Impl::SpaceFromObject(const PdfObject* object,
                                                                                  int depth)
{
    object = pdf.Resolve(object);
    if (object == nullptr || depth > kMaxColorSpaceDepth)
        return nullptr;
    if (object->IsName())
        return SpaceNamed(pdf.Name(object), depth);
    if (!object->IsArray())
        return nullptr;
    if (const auto known = spaces.find(object); known != spaces.end())
        return known->second;
    const std::string family = pdf.Name(pdf.Item(object, 0));
    std::shared_ptr<const CZM_PdfColorSpace> space;
    if (family == "ICCBased") {
        const PdfObject* stream = pdf.Item(object, 1);
        const int components = static_cast<int>(pdf.NumberOr(pdf.Key(stream, "N"), 3));
        const auto profile = pdf.StreamData(stream, std::size_t {16} << 20);
        space = CZM_PdfColorSpace::MakeIcc(components,
                                           profile && !profile->jpeg
                                               ? std::span<const std::uint8_t>(profile->bytes)
                                               : std::span<const std::uint8_t>());
    } else if (family == "Indexed" || family == "I") {
        auto base = SpaceFromObject(pdf.Item(object, 1), depth + 1);
        const PdfObject* lookup = pdf.Item(object, 3);
        std::vector<std::uint8_t> table;
        if (const auto text = pdf.String(lookup)) {
            table.assign(text->begin(), text->end());
        } else if (const auto data = pdf.StreamData(lookup, 1 << 16); data && !data->jpeg) {
            table = data->bytes;
        }
        if (base && base->GetFamily() != Family::Indexed && base->GetFamily() != Family::Pattern)
            space = CZM_PdfColorSpace::MakeIndexed(
                std::move(base), static_cast<int>(pdf.NumberOr(pdf.Item(object, 2), 0)), std::move(table));
    } else if (family == "Separation" || family == "DeviceN") {
        // [/Separation name alternate tint] or [/DeviceN [names] alternate tint ...]
        const int components = family == "Separation"
            ? 1
            : static_cast<int>(std::max<std::size_t>(1, pdf.ArraySize(pdf.Item(object, 1))));
        std::shared_ptr<const CZM_PdfFunction> tint = FunctionOf(pdf.Item(object, 3));
        space = CZM_PdfColorSpace::MakeInk(components, SpaceFromObject(pdf.Item(object, 2), depth + 1),
                                           std::move(tint));
    } else if (family == "Pattern") {
        // [/Pattern base]: uncoloured patterns are painted in a colour of the base space.
        space = CZM_PdfColorSpace::MakePattern(
            pdf.ArraySize(object) > 1 ? SpaceFromObject(pdf.Item(object, 1), depth + 1) : nullptr);
    } else {
        space = DeviceSpace(family);  // [/CalRGB <<...>>] and the like
    }
    spaces.emplace(object, space);
    return space;
}

void CZM_PdfPageReader::Impl::SetColor(bool fill, const std::vector<CZM_PdfValue>& operands)
{
    const CZM_PdfColorSpace& space = fill ? *gs.fillSpace : *gs.strokeSpace;
    (fill ? gs.fillPattern : gs.strokePattern)
        = space.GetFamily() == Family::Pattern && LastName(operands) ? *LastName(operands) : "";
    std::vector<double> components;
    for (const CZM_PdfValue& operand : operands) {
        if (operand.IsNumber())
            components.push_back(operand.number);
    }
    const std::size_t wanted = static_cast<std::size_t>(std::max(space.Components(), 1));
    if (space.GetFamily() != Family::Pattern && components.size() < wanted)
        return;
    if (space.GetFamily() != Family::Pattern && components.size() > wanted)
        components.erase(components.begin(), components.end() - static_cast<std::ptrdiff_t>(wanted));
    (fill ? gs.fillRgb : gs.strokeRgb) = space.ToRgb(components);
}

/// "sh" paints a ramp over the whole current clip, whose outline is the shape that comes in (without
/// a clip it covers the page, which gives no outline to cut). A mesh or function-based shading
/// comes in as a picture of what it paints inside the clip, which the group it goes to clips.
void CZM_PdfPageReader::Impl::DoShading(const std::string& name)
{
    const PdfObject* shading = pdf.Key(pdf.Key(resources, "Shading"), name.c_str());
    if (const auto& painted = ShadingPicture(shading)) {
        std::optional<CZM_Bounds> within;
        if (gs.clipOutline != nullptr)
            within = gs.clipOutline->GetPathList().GetHullBounds();
        else if (forms.empty() && !frame.IsAllZero())
            within = frame;
        if (auto picture = PrintedShading(*painted, gs.ctm, within, false))
            (void)Add(std::move(picture));
        return;
    }
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    if (gs.clipOutline != nullptr) {
        (void)paths.AppendCopies(&gs.clipOutline->GetPathList(), CZM_PathCopy::Plain);
        if (!SetGradientFill(*shape, shading, gs.ctm)) {
            shape->SetFillColor(ToObjectColor(0x808080));
            shape->SetFillType(CZM_FillType::Color);
        }
    } else {
        return;
    }
    (void)shape->SetFillAlpha(gs.fillAlpha * MaskFade());
    shape->SetStrokeType(CZM_StrokeType::None);
    paths.ClassifyContainment();
    paths.RecomputeBounds();
    shape->SetBoundsFromPathList(paths);
    (void)Add(std::move(shape));
}

// ---- XObjects and pictures

void CZM_PdfPageReader::Impl::DoXObject(const std::string& name)
{
    const PdfObject* object = pdf.Key(pdf.Key(resources, "XObject"), name.c_str());
    if (object == nullptr)
        return;
    try {
        const std::string subtype = pdf.Name(pdf.Key(object, "Subtype"));
        if (subtype == "Form")
            DoForm(*object);
        else if (subtype == "Image")
            DoImage(*object);
    } catch (const PoDoFo::PdfError&) {
        // A damaged object is left out; the rest of the page still comes in.
    } catch (const std::exception&) {
        // So is one the library cannot hold in memory.
    }
}

void CZM_PdfPageReader::Impl::DrawAnnotations(const PdfObject& page, const GraphicsState& pageState)
{
    const PdfObject* pageResources = resources;
    for (const CZM_PdfAppearance& appearance : PrintedAppearances(pdf, page)) {
        if (overflow)
            break;
        // Each appearance starts from the page's own state, placed on its annotation's rectangle.
        gs = pageState;
        CZM_Matrix::Multiply(MakeMatrix(appearance.placement.data()), pageState.ctm, gs.ctm);
        resources = pageResources;
        try {
            DoForm(*appearance.form);
        } catch (const PoDoFo::PdfError&) {
            // A damaged appearance is left out; the rest of the page still comes in.
        } catch (const std::exception&) {
            // So is one the library cannot hold in memory.
        }
    }
    gs = pageState;
    resources = pageResources;
}

void CZM_PdfPageReader::Impl::RunNested(const PdfObject& stream, const CZM_Matrix& matrix, bool fresh,
                                        CZM_TalvoObject* target, const CZM_TalvoObject* clipOutline)
{
    if (forms.size() >= static_cast<std::size_t>(kMaxFormDepth)
        || std::find(forms.begin(), forms.end(), &stream) != forms.end())
        return;  // a form or pattern that draws itself is read once
    CZM_PdfContentBytes content(pdf);
    if (!content.Add(&stream, false))
        return;
    const GraphicsState outer = gs;
    const std::size_t outerSaved = saved.size();
    const int outerUnsaved = unsavedPushes;
    const PdfObject* outerResources = resources;
    const CZM_Matrix outerPatternBase = patternBase;
    if (fresh)
        gs = GraphicsState {};
    gs.ctm = matrix;
    if (target != nullptr) {
        gs.target = target;
        gs.clipOutline = clipOutline;
    }
    if (const PdfObject* own = pdf.Key(&stream, "Resources"))
        resources = own;
    patternBase = gs.ctm;
    forms.push_back(&stream);
    path.reset();
    open = false;
    CZM_PdfContentParser parser = content.Parser();
    Run(parser);
    forms.pop_back();
    // The stream's state changes end with it, whatever q and Q it left unmatched.
    saved.resize(std::min(saved.size(), outerSaved));
    unsavedPushes = outerUnsaved;
    gs = outer;
    resources = outerResources;
    patternBase = outerPatternBase;
    path.reset();
    open = false;
}

void CZM_PdfPageReader::Impl::DoForm(const PdfObject& form)
{
    CZM_Matrix ctm = gs.ctm;
    if (const auto own = StreamMatrix(pdf, form)) {
        CZM_Matrix product;
        CZM_Matrix::Multiply(*own, gs.ctm, product);
        if (IsFiniteMatrix(product))
            ctm = product;
    }
    // A transparency group is painted as one object: the alpha, soft mask and blend mode in force
    // apply to it as a whole, and within it start afresh. Its members mix with each other (an
    // isolated group over nothing), or in a knockout group each with what lies beneath only.
    const PdfObject* groupEntry = pdf.Key(&form, "Group");
    bool knockout = false;
    std::unique_ptr<CZM_TalvoObjectGroup> layer;
    if (pdf.Name(pdf.Key(groupEntry, "S")) == "Transparency") {
        const bool isolated = pdf.Boolean(pdf.Key(groupEntry, "I")).value_or(false);
        knockout = pdf.Boolean(pdf.Key(groupEntry, "K")).value_or(false);
        if (gs.softMask || gs.fillAlpha < 1.0 || gs.strokeAlpha < 1.0 || gs.blend != CZM_BlendMode::Normal
            || isolated || knockout) {
            layer = std::make_unique<CZM_TalvoObjectGroup>();
            layer->SetIsolated(isolated);
        }
    }
    CZM_TalvoObject& parent = layer ? *layer : *gs.target;
    // The form's box clips what it draws.
    CZM_TalvoObject* target = layer.get();
    const CZM_TalvoObject* clipOutline = nullptr;
    if (const PdfObject* box = pdf.Key(&form, "BBox"); pdf.ArraySize(box) == 4) {
        double b[4] = {};
        for (std::size_t i = 0; i < 4; ++i)
            b[i] = pdf.NumberOr(pdf.Item(box, i), 0.0);
        if (auto clip = BoxClip(
                {std::min(b[0], b[2]), std::max(b[1], b[3]), std::max(b[0], b[2]), std::min(b[1], b[3])},
                ctm)) {
            clipOutline = clip.get();
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->AddChild(std::move(clip));
            target = parent.AddChild(std::move(group));
        }
    }
    if (!layer) {
        RunNested(form, ctm, false, target, clipOutline);
        if (target != nullptr && clipOutline != nullptr && target->GetChildCount() == 1)
            gs.target->RemoveChild(target);  // the form drew nothing: no empty clip is left behind
        return;
    }
    (void)layer->SetOpacity(gs.fillAlpha * MaskFade());
    // The members knock each other out within the group that holds them: the box's clip group
    // where the box clips them.
    static_cast<CZM_TalvoObjectGroup&>(*target).SetKnockout(knockout);
    const GraphicsState outside = gs;
    gs.softMask.reset();
    gs.maskAlpha = gs.fillAlpha = gs.strokeAlpha = 1.0;
    gs.blend = CZM_BlendMode::Normal;
    RunNested(form, ctm, false, target, clipOutline);
    gs = outside;
    layer->UpdateBoundsFromChildren();
    (void)Add(std::move(layer));
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_PdfPageReader::Impl::CellGroup(const PdfObject& stream,
                                                                         const CZM_Bounds& cell, int w, int h,
                                                                         CellMirror mirror)
{
    // Cell space (y up) onto the w × h pixels, upright unless mirrored.
    const double kx = w / (cell.right - cell.left);
    const double ky = h / (cell.bottom - cell.top);
    CZM_Matrix toCell;
    toCell.m[0][0] = mirror.x ? -kx : kx;
    toCell.m[1][1] = mirror.y ? ky : -ky;
    toCell.m[2][0] = mirror.x ? kx * cell.right : -kx * cell.left;
    toCell.m[2][1] = mirror.y ? -ky * cell.top : ky * cell.bottom;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    auto clip = BoxClip({cell.left, cell.bottom, cell.right, cell.top}, toCell);
    if (!clip)
        return nullptr;
    const CZM_TalvoObject* clipOutline = clip.get();
    group->AddChild(std::move(clip));
    const std::size_t before = objects;
    RunNested(stream, toCell, true, group.get(), clipOutline);
    objects = before;  // what a cell makes is painted and gone, not part of the page
    return group;
}

std::optional<std::array<double, 4>>
CZM_PdfPageReader::Impl::MeanOfCell(const PdfObject& stream, const CZM_Bounds& cell, std::uint32_t background)
{
    // The cell is drawn upright at a size that shows its detail: about 64 pixels a side.
    constexpr double kSide = 64.0;
    const double width = cell.right - cell.left;
    const double height = cell.bottom - cell.top;
    if (!(width > 0.0 && height > 0.0))
        return std::nullopt;
    const auto key = std::make_pair(&stream, background);
    if (const auto known = cellMeans.find(key); known != cellMeans.end())
        return known->second;
    auto& mean = cellMeans[key];
    const double k = kSide / std::max(width, height);
    const int w = std::max(1, static_cast<int>(std::lround(width * k)));
    const int h = std::max(1, static_cast<int>(std::lround(height * k)));
    CZM_DrawContext context;
    const auto group = CellGroup(stream, cell, w, h);
    if (!group || !PaintCellPicture(*group, w, h, background, context))
        return std::nullopt;
    mean = MeanOfPixels(context);
    return mean;
}

std::optional<CZM_PdfImageSpec> CZM_PdfPageReader::Impl::ImageSpec(const PdfObject& image)
{
    CZM_PdfImageSpec spec;
    const double width = pdf.NumberOr(pdf.Key(&image, "Width"), 0);
    const double height = pdf.NumberOr(pdf.Key(&image, "Height"), 0);
    if (!(width >= 1 && height >= 1 && width <= 1e5 && height <= 1e5))
        return std::nullopt;
    spec.width = static_cast<int>(width);
    spec.height = static_cast<int>(height);
    const PdfObject* mask = pdf.Key(&image, "ImageMask");
    spec.stencil = mask != nullptr && mask->IsBool() && mask->GetBool();
    spec.bitsPerComponent
        = spec.stencil ? 1 : static_cast<int>(pdf.NumberOr(pdf.Key(&image, "BitsPerComponent"), 8));
    if (!spec.stencil) {
        spec.space = SpaceFromObject(pdf.Key(&image, "ColorSpace"), 0);
        if (!spec.space)
            spec.space = CZM_PdfColorSpace::MakeDevice(Family::Gray);  // JPEG data name no space of their own
    }
    spec.stencilRgb = gs.fillRgb;
    const PdfObject* decode = pdf.Key(&image, "Decode");
    for (std::size_t i = 0; i < pdf.ArraySize(decode); ++i)
        spec.decode.push_back(pdf.NumberOr(pdf.Item(decode, i), 0));
    const auto limit = marlo::images::ImageByteCount(spec.width, spec.height, 8);
    if (!limit)
        return std::nullopt;
    auto data = pdf.StreamData(&image, *limit + 4096);
    if (!data) {
        for (const CZM_PdfFilterStep& step : pdf.FilterChain(&image))
            skippedPictures = skippedPictures || step.name == "JBIG2Decode" || step.name == "JPXDecode";
        return std::nullopt;
    }
    spec.data = std::move(*data);
    return spec;
}

void CZM_PdfPageReader::Impl::DoImage(const PdfObject& image)
{
    auto spec = ImageSpec(image);
    if (!spec)
        return;
    std::optional<CZM_PdfImageSpec> mask;
    bool stencilMask = false;
    if (const PdfObject* soft = pdf.Key(&image, "SMask"); soft != nullptr && soft->HasStream()) {
        mask = ImageSpec(*soft);
    } else if (const PdfObject* hard = pdf.Key(&image, "Mask"); hard != nullptr && hard->HasStream()) {
        mask = ImageSpec(*hard);
        stencilMask = mask.has_value();
    } else if (pdf.IsArray(hard)) {
        // A colour key: samples within these ranges are not painted.
        for (std::size_t i = 0; i < pdf.ArraySize(hard); ++i)
            spec->colorKey.push_back(
                static_cast<int>(std::clamp(pdf.NumberOr(pdf.Item(hard, i), -1.0), -1.0, 65535.0)));
    }
    const auto picture = DecodePdfImage(*spec, mask ? &*mask : nullptr, stencilMask);
    if (picture)
        PaintPicture(*spec, *picture);
}

void CZM_PdfPageReader::Impl::DoInlineImage(const CZM_PdfContentParser::InlineImage& inlineImage)
{
    const CZM_PdfValue& d = inlineImage.dictionary;
    auto number = [&](std::string_view a, std::string_view b, double fallback) {
        const CZM_PdfValue* v = d.Find(a) ? d.Find(a) : d.Find(b);
        return v && v->IsNumber() && std::isfinite(v->number) ? v->number : fallback;
    };
    CZM_PdfImageSpec spec;
    const double width = number("W", "Width", 0);
    const double height = number("H", "Height", 0);
    if (!(width >= 1 && height >= 1 && width <= 1e4 && height <= 1e4))
        return;
    spec.width = static_cast<int>(width);
    spec.height = static_cast<int>(height);
    const CZM_PdfValue* mask = d.Find("IM") ? d.Find("IM") : d.Find("ImageMask");
    spec.stencil = mask && mask->kind == CZM_PdfValue::Kind::Bool && mask->number != 0;
    spec.bitsPerComponent = spec.stencil ? 1 : static_cast<int>(number("BPC", "BitsPerComponent", 8));
    spec.stencilRgb = gs.fillRgb;
    if (!spec.stencil) {
        const CZM_PdfValue* space = d.Find("CS") ? d.Find("CS") : d.Find("ColorSpace");
        spec.space = space ? SpaceFromValue(*space) : nullptr;
        if (!spec.space)
            return;
    }
    if (const CZM_PdfValue* decode = d.Find("D") ? d.Find("D") : d.Find("Decode")) {
        for (const CZM_PdfValue& item : decode->items)
            spec.decode.push_back(item.IsNumber() ? item.number : 0.0);
    }
    std::vector<CZM_PdfFilterStep> chain;
    const CZM_PdfValue* filter = d.Find("F") ? d.Find("F") : d.Find("Filter");
    const CZM_PdfValue* parms = d.Find("DP") ? d.Find("DP") : d.Find("DecodeParms");
    auto add = [&](const CZM_PdfValue& name, const CZM_PdfValue* p) {
        CZM_PdfFilterStep step;
        step.name = name.text;
        if (p != nullptr) {
            auto get = [&](std::string_view key, int fallback) {
                const CZM_PdfValue* v = p->Find(key);
                return v && v->IsNumber() && std::isfinite(v->number) ? static_cast<int>(v->number)
                                                                      : fallback;
            };
            step.predictor = get("Predictor", 1);
            step.colors = get("Colors", 1);
            step.bitsPerComponent = get("BitsPerComponent", 8);
            step.columns = get("Columns", 1);
            auto flag = [&](std::string_view key) {
                const CZM_PdfValue* v = p->Find(key);
                return v != nullptr && v->kind == CZM_PdfValue::Kind::Bool && v->number != 0;
            };
            step.fax = {get("K", 0),       get("Columns", 1728),     get("Rows", static_cast<int>(height)),
                        flag("EndOfLine"), flag("EncodedByteAlign"), flag("BlackIs1")};
        }
        chain.push_back(std::move(step));
    };
    if (filter && filter->kind == CZM_PdfValue::Kind::Array) {
        for (std::size_t i = 0; i < filter->items.size(); ++i)
            add(filter->items[i],
                parms && parms->kind == CZM_PdfValue::Kind::Array && i < parms->items.size()
                    ? &parms->items[i]
                    : nullptr);
    } else if (filter && filter->IsName()) {
        add(*filter, parms);
    }
    const auto limit = marlo::images::ImageByteCount(spec.width, spec.height, 8);
    if (!limit)
        return;
    auto data = DecodePdfStream(inlineImage.data, chain, *limit + 4096);
    if (!data)
        return;
    spec.data = std::move(*data);
    if (const auto picture = DecodePdfImage(spec))
        PaintPicture(spec, *picture);
}

void CZM_PdfPageReader::Impl::PaintPicture(const CZM_PdfImageSpec& spec, const CZM_Image& picture)
{
    const std::span<const std::uint8_t> pixels = picture.GetPixels();
    bool solid = spec.stencil;
    for (std::size_t i = 3; solid && i < pixels.size(); i += 4)
        solid = pixels[i] == 255;
    if (solid) {
        // The picture fills the unit square of its space.
        MoveTo({0, 0});
        LineTo({1, 0});
        LineTo({1, 1});
        LineTo({0, 1});
        ClosePath();
        Paint(true, false, false);
        return;
    }
    const double w = picture.GetWidth();
    const double h = picture.GetHeight();
    if (!spec.stencil || type3Glyphs == 0 || w * h > static_cast<double>(kMaxTracedMaskSamples)) {
        PlaceImage(picture);
        return;
    }
    // A glyph drawn as a bitmap, as TeX's bitmap fonts draw theirs, is the outline of its painted
    // pixels, so that its text is cut. Pixel corner (x, y) lies at (x / w, 1 - y / h) of the unit
    // square.
    const std::vector<std::vector<CZM_PointD>> loops = MaskOutlineLoops(picture);
    if (loops.empty())
        return;
    for (const std::vector<CZM_PointD>& loop : loops) {
        MoveTo({loop.front().x / w, 1.0 - loop.front().y / h});
        for (std::size_t i = 1; i < loop.size(); ++i)
            LineTo({loop[i].x / w, 1.0 - loop[i].y / h});
        ClosePath();
    }
    Paint(true, false, false);
}

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfPageReader::Impl::SpaceFromValue(const CZM_PdfValue& value)
{
    if (value.IsName())
        return SpaceNamed(value.text, 0);
    // [/I /RGB 255 <table>]: an indexed space over a device space, the only array inline images use.
    if (value.kind == CZM_PdfValue::Kind::Array && value.items.size() == 4 && value.items[0].IsName()
        && (value.items[0].text == "I" || value.items[0].text == "Indexed") && value.items[1].IsName()
        && value.items[2].IsNumber() && value.items[3].kind == CZM_PdfValue::Kind::String) {
        auto base = SpaceNamed(value.items[1].text, 0);
        if (!base || base->GetFamily() == Family::Indexed || base->GetFamily() == Family::Pattern)
            return nullptr;
        const std::string& table = value.items[3].text;
        return CZM_PdfColorSpace::MakeIndexed(std::move(base), static_cast<int>(value.items[2].number),
                                              std::vector<std::uint8_t>(table.begin(), table.end()));
    }
    return nullptr;
}

void CZM_PdfPageReader::Impl::PlaceImage(const CZM_Image& decoded)
{
    // Pixel (x, y) lies at (x / w, 1 - y / h) of the unit square that the matrix maps onto the page.
    const double w = decoded.GetWidth();
    const double h = decoded.GetHeight();
    CZM_Matrix pixels;
    pixels.m[0][0] = 1.0 / w;
    pixels.m[1][1] = -1.0 / h;
    pixels.m[2][1] = 1.0;
    CZM_Matrix placed;
    CZM_Matrix::Multiply(pixels, gs.ctm, placed);
    const CZM_PointD corners[]
        = {placed.Map({0, 0}), placed.Map({w, 0}), placed.Map({0, h}), placed.Map({w, h})};
    for (const CZM_PointD& corner : corners) {
        if (!(std::fabs(corner.x) < kMaxInternal && std::fabs(corner.y) < kMaxInternal))
            return;
    }
    const double across = std::hypot(gs.ctm.m[0][0], gs.ctm.m[0][1]) / CZM_TalvoObject::kUnitsPerInch;
    const double down = std::hypot(gs.ctm.m[1][0], gs.ctm.m[1][1]) / CZM_TalvoObject::kUnitsPerInch;
    if (!(across > 1e-6 && down > 1e-6))
        return;  // a picture squeezed to a line shows nothing
    CZM_Image picture;
    // A picture shown coarser than the screen's pixels is enlarged square by square, so that it
    // stays sharp as PDF viewers show it.
    const double coarsest = std::min(w / across, h / down);
    const int factor = coarsest < kSharpResolution
        ? std::min(static_cast<int>(std::ceil(kSharpResolution / coarsest)),
                   static_cast<int>(kMaxEnlargedSide / std::max(w, h)))
        : 1;
    if (auto enlarged = factor > 1 ? EnlargePixels(decoded, factor) : std::nullopt) {
        picture = std::move(*enlarged);
        pixels.m[0][0] /= factor;
        pixels.m[1][1] /= factor;
        CZM_Matrix::Multiply(pixels, gs.ctm, placed);
    } else {
        picture.CopyFrom(decoded);
    }
    picture.SetHasAlpha(true);
    picture.SetResolution(std::clamp(static_cast<int>(std::lround(picture.GetWidth() / across)), 1, 100'000),
                          std::clamp(static_cast<int>(std::lround(picture.GetHeight() / down)), 1, 100'000));
    std::unique_ptr<CZM_TalvoObjectImage> image = StoredPicture(decoded, factor, picture);
    if (!image)
        return;
    image->SetMatrices(placed);
    (void)Add(std::move(image));
}

std::unique_ptr<CZM_TalvoObjectImage>
CZM_PdfPageReader::Impl::StoredPicture(const CZM_Image& decoded, int factor, const CZM_Image& picture)
{
    constexpr std::size_t kMaxSharedBytes = 64 * 1024;  // glyphs and marks, not photographs
    constexpr std::size_t kMaxShared = 4096;
    const auto copy = [](const CZM_TalvoObjectImage& image) {
        return std::unique_ptr<CZM_TalvoObjectImage>(static_cast<CZM_TalvoObjectImage*>(
            image.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke)
                .release()));
    };
    const std::span<const std::uint8_t> pixels = decoded.GetPixels();
    std::string key;
    if (pixels.size() <= kMaxSharedBytes) {
        key = std::to_string(decoded.GetWidth()) + ' ' + std::to_string(decoded.GetHeight()) + ' '
            + std::to_string(factor) + ' ' + std::to_string(picture.GetXResolution()) + ' '
            + std::to_string(picture.GetYResolution()) + ' ';
        key.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
        if (const auto known = storedPictures.find(key); known != storedPictures.end())
            return copy(*known->second);
    }
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->SetImage(picture, CZM_SetImageFlags::Store))
        return nullptr;
    if (!key.empty() && storedPictures.size() < kMaxShared)
        storedPictures.emplace(std::move(key), copy(*image));
    return image;
}

// ---- The reader

CZM_PdfPageReader::CZM_PdfPageReader(const PoDoFo::PdfVecObjects& objects,
                                     CZM_TalvoStrokeStyleList* strokeStyles, CZM_PdfSource file)
    : impl_(std::make_unique<Impl>(objects, strokeStyles, std::move(file)))
{ }

CZM_PdfPageReader::~CZM_PdfPageReader() = default;

void CZM_PdfPageReader::SetWorkLimit(const CZM_WorkLimit* limit)
{
    impl_->workLimit = limit;
}

bool CZM_PdfPageReader::StoppedByWorkLimit() const
{
    return impl_->stoppedByLimit;
}

bool CZM_PdfPageReader::Read(const PdfObject& page, const CZM_Matrix& base, const CZM_Bounds& frame,
                             CZM_TalvoObject& root)
{
    Impl& r = *impl_;
    r.gs = GraphicsState {};
    r.gs.ctm = base;
    r.gs.target = &root;
    r.patternBase = base;
    // What lies outside the frame is not on the page: the page draws inside a clip of it.
    CZM_TalvoObject* framed = nullptr;
    r.frame = CZM_Bounds {};
    if (auto clip = BoxClip(frame, base)) {
        r.frame = clip->GetPathList().GetTightBounds();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        r.gs.clipOutline = clip.get();
        group->AddChild(std::move(clip));
        framed = root.AddChild(std::move(group));
        r.gs.target = framed;
    }
    r.resources = r.pdf.InheritedKey(&page, "Resources");
    // The content is one stream or an array of streams read as one, each read where it lies or
    // inflated as the parser reads on.
    CZM_PdfContentBytes content(r.pdf);
    const PdfObject* contents = r.pdf.Key(&page, "Contents");
    if (r.pdf.IsArray(contents)) {
        for (std::size_t i = 0;
             i < r.pdf.ArraySize(contents) && content.Size() < CZM_PdfObjects::kMaxStreamBytes; ++i) {
            try {
                (void)content.Add(r.pdf.Item(contents, i), true);
            } catch (const PoDoFo::PdfError&) {
                // A damaged stream is left out; the others still come in.
            }
        }
    } else {
        try {
            (void)content.Add(contents, false);
        } catch (const PoDoFo::PdfError&) {
            // A damaged stream leaves the page without content; its annotations still come in.
        }
    }
    const GraphicsState pageState = r.gs;
    CZM_PdfContentParser parser = content.Parser();
    r.Run(parser);
    r.DrawAnnotations(page, pageState);
    r.gs.target = &root;
    if (framed != nullptr && framed->GetChildCount() == 1)
        root.RemoveChild(framed);  // the page drew nothing
    skippedText_ = r.skippedText;
    skippedPictures_ = r.skippedPictures;
    return !r.overflow;
}
