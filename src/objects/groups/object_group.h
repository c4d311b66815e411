// CZM_TalvoObjectGroup: the plain group a user makes with the group command, the root of an
// imported design, and the holder of an operation's results; also the base of text groups,
// groups on a path and canvas objects. Its own matrix is the transform applied to the group as a
// whole; the children's outlines show it through Transform. Its opacity, too, is the group's as a
// whole: the children are painted together and the result is laid on the page once, so where they
// overlap one does not show through another.
#pragma once

#include "objects/groups/object_group_base.h"

class CZM_TalvoObjectGroup : public CZM_TalvoObjectGroup_Base {
public:
    CZM_TalvoObjectGroup();

    /// 1 (opaque, the start value) down to 0. Cutting and outline views ignore it.
    double GetOpacity() const { return opacity_; }
    /// False, changing nothing, for a value outside 0 to 1 or not a number.
    [[nodiscard]] bool SetOpacity(double opacity);
    /// Multiplies the opacity into the children (into a plain group's opacity, into the fill and
    /// stroke alpha of anything else) and makes this group's 1: what ungrouping leaves. The
    /// picture stays the same except where children overlap, which then show through each other.
    void PassOpacityToChildren();

    /// The children in an offscreen layer laid down at the group's opacity, when it is below 1.
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    /// For painters that walk the members themselves: sends what is painted next to a layer that
    /// holds what the members can paint; false, with nothing begun, when they paint nothing.
    [[nodiscard]] bool BeginOpacityLayer(CZM_DrawContext& context) const;
    /// Lays the layer begun last down at the group's opacity.
    void EndOpacityLayer(CZM_DrawContext& context) const;

    /// The older layout: the group's paths, then its children as shapes; scaled by its origin.
    void ReadLegacyBinary(CZM_BitReader& reader, std::uint32_t key) override;

    // A group with a clip child collects nothing (printing takes it whole).
    void CollectIfCuttable(CZM_ObjectList& out) override;
    void CollectIfPrintable(CZM_ObjectList& out) override;
    void CollectIfStroked(CZM_ObjectList& out) override;
    void CollectIfFilled(CZM_ObjectList& out) override;
    void CollectImages(CZM_ObjectList& out) override;
    void CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages) override;
    void CollectAllVisibleLeaves(CZM_ObjectList& out) override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> CloneShell(bool withTransform) const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    std::unique_ptr<CZM_TalvoObject> ConvertToShape(bool canvas) const override;
    std::unique_ptr<CZM_TalvoObject> CloneGroupHierarchy(bool canvas) const override;

    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void CollectIfOutsideArea(double left, double right, double top, double bottom,
                              CZM_ObjectList& out) override;
    bool HitTestOutline(double x, double y, CZM_HitTest flags) override;
    int GetOwnNodeCount() const override;
    bool ComputeAuxiliaryBounds(CZM_Bounds& box) const override;
    void UpdateTransformedExtent(const CZM_Matrix& m) override;

    /// Moves every child, in order, into a new layer folder and returns it; this group stays empty.
    virtual std::unique_ptr<CZM_TalvoObject> MoveChildrenToNewFolder();
    /// Takes a child out, keeping its place on the page, and refreshes the top group. Null for a
    /// stranger.
    virtual std::unique_ptr<CZM_TalvoObject> DetachChild(CZM_TalvoObject* child);
    /// Every child's Transform gets this group's matrix and the flags; the matrix stays.
    using CZM_TalvoObject::PushTransformToChildren;
    virtual void PushTransformToChildren(CZM_TransformFlags flags);

private:
    void UniteExtent(const CZM_TalvoObject& child);

    double opacity_ = 1.0;
};
