// The TIFF importer: any TIFF that libtiff's RGBA reader understands, and the 16-bit, floating-point
// and transparent CMYK and palette ones it does not (tiff_samples.h), kept at 32 bits, turned as its
// orientation tag says, with the resolution of the file's tags.
#pragma once

#include "foundation/images/media_importer.h"

class CZM_MediaImporterTiff : public CZM_MediaImporter {
public:
    CZM_MediaImporterTiff()
        : CZM_MediaImporter(ZM_MediaImporterKind::Tiff)
    { }

    /// False for a file libtiff cannot open, one without a size, and one whose pixels it cannot
    /// read whole.
    [[nodiscard]] bool Open(const std::filesystem::path& path) override;
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override;
    [[nodiscard]] bool CanOpen(const std::filesystem::path& path) const override;
    /// For a resolution per inch (truncated) or per centimetre (as dots per inch, rounded): true;
    /// without a unit or a resolution false, nothing written.
    bool GetResolution(int& x, int& y) const override;
    /// Refuses every sound format.
    bool SetSoundFormat(const MediaSoundFormat&) override { return false; }

protected:
    const char* CodecName() const override { return "TIFF"; }
    void BeforeMakeImage(CZM_Image& image) const override { image.SetHasAlpha(false); }

private:
    float xResolution_ = 0.0F;
    float yResolution_ = 0.0F;
    int resolutionUnit_ = 0;
};
