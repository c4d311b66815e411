// A picture the PostScript picture operators painted, as a picture object of the page: placed
// where the file put it (turned, skewed or mirrored as it lies), printed and never cut.
#pragma once

#include "foundation/images/image.h"
#include "geometry/math/point.h"
#include "postscript/postscript_matrix.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CZM_TalvoObjectImage;

struct CZM_PsPlacedPicture {
    std::unique_ptr<CZM_TalvoObjectImage> object;
    /// The picture's corners in internal units (y down), round it from the first pixel's.
    std::array<CZM_PointD, 4> corners;
};

/// Small upright pictures painted one after another, gathered onto one sheet: a drawing of
/// thousands of tiny marks comes in as one picture of the area they cover rather than as
/// thousands of pictures, each with files of its own.
class CZM_PsPictureRun {
public:
    CZM_PsPictureRun();
    ~CZM_PsPictureRun();
    CZM_PsPictureRun(const CZM_PsPictureRun&) = delete;
    CZM_PsPictureRun& operator=(const CZM_PsPictureRun&) = delete;

    /// True for a picture that may join a run: a few thousand pixels, lying upright on the device.
    static bool Joins(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement);
    /// Adds a picture that Joins; false, with nothing added, when the sheet would grow past its
    /// limit.
    bool Add(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement);
    std::size_t Count() const { return pictures_.size(); }
    /// The pictures painted in their order onto one sheet of the area they cover, at the finest
    /// resolution among them (at least the screen's), and the placement of its pixels; a run of
    /// one gives its picture as it came. The run is emptied. False for an empty run.
    bool Take(CZM_Image& sheet, CZM_PostscriptVM_Matrix& placement);

private:
    /// Sheets of more pixels than this are not made: the run is taken and a new one begun.
    static constexpr double kMaxSheetPixels = 16e6;
    /// Sheet pixels across each sample, where the limit allows.
    static constexpr double kOversample = 2.0;

    struct Piece {
        CZM_Image picture;
        CZM_PostscriptVM_Matrix placement;
    };
    std::vector<Piece> pictures_;
    double left_ = 0.0;  // the area covered, device space
    double bottom_ = 0.0;
    double right_ = 0.0;
    double top_ = 0.0;
    double density_ = 0.0;  // pixels per point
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
