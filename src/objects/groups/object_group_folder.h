// CZM_TalvoObjectGroupFolder: a folder of the layers tree. It keeps no transform of its own:
// everything passes straight through to its children, so moving an object into or out of a
// folder never moves it on the page.
#pragma once

#include "objects/groups/object_group_base.h"

class CZM_TalvoObjectGroupFolder : public CZM_TalvoObjectGroup_Base {
public:
    CZM_TalvoObjectGroupFolder();

    void CollectIfCuttable(CZM_ObjectList& out) override;
    void CollectIfPrintable(CZM_ObjectList& out) override;
    void CollectIfStroked(CZM_ObjectList& out) override;
    void CollectIfFilled(CZM_ObjectList& out) override;
    void CollectImages(CZM_ObjectList& out) override;
    void CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages) override;
    void CollectAllVisibleLeaves(CZM_ObjectList& out) override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// As a group's clone, but the matrix is never copied.
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;

    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    bool HitTestOutline(double x, double y, CZM_HitTest flags) override;
    void SaveTransform() override;
    void RestoreTransform() override;

    /// Moves every child, in order, into a new plain group and returns it; the folder stays empty.
    std::unique_ptr<CZM_TalvoObject> MoveChildrenToNewGroup();

    /// Counts the container's children, a layer folder counting as its contents; `last` gets the
    /// container's own last child that is not a folder.
    static int CountObjectsInFolders(const CZM_TalvoObject& container, CZM_TalvoObject** last);
    /// The same count, stopped once it reaches `limit` (and then possibly above it).
    static int CountObjectsInFolders(const CZM_TalvoObject& container, CZM_TalvoObject** last, int limit);
};
