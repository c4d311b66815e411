// CZM_SheetScaling: what a print queue would do to the sheet's size beyond printing it: several
// pages on each sheet, or a scale of its own. A print-and-cut sheet must come out at the page's
// size, or evenly fitted to the paper (which the marks measure); either of these prints it smaller
// (and turned, for several pages a sheet), where the cutter cannot find its marks. The print
// window's job options count first, then the queue's own defaults.
#pragma once

class QPrinter;

struct CZM_SheetScaling {
    int pagesPerSheet = 1;
    int scalePercent = 100;
    /// The scale is the queue's own default, which the print window cannot take away.
    bool queueScales = false;

    bool ChangesTheSize() const { return pagesPerSheet != 1 || scalePercent != 100; }
};

/// As the printer would print now; a printer that prints to a file prints the page as it is.
CZM_SheetScaling ReadSheetScaling(QPrinter& printer);

/// Sets the printer's job options to one page a sheet and takes their own scale away.
void PrintOnePageASheet(QPrinter& printer);
