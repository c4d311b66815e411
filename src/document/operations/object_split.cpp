#include "document/operations/object_split.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/object_shape.h"

#include <string>
#include <vector>

namespace {

using NodeList = std::vector<const CZM_TalvoPathNode*>;

bool IsAnchor(const CZM_TalvoPathNode& node)
{
    return node.type == CZM_NodeType::Anchor;
}

bool IsSelectedAnchor(const CZM_TalvoPathNode& node)
{
    return IsAnchor(node) && node.selected;
}

/// Draws the pending nodes into the shape: a move to the first anchor, then lines and curves;
/// an incomplete curve ends it. Fewer than two nodes draw nothing.
void EmitPendingNodes(const NodeList& pending, CZM_TalvoPathList& out)
{
    std::size_t i = 0;
    while (i < pending.size() && !IsAnchor(*pending[i]))
        ++i;
    if (pending.size() - i < 2)
        return;
    out.MoveTo(pending[i]->x, pending[i]->y, CZM_PathEnd::CloseIfEndsMeet);
    ++i;
    while (i < pending.size()) {
        if (IsAnchor(*pending[i])) {
            out.LineTo(pending[i]->x, pending[i]->y);
            ++i;
            continue;
        }
        if (i + 2 >= pending.size())
            break;
        const CZM_TalvoPathNode& c1 = *pending[i];
        const CZM_TalvoPathNode& c2 = *pending[i + 1];
        const CZM_TalvoPathNode& end = *pending[i + 2];
        out.CurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        i += 3;
    }
}

/// Walks one path; Done unless the path cannot be split.
CZM_SplitStatus SplitPath(const CZM_TalvoPath& path, CZM_TalvoPathList& first, CZM_TalvoPathList& second)
{
    enum class Phase { BeforeFirst, Between, AfterSecond };
    Phase phase = Phase::BeforeFirst;
    NodeList pending;
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size()) {
        const CZM_TalvoPathNode& node = *nodes[i];
        // A segment is one anchor (a line) or a curve's three nodes.
        std::size_t length = 1;
        if (i > 0 && !IsAnchor(node)) {
            if (i + 2 >= nodes.size() || IsAnchor(*nodes[i + 1]) || !IsAnchor(*nodes[i + 2]))
                return CZM_SplitStatus::CurveLacksNodes;
            length = 3;
        }
        const CZM_TalvoPathNode& end = *nodes[i + length - 1];
        switch (phase) {
        case Phase::BeforeFirst:
            for (std::size_t k = i; k < i + length; ++k)
                pending.push_back(nodes[k].get());
            if (IsSelectedAnchor(end)) {
                second.MoveTo(end.x, end.y, CZM_PathEnd::CloseIfEndsMeet);
                EmitPendingNodes(pending, first);
                pending.clear();
                phase = Phase::Between;
            }
            break;
        case Phase::Between:
            if (length == 1)
                second.LineTo(end.x, end.y);
            else
                second.CurveTo(node.x, node.y, nodes[i + 1]->x, nodes[i + 1]->y, end.x, end.y);
            if (IsSelectedAnchor(end)) {
                pending.push_back(&end);
                phase = Phase::AfterSecond;
            }
            break;
        case Phase::AfterSecond:
            if (IsSelectedAnchor(end)) {
                // Only a selected node repeating the selected node before it is allowed; the
                // empty segment to it is dropped.
                const CZM_TalvoPathNode* previous = pending.empty() ? nullptr : pending.back();
                if (!previous || !previous->selected || previous->x != end.x || previous->y != end.y)
                    return CZM_SplitStatus::TooManySelected;
                break;
            }
            for (std::size_t k = i; k < i + length; ++k)
                pending.push_back(nodes[k].get());
            break;
        }
        i += length;
    }
    if (pending.size() >= 2)
        EmitPendingNodes(pending, first);
    return CZM_SplitStatus::Done;
}

void FinishPart(CZM_TalvoObject& part, const CZM_TalvoObject& object, std::string_view suffix)
{
    object.CopyStyleTo(part);
    part.MergePatternImageIds(object);
    // The parts are open, and an open path has no inside to fill: a shape that showed only by its
    // fill would leave parts that the cutter cuts but no view shows. They show their edge in the
    // fill's colour instead.
    CZM_StrokeType stroke = CZM_StrokeType::None;
    CZM_FillType fill = CZM_FillType::None;
    std::uint32_t colour = 0;
    if (object.GetStrokeType(stroke) == CZM_QueryAnswer::Same && stroke == CZM_StrokeType::None
        && object.GetFillType(fill) == CZM_QueryAnswer::Same && fill != CZM_FillType::None) {
        (void)object.GetFillColor(colour);
        part.SetStrokeType(CZM_StrokeType::Color);
        part.SetStrokeColor(colour);
    }
    std::string name(std::string_view(object.GetName()));
    part.SetName(name + std::string(suffix));
    part.RefreshGeometry(CZM_TransformFlags::None);
}

}  // namespace

CZM_SplitStatus SplitObjectAtSelectedNodes(CZM_SplitResult& result, const CZM_TalvoObject* object)
{
    result = {};
    if (!object)
        return CZM_SplitStatus::NoObject;
    auto first = std::make_unique<CZM_TalvoObjectShape>();
    auto second = std::make_unique<CZM_TalvoObjectShape>();
    for (const CZM_TalvoPath* path : object->GetOutlinePaths(CZM_OutlineRequest::Any).Paths()) {
        if (path->GetNodeCount() < 2)
            continue;
        const CZM_SplitStatus status = SplitPath(*path, first->GetPathList(), second->GetPathList());
        if (status != CZM_SplitStatus::Done)
            return status;
    }
    (void)first->GetPathList().EndPath(CZM_PathEnd::AsIs);
    (void)second->GetPathList().EndPath(CZM_PathEnd::AsIs);
    if (first->GetOwnNodeCount() <= 1 || second->GetOwnNodeCount() <= 1)
        return CZM_SplitStatus::TooFewAnchors;
    FinishPart(*first, *object, " (Split 1)");
    FinishPart(*second, *object, " (Split 2)");
    result.first = std::move(first);
    result.second = std::move(second);
    return CZM_SplitStatus::Done;
}
