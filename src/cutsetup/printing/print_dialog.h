// CZM_TalvoPrintDialog: the system's print window for one sheet, with a tab of our own for the
// three print-and-cut choices (registration marks, selection only, outlines).
#pragma once

#include "cutsetup/printing/page_printing.h"

class CZM_Printer;
class QWidget;

class CZM_TalvoPrintDialog {
public:
    static constexpr char kOptionsWindow[] = "IDD_PRINT_OPTIONS";

    /// The choices start as `options` says and are written back there when the user prints.
    CZM_TalvoPrintDialog(CZM_Printer& printer, CZM_TalvoPrintOptions& options);

    /// True when the user chose Print; the printer then holds the chosen printer and paper.
    bool Run(QWidget* parent);

private:
    CZM_Printer& printer_;
    CZM_TalvoPrintOptions& options_;
};
