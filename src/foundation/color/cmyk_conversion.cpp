/*
 * Turns CMYK inks into sRGB through two lcms2 transforms built in the constructor, an 8-bit one
 * for runs of pixels and a 16-bit one for single colours. Either both transforms exist or neither
 * does, so both Convert overloads of one object take the same route, profile or plain rule.
 * Nothing changes the handles between construction and destruction, which lets the object behind
 * System() serve several threads.
 */
#include "foundation/color/cmyk_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lcms2.h>

namespace {

/// Transforms are shared between threads, so they keep no cache of the last colour.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

}  // namespace

CZM_CmykConversion::CZM_CmykConversion(const std::filesystem::path& profile)
{
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(profile.c_str(), "r");
    if (!cmyk)
        return;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // A readable profile of another colour space, such as RGB, is refused too, because the
    // transforms below feed it four ink channels.
    if (srgb && cmsGetColorSpace(cmyk) == cmsSigCmykData) {
        transform8_
            = cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, kFlags);
        transform16_
            = cmsCreateTransform(cmyk, TYPE_CMYK_16, srgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, kFlags);
        // UsesProfile() looks at transform8_ alone, so a lone survivor is deleted to keep its
        // answer true for both overloads.
        if (!transform8_ || !transform16_) {
            if (transform8_)
                cmsDeleteTransform(transform8_);
            if (transform16_)
                cmsDeleteTransform(transform16_);
            transform8_ = transform16_ = nullptr;
        }
    }
    // A finished lcms2 transform no longer needs its profiles, so both can be closed here.
    if (srgb)
        cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);
}

CZM_CmykConversion::~CZM_CmykConversion()
{
    if (transform8_)
        cmsDeleteTransform(transform8_);
    if (transform16_)
        cmsDeleteTransform(transform16_);
}

const CZM_CmykConversion& CZM_CmykConversion::System()
{
    static const CZM_CmykConversion conversion(kSystemProfile);
    // A local static is initialised once even when threads race, so the message appears at most
    // once.
    static const bool told = [] {
        if (!conversion.UsesProfile())
            std::fprintf(stderr,
                         "marlo: the CMYK colour profile %s cannot be read (it comes with libgs-common): "
                         "CMYK colours are shown by the plain rule, less like print\n",
                         kSystemProfile);
        return true;
    }();
    (void)told;
    return conversion;
}

void CZM_CmykConversion::Convert(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t count) const
{
    if (transform8_) {
        cmsDoTransform(transform8_, cmyk, rgb, static_cast<cmsUInt32Number>(count));
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        ConvertWithoutProfile(cmyk + 4 * i, rgb + 3 * i);
}

void CZM_CmykConversion::Convert(const double cmyk[4], double rgb[3]) const
{
    // NaN and both infinities count as no ink; clamp alone would let NaN through to lround.
    const auto ink = [&](int i) { return std::isfinite(cmyk[i]) ? std::clamp(cmyk[i], 0.0, 1.0) : 0.0; };
    if (transform16_) {
        cmsUInt16Number in[4];
        cmsUInt16Number out[3];
        for (int i = 0; i < 4; ++i)
            in[i] = static_cast<cmsUInt16Number>(std::lround(ink(i) * 65535.0));
        cmsDoTransform(transform16_, in, out, 1);
        for (int i = 0; i < 3; ++i)
            rgb[i] = out[i] / 65535.0;
        return;
    }
    const double k = ink(3);
    for (int i = 0; i < 3; ++i)
        rgb[i] = (1.0 - ink(i)) * (1.0 - k);
}

void CZM_CmykConversion::ConvertWithoutProfile(const std::uint8_t* cmyk, std::uint8_t* rgb)
{
    // Each ink passes the share of light it leaves, and black passes its share of what is left.
    const int k = cmyk[3];
    // Adding 127 rounds the division to nearest: C = 100 and K = 55 give 155 × 200 = 31000, and
    // 31127 / 255 is 122, where plain truncation gives 121.
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<std::uint8_t>(((255 - cmyk[c]) * (255 - k) + 127) / 255);
}
