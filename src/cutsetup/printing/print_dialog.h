// CZM_TalvoPrintDialog: the system's print window for one sheet, with a tab of our own for the
// three print-and-cut choices (registration marks, selection only, outlines).
#pragma once

#include "cutsetup/printing/page_printing.h"

#include <optional>

class CZM_Printer;
class QWidget;

/// What the user confirmed in the print window: the three choices as they left them.
struct CZM_TalvoPrintJob {
    CZM_TalvoPrintOptions choices;
};

class CZM_TalvoPrintDialog {
public:
    static constexpr char kOptionsWindow[] = "IDD_PRINT_OPTIONS";

    /// The choices start as `options` says.
    CZM_TalvoPrintDialog(CZM_Printer& printer, const CZM_TalvoPrintOptions& options);

    /// True when the user chose Print; the printer then holds the chosen printer and paper, and
    /// the dialog the job.
    bool Run(QWidget* parent);
    /// The confirmed job, handed over once; nothing before Print was chosen or after it was taken.
    std::optional<CZM_TalvoPrintJob> TakeJob();

private:
    CZM_Printer& printer_;
    CZM_TalvoPrintOptions options_;
    std::optional<CZM_TalvoPrintJob> job_;
};
