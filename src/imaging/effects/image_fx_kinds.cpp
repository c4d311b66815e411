#include "imaging/effects/image_fx_kinds.h"

#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/brightness_filter.h"
#include "imaging/filters/grayscale_filter.h"

namespace {

void SetDithering(CZM_ImageFilterDitherBase& filter, int method, int matrixSize, int pattern)
{
    filter.SetDitherType(method);
    filter.SetPatternSize(matrixSize);
    filter.SetPattern(pattern);
}

/// The dithering type of the halftone pane's kernel list, which reads Floyd, Stucki, Jarvis.
CZM_DitherType KernelType(int kernel)
{
    switch (kernel) {
    case 1:
        return CZM_DitherType::Stucki;
    case 2:
        return CZM_DitherType::JarvisJudiceNinke;
    default:
        return CZM_DitherType::FloydSteinberg;
    }
}

}  // namespace

bool CZM_TalvoImageFxBlackWhite::RunFilter(const CZM_Image& source, CZM_Image& result)
{
    CZM_ImageFilterBlackWhite filter;
    filter.SetThreshold(settings_.threshold);
    SetDithering(filter, settings_.method, settings_.matrixSize, settings_.pattern);
    return filter.ApplyTo(source, result, std::nullopt);
}

bool CZM_TalvoImageFxGrayscale::RunFilter(const CZM_Image& source, CZM_Image& result)
{
    CZM_ImageFilterGrayscale filter;
    filter.SetMethod(settings_.grayMethod);
    filter.SetShadeCount(settings_.shades);
    SetDithering(filter, settings_.method, settings_.matrixSize, settings_.pattern);
    return filter.ApplyTo(source, result, std::nullopt);
}

bool CZM_TalvoImageFxHalftone::RunFilter(const CZM_Image& source, CZM_Image& result)
{
    // Dots of black and white around the middle grey, from the same dithering pass as the black
    // and white effect, so that both types write every pixel and keep the alpha.
    CZM_ImageFilterBlackWhite filter;
    filter.SetThreshold(127);
    const CZM_DitherType type = settings_.type == 1 ? KernelType(settings_.kernel) : CZM_DitherType::Ordered;
    SetDithering(filter, static_cast<int>(type), settings_.matrixSize, settings_.pattern);
    return filter.ApplyTo(source, result, std::nullopt);
}

bool CZM_TalvoImageFxBrightness::RunFilter(const CZM_Image& source, CZM_Image& result)
{
    CZM_ImageFilterBrightness filter;
    filter.SetBrightness(settings_.brightness);
    filter.SetContrast(settings_.contrast);
    return filter.ApplyTo(source, result);
}
