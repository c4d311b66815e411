// The BMP importer: reads through CZM_ImageBmp, at the resolution the file records (72 dpi on an
// axis where it records none). A picture with opacity comes in at 32 bits, its clear pixels white.
#pragma once

#include "foundation/images/media_importer.h"

class CZM_MediaImporterBmp : public CZM_MediaImporter {
public:
    CZM_MediaImporterBmp()
        : CZM_MediaImporter(ZM_MediaImporterKind::Bmp)
    { }

    [[nodiscard]] bool Open(const std::filesystem::path& path) override;
    /// Reads the rows straight into the image's 32-bit block; the importer keeps no pixels.
    [[nodiscard]] bool DecodeImage(const std::span<const std::uint8_t>* bytes,
                                   const std::filesystem::path& path, CZM_Image& image) override;
    /// A file of one to eight bits a pixel, uncompressed, as its indices and their colours.
    [[nodiscard]] PackedRead DecodePacked(const std::filesystem::path& path, CZM_PackedImage& image) override;
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override;
    /// True for a file that starts with "BM".
    [[nodiscard]] bool CanOpen(const std::filesystem::path& path) const override;
    /// The file's dots per inch; true.
    bool GetResolution(int& x, int& y) const override;

protected:
    const char* CodecName() const override { return "BMP"; }
    void BeforeMakeImage(CZM_Image& image) const override { image.SetHasAlpha(GetDepth() == 32); }
    void AfterMakeImage(CZM_Image& image) const override;

private:
    /// The resolution a file records, 72 dpi on an axis where it records none.
    void KeepResolution(std::uint32_t xPixelsPerMetre, std::uint32_t yPixelsPerMetre);

    int xResolution_ = 72;
    int yResolution_ = 72;
};
