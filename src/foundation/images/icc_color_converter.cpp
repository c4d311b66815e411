/*
 * Converts 8-bit samples through a Little CMS transform, or through the CMYK conversion when no
 * transform can be made. OpenInputProfile comes first if there is a profile, CreateTransform then
 * picks the path, and Transform can run many times on it. Each CreateTransform starts afresh,
 * while the profiles stay open until Release.
 */
#include "foundation/images/icc_color_converter.h"

#include "foundation/color/cmyk_conversion.h"

#include <algorithm>
#include <lcms2.h>

namespace {

// These formats are interleaved without padding, so the buffers given to Transform hold 1, 3 or 4
// bytes a pixel.
cmsUInt32Number FormatOf(CZM_IccColorConverter::ColorKind kind)
{
    switch (kind) {
    case CZM_IccColorConverter::ColorKind::Gray:
        return TYPE_GRAY_8;
    case CZM_IccColorConverter::ColorKind::Cmyk:
        return TYPE_CMYK_8;
    default:
        return TYPE_RGB_8;
    }
}

std::string InfoText(cmsHPROFILE profile, cmsInfoType type)
{
    // The first call gives the size, terminating zero included, and the second fills the text,
    // which is then cut at that zero.
    const cmsUInt32Number size = cmsGetProfileInfoASCII(profile, type, "en", "US", nullptr, 0);
    if (size == 0)
        return {};
    std::string text(size, '\0');
    cmsGetProfileInfoASCII(profile, type, "en", "US", text.data(), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

}  // namespace

bool CZM_IccColorConverter::OpenInputProfile(std::span<const std::uint8_t> profile)
{
    if (profile.empty())
        return false;
    cmsHPROFILE opened = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (!opened)
        return false;
    // The old profile is closed once the new one has opened, so unusable bytes leave it in place.
    if (inputProfile_)
        cmsCloseProfile(inputProfile_);
    inputProfile_ = opened;
    return true;
}

bool CZM_IccColorConverter::CreateTransform(ColorKind input, ColorKind output)
{
    fallback_ = false;
    if (transform_) {
        cmsDeleteTransform(transform_);
        transform_ = nullptr;
    }
    if (inputProfile_) {
        if (!outputProfile_)
            outputProfile_ = cmsCreate_sRGBProfile();
        if (!outputProfile_)
            return false;
        transform_ = cmsCreateTransform(inputProfile_, FormatOf(input), outputProfile_, FormatOf(output),
                                        INTENT_PERCEPTUAL, 0);
        if (transform_)
            return true;
    }
    // Reached without a profile, or when Little CMS refuses the pair, as it does when the profile
    // is for another colour space.
    if (input == ColorKind::Cmyk && output == ColorKind::Rgb) {
        fallback_ = true;
        return true;
    }
    return false;
}

void CZM_IccColorConverter::Transform(const std::uint8_t* source, std::uint8_t* destination,
                                      std::size_t count) const
{
    if (transform_) {
        cmsDoTransform(transform_, source, destination, static_cast<cmsUInt32Number>(count));
        return;
    }
    if (fallback_)
        CZM_CmykConversion::System().Convert(source, destination, count);
}

bool CZM_IccColorConverter::GetProfileInfo(ZM_IccProfileInfo& info) const
{
    info = {};
    // Having no profile is not a failure: the texts are just empty.
    if (!inputProfile_)
        return true;
    info.description = InfoText(inputProfile_, cmsInfoDescription);
    info.manufacturer = InfoText(inputProfile_, cmsInfoManufacturer);
    info.model = InfoText(inputProfile_, cmsInfoModel);
    info.copyright = InfoText(inputProfile_, cmsInfoCopyright);
    return true;
}

void CZM_IccColorConverter::Release()
{
    if (transform_)
        cmsDeleteTransform(transform_);
    if (inputProfile_)
        cmsCloseProfile(inputProfile_);
    if (outputProfile_)
        cmsCloseProfile(outputProfile_);
    // Cleared so that a second Release, such as the destructor's, closes nothing twice.
    transform_ = nullptr;
    inputProfile_ = nullptr;
    outputProfile_ = nullptr;
    fallback_ = false;
}
