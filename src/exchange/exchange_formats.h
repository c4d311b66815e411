// The formats of this layer entered in the format registry: SVG, SVGZ and PDF drawings, the
// pictures that are placed as picture objects (PNG, JPEG, TIFF, BMP, GIF), and the project files
// the project codec opens.
#pragma once

class CZM_FormatRegistry;

/// What this layer reads, without its exporter.
void RegisterExchangeImportFormats(CZM_FormatRegistry& registry);
/// What this layer reads, and the SVG export.
void RegisterExchangeFormats(CZM_FormatRegistry& registry);
