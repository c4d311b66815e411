// CZM_IccColorConverter turns the samples of one picture into R, G, B through the ICC profile the
// file embeds, with Little CMS, or, for CMYK without a usable profile, through the readers' own
// CMYK conversion (CZM_CmykConversion).
// It lives for one decode: open the profile, make the transform, convert, release.
#pragma once

#include <cstdint>
#include <span>
#include <string>

/// The four information texts of a profile; a text the profile lacks stays empty.
struct ZM_IccProfileInfo {
    std::string description;
    std::string manufacturer;
    std::string model;
    std::string copyright;
};

class CZM_IccColorConverter {
public:
    enum class ColorKind : int { Gray = 0, Rgb = 1, Cmyk = 2 };

    CZM_IccColorConverter() = default;
    ~CZM_IccColorConverter() { Release(); }
    CZM_IccColorConverter(const CZM_IccColorConverter&) = delete;
    CZM_IccColorConverter& operator=(const CZM_IccColorConverter&) = delete;

    /// False when the bytes are not a usable profile.
    [[nodiscard]] bool OpenInputProfile(std::span<const std::uint8_t> profile);
    /// Makes the transform from the input profile to sRGB (perceptual). Without a profile, or when
    /// the profile does not fit, CMYK to RGB falls back to CZM_CmykConversion::System(); other
    /// pairs fail.
    [[nodiscard]] bool CreateTransform(ColorKind input, ColorKind output);
    /// Converts count pixels; does nothing without a transform or a fallback.
    void Transform(const std::uint8_t* source, std::uint8_t* destination, std::size_t count) const;
    [[nodiscard]] bool GetProfileInfo(ZM_IccProfileInfo& info) const;
    /// Closes the profiles and deletes the transform.
    void Release();

    bool HasTransform() const { return transform_ != nullptr; }
    bool UsesFallback() const { return fallback_; }

private:
    void* inputProfile_ = nullptr;  // cmsHPROFILE, owned
    void* outputProfile_ = nullptr;  // cmsHPROFILE, owned
    void* transform_ = nullptr;  // cmsHTRANSFORM, owned
    bool fallback_ = false;
};
