/*
 * Turns drawn or ready-made pixels into picture objects set on the page. Over sizes a canvas and
 * makes its surface, Draw paints objects on it in page units, and TakePicture stores the pixels
 * with a matrix that undoes the canvas's scale and offset. NewPrintedPicture needs no canvas: it
 * folds the opacity into a copy's alpha and takes the caller's matrix.
 */
#include "exchange/printed_picture.h"

#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "geometry/math/matrix.h"
#include "objects/object_image.h"

#include <algorithm>
#include <cmath>

CZM_PrintedCanvas::CZM_PrintedCanvas(const CZM_Bounds& area, int width, int height, double scale)
    : area_(area)
    , width_(width)
    , height_(height)
    , scale_(scale)
{ }

std::unique_ptr<CZM_PrintedCanvas> CZM_PrintedCanvas::Over(const CZM_Bounds& area, double maxPixels)
{
    double scale = kResolution / CZM_TalvoObject::kUnitsPerInch;
    if (const double pixels = area.Width() * area.Height() * scale * scale;
        maxPixels > 0 && pixels > maxPixels)
        scale *= std::sqrt(maxPixels / pixels);
    const double w = area.Width() * scale;
    const double h = area.Height() * scale;
    // Put as a negated test so that a NaN side, which fails every comparison, is refused too.
    // Sides below kMaxSide before rounding cannot exceed it after the ceil.
    if (!(w > 0.0 && h > 0.0 && w < kMaxSide && h < kMaxSide) || !std::isfinite(area.left)
        || !std::isfinite(area.top))
        return nullptr;
    std::unique_ptr<CZM_PrintedCanvas> canvas(
        new CZM_PrintedCanvas(area, static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), scale));
    if (!canvas->context_.Create(canvas->width_, canvas->height_, CZM_SurfaceKind::Argb32))
        return nullptr;
    return canvas;
}

void CZM_PrintedCanvas::BeginPageUnits()
{
    context_.Save();
    context_.Scale(scale_, scale_);
    context_.SetScale(scale_);
    // At scale 2 with the area's left at 100, a point at x 130 lands on pixel 60.
    context_.Translate(-area_.left, -area_.top);
}

void CZM_PrintedCanvas::Restore()
{
    context_.Restore();
    // The scale goes back to 1 whatever it was before, so these pairs are not for nesting.
    context_.SetScale(1.0);
}

void CZM_PrintedCanvas::Draw(CZM_TalvoObject& object)
{
    const auto flags
        = CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents | CZM_DrawFlags::Output;
    BeginPageUnits();
    object.Draw(context_, flags, 0, 0);
    Restore();
}

std::unique_ptr<CZM_TalvoObject> CZM_PrintedCanvas::TakePicture()
{
    context_.Flush();
    context_.MarkDirty();
    // Pictures hold straight colours; the canvas's are premultiplied.
    const std::unique_ptr<CZM_Image> picture = context_.ToImage();
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    image->TakeNewFileNames();
    // Drawn while the import waits: zlib's own level packs artwork within a few per cent of its
    // hardest, several times faster.
    if (!picture || !image->StorePng(EncodePngData(*picture, CZM_PngCompression::Standard), false)
        || !image->SaveThumbnail(*picture))
        return nullptr;
    image->SetPixelSize(width_, height_);
    const int dpi = static_cast<int>(std::lround(Resolution()));
    image->SetResolution(dpi, dpi);
    // Reached only once picture and thumbnail are both stored, so a failed call registers nothing.
    image->RegisterStoredFiles();
    image->SetRectangleOutline();
    CZM_Matrix place;
    // Uses the exact scale, not the rounded dpi, so the placement does not drift: at scale 2 and
    // left 100, pixel 60 returns to x 130.
    place.m[0][0] = 1.0 / scale_;
    place.m[1][1] = 1.0 / scale_;
    place.m[2][0] = area_.left;
    place.m[2][1] = area_.top;
    image->SetMatrices(place);
    image->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    return image;
}

std::unique_ptr<CZM_TalvoObject> NewPrintedPicture(const CZM_Image& pixels, const CZM_Matrix& toPage,
                                                   double opacity)
{
    CZM_Image picture;
    picture.CopyFrom(pixels);
    picture.SetHasAlpha(true);
    if (opacity < 1.0) {
        const auto strength = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
        const std::span<std::uint8_t> bytes = picture.GetPixels();
        // Only every fourth byte, the alpha, is scaled, since the colours are straight. At opacity
        // 0.5 the strength is 128, and an alpha of 200 becomes 100.
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = static_cast<std::uint8_t>((bytes[i] * strength + 127) / 255);
    }
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->SetImage(picture, CZM_SetImageFlags::Store))
        return nullptr;
    image->SetMatrices(toPage);
    image->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    return image;
}

CZM_Bounds BoxOfPoints(std::span<const CZM_PointD> points)
{
    if (points.empty())
        return {0.0, 0.0, -1.0, -1.0};
    // Starting from the first point keeps the origin out of the box.
    CZM_Bounds box = CZM_Bounds::At(points[0]);
    for (const CZM_PointD& p : points.subspan(1))
        box.Grow(p);
    return box;
}
