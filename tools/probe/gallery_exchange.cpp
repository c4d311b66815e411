// How a user meets the windows of the file exchange, for the window gallery: the PDF page chooser
// over a three-page file of our own.
#include "exchange/dialogs/talvo_import_pdf_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <memory>
#include <numbers>
#include <unistd.h>

namespace {

/// A card, an envelope and a tag: three pages of a craft project.
std::filesystem::path WriteSamplePdf()
{
    // The process id keeps two galleries running at once from writing to the same file. Within one
    // process the path stays the same, so each opening writes the file anew.
    const auto path
        = std::filesystem::temp_directory_path() / ("marlo-gallery-" + std::to_string(getpid()) + ".pdf");
    // Cairo measures PDF pages in points, 72 to the inch, so 612 x 792 is 8.5 x 11 inches.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    // The width matters only to the stroked second page, as fills ignore it.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.3);
    cairo_move_to(cr, 306, 520);
    // Draws the left half of a heart, from the tip at y = 520 to the notch at y = 300. The next
    // curve mirrors it about x = 306, half the page width: 150 becomes 612 - 150 = 462.
    cairo_curve_to(cr, 150, 400, 200, 220, 306, 300);
    cairo_curve_to(cr, 412, 220, 462, 400, 306, 520);
    cairo_fill(cr);
    cairo_show_page(cr);
    // Cairo applies a new size to the current page only if nothing has been drawn on it, so this
    // call stands between show_page and the first drawing of the page.
    cairo_pdf_surface_set_size(surface, 792, 612);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.7);
    cairo_move_to(cr, 100, 150);
    cairo_line_to(cr, 692, 150);
    cairo_line_to(cr, 692, 462);
    cairo_line_to(cr, 100, 462);
    cairo_close_path(cr);
    // Starts a second subpath for the flap, whose point is at half the width, 792 / 2 = 396. One
    // stroke then draws both outline and flap.
    cairo_move_to(cr, 100, 150);
    cairo_line_to(cr, 396, 330);
    cairo_line_to(cr, 692, 150);
    cairo_stroke(cr);
    cairo_show_page(cr);
    cairo_pdf_surface_set_size(surface, 288, 432);
    cairo_set_source_rgb(cr, 0.3, 0.6, 0.3);
    // The centre is the middle of the 288 x 432 page, and a radius of 100 leaves 144 - 100 = 44
    // points at each side.
    cairo_arc(cr, 144, 216, 100, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing the surface writes the end of the PDF and closes the file, so it has to happen
    // before the path is handed to a reader.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return path;
}

const bool registered
    = RegisterGalleryWindow({std::string(CZM_TalvoImportPdfDialog::kWindowName), [] {
                                 // The sample is written when the window is opened, so registering
                                 // it at startup touches no file.
                                 const auto path = WriteSamplePdf();
                                 {
                                     // The inner block destroys the dialog and then the workspace
                                     // before the file is removed.
                                     CZM_FakeWorkspace workspace;
                                     // The 3 has to agree with the number of pages that
                                     // WriteSamplePdf() emits.
                                     CZM_TalvoImportPdfDialog dialog(
                                         workspace, path, std::make_unique<CZM_TalvoObjectImporterPdf>(), 3);
                                     (void)dialog.Run(nullptr);
                                 }
                                 // With an error code, remove() reports a failure here instead of
                                 // throwing out of the opener.
                                 std::error_code ignored;
                                 std::filesystem::remove(path, ignored);
                             }});

}  // namespace
