// CZM_CmykConversion: how the readers show process inks on screen. Artwork that names CMYK (in
// PostScript, EPS, PDF and CMYK pictures) was meant for a press; printed for print-and-cut it should
// keep the colours the file meant, so inks go through a CMYK printing profile (the coated press
// profile that Debian's libgs-common installs) to sRGB, relative colorimetric with black point
// compensation, as print previews show them. Without that profile, each ink passes the share of
// light it leaves (the plain rule), and the program says so once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class CZM_CmykConversion {
public:
    /// The profile that System() reads.
    static constexpr const char* kSystemProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

    /// The conversion through the CMYK profile at the path, or the plain rule when it cannot be read.
    explicit CZM_CmykConversion(const std::filesystem::path& profile);
    ~CZM_CmykConversion();
    CZM_CmykConversion(const CZM_CmykConversion&) = delete;
    CZM_CmykConversion& operator=(const CZM_CmykConversion&) = delete;

    /// The one conversion every reader uses, made at its first use from kSystemProfile; when that
    /// is missing, the first use says so on standard error. Safe to use from several threads.
    static const CZM_CmykConversion& System();

    /// True when colours go through the profile, false for the plain rule.
    bool UsesProfile() const { return transform8_ != nullptr; }

    /// `count` pixels of C, M, Y, K bytes (0 = no ink) to R, G, B bytes.
    void Convert(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t count) const;
    /// One colour of inks from 0 to 1 (values outside are clamped) to R, G, B from 0 to 1.
    void Convert(const double cmyk[4], double rgb[3]) const;

    /// The plain rule: each channel is (255 − ink) × (255 − K) / 255, rounded.
    static void ConvertWithoutProfile(const std::uint8_t* cmyk, std::uint8_t* rgb);

private:
    void* transform8_ = nullptr;  // cmsHTRANSFORM, owned: CMYK bytes to RGB bytes
    void* transform16_ = nullptr;  // cmsHTRANSFORM, owned: 16-bit, for colours given as numbers
};
