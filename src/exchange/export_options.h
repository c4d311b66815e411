// CZM_TalvoExportOptions: what the user chose in an export dialog, read by every exporter. Each
// exporter reads the fields that concern its format and ignores the others.
#pragma once

#include "exchange/image_export/image_export_options.h"

#include <vector>

class CZM_TalvoObject;

/// The unit the size of an exported drawing is given in.
enum class CZM_ExportSizeUnit : int { Pixels = 0, Inches = 1, Centimetres = 2, Millimetres = 3 };

struct CZM_TalvoExportOptions {
    // Drawings (SVG)
    double resolution = 72.0;  // user units per inch
    bool selectionOnly = false;
    bool registrationMarks = false;  // write registrationMarkObjects with the drawing
    /// The print-and-cut marks around the page's artwork as the current cutter builds them, in
    /// document units (the caller's). The exporter knows no cutter, so the caller supplies them.
    std::vector<const CZM_TalvoObject*> registrationMarkObjects;
    bool svgAt72Dpi = false;  // overrides the resolution
    bool skipWelded = false;
    CZM_ExportSizeUnit sizeUnit = CZM_ExportSizeUnit::Pixels;
    bool splitByTool = false;  // one file per tool of the list when it has two or more
    const std::vector<int>* toolList = nullptr;  // the caller's

    // Plotter files
    double penWidth = 0.35;  // millimetres
    int velocity = 32;
    double unitsPerInch = 1016.0;
    int origin = 0;
    int resolutionIndex = 1;

    // Pictures (PNG, BMP, JPEG, TIFF): how the page is rendered, marks included.
    CZM_TalvoImageExportOptions picture;
};
