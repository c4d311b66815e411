// The PNG importer. Fully transparent pixels come out white (A = 0). A picture with alpha keeps
// it; an opaque picture with a bKGD colour is keyed: its pixels of exactly that colour become
// transparent.
#pragma once

#include "foundation/images/media_importer.h"
#include "foundation/images/png_image.h"

#include <array>
#include <optional>

class CZM_MediaImporterPng : public CZM_MediaImporter {
public:
    CZM_MediaImporterPng()
        : CZM_MediaImporter(ZM_MediaImporterKind::Png)
    { }

    [[nodiscard]] bool Open(const std::filesystem::path& path) override;
    [[nodiscard]] bool OpenBytes(std::span<const std::uint8_t> bytes,
                                 const std::filesystem::path& path) override;
    /// Decodes into the image's 32-bit block as it is read; the importer keeps no pixels.
    [[nodiscard]] bool DecodeImage(const std::span<const std::uint8_t>* bytes,
                                   const std::filesystem::path& path, CZM_Image& image) override;
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override;
    /// True for a file that starts with the PNG signature.
    [[nodiscard]] bool CanOpen(const std::filesystem::path& path) const override;
    /// From the pHYs chunk (pixels per metre rounded to dots per inch); 72 × 72 without one. True.
    bool GetResolution(int& x, int& y) const override;
    /// Refuses every sound format.
    bool SetSoundFormat(const MediaSoundFormat&) override { return false; }

    int GetColorType() const { return colorType_; }
    const std::optional<std::array<std::uint8_t, 3>>& GetBackground() const { return background_; }
    /// One A byte per pixel, rows from the top; empty for an opaque picture without bKGD.
    const std::vector<std::uint8_t>& GetAlphaMask() const { return alphaMask_; }

protected:
    const char* CodecName() const override { return "PNG"; }
    void BeforeMakeImage(CZM_Image& image) const override { image.SetHasAlpha(!alphaMask_.empty()); }
    void AfterMakeImage(CZM_Image& image) const override;

private:
    /// Takes the decoded picture's colour type, channels, background and resolution.
    void TakeFacts(const ZM_PngDecoded& decoded);

    int colorType_ = 0;
    int channels_ = 0;
    int xResolution_ = 72;
    int yResolution_ = 72;
    std::optional<std::array<std::uint8_t, 3>> background_;
    std::vector<std::uint8_t> alphaMask_;
};
