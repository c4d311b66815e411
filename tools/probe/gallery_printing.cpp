// The gallery's print window with its print-and-cut tab, over a printer that writes a PDF file.
#include "cutsetup/printing/print_dialog.h"
#include "cutsetup/printing/printer.h"
#include "ui/testing/window_gallery.h"

#include <QPrinter>

#include <string>

namespace {

const bool registered = RegisterGalleryWindow({CZM_TalvoPrintDialog::kOptionsWindow, [] {
                                                   CZM_Printer printer;
                                                   printer.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
                                                   CZM_TalvoPrintOptions options;
                                                   options.registrationMarks = true;
                                                   (void)CZM_TalvoPrintDialog(printer, options).Run(nullptr);
                                               }});

}  // namespace
