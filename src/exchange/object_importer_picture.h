// CZM_TalvoObjectImporterPicture: reads a picture file (PNG, JPEG, TIFF, BMP, GIF) into one
// picture object at its true size, a pixel measured at the picture's own resolution (72 dpi when
// it states none). The object keeps its copy of the file among the program's stored pictures.
#pragma once

#include "exchange/object_importer.h"

class CZM_TalvoObjectImporterPicture final : public CZM_TalvoObjectImporter {
public:
    /// The picture object, named after the file; null when the file is no picture that is read.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
};
