// Node selection over the selected objects, for node editing. Control points are never selected
// here; anchors already selected stay selected.
#include "document/selection/selection.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"

namespace {

/// Adds the path's visible anchors that `take` accepts; a closed path's first node repeats its
/// last and is skipped.
template <typename Take>
void AddPathNodes(CZM_TalvoNodeSelection& nodes, CZM_TalvoObject& object, CZM_TalvoPath& path, Take take)
{
    const auto& all = path.Nodes();
    const std::size_t first = path.IsClosed() && all.size() >= 2 ? 1 : 0;
    for (std::size_t i = first; i < all.size(); ++i)
        if (all[i]->visible && take(*all[i]))
            nodes.ToggleNode(&object, all[i].get(), &path, CZM_NodeToggle::IgnoreControls);
}

/// The paths whose nodes the user edits in place of `shown`: a shadow is grown from the own
/// outline, so its own nodes are the ones to select.
const CZM_TalvoPathList& EditedPaths(CZM_TalvoObject& object, const CZM_TalvoPathList& shown)
{
    const CZM_TalvoObject* shadow = object.GetShadowObject();
    return shadow != nullptr && &shown == &shadow->GetPathList() ? object.GetPathList() : shown;
}

bool Any(const CZM_TalvoPathNode&)
{
    return true;
}

}  // namespace

void CZM_TalvoSelection::SelectAllNodes()
{
    for (CZM_TalvoObject* object : objects_)
        for (CZM_TalvoPath* path :
             EditedPaths(*object, object->GetOutlinePaths(CZM_OutlineRequest::Shadow)).Paths())
            AddPathNodes(nodes_, *object, *path, Any);
}

void CZM_TalvoSelection::SelectNodesInRect(double x, double y, double width, double height, bool clearFirst)
{
    if (clearFirst)
        nodes_.Clear();
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const double left = x * k;
    const double top = y * k;
    const double right = (x + width) * k;
    const double bottom = (y + height) * k;
    const auto inside = [&](const CZM_TalvoPathNode& node) {
        return node.x >= left && node.x <= right && node.y >= top && node.y <= bottom;
    };
    for (CZM_TalvoObject* object : objects_)
        for (CZM_TalvoPath* path : EditedPaths(*object, object->GetOutlineInUse()).Paths())
            AddPathNodes(nodes_, *object, *path, inside);
}
