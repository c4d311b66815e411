/*
 * Colours and picture samples of a PDF colour space become sRGB bytes here. The factories build
 * spaces that are shared as const. ToRgb turns a single colour into one 8-bit sample and sends it
 * through ConvertSamples, so page colours and pictures take the same path. ConvertSamples picks
 * the conversion by family; indexed spaces look up their table and tinted inks run their function,
 * and both then hand the result to the space in base_.
 */
#include "exchange/pdf/pdf_color_space.h"

#include "exchange/pdf/pdf_function.h"
#include "foundation/color/cmyk_conversion.h"
#include "foundation/images/icc_color_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// The negated test also sends NaN to 0, which keeps it away from lround. A value of 0.5 gives
// lround(127.5) = 128.
std::uint8_t ToByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0));
}

}  // namespace

CZM_PdfColorSpace::CZM_PdfColorSpace(Family family, int components)
    : family_(family)
    , components_(components)
{ }

// Defined here because the header only declares CZM_IccColorConverter, and the unique_ptr needs
// the complete type to delete it.
CZM_PdfColorSpace::~CZM_PdfColorSpace() = default;

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfColorSpace::MakeDevice(Family family)
{
    // A pattern has 0 components, so code that divides by the count or sizes a buffer with it
    // raises it to 1 first.
    const int components = family == Family::Rgb ? 3
        : family == Family::Cmyk                 ? 4
        : family == Family::Pattern              ? 0
                                                 : 1;
    // The constructor is private, so make_shared cannot reach it and plain new is used in all the
    // factories.
    return std::shared_ptr<const CZM_PdfColorSpace>(new CZM_PdfColorSpace(family, components));
}

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfColorSpace::MakeIcc(int components,
                                                                    std::span<const std::uint8_t> profile)
{
    const Family device = components == 4 ? Family::Cmyk : components == 3 ? Family::Rgb : Family::Gray;
    if (components != 1 && components != 3 && components != 4)
        return MakeDevice(Family::Gray);
    std::shared_ptr<CZM_PdfColorSpace> space(new CZM_PdfColorSpace(Family::Icc, components));
    auto converter = std::make_unique<CZM_IccColorConverter>();
    using Kind = CZM_IccColorConverter::ColorKind;
    const Kind kind = components == 4 ? Kind::Cmyk : components == 3 ? Kind::Rgb : Kind::Gray;
    // Any failure, or a converter that reports its fallback, yields the device space instead. An
    // Icc space from here therefore has icc_ set, which ConvertSamples relies on without a test.
    if (!converter->OpenInputProfile(profile) || !converter->CreateTransform(kind, Kind::Rgb)
        || converter->UsesFallback())
        return MakeDevice(device);
    space->icc_ = std::move(converter);
    return space;
}

std::shared_ptr<const CZM_PdfColorSpace>
CZM_PdfColorSpace::MakeIndexed(std::shared_ptr<const CZM_PdfColorSpace> base, int highest,
                               std::vector<std::uint8_t> table)
{
    std::shared_ptr<CZM_PdfColorSpace> space(new CZM_PdfColorSpace(Family::Indexed, 1));
    // Samples are single bytes, so no index above 255 can occur.
    space->highest_ = std::clamp(highest, 0, 255);
    // `highest` is an index, hence the + 1: highest 3 over an RGB base needs 4 * 3 = 12 bytes. The
    // base must not be null, and it is read here before it is moved below.
    const std::size_t needed
        = static_cast<std::size_t>(space->highest_ + 1) * static_cast<std::size_t>(base->Components());
    table.resize(needed, 0);  // a short table reads as black past its end
    space->table_ = std::move(table);
    space->base_ = std::move(base);
    return space;
}

std::shared_ptr<const CZM_PdfColorSpace> CZM_PdfColorSpace::MakeInk(int components)
{
    // The upper bound of 32 matches the sample buffer in ToRgb.
    return std::shared_ptr<const CZM_PdfColorSpace>(
        new CZM_PdfColorSpace(Family::Ink, std::clamp(components, 1, 32)));
}

std::shared_ptr<const CZM_PdfColorSpace>
CZM_PdfColorSpace::MakePattern(std::shared_ptr<const CZM_PdfColorSpace> base)
{
    std::shared_ptr<CZM_PdfColorSpace> space(new CZM_PdfColorSpace(Family::Pattern, 0));
    // A pattern is not accepted as the base of a pattern; base_ then stays null and ToRgb answers
    // its fixed grey.
    if (base && base->GetFamily() != Family::Pattern)
        space->base_ = std::move(base);
    return space;
}

std::shared_ptr<const CZM_PdfColorSpace>
CZM_PdfColorSpace::MakeInk(int components, std::shared_ptr<const CZM_PdfColorSpace> alternate,
                           std::shared_ptr<const CZM_PdfFunction> tint)
{
    // In these cases tint_ stays null, which is what makes ConvertSamples show the inks as grey.
    if (!alternate || !tint || alternate->GetFamily() == Family::Pattern
        || alternate->GetFamily() == Family::Indexed)
        return MakeInk(components);
    std::shared_ptr<CZM_PdfColorSpace> space(
        new CZM_PdfColorSpace(Family::Ink, std::clamp(components, 1, 32)));
    space->base_ = std::move(alternate);
    space->tint_ = std::move(tint);
    return space;
}

// Needs base_ and tint_ set, `s` holding count * components_ bytes and `rgb` room for 3 * count.
void CZM_PdfColorSpace::ConvertTints(const std::uint8_t* s, std::uint8_t* rgb, std::size_t count) const
{
    const std::size_t n = static_cast<std::size_t>(components_);
    auto convert = [&](const std::uint8_t* tints, std::uint8_t* out) {
        std::vector<double> in(n);
        for (std::size_t k = 0; k < n; ++k)
            in[k] = tints[k] / 255.0;
        // The function works on tints of 0..1 and its result is a colour of the alternate space;
        // when it gives none, the pixel turns black.
        const auto color = tint_->Evaluate(in);
        const std::uint32_t value = color ? base_->ToRgb(*color) : 0x000000;
        out[0] = static_cast<std::uint8_t>(value >> 16);
        out[1] = static_cast<std::uint8_t>(value >> 8);
        out[2] = static_cast<std::uint8_t>(value);
    };
    // Pictures repeat few colours: each distinct one runs the tint transform once (up to a bound,
    // past which a picture of noise is converted pixel by pixel rather than filling the memory).
    constexpr std::size_t kMaxKnown = 1 << 16;
    std::unordered_map<std::uint64_t, std::array<std::uint8_t, 3>> known;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* tints = s + i * n;
        // The key holds one byte per ink in 64 bits, so more than 8 inks cannot be told apart by
        // it. Once the map is full, even colours it already holds are converted directly.
        if (n > 8 || known.size() >= kMaxKnown) {
            convert(tints, rgb + 3 * i);
            continue;
        }
        // Tints 0x10 and 0x20 pack into 0x1020. The ink count is the same for every pixel, so
        // different tints never share a key.
        std::uint64_t key = 0;
        for (std::size_t k = 0; k < n; ++k)
            key = key << 8 | tints[k];
        // One lookup both finds and inserts; the new entry is filled at once, before it is copied
        // out below.
        auto [it, added] = known.try_emplace(key);
        if (added)
            convert(tints, it->second.data());
        std::copy_n(it->second.begin(), 3, rgb + 3 * i);
    }
}

std::vector<double> CZM_PdfColorSpace::InitialColor() const
{
    switch (family_) {
    case Family::Cmyk:
        return {0.0, 0.0, 0.0, 1.0};
    case Family::Ink:
        // Inks start at full tint, 1.0 each, unlike the zeros of the additive spaces.
        return std::vector<double>(static_cast<std::size_t>(components_), 1.0);
    case Family::Icc:
        // Four ICC components are taken as CMYK, where black is the last component at 1.
        return components_ == 4 ? std::vector<double> {0.0, 0.0, 0.0, 1.0}
                                : std::vector<double>(static_cast<std::size_t>(components_), 0.0);
    default:
        // The minimum of 1 gives a pattern a single 0.0 rather than an empty colour.
        return std::vector<double>(static_cast<std::size_t>(std::max(components_, 1)), 0.0);
    }
}

std::uint32_t CZM_PdfColorSpace::ToRgb(std::span<const double> components) const
{
    // Missing components and NaN or infinite ones read as 0, so a short operand list is accepted.
    auto at = [&](std::size_t i) {
        return i < components.size() && std::isfinite(components[i]) ? components[i] : 0.0;
    };
    std::uint8_t samples[32] = {};
    std::uint8_t rgb[3] = {};
    if (family_ == Family::Indexed) {
        const double index = at(0);
        // Clamped before narrowing, since 256 cast to a byte would wrap to 0. With highest_ 3, an
        // index of 1.6 becomes 2 and 9 becomes 3.
        samples[0]
            = static_cast<std::uint8_t>(std::clamp(std::lround(index), 0L, static_cast<long>(highest_)));
    } else if (family_ == Family::Pattern) {
        // An uncoloured pattern's ink; a coloured one's own colours are the caller's to find.
        return base_ && !components.empty() ? base_->ToRgb(components) : 0x808080;
    } else {
        for (int i = 0; i < components_ && i < 32; ++i)
            samples[i] = ToByte(at(static_cast<std::size_t>(i)));
    }
    ConvertSamples({samples, static_cast<std::size_t>(std::max(components_, 1))}, rgb, 1);
    return static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
}

// Samples lie interleaved, pixel after pixel, and `rgb` must have room for 3 * count bytes.
void CZM_PdfColorSpace::ConvertSamples(std::span<const std::uint8_t> samples, std::uint8_t* rgb,
                                       std::size_t count) const
{
    const std::size_t n = static_cast<std::size_t>(std::max(components_, 1));
    // Short input lowers the count to the whole pixels present: 10 bytes of RGB asked for as 4
    // pixels convert 3, and the rest of `rgb` is left untouched.
    if (samples.size() < count * n)
        count = samples.size() / n;
    const std::uint8_t* s = samples.data();
    switch (family_) {
    case Family::Gray:
    case Family::Pattern:
        for (std::size_t i = 0; i < count; ++i)
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = s[i];
        return;
    case Family::Rgb:
        std::copy_n(s, count * 3, rgb);
        return;
    case Family::Cmyk:
        CZM_CmykConversion::System().Convert(s, rgb, count);
        return;
    case Family::Icc:
        icc_->Transform(s, rgb, count);
        return;
    case Family::Ink:
        if (tint_) {
            ConvertTints(s, rgb, count);
            return;
        }
        // Without a tint function the strongest ink decides the grey: tints 40 and 200 give 255 -
        // 200 = 55.
        for (std::size_t i = 0; i < count; ++i) {
            int ink = 0;
            for (std::size_t k = 0; k < n; ++k)
                ink = std::max<int>(ink, s[i * n + k]);
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<std::uint8_t>(255 - ink);
        }
        return;
    case Family::Indexed: {
        const std::size_t baseN = static_cast<std::size_t>(base_->Components());
        // All indexes are first expanded into base samples, so that the base converts the run in
        // one call.
        std::vector<std::uint8_t> expanded(count * baseN);
        for (std::size_t i = 0; i < count; ++i) {
            // Keeps the copy inside the table, which holds exactly highest_ + 1 entries; over an
            // RGB base, index 2 copies bytes 6 to 8.
            const std::size_t index = std::min<std::size_t>(s[i], static_cast<std::size_t>(highest_));
            std::copy_n(table_.begin() + static_cast<std::ptrdiff_t>(index * baseN), baseN,
                        expanded.begin() + static_cast<std::ptrdiff_t>(i * baseN));
        }
        base_->ConvertSamples(expanded, rgb, count);
        return;
    }
    }
}
