// The small copy that stands for a large picture on screen, made from the picture's rows as its
// decoder finishes them, so that little of it is left to make once the picture is read.
#pragma once

#include "foundation/images/image.h"
#include "foundation/images/rows_beside.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// Makes CZM_Image::CopyShrunkToInches of a 32-bit picture from its rows: each row is filtered
/// across as it comes, and each row of the copy is filtered down as soon as the rows it reaches
/// are in. The copy is the same, byte for byte, as CopyShrunkToInches of the whole picture.
class CZM_ShrinkingRows final : public CZM_RowsBeside {
public:
    CZM_ShrinkingRows(double limitInches, int dpi);

    /// With `alone`, the copy is all the caller wants of a picture that exceeds the limit: one whose
    /// rows it is handed as they are read on the reading thread may be read without its pixels
    /// kept (TakeCopy then gives the copy). Off by default.
    void SetNeedsNoPicture(bool alone) { alone_ = alone; }

    /// Takes the rows of a picture that exceeds the limit; false for one that fits it.
    bool Start(int width, int height, int xResolution, int yResolution) override;
    void TakeRows(const std::uint8_t* rows, int first, int last) override;
    bool NeedsNoPicture() const override { return alone_; }

    /// The shrunk copy of `picture` into `out` when every row of it was taken: a 32-bit picture of
    /// the size and resolution started with. False, `out` untouched, otherwise.
    [[nodiscard]] bool TakeCopyOf(const CZM_Image& picture, CZM_Image& out);
    /// The same for a picture read without its pixels: the copy of the picture started with, when
    /// every row of it was taken.
    [[nodiscard]] bool TakeCopy(CZM_Image& out);
    /// The size in pixels of the picture started with (0 × 0 before a start).
    std::pair<int, int> PictureSize() const { return {sizes_.width, sizes_.height}; }

private:
    /// The picture started with, and the size of its copy.
    struct Sizes {
        int width, height, xResolution, yResolution, targetWidth, targetHeight;
    };

    double limitInches_;
    int dpi_;
    bool alone_ = false;
    Sizes sizes_ {};
    bool started_ = false;  // rows are wanted, and their copy not yet taken
    std::size_t middleBytes_ = 0;
    std::size_t copyBytes_ = 0;
    int taken_ = 0;  // rows filtered across
    int made_ = 0;  // rows of the copy filtered down
    std::vector<ZM_ResampleWeights> across_;
    std::vector<ZM_ResampleWeights> down_;
    std::vector<std::uint8_t> middle_;  // targetWidth × height pixels, the rows filtered across
    std::vector<std::uint8_t> copy_;  // targetWidth × targetHeight pixels
};
