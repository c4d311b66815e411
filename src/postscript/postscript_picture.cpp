/*
 * Gathers small upright pictures onto one sheet and turns pictures into placed page objects. A
 * picture that passes Joins goes to Add, which widens the covered area and the pixel density; Take
 * then paints the pieces in order and gives a sheet and placement in the form Place accepts. When
 * Add refuses, the run has to be taken before that picture can begin a new one. Place checks size
 * and position first, then looks for a kept object with equal pixels before it stores new ones.
 */
#include "postscript/postscript_picture.h"

#include "exchange/pdf/pdf_image_decoder.h"
#include "foundation/images/image.h"
#include "geometry/math/matrix.h"
#include "objects/object_image.h"

#include <algorithm>
#include <cmath>

namespace {

/// Internal units per PostScript point.
constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
/// Pictures past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;
/// Pixels per inch below which a picture is enlarged to keep its pixels sharp, and the largest
/// side the enlarged picture takes.
constexpr double kSharpResolution = 96.0;
constexpr double kMaxEnlargedSide = 2048.0;

/// Pixel space onto internal units: the placement, then points to units with y turned down.
CZM_Matrix ToInternal(const CZM_PostscriptVM_Matrix& placement, double pixelScale)
{
    const double k = kUnitsPerPoint;
    CZM_Matrix placed;
    placed.m[0][0] = placement.a() * k * pixelScale;
    placed.m[0][1] = -placement.b() * k * pixelScale;
    placed.m[1][0] = placement.c() * k * pixelScale;
    placed.m[1][1] = -placement.d() * k * pixelScale;
    // The translation is left out of pixelScale, so the first pixel's corner stays put however
    // much the picture was enlarged.
    placed.m[2][0] = placement.tx() * k;
    placed.m[2][1] = -placement.ty() * k;
    return placed;
}

}  // namespace

CZM_PsPictureRun::CZM_PsPictureRun() = default;
CZM_PsPictureRun::~CZM_PsPictureRun() = default;

// Add and Take divide by a and d and treat the picture as an upright box without checking again,
// so this test must come first. The skew limit is relative: with a and d of 0.24, b and c may
// reach 4.8e-10. Mirrored pictures pass, and NaN in any term fails its comparison.
bool CZM_PsPictureRun::Joins(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement)
{
    constexpr int kMaxJoinedPixels = 64 * 64;
    const double tolerance = 1e-9 * (std::fabs(placement.a()) + std::fabs(placement.d()));
    return picture.GetWidth() * picture.GetHeight() <= kMaxJoinedPixels
        && std::fabs(placement.b()) <= tolerance && std::fabs(placement.c()) <= tolerance
        && std::fabs(placement.a()) > 1e-6 && std::fabs(placement.d()) > 1e-6 && std::isfinite(placement.tx())
        && std::isfinite(placement.ty());
}

bool CZM_PsPictureRun::Add(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement)
{
    const double x0 = placement.tx();
    const double x1 = placement.tx() + placement.a() * picture.GetWidth();
    const double y0 = placement.ty();
    const double y1 = placement.ty() + placement.d() * picture.GetHeight();
    // An empty run ignores the stored edges, which Take leaves as they were.
    const double left = pictures_.empty() ? std::min(x0, x1) : std::min({left_, x0, x1});
    const double right = pictures_.empty() ? std::max(x0, x1) : std::max({right_, x0, x1});
    const double bottom = pictures_.empty() ? std::min(y0, y1) : std::min({bottom_, y0, y1});
    const double top = pictures_.empty() ? std::max(y0, y1) : std::max({top_, y0, y1});
    // Pixels per point: a few for each of the picture's own, and at least the screen's, so that
    // samples that do not fall on the sheet's pixels lose little and the sheet is not enlarged
    // again.
    const double density = std::max({density_, kOversample / std::fabs(placement.a()),
                                     kOversample / std::fabs(placement.d()), kSharpResolution / 72.0});
    // The first picture is accepted at any size, since a run of one needs no sheet. Samples 0.24
    // points wide ask for 2 / 0.24 = 8.33 pixels per point; two such pictures at opposite corners
    // of 612 by 792 points would need about 33.7 million pixels, so the second is refused before
    // any member changes.
    if (!pictures_.empty() && (right - left) * (top - bottom) * density * density > kMaxSheetPixels)
        return false;
    left_ = left;
    right_ = right;
    bottom_ = bottom;
    top_ = top;
    density_ = density;
    Piece piece;
    piece.picture.CopyFrom(picture);
    piece.placement = placement;
    pictures_.push_back(std::move(piece));
    return true;
}

bool CZM_PsPictureRun::Take(CZM_Image& sheet, CZM_PostscriptVM_Matrix& placement)
{
    if (pictures_.empty())
        return false;
    if (pictures_.size() == 1) {
        sheet = std::move(pictures_.front().picture);
        placement = pictures_.front().placement;
        pictures_.clear();
        return true;
    }
    const double density = std::min(
        density_, std::sqrt(kMaxSheetPixels / std::max(1e-9, (right_ - left_) * (top_ - bottom_))));
    const int width = std::max(1, static_cast<int>(std::ceil((right_ - left_) * density)));
    const int height = std::max(1, static_cast<int>(std::ceil((top_ - bottom_) * density)));
    if (!sheet.Create(width, height, 32)) {
        pictures_.clear();
        return false;
    }
    const std::span<std::uint8_t> out = sheet.GetPixels();
    for (const Piece& piece : pictures_) {
        const CZM_PostscriptVM_Matrix& m = piece.placement;
        const int w = piece.picture.GetWidth();
        const int h = piece.picture.GetHeight();
        const std::span<const std::uint8_t> in = piece.picture.GetPixels();
        // The sheet's pixels whose centres fall on the picture take the sample they lie on.
        const double x0 = std::min(m.tx(), m.tx() + m.a() * w);
        const double x1 = std::max(m.tx(), m.tx() + m.a() * w);
        const double y0 = std::min(m.ty(), m.ty() + m.d() * h);
        const double y1 = std::max(m.ty(), m.ty() + m.d() * h);
        const int i0 = std::max(0, static_cast<int>(std::floor((x0 - left_) * density)));
        const int i1 = std::min(width, static_cast<int>(std::ceil((x1 - left_) * density)));
        // Rows count down from top_ while y runs up, so the first row comes from the upper edge
        // y1. Ranges are rounded outwards, and the centre tests below drop what falls outside.
        const int j0 = std::max(0, static_cast<int>(std::floor((top_ - y1) * density)));
        const int j1 = std::min(height, static_cast<int>(std::ceil((top_ - y0) * density)));
        for (int j = j0; j < j1; ++j) {
            const double y = top_ - (j + 0.5) / density;
            // Dividing by the signed d also handles mirrored pieces: with ty 100, d -0.5 and 10
            // rows, y 99.9 gives v 0.2, the first row.
            const double v = (y - m.ty()) / m.d();
            if (!(v >= 0.0 && v < h))
                continue;
            for (int i = i0; i < i1; ++i) {
                const double u = (left_ + (i + 0.5) / density - m.tx()) / m.a();
                if (!(u >= 0.0 && u < w))
                    continue;
                const std::uint8_t* p = &in[(static_cast<std::size_t>(v) * static_cast<std::size_t>(w)
                                             + static_cast<std::size_t>(u))
                                            * 4];
                std::uint8_t* q
                    = &out[(static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + i) * 4];
                // Over what lies beneath, in straight (not premultiplied) colour.
                const double a = p[3] / 255.0;
                // b is the share of the old colour that still shows. A sample of 200 with alpha
                // 128 over an opaque 100 has weights 0.502 and 0.498 and gives 150.
                const double b = q[3] / 255.0 * (1.0 - a);
                const double alpha = a + b;
                for (int c = 0; c < 3; ++c)
                    q[c] = alpha > 0.0 ? static_cast<std::uint8_t>(std::lround((p[c] * a + q[c] * b) / alpha))
                                       : 0;
                q[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
            }
        }
    }
    sheet.SetHasAlpha(true);
    // Row 0 is the top row, hence the origin at top_ and the negative d.
    placement = CZM_PostscriptVM_Matrix(1.0 / density, 0.0, 0.0, -1.0 / density, left_, top_);
    pictures_.clear();
    return true;
}

// Defined where the image object's type is complete: the header only declares it, and the map's
// unique_ptrs need it to delete their objects.
CZM_PsPictureStore::CZM_PsPictureStore() = default;
CZM_PsPictureStore::~CZM_PsPictureStore() = default;

std::optional<CZM_PsPlacedPicture>
CZM_PsPictureStore::Place(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement, bool smooth)
{
    const double w = picture.GetWidth();
    const double h = picture.GetHeight();
    CZM_Matrix placed = ToInternal(placement, 1.0);
    CZM_PsPlacedPicture result;
    result.corners = {placed.Map({0, 0}), placed.Map({w, 0}), placed.Map({w, h}), placed.Map({0, h})};
    for (const CZM_PointD& corner : result.corners) {
        // The negated comparison refuses NaN along with distant corners.
        if (!(std::fabs(corner.x) < kMaxInternal && std::fabs(corner.y) < kMaxInternal))
            return std::nullopt;
    }
    // The picture's sides in inches.
    const double across = std::hypot(placement.a(), placement.b()) * w / 72.0;
    const double down = std::hypot(placement.c(), placement.d()) * h / 72.0;
    if (!(across > 1e-6 && down > 1e-6))
        return std::nullopt;  // a picture squeezed to a line shows nothing
    // The coarser direction decides. A 10 by 10 picture one inch square has 10 pixels per inch: 96
    // / 10 rounds up to 10, within 2048 / 10 = 204, so it becomes 100 by 100. A side past 2048
    // gives a factor of 0, which the tests for factor > 1 treat as no enlargement.
    const double coarsest = std::min(w / across, h / down);
    const int factor = !smooth && coarsest < kSharpResolution
        ? std::min(static_cast<int>(std::ceil(kSharpResolution / coarsest)),
                   static_cast<int>(kMaxEnlargedSide / std::max(w, h)))
        : 1;
    placed = ToInternal(placement, factor > 1 ? 1.0 / factor : 1.0);
    std::string key;
    const bool shareable = w * h <= kMaxSharedPixels;
    if (shareable) {
        key = std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight()) + "x"
            + std::to_string(factor) + ":";
        // The key holds the pixels themselves, so a match is exact; the sizes keep a 2 by 8
        // picture apart from a 4 by 4 one with the same bytes.
        key.append(reinterpret_cast<const char*>(picture.GetPixels().data()), picture.GetByteSize());
        if (const auto found = shared_.find(key); found != shared_.end()) {
            auto clone = found->second->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names);
            result.object.reset(static_cast<CZM_TalvoObjectImage*>(clone.release()));
            result.object->SetMatrices(placed);
            return result;
        }
    }
    CZM_Image pixels;
    if (auto enlarged = factor > 1 ? EnlargePixels(picture, factor) : std::nullopt) {
        pixels = std::move(*enlarged);
    } else {
        // Without enlargement the matrix must map whole pixels again; one made for factor 4 would
        // show these at a quarter of their size.
        pixels.CopyFrom(picture);
        placed = ToInternal(placement, 1.0);
    }
    pixels.SetHasAlpha(true);
    pixels.SetResolution(std::clamp(static_cast<int>(std::lround(pixels.GetWidth() / across)), 1, 100'000),
                         std::clamp(static_cast<int>(std::lround(pixels.GetHeight() / down)), 1, 100'000));
    result.object = std::make_unique<CZM_TalvoObjectImage>();
    if (!result.object->SetImage(pixels, CZM_SetImageFlags::Store))
        return std::nullopt;
    result.object->SetMatrices(placed);
    // The map keeps a clone because the object itself goes to the caller. Entries are not dropped,
    // so once 4096 are held new pictures are no longer kept, while known ones still match.
    if (shareable && shared_.size() < kMaxShared) {
        auto first = result.object->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names);
        shared_.emplace(std::move(key), static_cast<CZM_TalvoObjectImage*>(first.release()));
    }
    return result;
}
