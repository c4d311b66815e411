/*
 * Writes the outlines of a page's visible objects as pen plotter commands, with curves flattened
 * to straight strokes. Export gathers and filters the objects, checks the options and opens the
 * target; WritePlot then flattens each path, converts its points to plotter steps and hands over
 * the text in pieces through a callback. Export commits the file only when at least one path was
 * drawn, and discards it otherwise.
 */
#include "exchange/cad/object_exporter_plt.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/number_text.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// Bytes of plot text built before they go to the file.
constexpr std::size_t kPieceSize = 1 << 16;

/// A path's points with each cubic cut into chords no farther than `tolerance` (internal units)
/// from the curve.
std::vector<CZM_PointD> Flatten(const CZM_TalvoPath& path, double tolerance)
{
    const auto& nodes = path.Nodes();
    std::vector<CZM_PointD> points;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->IsControlPoint()) {
            // A curve is stored as two control points followed by its end node, and starts at the
            // last point produced. A control point without that full pattern is passed over.
            if (i + 2 >= nodes.size() || points.empty() || !nodes[i + 1]->IsControlPoint())
                continue;
            const CZM_PointD p0 = points.back(), p1 = nodes[i]->Point(), p2 = nodes[i + 1]->Point(),
                             p3 = nodes[i + 2]->Point();
            // The second differences of the control points bound the bend of the curve: cut into n
            // parts, no chord strays more than 0.75 * d / n² from it. With d = 1.2 and a tolerance
            // of 0.01 the root is 9.49, so n is 10. A straight curve has d = 0 and is raised to
            // one chord; the cap of 1000 takes precedence over the tolerance.
            const CZM_PointD d1 = p0 - p1 * 2.0 + p2, d2 = p1 - p2 * 2.0 + p3;
            const double d = std::max(std::hypot(d1.x, d1.y), std::hypot(d2.x, d2.y));
            const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * d / tolerance))), 1, 1000);
            // Starts at 1 because p0 is already in the list; at s = n, u is 0 and the point is
            // exactly p3.
            for (int s = 1; s <= n; ++s) {
                const double t = static_cast<double>(s) / n, u = 1.0 - t;
                points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t)
                                 + p3 * (t * t * t));
            }
            // Together with the loop's own step this passes the second control point and the end
            // node, which was just added as the last chord's end.
            i += 2;
        } else {
            points.push_back(nodes[i]->Point());
        }
    }
    // The pen has to be led back to the start explicitly, unless the last curve or line already
    // ended there.
    if (path.IsClosed() && points.size() > 1 && points.back() != points.front())
        points.push_back(points.front());
    return points;
}

// An object is left out only on a clear answer of PrintCutPrint; any other answer from the query
// keeps it in the plot.
bool Drawable(CZM_TalvoObject& object)
{
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    return !(object.GetCutDrawType(type) == CZM_QueryAnswer::Same && type == CZM_CutDrawType::PrintCutPrint);
}

}  // namespace

// In inches; WritePlot scales it to internal units. Index 1 and unknown indexes share the middle
// value.
double CZM_TalvoObjectExporterPlt::FlattenTolerance(int resolutionIndex)
{
    switch (resolutionIndex) {
    case 0:
        return 0.01;
    case 2:
        return 0.001;
    default:
        return 0.004;
    }
}

bool CZM_TalvoObjectExporterPlt::UsableOptions(const CZM_TalvoExportOptions& options)
{
    const double upi = options.unitsPerInch;
    // The first comparison also rejects NaN. The ceiling bounds the step numbers: 100 inches give
    // at most 100 million.
    return upi > 0.0 && std::isfinite(upi) && upi <= 1e6 && std::isfinite(options.penWidth);
}

bool CZM_TalvoObjectExporterPlt::WritePlot(std::span<CZM_TalvoObject* const> objects,
                                           const CZM_TalvoExportOptions& options, const double area[4],
                                           const std::function<void(std::string_view)>& take)
{
    const double upi = options.unitsPerInch;
    const double inch = CZM_TalvoObject::kUnitsPerInch;
    const double tolerance = FlattenTolerance(options.resolutionIndex) * inch;
    // Origins 1 and 3 are on the right, 2 and 3 at the bottom; any other value means top left.
    const bool fromRight = options.origin == 1 || options.origin == 3;
    const bool fromBottom = options.origin == 2 || options.origin == 3;
    // A plotter's own axes: x to the right and y upward, with the chosen corner at (0, 0). The
    // mat's y runs downward, so it is turned round; a top or right origin gives negative values.
    const double originX = fromRight ? area[2] : area[0];
    const double originY = fromBottom ? area[3] : area[1];
    // With a bottom left origin, an area from 0 to 12 inches down and 1000 steps per inch, the
    // point 1 inch across and 2 down becomes (1000, 10000). Each point is rounded from its
    // absolute position, so rounding errors do not add up along a path.
    const auto plotter = [&](CZM_PointD p) {
        const double x = p.x / inch - originX;
        const double y = originY - p.y / inch;
        return std::pair {std::llround(x * upi), std::llround(y * upi)};
    };
    std::string text = "IN;\nVS";
    AppendInteger(text, options.velocity);
    text += ",1;WU0;\nPW";
    AppendFixed(text, options.penWidth, 3);
    text += ",1;\nLT;SP1;\n";
    bool drew = false;
    for (CZM_TalvoObject* object : objects) {
        for (const CZM_TalvoPath* path : object->GetOutlinePaths(CZM_OutlineRequest::Any).Paths()) {
            const std::vector<CZM_PointD> points = Flatten(*path, tolerance);
            if (points.size() < 2)
                continue;
            drew = true;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto [x, y] = plotter(points[i]);
                // The pen travels raised to the first point and draws to the others, as in
                // "PU0,0;PD100,0;".
                text += i == 0 ? "PU" : "PD";
                AppendInteger(text, x);
                text += ',';
                AppendInteger(text, y);
                text += ';';
            }
            text += '\n';
            // Tested between paths, so a path is not split and a piece may exceed the limit by the
            // length of its last path.
            if (text.size() >= kPieceSize) {
                take(text);
                text.clear();
            }
        }
    }
    text += "SP0;\n";
    take(text);
    return drew;
}

bool CZM_TalvoObjectExporterPlt::Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                                        const std::filesystem::path& path,
                                        const CZM_TalvoExportOptions& options)
{
    if (page == nullptr)
        return false;
    CZM_ObjectList leaves;
    page->GetRoot().CollectVisibleLeaves(leaves, true);
    std::erase_if(leaves, [&](CZM_TalvoObject* object) {
        return (options.selectionOnly && !object->IsSelected()) || !Drawable(*object);
    });
    // Without a document all corners coincide at zero, so the choice of origin makes no
    // difference.
    double area[4] = {0.0, 0.0, 0.0, 0.0};
    if (document) {
        area[0] = document->GetCutAreaLeft();
        area[1] = document->GetCutAreaTop();
        area[2] = document->GetCutAreaRight();
        area[3] = document->GetCutAreaBottom();
    }
    // Checked before the writer is opened, so unusable options do not touch the target.
    if (!UsableOptions(options))
        return false;
    CZM_SafeFileWriter file(path);
    if (!file.Open())
        return false;
    // A failed write sticks in the file writer, which still counts the rest, and Commit reports it.
    const bool drew
        = WritePlot(leaves, options, area, [&file](std::string_view piece) { (void)file.Write(piece); });
    if (!drew) {
        file.Discard();  // a plot of nothing is no file
        return false;
    }
    return file.Commit();
}
