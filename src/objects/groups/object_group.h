// CZM_TalvoObjectGroup: the plain group a user makes with the group command, the root of an
// imported design, and the holder of an operation's results; also the base of text groups,
// groups on a path and canvas objects. Its own matrix is the transform applied to the group as a
// whole; the children's outlines show it through Transform. Its opacity and blend mode, too, are the
// group's as a whole: the children are painted together and the result is laid on the page once,
// so where they overlap one does not show through another, and the result mixes with what lies
// beneath by the mode.
#pragma once

#include "objects/draw/blend_mode.h"
#include "objects/groups/object_group_base.h"

#include <cstdint>
#include <optional>
#include <span>

struct CZM_PlainStrokes;

class CZM_TalvoObjectGroup : public CZM_TalvoObjectGroup_Base {
public:
    CZM_TalvoObjectGroup();

    /// 1 (opaque, the start value) down to 0. Cutting and outline views ignore it.
    double GetOpacity() const { return opacity_; }
    /// False, changing nothing, for a value outside 0 to 1 or not a number.
    [[nodiscard]] bool SetOpacity(double opacity);
    /// How the children, painted together, mix with what lies beneath: Normal to start with.
    /// Cutting and outline views ignore it.
    CZM_BlendMode GetBlendMode() const { return blend_; }
    void SetBlendMode(CZM_BlendMode mode) { blend_ = mode; }
    /// An isolated group mixes its children among themselves over nothing, not with what lies
    /// beneath the group, and lays the result down as a whole.
    bool IsIsolated() const { return isolated_; }
    void SetIsolated(bool isolated) { isolated_ = isolated; }
    /// A knockout group lays each child over what lies beneath the group, not over the children
    /// before it: where a child paints, the earlier children do not show. It is isolated too.
    bool IsKnockout() const { return knockout_; }
    void SetKnockout(bool knockout) { knockout_ = knockout; }
    /// Whether the children are painted in a layer of their own: below full opacity, in a blend
    /// mode, isolated or knocking out.
    bool PaintsAsLayer() const
    {
        return opacity_ < 1.0 || blend_ != CZM_BlendMode::Normal || isolated_ || knockout_;
    }
    /// What ungrouping leaves: multiplies the opacity into the children (into a plain group's
    /// opacity, into the fill and stroke alpha of anything else) and gives the blend mode to the
    /// child groups that paint normally; this group then paints as a plain one. The picture stays
    /// the same except where children overlap, which then show through each other, and where a
    /// child that is no group loses the mode, which belonged to the group.
    void PassLayerToChildren();

    /// The children in an offscreen layer laid down at the group's opacity and in its blend mode,
    /// when it paints as a layer.
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    /// For painters that walk the members themselves: sends what is painted next to a layer that
    /// holds what the members can paint; false, with nothing begun, when they paint nothing.
    [[nodiscard]] bool BeginLayer(CZM_DrawContext& context) const;
    /// Lays the layer begun last down at the group's opacity, in its blend mode.
    void EndLayer(CZM_DrawContext& context) const;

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
    /// Transform, and in `membersKept` whether its members were shown the matrix on several
    /// threads and each IsKeptAsSaved after it (ShowThroughChildren). With `marksCleared`, the
    /// members shown it so have their lattice marks cleared as they are mapped, and it says
    /// whether they were; any other member's mark is left as it was.
    void TransformNotingMembersKept(const CZM_Matrix& t, CZM_TransformFlags flags, bool& membersKept,
                                    bool* marksCleared = nullptr);
    /// ShiftChildMatrices, and where the shift finds every child a plain shape, the
    /// RefreshGeometry(NoPropagate | MembersMoveAlone) that lays the group out after it, taken in
    /// the same pass as each child's matrix is shifted, for a long group of this kind.
    /// `refreshed` says whether it was; the group is to be laid out still where it was not.
    [[nodiscard]] ShiftedChildren ShiftChildMatricesRefreshing(const CZM_Matrix& shift,
                                                               std::vector<CZM_TalvoObject*>& holders,
                                                               bool& refreshed);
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

    /// What a kept reading of the members was taken at: the makeup, appearance and listing
    /// revisions (objects/visibility_revision.h), read before the walk that read them.
    struct MembersRevisions {
        std::uint64_t makeup = 0;
        std::uint64_t appearance = 0;
        std::uint64_t listing = 0;
        static MembersRevisions Now();
        bool operator==(const MembersRevisions&) const = default;
    };
    /// The group's WidestStroke as the last save of its members read it, each member a plain
    /// shape (MovesAlone) drawn with an even pen, while no object's makeup, look or listing has
    /// changed since and the group is still a plain group with an even pen: a move of them leaves
    /// it as it is. Nothing otherwise.
    std::optional<double> KeptWidestOfPlainMembers() const;
    /// Whether a walk of its members in ranges keeps what they answer (KeepPlainMembersRead): a
    /// plain group with an even pen, long enough that its members' save takes threads.
    bool KeepsPlainMembersRead() const;
    /// The group's WidestStroke from `ranges`, which a walk of every member begun at `begun` read,
    /// having found each one a plain shape; kept for KeptWidestOfPlainMembers where each one also
    /// has an even pen. A cache of what the members answer: the walk may be any reader's.
    double KeepPlainMembersRead(const MembersRevisions& begun,
                                std::span<const CZM_PlainStrokes> ranges) const;
    /// The base's walk, whose finding that every member is a plain shape a plain group keeps
    /// while no object's makeup, look or listing has changed since: it, or a kept reading of the
    /// members' strokes, then answers without the walk. A class derived from this one walks its
    /// members at every question.
    bool ChildrenEachMoveAlone(std::size_t parts) const override;

private:
    /// Transform, noting into `membersKept` and `marksCleared` (if any) what
    /// TransformNotingMembersKept says.
    void TransformNoting(const CZM_Matrix& t, CZM_TransformFlags flags, bool* membersKept,
                         bool* marksCleared = nullptr);
    void UniteExtent(const CZM_TalvoObject& child);
    /// Gives the opacity, blend mode, isolation and knockout to a copy.
    void CopyLayerTo(CZM_TalvoObject& copy) const;
    /// Paints the children each over what lies beneath the group, within its layer.
    void DrawKnockingOut(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b);

    double opacity_ = 1.0;
    CZM_BlendMode blend_ = CZM_BlendMode::Normal;
    bool isolated_ = false;
    bool knockout_ = false;
    // What KeepPlainMembersRead kept, and the revisions it was read at.
    struct PlainMembersReading {
        MembersRevisions at;
        double widest = 0.0;
        bool read = false;
    };
    mutable PlainMembersReading plainMembers_;
    // The revisions at which ChildrenEachMoveAlone last found every member a plain shape.
    mutable std::optional<MembersRevisions> membersMoveAloneAt_;
};
