// CZM_TalvoObjectExporterEps: writes a page (or its selection) as a vector Encapsulated PostScript
// drawing at its true size. Every visible outline becomes one painted path of moves, lines and
// cubics, filled in its fill colour (even-odd, as the canvas fills), stroked in its stroke colour,
// width and dash pattern, or both; an outline with neither is stroked as a hairline so that a cut
// line survives. The bounding box spans the painted artwork, strokes included, in points with the
// lower-left corner at the origin. Gradient fills are written in their base colour; pictures
// are not written. A clip group's artwork is painted under its clip outline (gsave, eoclip,
// grestore), which is not painted itself.
#pragma once

#include "exchange/object_exporter.h"

#include <span>
#include <string>
#include <string_view>

class CZM_TalvoObject;

class CZM_TalvoObjectExporterEps : public CZM_TalvoObjectExporter {
public:
    /// False without a page, when nothing on it would be painted, or when the file cannot be
    /// written; an existing file is replaced only by a complete one.
    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// The whole file for the objects in painting order, each under the clips of the groups it
    /// sits in; empty when none has an outline to paint.
    /// `title` goes into the header with anything but printable ASCII dropped.
    [[nodiscard]] static std::string EpsText(std::span<const CZM_TalvoObject* const> objects,
                                             std::string_view title);
};
