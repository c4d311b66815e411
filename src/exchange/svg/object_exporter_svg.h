// CZM_TalvoObjectExporterSvg: writes a page as an SVG 1.1 drawing at its true size. Every visible
// outline (a text's glyphs each on their own) becomes one path element in its fill and stroke
// colours, its gradient fill and its dash pattern; its cut mode rides on the id
// suffix our reader understands (".SCORE", ".DRAW", ".P2CP", ".P2CC"), so it survives a round
// trip. The drawing spans the exported objects' extent and, when the options ask for them, the
// registration marks the caller gives, written as one group our reader takes for the page's marks.
#pragma once

#include "exchange/object_exporter.h"

#include <string_view>
#include <vector>

class CZM_TalvoObject;

namespace svgtk {
class CZM_SvgGradient;
class CZM_SvgPath;
}  // namespace svgtk

class CZM_TalvoObjectExporterSvg : public CZM_TalvoObjectExporter {
public:
    /// False without a page, when nothing is to be exported, or when a file cannot be written. With
    /// the split flag and two or more tools listed, writes "NAME-TOOL.svg" beside the path for each
    /// tool that has objects.
    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// The path element of one object's outline in use, at `scale` user units per inch, shifted by
    /// (-originX, -originY) internal units. Null for an object without nodes. A non-empty
    /// `gradientId` names the paint server of the object's gradient fill (see MakeGradient).
    static std::unique_ptr<svgtk::CZM_SvgPath> MakePath(const CZM_TalvoObject& object, double scale,
                                                        double originX, double originY,
                                                        std::string_view gradientId = {});
    /// The object's gradient fill as a paint server in the same frame as MakePath; null when the
    /// object is not filled with a gradient.
    static std::unique_ptr<svgtk::CZM_SvgGradient> MakeGradient(const CZM_TalvoObject& object, double scale,
                                                                double originX, double originY);

private:
    bool WriteFile(const std::vector<CZM_TalvoObject*>& objects, const std::filesystem::path& path,
                   const CZM_TalvoExportOptions& options);
};
