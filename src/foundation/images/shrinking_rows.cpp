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
    middle_ = {};
    started_ = false;
    if (width < 1 || height < 1 || !ImageExceedsInches(width, height, xResolution, yResolution, limitInches_))
        return false;
    // As CopyShrunkToInches sizes the copy. Fitted with its proportions kept, a picture keeps both
    // sides or changes both; one that keeps them is left to CopyShrunkToInches.
    const int side = static_cast<int>(limitInches_ * dpi_);
    const auto [targetWidth, targetHeight] = FittedImageSize(width, height, side, side, true);
    const auto middleBytes = marlo::images::ImageByteCount(targetWidth, height, kChannels);
    if (targetWidth == width || targetHeight == height || !middleBytes
        || !marlo::images::ImageByteCount(targetWidth, targetHeight, kChannels))
        return false;
    sizes_ = {width, height, xResolution, yResolution, targetWidth, targetHeight};
    across_ = AcrossWeights(width, targetWidth);
    middleBytes_ = *middleBytes;
    started_ = true;
    return true;
}

void CZM_ShrinkingRows::TakeRows(const std::uint8_t* block, int first, int last)
{
    if (!started_ || first != taken_ || last > sizes_.height)
        return;
    if (first == 0)
        middle_.resize(middleBytes_);  // on the feed's thread, not the decoder's
    ResampleRowsAcross(block, sizes_.width, middle_.data(), sizes_.targetWidth, first, last, kChannels,
                       across_);
    taken_ = last;
}

bool CZM_ShrinkingRows::TakeCopyOf(const CZM_Image& picture, CZM_Image& out)
{
    if (!started_ || taken_ != sizes_.height || picture.GetWidth() != sizes_.width
        || picture.GetHeight() != sizes_.height || picture.GetBitsPerPixel() != 32
        || picture.GetXResolution() != sizes_.xResolution || picture.GetYResolution() != sizes_.yResolution)
        return false;
    std::vector<std::uint8_t> shrunk
        = ResampleDown(middle_, sizes_.targetWidth, sizes_.height, sizes_.targetHeight, kChannels);
    middle_ = {};
    started_ = false;
    if (shrunk.empty() || !out.Create(sizes_.targetWidth, sizes_.targetHeight, 32, std::move(shrunk)))
        return false;
    out.SetResolution(sizes_.xResolution, sizes_.yResolution);
    return true;
}
