// CZM_TalvoObjectImporterGsd: imports a GSD drawing file: outlines become shapes, texts become
// text objects set in the named installed font, pictures become image objects, all in a layer
// folder named after the file (a drawing of one object comes back as that object). Shapes that
// lie inside another's bounds give it their paths, so letters keep their holes.
#pragma once

#include "exchange/object_importer.h"

class CZM_TalvoObjectImporterGsd : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// A file that starts with the GSD signature.
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;
};
