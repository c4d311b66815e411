#include "objects/operations/preview_path_set.h"

#include "geometry/clipping/polygon_clipping.h"
#include "geometry/math/matrix.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group_base.h"
#include "objects/object_shape.h"
#include "objects/text/object_group_text.h"

#include <algorithm>

namespace {

/// A shape holding the leaf's own paths (outer ones only under a blackout style), refitted.
std::unique_ptr<CZM_TalvoObjectShape> RefittedCopy(CZM_TalvoObject& leaf, double tolerance)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    const bool blackout = leaf.GetStyle(style) == CZM_QueryAnswer::Same
        && (style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout);
    CZM_TalvoPathList& own = leaf.GetPathList();
    if (blackout)
        own.ClassifyContainment();
    for (int i = 0; i < own.GetPathCount(); ++i) {
        if (!blackout || !own.GetPath(i)->IsInner())
            shape->GetPathList().AppendCopyOf(&own, i, CZM_PathCopy::BakeCurrent);
    }
    RefitPathList(shape->GetPathList(), tolerance);
    shape->SetTransform(CZM_Matrix {}, CZM_TransformFlags::Store);
    shape->MergePatternImageIds(leaf);
    return shape;
}

}  // namespace

CZM_PreviewPathSet::CZM_PreviewPathSet() = default;
CZM_PreviewPathSet::~CZM_PreviewPathSet() = default;

void CZM_PreviewPathSet::CollectLeaves(CZM_TalvoObject* object, std::vector<CZM_TalvoObject*>& leaves)
{
    if (!object)
        return;
    if (!object->HasChildren()) {
        if (object->GetKind() != CZM_ObjectKind::Path)
            leaves.push_back(object);
        return;
    }
    if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroup_Base*>(object)) {
        CZM_TalvoObject* text = nullptr;
        CZM_TalvoObject* path = nullptr;
        if (group->GetTextAndPathChildren(text, path) && text) {
            CollectLeaves(text, leaves);
            return;
        }
    }
    for (const auto& child : object->Children())
        CollectLeaves(child.get(), leaves);
}

void CZM_PreviewPathSet::Build(std::span<CZM_TalvoObject* const> objects, double tolerance, bool apply)
{
    leaves_.clear();
    pairs_.clear();
    converted_.clear();

    for (CZM_TalvoObject* object : objects)
        CollectLeaves(object, leaves_);
    converted_.reserve(leaves_.size());
    pairs_.reserve(leaves_.size());
    for (CZM_TalvoObject* leaf : leaves_) {
        converted_.push_back(RefittedCopy(*leaf, tolerance));
        pairs_.push_back({leaf, converted_.back().get()});
    }
    if (!apply)
        return;
    std::vector<CZM_TalvoObjectGroupText*> texts;
    for (const Pair& pair : pairs_) {
        // The refitted outline lies where the leaf shows; the leaf keeps its own and its
        // ancestors' matrices, so its new original points are that outline taken back through
        // them. A leaf that no matrix can be undone for (flattened to a line) keeps its outline.
        CZM_Matrix shown;
        pair.leaf->GetFullTransform(shown);
        CZM_Matrix back;
        if (!CZM_Matrix::InvertAffine(shown, back)) {
            continue;
        }
        CZM_TalvoPathList local;
        local.AppendCopies(&pair.converted->GetPathList(), CZM_PathCopy::BakeCurrent);
        local.TransformAll(back);
        pair.leaf->SetPaths(&local, CZM_PathCopy::BakeCurrent);
        CZM_TalvoObject* top = pair.leaf->GetTopLevelAncestor();
        (top ? top : pair.leaf)->Transform(CZM_Matrix {}, CZM_TransformFlags::None);
        if (CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(pair.leaf->GetParent());
            text != nullptr && std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(text);
        }
    }
    // A text on an arc or a path places each glyph by its ink: glyphs with new outlines are laid
    // out again, once per text, as reading the text back from a file lays them.
    for (CZM_TalvoObjectGroupText* text : texts) {
        text->RelayoutOnPath();
    }
}
