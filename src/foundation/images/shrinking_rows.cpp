/*
 * Shrinks a picture in two passes while its rows are still arriving. Each band is first narrowed
 * into a buffer of the picture's full height, and rows of the copy are then made from the narrowed
 * rows already there. Start must accept the picture first; TakeRows then moves two counters
 * forward, one for each pass, and TakeCopy hands the pixels over once, when the second counter has
 * reached the copy's height.
 */
#include "foundation/images/shrinking_rows.h"

#include "foundation/images/image_limits.h"

namespace {

constexpr int kChannels = 4;

}  // namespace

CZM_ShrinkingRows::CZM_ShrinkingRows(double limitInches, int dpi)
    : limitInches_(limitInches)
    , dpi_(dpi)
{ }

bool CZM_ShrinkingRows::Start(int width, int height, int xResolution, int yResolution)
{
    taken_ = 0;
    made_ = 0;
    middle_ = {};
    copy_ = {};
    started_ = false;
    sizes_ = {};
    if (width < 1 || height < 1 || !ImageExceedsInches(width, height, xResolution, yResolution, limitInches_))
        return false;
    // As CopyShrunkToInches sizes the copy. Fitted with its proportions kept, a picture keeps both
    // sides or changes both; one that keeps them is left to CopyShrunkToInches.
    const int side = static_cast<int>(limitInches_ * dpi_);
    const auto [targetWidth, targetHeight] = FittedImageSize(width, height, side, side, true);
    const auto middleBytes = marlo::images::ImageByteCount(targetWidth, height, kChannels);
    const auto copyBytes = marlo::images::ImageByteCount(targetWidth, targetHeight, kChannels);
    if (targetWidth == width || targetHeight == height || !middleBytes || !copyBytes)
        return false;
    sizes_ = {width, height, xResolution, yResolution, targetWidth, targetHeight};
    across_ = AcrossWeights(width, targetWidth);
    down_ = DownWeights(height, targetHeight);
    middleBytes_ = *middleBytes;
    copyBytes_ = *copyBytes;
    started_ = true;
    return true;
}

void CZM_ShrinkingRows::TakeRows(const std::uint8_t* rows, int first, int last)
{
    // Bands must follow each other without a gap or overlap. One that does not is dropped and
    // leaves `taken_` as it was, so the copy stays incomplete until the expected band comes.
    if (!started_ || first != taken_ || last > sizes_.height)
        return;
    if (first == 0) {
        // On the feed's thread, not the decoder's.
        middle_.resize(middleBytes_);
        copy_.resize(copyBytes_);
    }
    const std::size_t middleRow = static_cast<std::size_t>(sizes_.targetWidth) * kChannels;
    ResampleRowsAcross(rows, sizes_.width, middle_.data() + first * middleRow, sizes_.targetWidth, 0,
                       last - first, kChannels, across_);
    taken_ = last;
    // The copy's rows whose weights reach no row still to come; with the last row, all of them.
    int ready = made_;
    // `last` is an index and `taken_` a count: a copy row whose last source row is 7 has to wait
    // until 8 rows are in.
    while (ready < sizes_.targetHeight && down_[ready].last < taken_)
        ++ready;
    if (ready > made_)
        ResampleRowsDown(middle_.data(), sizes_.targetWidth, copy_.data(), made_, ready, kChannels, down_);
    made_ = ready;
}

bool CZM_ShrinkingRows::TakeCopyOf(const CZM_Image& picture, CZM_Image& out)
{
    if (picture.GetWidth() != sizes_.width || picture.GetHeight() != sizes_.height
        || picture.GetBitsPerPixel() != 32 || picture.GetXResolution() != sizes_.xResolution
        || picture.GetYResolution() != sizes_.yResolution)
        return false;
    return TakeCopy(out);
}

bool CZM_ShrinkingRows::TakeCopy(CZM_Image& out)
{
    if (!started_ || made_ != sizes_.targetHeight)
        return false;
    // Cleared before the pixels are moved out, so a second call fails even if Create does.
    started_ = false;
    middle_ = {};
    if (!out.Create(sizes_.targetWidth, sizes_.targetHeight, 32, std::move(copy_)))
        return false;
    out.SetResolution(sizes_.xResolution, sizes_.yResolution);
    return true;
}
