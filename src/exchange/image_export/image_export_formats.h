// The picture formats (PNG, BMP, JPEG, TIFF, and EPS holding the picture) as the file exporters that Export,
// drops and the probe find in the format registry.
#pragma once

#include "exchange/image_export/image_exporter.h"
#include "exchange/object_exporter.h"

#include <optional>
#include <string_view>

class CZM_FormatRegistry;

/// Writes the page as a picture of one format with the options' `picture` record; a selection
/// export (`selectionOnly`) narrows it to the selected objects as well.
class CZM_TalvoObjectExporterImage : public CZM_TalvoObjectExporter {
public:
    explicit CZM_TalvoObjectExporterImage(CZM_PictureFormat format)
        : format_(format)
    { }

    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// Why the last Export failed.
    CZM_ImageExportError GetError() const { return error_; }

private:
    CZM_PictureFormat format_;
    CZM_ImageExportError error_ = CZM_ImageExportError::None;
};

/// The picture format of a file extension (lower case, no dot): png, bmp, jpg, jpeg, tif, tiff, eps.
std::optional<CZM_PictureFormat> PictureFormatForExtension(std::string_view extension);

void RegisterImageExportFormats(CZM_FormatRegistry& registry);
