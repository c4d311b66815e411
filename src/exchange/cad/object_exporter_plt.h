// CZM_TalvoObjectExporterPlt: writes a page's cuttable outlines as an HPGL plot file (".plt"): a
// header with the pen width and velocity of the options, every outline as one pen-up move and a
// pen-down move per point (curves flattened at the options' resolution), and a trailer.
// Coordinates are whole plotter units at the options' units per inch in the plotter's own axes,
// x to the right and y upward, measured from the chosen corner of the document's cut area; every
// plot reader draws the design the right way up, and it reads back in place.
#pragma once

#include "exchange/object_exporter.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>

class CZM_TalvoObject;

class CZM_TalvoObjectExporterPlt : public CZM_TalvoObjectExporter {
public:
    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// Units per inch and a pen width a plot can be made with.
    static bool UsableOptions(const CZM_TalvoExportOptions& options);
    /// The plot text for the objects, handed to `take` in pieces of some tens of kilobytes, so
    /// that a large page is never held whole; false when nothing was drawn (the header and trailer
    /// were still handed on). The options must be usable. `area` is the reference box of the
    /// origin corner: left, top, right, bottom in inches.
    [[nodiscard]] static bool WritePlot(std::span<CZM_TalvoObject* const> objects,
                                        const CZM_TalvoExportOptions& options, const double area[4],
                                        const std::function<void(std::string_view)>& take);

    /// Chord tolerance of flattened curves in inches, by resolution index (0 low, 1 normal, 2 high).
    static double FlattenTolerance(int resolutionIndex);
};
