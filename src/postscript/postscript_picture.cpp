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
    placed.m[2][0] = placement.tx() * k;
    placed.m[2][1] = -placement.ty() * k;
    return placed;
}

}  // namespace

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
        if (!(std::fabs(corner.x) < kMaxInternal && std::fabs(corner.y) < kMaxInternal))
            return std::nullopt;
    }
    // The picture's sides in inches.
    const double across = std::hypot(placement.a(), placement.b()) * w / 72.0;
    const double down = std::hypot(placement.c(), placement.d()) * h / 72.0;
    if (!(across > 1e-6 && down > 1e-6))
        return std::nullopt;  // a picture squeezed to a line shows nothing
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
    if (shareable && shared_.size() < kMaxShared) {
        auto first = result.object->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names);
        shared_.emplace(std::move(key), static_cast<CZM_TalvoObjectImage*>(first.release()));
    }
    return result;
}
