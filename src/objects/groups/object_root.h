// CZM_TalvoObjectRoot: the root of a page's object tree. Its children are the page's layers in
// drawing order. It owns them like any container; it is always visible and never locked, so
// showing, hiding, locking and unlocking it act on all layers.
#pragma once

#include "objects/object.h"

class CZM_TalvoObjectRoot : public CZM_TalvoObject {
public:
    CZM_TalvoObjectRoot();

    bool IsGroup() const override { return true; }
    bool IsSelected() const override { return false; }
    void SetVisible(bool visible) override;
    void ToggleVisible() override;
    void SetLocked(bool locked) override;
    void ToggleLocked() override;

    void CollectIfCuttable(CZM_ObjectList& out) override;
    void CollectIfPrintable(CZM_ObjectList& out) override;
    void CollectIfStroked(CZM_ObjectList& out) override;
    void CollectIfFilled(CZM_ObjectList& out) override;
    void CollectImages(CZM_ObjectList& out) override;
    void CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages) override;
    void CollectAllVisibleLeaves(CZM_ObjectList& out) override;

    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    /// Passed to every layer; the root's own matrix takes no part.
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;

    /// Depth-first, pre-order search below the root; never the root itself.
    CZM_TalvoObject* FindObjectById(int id) const;
};
