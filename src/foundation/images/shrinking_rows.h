// The small copy that stands for a large picture on screen, made from the picture's rows as its
// decoder finishes them, so that little of it is left to make once the picture is read.
#pragma once

#include "foundation/images/image.h"
#include "foundation/images/rows_beside.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Makes CZM_Image::CopyShrunkToInches of a 32-bit picture from its rows: each row is filtered
/// across as it comes, and each row of the copy is filtered down as soon as the rows it reaches
/// are in. The copy is the same, byte for byte, as CopyShrunkToInches of the whole picture.
class CZM_ShrinkingRows final : public CZM_RowsBeside {
public:
    CZM_ShrinkingRows(double limitInches, int dpi);

    /// Takes the rows of a picture that exceeds the limit; false for one that fits it.
    bool Start(int width, int height, int xResolution, int yResolution) override;
    void TakeRows(const std::uint8_t* block, int first, int last) override;

    /// The shrunk copy of `picture` into `out` when every row of it was taken: a 32-bit picture of
    /// the size and resolution started with. False, `out` untouched, otherwise.
    [[nodiscard]] bool TakeCopyOf(const CZM_Image& picture, CZM_Image& out);

private:
    /// The picture started with, and the size of its copy.
    struct Sizes {
        int width, height, xResolution, yResolution, targetWidth, targetHeight;
    };

    double limitInches_;
    int dpi_;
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
