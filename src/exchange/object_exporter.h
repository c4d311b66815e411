// CZM_TalvoObjectExporter: the base of the file exporters. An exporter writes a page (or the
// selected objects on it) to a file through the program's safe file writer; false means nothing
// was written or replaced.
#pragma once

#include "exchange/export_options.h"

#include <filesystem>

class CZM_TalvoDocument;
class CZM_TalvoPage;

class CZM_TalvoObjectExporter {
public:
    CZM_TalvoObjectExporter() = default;
    virtual ~CZM_TalvoObjectExporter() = default;
    CZM_TalvoObjectExporter(const CZM_TalvoObjectExporter&) = delete;
    CZM_TalvoObjectExporter& operator=(const CZM_TalvoObjectExporter&) = delete;

    /// The base writes nothing and answers false.
    [[nodiscard]] virtual bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                                      const std::filesystem::path& path,
                                      const CZM_TalvoExportOptions& options);
};
