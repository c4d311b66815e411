// CZM_TalvoObjectImporterFcm: reads an FCM cutting file into a group named after the file, one
// shape per piece, where the file puts them (hundredths of a millimetre, y down as on the mat).
// Round markers (rhinestones) come in as closed circles of their radius.
//
// CZM_TalvoObjectExporterFcm: writes a page as an FCM cutting file: every visible cut object of
// the page (or of the selection) one piece, its outlines outline paths of its cut kind, the stones
// of a rhinestone object markers; a two-colour picture of the exported page goes in as the
// preview. Print-only objects and pictures are left out.
#pragma once

#include "exchange/object_exporter.h"
#include "exchange/object_importer.h"

#include <vector>

class CZM_FcmFile;
struct CZM_FcmPiece;

class CZM_TalvoObjectImporterFcm : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// A file that starts with "#FCM".
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;
};

class CZM_TalvoObjectExporterFcm : public CZM_TalvoObjectExporter {
public:
    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// The objects as the file's pieces: a group and everything inside it make one piece.
    static void AddObjects(std::span<CZM_TalvoObject* const> objects, CZM_FcmFile& file);
    /// One object into `piece` (a new piece of `file` when null). False for hidden objects.
    static bool WriteObject(const CZM_TalvoObject& object, CZM_FcmPiece* piece, CZM_FcmFile& file);
    /// A whole two-colour BMP of the page, 92 x 100 pixels; blank when it cannot be drawn.
    static std::vector<std::uint8_t> WritePreview(const CZM_TalvoPage* page);

    static constexpr int kPreviewWidth = 92;
    static constexpr int kPreviewHeight = 100;
};
