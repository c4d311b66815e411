// Printing the current page for print-and-cut: the page is rendered as the picture export renders
// it, at the printer's resolution and 100 %, as the cutter takes the sheet in, leading edge up. The
// sheet stands for the mat's top-left corner as the canvas shows it: a vertical page is laid from
// the sheet's top-left corner; a horizontal one is turned a quarter turn clockwise, and the sheet's
// top-right corner is then the canvas's top-left. So a design in that corner prints on the sheet,
// and a sheet laid on the mat there carries the art where the canvas shows it. Only the part of
// the picture that falls on the paper is rendered, a band of rows at a time, so a large mat at a
// high resolution needs no more memory than one band.
#pragma once

#include "geometry/paths/path_flags.h"

#include <array>
#include <cstdint>

class CZM_Printer;
class CZM_TalvoDocument;
class CZM_TalvoPage;
class CZM_TalvoRegMarksBase;
class QPrinter;

/// What the print command asks of the page printing.
enum class CZM_PrintFlags : std::uint32_t {
    None = 0,
    Outlines = 0x1,  // the outlines choice is passed along; nothing reads it yet
    NoOutlines = 0x2,
    RegistrationMarks = 0x8,
    SelectionOnly = 0x10,
    PageImage = 0x400,
};
template <> struct CZM_IsFlagSet<CZM_PrintFlags> : std::true_type { };

/// The three choices of the print window's own tab.
struct CZM_TalvoPrintOptions {
    bool outlines = false;
    bool registrationMarks = false;
    bool selection = false;
};

enum class CZM_PrintError : int {
    None = 0,
    NoPage,  // no document or page to print
    CannotStart,  // the printer (or the file printed to) would not start
    NoMemory,  // a band of the picture could not be rendered
    CannotFinish,  // the printer failed at the end of the page
    CannotWrite,  // the file printed to could not be written whole; an older one of its name is kept
};

/// The printer's printable area turned onto the mat: left, top, right, bottom in document inches,
/// for the test whether the marks can be printed.
std::array<double, 4> PrintableAreaOnMat(const CZM_Printer& printer, const CZM_TalvoDocument& document);

/// The column of the printed picture (inches from its left edge) on which the sheet's left edge
/// lies, for a sheet `paperWidth` inches wide; negative where the sheet is wider than the picture.
double SheetLeftOnPicture(const CZM_TalvoDocument& document, double paperWidth);

/// Prints one sheet with the page's picture. `marks` are drawn when the flags ask for them; they
/// must already be built around the page. Rows of `bandBytes` at most are rendered at a time.
[[nodiscard]] CZM_PrintError PrintPages(QPrinter& printer, const CZM_TalvoDocument& document,
                                        CZM_TalvoPage& page, CZM_PrintFlags flags,
                                        const CZM_TalvoRegMarksBase* marks,
                                        std::size_t bandBytes = 16u << 20);
