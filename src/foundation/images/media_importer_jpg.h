// The JPEG importer: grey, RGB and CMYK JPEGs at 24 bits, with the resolution of the JFIF header.
#pragma once

#include "foundation/images/jpeg_image.h"
#include "foundation/images/media_importer.h"

#include <optional>

class CZM_MediaImporterJpg : public CZM_MediaImporter {
public:
    CZM_MediaImporterJpg()
        : CZM_MediaImporter(ZM_MediaImporterKind::Jpeg)
    { }

    [[nodiscard]] bool Open(const std::filesystem::path& path) override;
    [[nodiscard]] bool OpenBytes(std::span<const std::uint8_t> bytes,
                                 const std::filesystem::path& path) override;
    /// Decodes into the image's 32-bit block as it is read; the importer keeps no pixels.
    [[nodiscard]] bool DecodeImage(const std::span<const std::uint8_t>* bytes,
                                   const std::filesystem::path& path, CZM_Image& image) override;
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override;
    /// True when libjpeg reads a complete image header.
    [[nodiscard]] bool CanOpen(const std::filesystem::path& path) const override;
    /// The JFIF density in dots per inch (dots per centimetre converted); 72 × 72 and false when
    /// the file gives none.
    bool GetResolution(int& x, int& y) const override;
    [[nodiscard]] bool TakeImage(CZM_Image& image) override;

    int GetLastLibraryError() const { return lastLibraryError_; }

protected:
    const char* CodecName() const override { return "Jpeg"; }
    void BeforeMakeImage(CZM_Image& image) const override { image.SetHasAlpha(false); }
    void AfterMakeImage(CZM_Image& image) const override;

private:
    /// The picture decoded upright, its resolution taken; nothing when it cannot be decoded.
    std::optional<ZM_JpegDecoded> Decode(std::span<const std::uint8_t> bytes, CZM_DecodedLayout layout);

    int xResolution_ = 0;
    int yResolution_ = 0;
    int densityUnit_ = 0;
    int lastLibraryError_ = 0;
};
