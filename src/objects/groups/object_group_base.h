// CZM_TalvoObjectGroup_Base: the base of every container (plain groups, text groups, groups on a
// path, canvas objects, layer folders). It owns its children through the object's child list and
// makes the style, weld and tool operations answer for the children and pass changes on to them,
// so a panel can show one common value, no value or a mixed state, and change every child at once.
#pragma once

#include "objects/object.h"

class CZM_TalvoObjectGroup_Base : public CZM_TalvoObject {
public:
    CZM_TalvoObjectGroup_Base();

    bool IsGroup() const override { return true; }
    /// For a pair of a text laid on a path and another child: that text and the other child.
    bool GetTextAndPathChildren(CZM_TalvoObject*& text, CZM_TalvoObject*& other) const;

    void ReversePaths() override;
    void CloseOpenPaths() override;

    /// The first child when every child is a plain shape that looks as it does
    /// (SharesPlainAppearance), so that it answers every style question for the container; null
    /// when one differs or there is none. Kept while no object's look and no listing changed
    /// since it was worked out, so that a large group's members are compared once between edits
    /// and not at every reading of a selection that holds it. Asked on one thread at a time.
    CZM_TalvoObject* AlikePlainChild() const;

    /// A container record and then its children's, each of the class its kind byte names. Groups
    /// and layer folders share it.
    void ReadBinary(CZM_BitReader& reader, std::uint32_t key) override;

    CZM_QueryAnswer GetFillColor(std::uint32_t& out) const override;
    void SetFillColor(std::uint32_t color) override;
    CZM_QueryAnswer GetFillType(CZM_FillType& out) const override;
    void SetFillType(CZM_FillType type) override;
    using CZM_TalvoObject::GetFillGradient;
    CZM_QueryAnswer GetFillGradient(const CZM_TalvoGradient*& out) const override;
    CZM_QueryAnswer GetPatternFill(const CZM_TalvoPatternFill*& out) const override;
    bool SetPatternFill(const CZM_TalvoPatternFill* fill) override;
    bool SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool generate) override;
    const CZM_TalvoRhinestoneSettings* GetRhinestoneSettings() const override { return nullptr; }
    void RebuildRhinestone() override;
    bool SetLattice(const CZM_TalvoLatticeSettings* settings, bool generate) override;
    const CZM_TalvoLatticeSettings* GetLatticeSettings() const override { return nullptr; }
    void UpdateLattice() override;
    bool SetLineFill(const CZM_TalvoLineFillSettings* settings, bool generate) override;
    const CZM_TalvoLineFillSettings* GetLineFillSettings() const override { return nullptr; }
    void RebuildLineFill() override;
    bool SetPierce(const CZM_TalvoPierceSettings* settings, bool generate) override;
    const CZM_TalvoPierceSettings* GetPierceSettings() const override { return nullptr; }
    void RebuildPierce() override;
    bool SetFillGradient(const CZM_TalvoGradient* gradient, const CZM_Bounds* rect) override;
    void SetFillGradientRect(double x1, double y1, double x2, double y2) override;
    using CZM_TalvoObject::GetStrokeColor;
    CZM_QueryAnswer GetStrokeColor(std::uint32_t& out) const override;
    void SetStrokeColor(std::uint32_t color) override;
    CZM_QueryAnswer GetStrokeType(CZM_StrokeType& out) const override;
    void SetStrokeType(CZM_StrokeType type) override;
    /// Same when every child draws with an equal pen, or none has one.
    CZM_QueryAnswer GetStrokePen(const CZM_TalvoPenColor*& out) const override;
    void SetStrokePen(const CZM_TalvoPenColor* pen) override;
    CZM_QueryAnswer GetStrokeWidth(double& out) const override;
    bool SetStrokeWidth(double width) override;
    CZM_QueryAnswer GetFillAlpha(double& out) const override;
    bool SetFillAlpha(double alpha) override;
    CZM_QueryAnswer GetStrokeAlpha(double& out) const override;
    bool SetStrokeAlpha(double alpha) override;
    CZM_QueryAnswer GetStrokeCap(CZM_LineCap& out) const override;
    void SetStrokeCap(CZM_LineCap cap) override;
    CZM_QueryAnswer GetStrokeJoin(CZM_LineJoin& out) const override;
    void SetStrokeJoin(CZM_LineJoin join) override;
    CZM_QueryAnswer GetStrokeMiter(double& out) const override;
    bool SetStrokeMiter(double miter) override;
    CZM_QueryAnswer GetCutDrawType(CZM_CutDrawType& out) const override;
    void SetCutDrawType(CZM_CutDrawType type) override;
    CZM_QueryAnswer GetStyle(CZM_ObjectStyle& out) const override;
    void SetStyle(CZM_ObjectStyle style) override;
    CZM_QueryAnswer GetShadowSize(double& out) const override;
    bool SetShadowSize(double inches) override;
    CZM_QueryAnswer GetShadowMiter(double& out) const override;
    bool SetShadowMiter(double miter) override;
    CZM_QueryAnswer GetShadowType(CZM_ShadowCorner& out) const override;
    void SetShadowType(CZM_ShadowCorner type) override;
    /// Every child takes the style; then the outlines are mapped again.
    void SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build = false) override;
    CZM_QueryAnswer GetWeld(bool& out) const override;
    bool SetWeld(bool weld) override;
    CZM_QueryAnswer GetTool(int& out) const override;
    void SetTool(int tool) override;

protected:
    /// The container part of cloning: id, names and layer attributes by the flags, then clones of
    /// every child in order; the matrix only when asked.
    void CloneContainerInto(CZM_TalvoObject& clone, CZM_CloneFlags what, CZM_PropertyFlags properties,
                            bool copyMatrix) const;
    /// Every child has moved without refreshing its ancestors: unite them once, then climb unless
    /// the caller asked not to.
    void ChildrenMoved(CZM_TransformFlags flags);
    /// Every child re-maps its outline through this container's matrix after a style change.
    void Reapply();
    /// Reapply, when a change was counted since the counter read `changes`.
    void ReapplyIfChangedSince(int changes);

private:
    /// What AlikePlainChild found, and the revisions it was found at.
    struct AlikeReading {
        std::uint64_t appearance = 0;
        std::uint64_t listing = 0;
        CZM_TalvoObject* child = nullptr;
        bool read = false;
    };
    mutable AlikeReading alike_;
};
