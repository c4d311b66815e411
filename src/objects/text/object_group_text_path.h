// CZM_TalvoObjectGroupTextPath: a text whose glyphs run one after another along a baseline, the
// path object (CZM_TalvoObjectPath) made from one outline of another object.
//
// Glyph i starts at the arc length the advances of the glyphs before it reach, measured from the
// baseline's start length, and is turned to the baseline's direction there. There are no lines
// and no justification: every change lays the whole text along the baseline again. The text and
// the source object form a group on a path (CZM_TalvoObjectGroupPath).
//
// A project reader cannot link the baseline before the surrounding group is read, so it parks
// the glyphs in a pending list (owned) that the group then hands to AdoptPendingGlyphs. A text
// that follows no path (out of its group, or on a path the eraser cut in two) shows them where
// they were laid (AdoptPendingGlyphsInPlace), keeps a move in its own matrix, and lays them
// again on the straight line its first glyph stands on.
#pragma once

#include "objects/text/object_group_text.h"

#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoObjectPath;

class CZM_TalvoObjectGroupTextPath : public CZM_TalvoObjectGroupText {
public:
    CZM_TalvoObjectGroupTextPath();
    ~CZM_TalvoObjectGroupTextPath() override;

    /// Links the text and the baseline to each other; null: false.
    bool SetPathObject(CZM_TalvoObjectPath* path);
    CZM_TalvoObjectPath* GetPathObject() const;
    /// Linked to a baseline that can carry glyphs: its source's outline is a single path of at
    /// least two nodes.
    bool HasBaseline() const;
    /// The text stops following its baseline and keeps its glyphs where they stand, as a file
    /// holds a text on a path outside its group.
    void LeavePath();
    /// A glyph read before the baseline is known waits here.
    void AddPendingGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph);
    int GetPendingCount() const { return static_cast<int>(pending_.size()); }
    const std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>>& GetPendingGlyphs() const { return pending_; }
    /// The waiting glyphs become the text's, laid along the baseline with their own rotations.
    void AdoptPendingGlyphs();
    /// The waiting glyphs become the text's where the file placed them, turned along the path
    /// as they were, for a text without a baseline (outside a group on a path, or on a path
    /// whose outline is more than one path): it shows as it was saved.
    void AdoptPendingGlyphsInPlace();

    bool IsTextOnPath() const override { return true; }
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The glyphs show the text's matrix times `t`. Laid along a baseline, which gives them their
    /// place, the text's own matrix never changes; without one it stores `t` as any object does.
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void RefreshGeometry(CZM_TransformFlags flags) override;

    bool InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, CZM_TalvoGlyphUndo* undo) override;
    bool InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override;
    int DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo) override;
    /// No glyphs: the rectangle is left as the caller filled it.
    void GetCaretRect(double& x1, double& y1, double& x2, double& y2) const override;

    bool SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context, bool wholeText) override;
    bool SetFontSize(double size, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetCharWidth(double factor, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetTracking(double factor, bool wholeText) override;
    bool SetBaselineOffset(double offset, bool wholeText) override;
    bool SetGlyphRotation(double degrees, bool wholeText) override;
    bool SetGlyphSkew(double degrees, bool wholeText) override;
    /// The baseline's start length (internal units); 0 when not linked.
    double GetPathOffset() const override;
    /// A negative length: false. Lays the text out again when the length changes.
    bool SetPathOffset(double length) override;
    void RelayoutOnPath() override;

private:
    /// Where glyphs go without a baseline: along a straight line in the text's frame (internal
    /// units; the direction in degrees, as a path's).
    struct StraightLine {
        CZM_PointD origin {0.0, 0.0};
        double angle = 0.0;
    };
    /// The line the glyph starts: through the point of its baseline the layout put it on, in its
    /// direction, back by its lead.
    static StraightLine LineThrough(const CZM_TalvoObjectGlyph& glyph);

    template <typename Change> bool ChangeGlyphs(bool wholeText, Change change);

    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> pending_;
    /// Set while a text without a baseline lays its glyphs again: they stay on the line its first
    /// glyph stood on instead of running off to the frame's origin.
    std::optional<StraightLine> straight_;
};
