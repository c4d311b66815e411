// CZM_TalvoObjectExporter: the base of the file exporters. An exporter writes a page (or the
// selected objects on it) to a file through the program's safe file writer; false means nothing
// was written or replaced, and the refusal says why when it was not a failed write.
#pragma once

#include "exchange/export_options.h"

#include <filesystem>

class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoPage;

/// Why an export wrote nothing although no write failed.
enum class CZM_ExportRefusal {
    None,
    NothingToExport,  // no object on the page (or in the selection) gives anything to write
    OnlyPictures,  // what there is to export is pictures, which the format does not hold
};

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

    /// Why the last Export answered false without a failed write; None after any other answer.
    CZM_ExportRefusal GetRefusal() const { return refusal_; }

protected:
    void SetRefusal(CZM_ExportRefusal refusal) { refusal_ = refusal; }
    /// The refusal of a format that leaves pictures out, for a page on which nothing else was
    /// found to write: OnlyPictures when a visible picture would have gone out with the options
    /// (the selected ones only, when they ask for that), else NothingToExport.
    static CZM_ExportRefusal RefusalWithoutOutlines(const CZM_TalvoPage& page,
                                                    const CZM_TalvoExportOptions& options);

private:
    CZM_ExportRefusal refusal_ = CZM_ExportRefusal::None;
};
