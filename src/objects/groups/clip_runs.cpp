/*
 * Lists the leaves to paint, including those in clip groups, and works out the clip outlines over
 * a leaf by climbing its parents, each group's answers being kept in a map after one pass.
 */
#include "objects/groups/clip_runs.h"

#include <algorithm>

void CollectDrawnLeaves(CZM_TalvoObject& object, CZM_ObjectList& out, bool skipImages)
{
    // Only a leaf or an empty container answers for itself: a group's own CollectVisibleLeaves
    // returns nothing once it has a clip child.
    if (object.GetClipChild() == nullptr && !object.HasChildren()) {
        object.CollectVisibleLeaves(out, skipImages);
        return;
    }
    // A hidden clip group draws nothing; other groups leave that to their leaves' own flags.
    if (object.GetClipChild() != nullptr && !object.IsVisible())
        return;
    for (const auto& child : object.Children()) {
        if (child->GetKind() != CZM_ObjectKind::ClipChild)
            CollectDrawnLeaves(*child, out, skipImages);
    }
}

std::vector<CZM_ClipRuns::Clip> CZM_ClipRuns::ClipsOver(const CZM_TalvoObject& leaf)
{
    std::vector<Clip> clips;
    const CZM_TalvoObject* child = &leaf;
    // `child` trails one level below `up`, so each group is asked about the branch that holds the
    // leaf.
    for (const CZM_TalvoObject* up = leaf.GetParent(); up != nullptr; child = up, up = up->GetParent()) {
        if (up->GetClipChild() == nullptr)
            continue;
        if (const CZM_TalvoObject* outline = OutlineOver(*child))
            clips.push_back({up, outline});
    }
    std::reverse(clips.begin(), clips.end());
    return clips;
}

const CZM_TalvoObject* CZM_ClipRuns::OutlineOver(const CZM_TalvoObject& child)
{
    if (const auto found = outlineOf_.find(&child); found != outlineOf_.end())
        return found->second;
    // For children A, clip 1, B, clip 2, C this stores null for A, clip 1 for B and clip 2 for C.
    const CZM_TalvoObject* outline = nullptr;
    for (const auto& sibling : child.GetParent()->Children()) {
        if (sibling->GetKind() == CZM_ObjectKind::ClipChild)
            outline = sibling.get();
        else
            outlineOf_.emplace(sibling.get(), outline);
    }
    // A clip outline was not stored above, so asking about one inserts and returns null.
    return outlineOf_[&child];
}
