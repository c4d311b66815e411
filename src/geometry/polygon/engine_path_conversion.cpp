/*
 * Turns node lists, where control points stand between anchors, into move, line, cubic and close
 * commands, and turns such commands back into paths. Both directions hold a subpath's start back
 * until its first segment arrives, so a lone anchor or a bare move yields nothing. The current
 * point is tracked along the way, because a cubic's first control point and its start derivative
 * are both measured from it.
 */
#include "geometry/polygon/engine_path_conversion.h"

#include "geometry/paths/path_list.h"

#include <cstddef>

namespace {

/// One path's nodes as engine commands. Control points before an anchor make a cubic (a single
/// one a quadratic, raised to a cubic); controls left at the end of a closed path curve back to the
/// first anchor.
void AppendPath(const CZM_TalvoPath& source, EnginePath& path)
{
    const auto& nodes = source.Nodes();
    // Controls ahead of the first anchor have no point to leave from, so they are dropped, on a
    // closed path too; a path of controls alone adds nothing.
    std::size_t first = 0;
    while (first < nodes.size() && nodes[first]->IsControlPoint())
        ++first;
    if (first >= nodes.size())
        return;

    const CZM_PointD start = nodes[first]->Point();
    CZM_PointD current = start;
    // The controls since the last anchor: only the first, the last and how many count.
    CZM_PointD firstControl;
    CZM_PointD lastControl;
    std::size_t controls = 0;
    bool started = false;
    const auto segmentTo = [&](CZM_PointD end) {
        if (!started) {
            path.MoveTo(start.x, start.y);
            started = true;
        }
        if (controls == 0) {
            path.LineTo(end.x, end.y);
        } else {
            CZM_PointD c1 = firstControl;
            CZM_PointD c2 = lastControl;
            if (controls == 1) {
                // Degree raising moves each control two thirds of the way from its anchor to the
                // single control. From (0, 0) to (3, 0) with control (0, 3) this gives c1 = (0, 2)
                // and c2 = (1, 2), hence derivatives (0, 6) and (6, -6).
                c1 = current + (c1 - current) * (2.0 / 3.0);
                c2 = end + (firstControl - end) * (2.0 / 3.0);
            }
            const CZM_PointD startD = (c1 - current) * 3.0;
            const CZM_PointD endD = (end - c2) * 3.0;
            path.CubicTo(end.x, end.y, startD.x, startD.y, endD.x, endD.y);
        }
        controls = 0;
        current = end;
    };
    for (std::size_t i = first + 1; i < nodes.size(); ++i) {
        if (!nodes[i]->IsControlPoint()) {
            segmentTo(nodes[i]->Point());
            continue;
        }
        lastControl = nodes[i]->Point();
        if (controls++ == 0)
            firstControl = lastControl;
    }
    // An open path loses its trailing controls here. A closed one without them needs no line home,
    // since the close command supplies that side.
    if (source.IsClosed()) {
        if (controls != 0)
            segmentTo(start);
        if (started)
            path.Close();
    }
}

}  // namespace

void AppendPathListToEnginePath(const CZM_TalvoPathList& list, EnginePath& path)
{
    AppendPathsToEnginePath(list.Paths(), path);
}

void AppendPathsToEnginePath(std::span<const CZM_TalvoPath* const> paths, EnginePath& path)
{
    for (const CZM_TalvoPath* source : paths)
        AppendPath(*source, path);
}

int AppendEnginePathToPathList(const EnginePath& path, CZM_TalvoPathList& list)
{
    return AppendEngineCommandsToPathList(path.Commands(), list);
}

int AppendEngineCommandsToPathList(std::span<const EnginePathCommand> commands, CZM_TalvoPathList& list)
{
    int added = 0;
    bool building = false;
    CZM_PointD subpathStart;
    CZM_PointD current;
    // Opens the list path at the first segment and counts it; later segments of the same subpath
    // find it open and return at once.
    const auto begin = [&]() {
        if (building)
            return;
        list.MoveTo(subpathStart.x, subpathStart.y, CZM_PathEnd::AsIs);
        building = true;
        ++added;
    };
    for (const EnginePathCommand& command : commands) {
        switch (command.kind) {
        case EngineCommandKind::Move:
            if (building)
                list.EndPath(CZM_PathEnd::AsIs);
            building = false;
            subpathStart = current = command.end;
            break;
        case EngineCommandKind::Line:
            begin();
            list.LineTo(command.end.x, command.end.y);
            current = command.end;
            break;
        case EngineCommandKind::Cubic: {
            begin();
            const CZM_PointD c1 = current + command.startDerivative * (1.0 / 3.0);
            const CZM_PointD c2 = command.end - command.endDerivative * (1.0 / 3.0);
            list.CurveTo(c1.x, c1.y, c2.x, c2.y, command.end.x, command.end.y);
            current = command.end;
            break;
        }
        case EngineCommandKind::Close:
            if (building)
                list.EndPath(CZM_PathEnd::Close);
            building = false;
            // A segment that follows a close without a move in between opens another path at the
            // same subpathStart.
            current = subpathStart;
            break;
        }
    }
    if (building)
        list.EndPath(CZM_PathEnd::AsIs);
    return added;
}
