// The GIF importer: decodes the first image through its own CZM_GifDecoder, at 32 bits with its
// clear pixels when it has any, else at 24; 72 × 72 dpi always.
#pragma once

#include "foundation/images/gif_decoder.h"
#include "foundation/images/media_importer.h"

class CZM_MediaImporterGif : public CZM_MediaImporter {
public:
    CZM_MediaImporterGif()
        : CZM_MediaImporter(ZM_MediaImporterKind::Gif)
    { }

    [[nodiscard]] bool Open(const std::filesystem::path& path) override;
    std::unique_ptr<CZM_MediaImporter> NewInstance() const override;
    [[nodiscard]] bool CanOpen(const std::filesystem::path& path) const override;

    /// Why the last Open failed.
    CZM_GifDecoder::Error GetLastError() const { return decoder_.GetLastError(); }

protected:
    const char* CodecName() const override { return "GIF"; }
    void BeforeMakeImage(CZM_Image& image) const override { image.SetHasAlpha(hasAlpha_); }

private:
    CZM_GifDecoder decoder_;
    bool hasAlpha_ = false;
};
