/*
 * Turns rows of grey bytes or a packed mask into a path list kept in result_. Trace and TraceMask
 * clip the source rectangle, fill a bilevel map row by row and hand it to TraceMap, which converts
 * the traced curve tree through AddPathTree and, when asked, writes the same tree as SVG. Concave
 * hull mode branches off before a map exists and builds its polygon straight from the black
 * pixels. The settings' resolution must be stored before TraceMap runs, since Scale() reads it for
 * the path list and the SVG alike. A call that stops before it has an outline leaves the former
 * result_ in place.
 */
#include "imaging/trace/trace_bitmap4.h"

#include "document/operations/object_utils_break_apart.h"
#include "foundation/images/image.h"
#include "foundation/images/packed_image.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/bilevel_map.h"
#include "imaging/trace/concave_hull.h"
#include "imaging/trace/traced_curve_svg.h"

#include <algorithm>
#include <system_error>

namespace {

void AddCurve(CZM_TalvoPathList& paths, const potrace_curve_t& curve, double s)
{
    if (curve.n <= 0) {
        return;
    }
    // A curve is a ring without a start point of its own: each segment begins where the one before
    // it ends. With n = 4 the path therefore starts at c[3][2], and its last segment returns
    // there.
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    paths.MoveTo(s * start.x, s * start.y, CZM_PathEnd::CloseIfEndsMeet);
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        // A corner is two straight lines, through the vertex c[1] to the end point c[2], and its
        // c[0] is not used. Any other segment is a Bézier curve with c[0] and c[1] as control
        // points.
        if (curve.tag[i] == POTRACE_CORNER) {
            paths.LineTo(s * c[1].x, s * c[1].y);
            paths.LineTo(s * c[2].x, s * c[2].y);
        } else {
            paths.CurveTo(s * c[0].x, s * c[0].y, s * c[1].x, s * c[1].y, s * c[2].x, s * c[2].y);
        }
    }
    paths.EndPath(CZM_PathEnd::Close);
}

}  // namespace

void CZM_TraceBitmap4::AddPathTree(CZM_TalvoPathList& paths, const potrace_path_s* tree, double scale)
{
    // Siblings are walked in a loop and only nesting recurses, so the call depth grows with how
    // deeply islands lie within holes, not with the number of outlines.
    for (const potrace_path_t* outline = tree; outline != nullptr; outline = outline->sibling) {
        AddCurve(paths, outline->curve, scale);
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            AddCurve(paths, hole->curve, scale);
        }
        // A second pass over the holes keeps them all directly behind their outline, before any
        // island. A hole's children are outlines again, so the same function takes them.
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            AddPathTree(paths, hole->childlist, scale);
        }
    }
}

bool PixelDataCovers(std::span<const std::uint8_t> pixels, int width, int height, int rowBytes)
{
    // Without pixels nothing is read, so any data is enough. Returning here also keeps height - 1
    // from going negative and wrapping to a huge size below.
    if (width <= 0 || height <= 0) {
        return true;
    }
    if (rowBytes < width) {
        return false;
    }
    // The last row may lack its padding: width 5, height 3 and rowBytes 8 need 2 * 8 + 5 = 21
    // bytes, not 24. The factors are widened first so that the product is not formed in int.
    const std::size_t needed = static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(rowBytes)
        + static_cast<std::size_t>(width);
    return pixels.size() >= needed;
}

CZM_TraceBitmap4::CZM_TraceBitmap4() = default;
CZM_TraceBitmap4::~CZM_TraceBitmap4() = default;

std::unique_ptr<CZM_TalvoPathList> CZM_TraceBitmap4::TakeResult()
{
    // Moving out leaves result_ null, so GetResult gives null until another trace stores an
    // outline.
    return std::move(result_);
}

CZM_TraceStatus CZM_TraceBitmap4::TraceImage(const CZM_Image& image, const std::filesystem::path& svgPath,
                                             const CZM_TraceSettings& settings)
{
    // Only a picture that has data is refused for its depth; one without goes on to Trace, where
    // empty pixel data counts as Ok.
    if (image.HasData() && image.GetBitsPerPixel() != 8) {
        return CZM_TraceStatus::NoInput;
    }
    return Trace(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                 image.GetRowBytes(), svgPath, settings);
}

CZM_TraceStatus CZM_TraceBitmap4::Trace(std::span<const std::uint8_t> pixels, int width, int height,
                                        int bitsPerPixel, int rowBytes, const std::filesystem::path& svgPath,
                                        const CZM_TraceSettings& settings)
{
    if (pixels.empty()) {
        return CZM_TraceStatus::Ok;
    }
    if (!PixelDataCovers(pixels, width, height, rowBytes)) {
        return CZM_TraceStatus::NoInput;
    }
    // The hull is taken over the whole picture in plain pixels: the source rectangle, the
    // resolution and writeSvg have no effect in this mode.
    if (settings.mode == static_cast<std::int32_t>(CZM_TraceMode::ConcaveHull)) {
        TraceConcaveHull(pixels, width, height, rowBytes);
        return CZM_TraceStatus::Ok;
    }
    resolution_ = settings.resolution;

    // A rectangle reaching past the picture is clipped to it, never read beyond it.
    const ZM_TraceRect& r = settings.sourceRect;
    // Right and bottom are clamped against the clipped left and top, so the size is never
    // negative. At width 100, left -5 and right 120 become 0 and 100, while left 120 and right 150
    // both become 100, an empty map. The inner max keeps the upper limit of clamp from falling
    // below its lower one.
    const int left = std::clamp(r.left, 0, std::max(width, 0));
    const int top = std::clamp(r.top, 0, std::max(height, 0));
    const int right = std::clamp(r.right, left, std::max(width, 0));
    const int bottom = std::clamp(r.bottom, top, std::max(height, 0));
    CZM_BilevelMap map;
    if (!map.Allocate(right - left, bottom - top)) {
        return CZM_TraceStatus::NoMemory;
    }
    const std::uint8_t reference = bitsPerPixel == 8 ? 0 : 255;
    for (int y = 0; y < map.GetHeight(); ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(top + y) * rowBytes + left;
        // An exact match makes each byte that differs from the reference black; otherwise the
        // bytes below 128 are black.
        if (settings.exactMatch != 0) {
            map.SetLineUnlike(y, row, reference);
        } else {
            map.SetLineBelowHalf(y, row);
        }
    }

    return TraceMap(map, svgPath, settings);
}

CZM_TraceStatus CZM_TraceBitmap4::TraceMap(const CZM_BilevelMap& map, const std::filesystem::path& svgPath,
                                           const CZM_TraceSettings& settings)
{
    const ZM_PotraceState state = map.Trace(settings);
    if (!state) {
        return CZM_TraceStatus::TraceFailed;
    }
    auto shape = std::make_unique<CZM_TalvoPathList>();
    // The points are copied out of the tree here, because the tree belongs to state and ends with
    // this call.
    AddPathTree(*shape, state->plist, Scale());
    // Only the path list loses its near-duplicates; the SVG below is written from the tree and
    // keeps them.
    if (settings.duplicateTolerance > 0) {
        (void)CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoublesFrom(
            *shape, static_cast<double>(settings.duplicateTolerance));
    }
    // Stored before the SVG is written, so the outline can still be taken after SvgNotWritten.
    result_ = std::move(shape);
    if (settings.writeSvg != 0) {
        // The old file goes first, so that a failed write does not leave an earlier outline to be
        // taken for this one. A failed removal, such as when there is no file, does not stop the
        // trace.
        std::error_code ignored;
        std::filesystem::remove(svgPath, ignored);
        if (!WriteSvg(svgPath, state->plist, map.GetWidth(), map.GetHeight())) {
            return CZM_TraceStatus::SvgNotWritten;
        }
    }
    return CZM_TraceStatus::Ok;
}

CZM_TraceStatus CZM_TraceBitmap4::TraceMask(const CZM_PackedImage& mask, const std::filesystem::path& svgPath,
                                            const CZM_TraceSettings& settings)
{
    if (!mask.HasData()) {
        return CZM_TraceStatus::Ok;
    }
    const int width = mask.GetWidth();
    const int height = mask.GetHeight();
    // Each pixel's grey is its red byte; the tracer reads greys a byte each.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
    const auto greyRow = [&](int y, std::uint8_t* out) {
        mask.ReadRgba(y, 0, width, rgba.data());
        for (int x = 0; x < width; ++x) {
            out[x] = rgba[static_cast<std::size_t>(x) * 4];
        }
    };
    // The hull needs a byte for each pixel, so the mask is unpacked in full, without row padding,
    // and Trace takes its hull branch.
    if (settings.mode == static_cast<std::int32_t>(CZM_TraceMode::ConcaveHull)) {
        std::vector<std::uint8_t> greys(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            greyRow(y, &greys[static_cast<std::size_t>(y) * width]);
        }
        return Trace(greys, width, height, 8, width, svgPath, settings);
    }
    resolution_ = settings.resolution;
    const ZM_TraceRect& r = settings.sourceRect;
    const int left = std::clamp(r.left, 0, width);
    const int top = std::clamp(r.top, 0, height);
    const int right = std::clamp(r.right, left, width);
    const int bottom = std::clamp(r.bottom, top, height);
    CZM_BilevelMap map;
    if (!map.Allocate(right - left, bottom - top)) {
        return CZM_TraceStatus::NoMemory;
    }
    // Must give the same answer as SetLineUnlike with 0 and SetLineBelowHalf, or whole bit rows
    // and crops of one mask would trace differently. Grey 255 is black with exactMatch and white
    // without; grey 0 is the reverse.
    const auto black = [&settings](std::uint32_t color) {
        const std::uint32_t grey = color & 0xFF;
        return settings.exactMatch != 0 ? grey != 0 : grey < 128;
    };
    const std::span<const std::uint32_t> colors = mask.GetColors();
    // Bits can be passed on as they are only when map column 0 is the first bit of the row; a crop
    // goes through grey bytes instead.
    const bool wholeBitRows = mask.GetBitsPerPixel() == 1 && left == 0 && right == width;
    std::vector<std::uint8_t> greys(static_cast<std::size_t>(width));
    for (int y = 0; y < map.GetHeight(); ++y) {
        if (wholeBitRows) {
            // The two flags say whether a 0 bit and a 1 bit are black. With a single colour in the
            // table both come from that entry.
            map.SetLineFromBits(y, mask.Row(top + y).data(), black(colors[0]),
                                black(colors[colors.size() - 1]));
            continue;
        }
        greyRow(top + y, greys.data());
        if (settings.exactMatch != 0) {
            map.SetLineUnlike(y, greys.data() + left, 0);
        } else {
            map.SetLineBelowHalf(y, greys.data() + left);
        }
    }
    return TraceMap(map, svgPath, settings);
}

bool CZM_TraceBitmap4::WriteSvg(const std::filesystem::path& path, const potrace_path_s* tree, double width,
                                double height) const
{
    return CZM_TracedCurveSvg::Write(path, tree, width, height, Scale(), false);
}

void CZM_TraceBitmap4::TraceConcaveHull(std::span<const std::uint8_t> pixels, int width, int height,
                                        int rowBytes)
{
    std::vector<CZM_PointD> points;
    // Checked again because this method can be called directly; data that is too short gives no
    // points and so an empty result.
    if (PixelDataCovers(pixels, width, height, rowBytes)) {
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(row) * rowBytes;
            for (int column = 0; column < width; ++column) {
                if (line[column] == 0) {
                    points.push_back({static_cast<double>(column), static_cast<double>(row)});
                }
            }
        }
    }
    std::vector<CZM_PointD> hull;
    CZM_ConcaveHull().Compute(points, CZM_ConcaveHull::kDefaultConcavity, hull);
    auto shape = std::make_unique<CZM_TalvoPathList>();
    if (hull.size() > 1) {
        shape->BeginPath();
        shape->MoveTo(hull.front().x, hull.front().y, CZM_PathEnd::CloseIfEndsMeet);
        for (std::size_t i = 1; i < hull.size(); ++i) {
            shape->LineTo(hull[i].x, hull[i].y);
        }
        shape->EndPath(CZM_PathEnd::CloseIfEndsMeet);
    }
    // Replaced even when no hull was found: the result is then a path list without paths, not
    // null.
    result_ = std::move(shape);
}
