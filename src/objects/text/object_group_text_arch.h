// CZM_TalvoObjectGroupTextArch: a text whose glyphs are laid along a circular arc.
//
// The glyphs are first laid out as one straight line; then each turns about a centre at the
// radius from the baseline by the arc length up to the middle of its ink divided by the radius,
// plus the arc's own angle. Over the top ("ob") the centre lies below the glyphs' feet; along the
// bottom ("ib") it lies above their heads and the text stays upright. The two types "ot" and
// "it" have no layout: their glyphs keep the places editing gives them. Every change lays the
// arc out again.
#pragma once

#include "objects/text/object_group_text.h"

enum class CZM_ArchType : int { OverTop = 0, InsideBottom = 1, OutsideTop = 2, InsideTop = 3 };

class CZM_TalvoObjectGroupTextArch : public CZM_TalvoObjectGroupText {
public:
    /// The set-up readers and undo items start from before they read an arc's attributes.
    static constexpr double kDefaultRadius = 2.0;

    /// Radius in inches; stored as given. Angle 0, centred.
    explicit CZM_TalvoObjectGroupTextArch(double radius = kDefaultRadius,
                                          CZM_ArchType type = CZM_ArchType::OverTop);

    /// Lays the glyphs on the arc (types "ob" and "ib" only).
    void Relayout();
    CZM_ArchType GetArchType() const { return archType_; }
    void SetArchType(CZM_ArchType type, bool relayout);
    double GetRadius() const { return radius_; }
    /// A radius not above 0 is refused (false); an unchanged one changes nothing.
    bool SetRadius(double radius, bool relayout);
    int GetAngle() const { return angle_; }
    /// Kept in -359..359. True.
    bool SetAngle(int degrees, bool relayout);

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// A copy on the same arc, each glyph where the source's is.
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const override;
    void SetJustification(CZM_TextJustification justification) override;
    bool InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, CZM_TalvoGlyphUndo* undo) override;
    bool InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override;
    int DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo) override;
    void GetCaretRect(double& x1, double& y1, double& x2, double& y2) const override;

    bool SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context, bool wholeText) override;
    bool SetFontSize(double size, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetCharWidth(double factor, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetTracking(double factor, bool wholeText) override;
    bool SetBaselineOffset(double offset, bool wholeText) override;
    /// Every glyph back to a straight line, then one arc layout.
    void RelayoutOnPath() override;

private:
    /// Insertion as typing does it; `typed` also gives the glyph the text's appearance.
    bool Insert(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, CZM_TalvoGlyphUndo* undo, bool typed);
    /// Over the top ("ob") and along the bottom ("ib"): the straight line, then each glyph turned
    /// onto the circle.
    void LayoutOb();
    void LayoutIb();
    /// Lays the straight line and hands each glyph, with its arc angle (radians), the middle of its
    /// ink and the radius (both in drawing units), to `place`.
    template <typename Place> void LayAlongArc(Place place);
    /// Applies `change` to the range; later glyphs move by (dx, dy) factors of the advance change.
    template <typename Change> bool ChangeGlyphs(bool wholeText, double fx, double fy, Change change);

    double radius_;  // inches
    int angle_ = 0;  // degrees
    CZM_ArchType archType_;
};
