#include "exchange/picture_tile_fill.h"

#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "objects/object_clip_shape.h"

#include <algorithm>
#include <cmath>

std::optional<CZM_TalvoPatternFill> NewPictureTileFill(const CZM_Image& picture, int resolution,
                                                       double widthInches, double heightInches)
{
    CZM_TalvoPatternFill fill;
    fill.TakeNewImageNumbers();
    fill.SetImageSize(picture.GetWidth(), picture.GetHeight(), resolution, resolution);
    fill.SetDataType(CZM_PatternDataType::Png);
    // A tile is drawn while the import waits, and packed as the printed pictures are.
    if (!fill.StorePng(EncodePngData(picture, CZM_PngCompression::Standard), false)
        || !fill.SaveThumbnail(picture)) {
        return std::nullopt;
    }
    fill.RegisterFiles();
    fill.SetSourceType(CZM_PatternSource::File);
    fill.SetWidth(widthInches);
    fill.SetHeight(heightInches);
    return fill;
}

void ApplyPictureTileFill(CZM_TalvoObject& shape, CZM_TalvoPatternFill fill, CZM_PointD corner)
{
    // The origin is measured from the shape's top-left corner.
    const CZM_Bounds& area = shape.GetPathList().GetTightBounds();
    fill.SetOriginX((corner.x - area.left) / CZM_TalvoObject::kUnitsPerInch);
    fill.SetOriginY((corner.y - area.top) / CZM_TalvoObject::kUnitsPerInch);
    (void)shape.SetPatternFill(&fill);
    shape.SetFillType(CZM_FillType::Pattern);
}

std::unique_ptr<CZM_TalvoObjectShape> NewPolygonClip(std::span<const CZM_PointD> corners)
{
    auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
    CZM_TalvoPathList& paths = clip->GetPathList();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i == 0)
            paths.MoveTo(corners[i].x, corners[i].y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(corners[i].x, corners[i].y);
    }
    paths.EndPath(CZM_PathEnd::Close);
    clip->SetFillType(CZM_FillType::None);
    clip->SetStrokeType(CZM_StrokeType::None);
    paths.ClassifyContainment();
    paths.RecomputeBounds();
    clip->SetBoundsFromPathList(paths);
    return clip;
}

bool PaintCellPicture(CZM_TalvoObject& cell, int w, int h, std::uint32_t background, CZM_DrawContext& context)
{
    if (!context.Create(w, h, CZM_SurfaceKind::Argb32))
        return false;
    // A new surface is clear: a clear or see-through background is laid over it as it is.
    if (const double alpha = (background >> 24 & 0xFF) / 255.0; alpha > 0.0)
        context.FillRectAlpha({0, 0, w, h}, background, alpha);
    if (cell.GetChildCount() > 1)
        cell.UpdateBoundsFromChildren();
    // The cell fills the picture exactly, each way at its own scale: a whole number of pixels
    // seldom has the cell's own proportions, and a cell fitted in whole would leave a sliver of
    // the background along one edge, which shows as a faint seam between the tiles.
    // The frame is the clip box's own: the group's box is only what shows of its artwork.
    const CZM_Bounds frame = cell.HasChildren() ? cell.Children().front()->GetTightBox() : CZM_Bounds {};
    const double width = frame.Width();
    const double height = frame.Height();
    if (cell.GetChildCount() > 1 && width > 0.0 && height > 0.0) {
        const double sx = w / width;
        const double sy = h / height;
        context.Save();
        context.Scale(sx, sy);
        context.SetScale(std::min(sx, sy));
        context.Translate(-frame.left, -frame.top);
        context.SetLineWidth(1.0 / std::min(sx, sy));
        cell.Draw(context,
                  CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents
                      | CZM_DrawFlags::Output,
                  0, 0);
        context.Restore();
    }
    context.Flush();
    return true;
}

std::array<double, 4> MeanOfPixels(CZM_DrawContext& context)
{
    context.Flush();
    const auto pixels = context.GetPixels();
    const int stride = context.GetStride();
    double sum[4] = {};
    for (int y = 0; y < context.GetPixelHeight(); ++y) {
        const std::uint8_t* row
            = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < context.GetPixelWidth(); ++x) {
            // Premultiplied B, G, R, A.
            for (int c = 0; c < 4; ++c)
                sum[c] += row[4 * x + (c == 3 ? 3 : 2 - c)];
        }
    }
    const double n = 255.0 * std::max(1, context.GetPixelWidth() * context.GetPixelHeight());
    return {sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n};
}

namespace {

/// Pictures of tiles are no larger than this a side.
constexpr int kMaxTileSide = 1024;

}  // namespace

int CellTileSide(double inches)
{
    const double side = std::round(inches * kTileResolution);
    return side >= kMaxTileSide ? kMaxTileSide : side >= 1.0 ? static_cast<int>(side) : 1;
}

CZM_PicturePixels PrintPicturePixels(double widthInches, double heightInches)
{
    const double area = widthInches * heightInches * kTileResolution * kTileResolution;
    int resolution = kTileResolution;
    if (area > kMaxPicturePixels)
        resolution = std::max(1, static_cast<int>(kTileResolution * std::sqrt(kMaxPicturePixels / area)));
    // The drawing surfaces hold no more than this many pixels a side.
    constexpr double kMaxSide = 32767.0;
    if (const double longest = std::max(widthInches, heightInches); longest * resolution > kMaxSide)
        resolution = std::max(1, static_cast<int>(kMaxSide / longest));
    const auto side = [resolution](double inches) {
        return std::max(1, static_cast<int>(std::floor(inches * resolution)));
    };
    return {side(widthInches), side(heightInches), resolution};
}

std::optional<CZM_TalvoPatternFill> NewCellTileFill(CZM_TalvoObject& cell, double widthInches,
                                                    double heightInches, std::optional<std::uint32_t> ink)
{
    const int w = CellTileSide(widthInches);
    const int h = CellTileSide(heightInches);
    CZM_DrawContext context;
    if (!PaintCellPicture(cell, w, h, 0x00000000, context))
        return std::nullopt;
    if (ink) {
        // The cell's coverage is where the ink goes.
        const std::uint8_t bgr[3]
            = {static_cast<std::uint8_t>(*ink & 0xFF), static_cast<std::uint8_t>(*ink >> 8 & 0xFF),
               static_cast<std::uint8_t>(*ink >> 16 & 0xFF)};
        const auto pixels = context.GetPixels();
        for (int y = 0; y < context.GetPixelHeight(); ++y) {
            std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * context.GetStride();
            for (int x = 0; x < context.GetPixelWidth(); ++x) {
                std::uint8_t* p = row + 4 * x;  // B, G, R, A, premultiplied
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(bgr[c] * p[3] / 255);
            }
        }
        context.MarkDirty();
    }
    const auto picture = context.ToImage();
    if (!picture)
        return std::nullopt;
    return NewPictureTileFill(*picture, kTileResolution, widthInches, heightInches);
}
