// A picture the PostScript picture operators painted, as a picture object of the page: placed
// where the file put it (turned, skewed or mirrored as it lies), printed and never cut.
#pragma once

#include "geometry/math/point.h"
#include "postscript/postscript_matrix.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CZM_Image;
class CZM_TalvoObjectImage;

struct CZM_PsPlacedPicture {
    std::unique_ptr<CZM_TalvoObjectImage> object;
    /// The picture's corners in internal units (y down), round it from the first pixel's.
    std::array<CZM_PointD, 4> corners;
};

/// Makes the picture objects of one drawing. A picture painted again with the same pixels (a
/// rule, a repeated mark, a bitmap glyph placed as a picture) shares the first one's stored files
/// instead of writing files of its own.
class CZM_PsPictureStore {
public:
    CZM_PsPictureStore();
    ~CZM_PsPictureStore();
    CZM_PsPictureStore(const CZM_PsPictureStore&) = delete;
    CZM_PsPictureStore& operator=(const CZM_PsPictureStore&) = delete;

    /// The picture object for RGBA pixels that `placement` maps onto the device (points, y up):
    /// pixel space, a unit a pixel, the first row from y 0 to 1. A picture shown coarser than the
    /// screen's pixels is enlarged square by square unless `smooth`, so that it keeps its sharp
    /// pixels as a printer shows them. Nothing for a picture of no area, one far off the page, or
    /// one whose files cannot be written.
    std::optional<CZM_PsPlacedPicture> Place(const CZM_Image& picture,
                                             const CZM_PostscriptVM_Matrix& placement, bool smooth);

private:
    /// Pictures up to this many pixels are kept to be shared, this many of them at most.
    static constexpr std::size_t kMaxSharedPixels = 64 * 64;
    static constexpr std::size_t kMaxShared = 4096;

    /// The first object of each small picture, by its sizes, enlargement and pixels.
    std::map<std::string, std::unique_ptr<CZM_TalvoObjectImage>> shared_;
};
