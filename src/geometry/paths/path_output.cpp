// Output of a path: as command records for display, and as calls on a cutter's command builder.

#include "geometry/paths/command_builder_base.h"
#include "geometry/paths/cut_point_mapper.h"
#include "geometry/paths/path.h"

// Every command after the move carries its own start point, so current has to follow the end of
// each segment.
void CZM_TalvoPath::ToCommands(CZM_TalvoPathCommandList& out) const
{
    std::size_t i = FirstAnchorIndex();
    if (i >= nodes_.size()) {
        return;
    }
    CZM_PointD current = nodes_[i]->Point();
    out.push_back(std::make_unique<CZM_TalvoPathCommandMove>(current));
    for (++i; i < nodes_.size();) {
        if (nodes_[i]->IsControlPoint()) {
            // A cubic needs the nodes i, i + 1 and i + 2. With six nodes, a control point at index
            // 3 uses 3, 4 and 5, while one at index 4 ends the output.
            if (i + 2 >= nodes_.size()) {
                break;
            }
            const CZM_PointD end = nodes_[i + 2]->Point();
            out.push_back(std::make_unique<CZM_TalvoPathCommandCubic>(current, nodes_[i]->Point(),
                                                                      nodes_[i + 1]->Point(), end));
            current = end;
            i += 3;
        } else {
            const CZM_PointD end = nodes_[i]->Point();
            out.push_back(std::make_unique<CZM_TalvoPathCommandLine>(current, end));
            current = end;
            ++i;
        }
    }
}

// Sends the path to the builder in device coordinates, once per tool pass. Only a missing mapper
// gives false; an empty path counts as done and makes no builder call.
bool CZM_TalvoPath::EmitToCommandBuilder(const CZM_TalvoCutPointMapper* cutter,
                                         CZM_TalvoCommandBuilderBase& builder) const
{
    if (cutter == nullptr) {
        return false;
    }
    if (nodes_.empty()) {
        return true;
    }
    const auto device
        = [cutter](const CZM_TalvoPathNode& node) { return cutter->ToDevicePoint(node.Point()); };
    if (IsInner()) {
        builder.BeginBlackout();
    }
    if (pierce_) {
        builder.BeginPierce();
    }

    // The pass count belongs to the builder's current tool, so that tool must be selected before
    // this call. With a count of zero the loop is skipped, segments stays 0 and no ClosePath
    // follows.
    const int passes = cutter->GetToolPasses(builder.GetCurrentTool());
    builder.SetMultiCutPasses(passes);
    int segments = 0;  // over all passes
    for (int pass = 0; pass < passes; ++pass) {
        const CZM_PointD start = device(*nodes_.front());
        // Stays true until the builder accepts the start mark. It is offered right after the move
        // and then after each segment until MarkStartCut answers true; a later pass of a closed
        // path has no move, so its first offer comes after its first segment.
        bool markPending = true;
        // A closed path is cut pass after pass without lifting: only the first pass moves.
        if (pass == 0 || !closed_) {
            builder.MoveTo(start.x, start.y);
            // A line of zero length at the start point, issued before the start mark is offered.
            if (pierce_) {
                builder.LineTo(start.x, start.y, start.x, start.y);
            }
            markPending = !builder.MarkStartCut(pass);
        }
        CZM_PointD previous = start;
        for (std::size_t i = 1; i < nodes_.size();) {
            if (nodes_[i]->IsControlPoint()) {
                if (i + 2 >= nodes_.size()) {
                    break;
                }
                const CZM_PointD c1 = device(*nodes_[i]);
                const CZM_PointD c2 = device(*nodes_[i + 1]);
                const CZM_PointD end = device(*nodes_[i + 2]);
                builder.CurveTo(previous.x, previous.y, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
                previous = end;
                i += 3;
            } else {
                const CZM_PointD end = device(*nodes_[i]);
                if (pierce_) {
                    builder.MoveTo(previous.x, previous.y);
                }
                builder.LineTo(previous.x, previous.y, end.x, end.y);
                previous = end;
                ++i;
            }
            ++segments;
            if (markPending) {
                markPending = !builder.MarkStartCut(pass + 1);
            }
        }
        // An open path is ended after each pass, a closed one once after the last. Without
        // piercing, three passes give an open path three moves and three ClosePath(false), a
        // closed path one move and one ClosePath(true). A path of one node has no segments and
        // gets neither.
        if (segments > 0 && !closed_) {
            builder.ClosePath(false);
        }
    }
    if (segments > 0 && closed_) {
        builder.ClosePath(true);
    }

    if (IsInner()) {
        builder.EndBlackout();
    }
    if (pierce_) {
        builder.EndPierce();
    }
    return true;
}
