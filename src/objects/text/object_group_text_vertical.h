// CZM_TalvoObjectGroupTextVertical: a text whose glyphs stand top to bottom in one column.
//
// Each glyph (a vertical glyph: its advance is its size times its tracking) takes one font size
// of height and is centred on the column's axis, x = 0. The column has no lines and no
// justification; a line break is stacked like any other glyph. A mark typed after a letter (an
// accent) takes no height: it stands on its letter, as in straight text. Glyph i has its top at
// 96 times the sum of the cell heights of the glyphs before it.
#pragma once

#include "objects/text/object_group_text.h"

class CZM_TalvoObjectGroupTextVertical : public CZM_TalvoObjectGroupText {
public:
    CZM_TalvoObjectGroupTextVertical();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    bool InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, CZM_TalvoGlyphUndo* undo) override;
    bool InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override;
    int DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo) override;
    void GetCaretRect(double& x1, double& y1, double& x2, double& y2) const override;

    bool SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context, bool wholeText) override;
    bool SetFontSize(double size, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetCharWidth(double factor, CZM_TextSetFlags flags, bool wholeText) override;
    bool SetTracking(double factor, bool wholeText) override;
    bool SetBaselineOffset(double offset, bool wholeText) override;

private:
    /// Sum of the cell heights of glyphs start..end-1, inches.
    double SizeSum(int start, int end) const;
    /// Moves a new glyph, about to stand at `index`, to its place: a letter centred in the cell
    /// below the glyphs before it, a mark on its letter.
    void PlaceInColumn(CZM_TalvoObjectGlyph& glyph, int index) const;
    /// Every glyph after `index` moves down by dy inches.
    void ShiftBelow(int index, double dy);
    /// The column setters: `change` alters one glyph; the glyphs below follow the change of its
    /// advance when `follow`.
    template <typename Change> bool ChangeColumn(bool wholeText, bool follow, Change change);
};
