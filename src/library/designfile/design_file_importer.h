// CZM_TalvoObjectImporterDesign: Open, Import, the command line and drops bring in the designs of
// the program's own design files: one design (".talvo"), or a bundle of them (the library's
// "Basic Shapes"), whose designs come in side by side in one group named after the file. Fill
// patterns, fonts and mat templates are library content, not drawings: for those the import
// fails with a message that says where they go instead.
#pragma once

#include "exchange/object_importer.h"

class CZM_FormatRegistry;

class CZM_TalvoObjectImporterDesign final : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
};

/// Registers the design files' extensions with the formats that Open and Import find.
void RegisterDesignFormats(CZM_FormatRegistry& registry);
