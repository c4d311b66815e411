// CZM_TalvoObjectExporterSvg: writes a page as an SVG 1.1 drawing at its true size, filled as the
// canvas paints it. Every visible outline (a text's glyphs each on their own) becomes one path
// element in its fill and stroke colours, its gradient fill, its pen's width, corners and ends and
// its dash pattern (a filled one with open outlines two: those are never filled); an outline the
// canvas neither fills nor strokes is written unpainted. Its cut mode rides on the id
// suffix our reader understands (".SCORE", ".DRAW", ".P2CP", ".P2CC"), so it survives a round
// trip. The drawing spans what the exported objects paint, strokes included, and, when the options
// ask for them, the registration marks the caller gives, written as one group our reader takes
// for the page's marks.
// A clip group's artwork goes out inside a group clipped to its clip outline, which is not drawn.
#pragma once

#include "exchange/object_exporter.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoObject;

namespace svgtk {
class CZM_SvgGradient;
class CZM_SvgPath;
}  // namespace svgtk

class CZM_TalvoObjectExporterSvg : public CZM_TalvoObjectExporter {
public:
    /// False without a page, when nothing is to be exported (the refusal says why: a page of
    /// pictures only has no outlines to write), or when a file cannot be written. With
    /// the split flag and two or more tools listed, writes "NAME-TOOL.svg" beside the path for each
    /// tool that has objects.
    [[nodiscard]] bool Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                              const std::filesystem::path& path,
                              const CZM_TalvoExportOptions& options) override;

    /// The path elements of one object's outline in use, at `scale` user units per inch, shifted
    /// by (-originX, -originY) internal units: one, or for a filled object with open outlines a
    /// filled one of its closed outlines and an unfilled one of its open ones, as the canvas
    /// paints them. None for an object without nodes. A non-empty `gradientId` names the paint
    /// server of the object's gradient fill (see MakeGradient).
    static std::vector<std::unique_ptr<svgtk::CZM_SvgPath>> MakePaths(const CZM_TalvoObject& object,
                                                                      double scale, double originX,
                                                                      double originY,
                                                                      std::string_view gradientId = {});
    /// The object's gradient fill as a paint server in the same frame as MakePaths; null when the
    /// object is not filled with a gradient.
    static std::unique_ptr<svgtk::CZM_SvgGradient> MakeGradient(const CZM_TalvoObject& object, double scale,
                                                                double originX, double originY);

private:
    /// Which of an object's outlines an element holds.
    enum class Subpaths { All, Closed, Open };
    /// User units per internal unit, the origin that goes to (0, 0), the gradient's id.
    struct PathStyle {
        double k;
        double originX;
        double originY;
        std::string_view gradientId;
    };
    /// Appends the outlines asked for, each node mapped through `inverse` (xx, xy, yx, yy).
    static void AddOutline(svgtk::CZM_SvgPath& element, const CZM_TalvoObject& object, const PathStyle& frame,
                           Subpaths which, const std::array<double, 4>& inverse);
    /// The outline of a clip group's clip child, for its clipPath, in the frame of MakePaths.
    static std::unique_ptr<svgtk::CZM_SvgPath> MakeClipOutline(const CZM_TalvoObject& clip, double scale,
                                                               double originX, double originY);
    /// Null when none of the outlines asked for has nodes.
    static std::unique_ptr<svgtk::CZM_SvgPath> MakeElement(const CZM_TalvoObject& object,
                                                           const PathStyle& frame, Subpaths which, bool fill);
    bool WriteFile(const std::vector<CZM_TalvoObject*>& objects, const std::filesystem::path& path,
                   const CZM_TalvoExportOptions& options);
};
