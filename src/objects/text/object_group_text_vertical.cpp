#include "objects/text/object_group_text_vertical.h"

#include "objects/text/object_glyph.h"
#include "objects/text/text_glyph_place.h"

#include <algorithm>

using text_place::kPlace;
using text_place::PlaceX;
using text_place::PlaceY;

CZM_TalvoObjectGroupTextVertical::CZM_TalvoObjectGroupTextVertical()
    : CZM_TalvoObjectGroupText(CZM_TextKind::Vertical)
{ }

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupTextVertical::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupTextVertical>();
}

double CZM_TalvoObjectGroupTextVertical::SizeSum(int start, int end) const
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += GetGlyph(i)->GetCellHeight();
    return sum;
}

void CZM_TalvoObjectGroupTextVertical::PlaceInColumn(CZM_TalvoObjectGlyph& glyph, int index) const
{
    int letter = index - 1;
    while (letter >= 0 && GetGlyph(letter)->GetCellHeight() == 0.0)
        --letter;
    if (letter < 0) {
        glyph.Translate(-glyph.GetWidth() / 2.0, 0.0, kPlace);
        return;
    }
    // Placed from the letter above as it stands, which a project saved by an earlier version
    // may have laid out with a cell for each mark.
    const CZM_TalvoObjectGlyph& base = *GetGlyph(letter);
    const double inch = CZM_TalvoObject::kUnitsPerInch;
    const double dy = (PlaceY(base) - PlaceY(glyph)) / inch;
    if (glyph.GetCellHeight() == 0.0) {
        // A mark stands where it stands in straight text: after its letter's advance, in its
        // cell, its outline hanging back over the letter.
        glyph.Translate((PlaceX(base) - PlaceX(glyph)) / inch + base.GetHiliteBox().GetWidth(), dy, kPlace);
        return;
    }
    glyph.Translate(-glyph.GetWidth() / 2.0, dy + base.GetCellHeight(), kPlace);
}

void CZM_TalvoObjectGroupTextVertical::ShiftBelow(int index, double dy)
{
    if (dy == 0.0)
        return;
    const int n = GetGlyphCount();
    for (int i = index + 1; i < n; ++i)
        GetGlyph(i)->Translate(0.0, dy, kPlace);
}

bool CZM_TalvoObjectGroupTextVertical::InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                                   CZM_TalvoGlyphUndo* undo)
{
    if (!glyph)
        return false;
    GiveAppearance(*glyph);
    glyph->SetParent(this);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    const double removed = SizeSum(u, v);
    RemoveRange(u, v, undo);
    caret_ = u + 1;
    selectionEnd_ = u + 1;
    PlaceInColumn(*glyph, u);
    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), u);
    SetModified();
    ShiftBelow(u, g->GetCellHeight() - removed);
    ShowTextMatrix();
    MoveInsertionPoint(0.0, g->GetCellHeight());
    g->PropagateBoundsUp();
    return true;
}

bool CZM_TalvoObjectGroupTextVertical::InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
{
    if (!glyph)
        return false;
    glyph->SetLayerColor(layerColor_);
    glyph->SetParent(this);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    const double removed = SizeSum(u, v);
    RemoveRange(u, v, nullptr);
    caret_ = u + 1;
    selectionEnd_ = u + 1;
    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), u);
    ShiftBelow(u, g->GetCellHeight() - removed);
    if (!batch_)
        ShowTextMatrix();
    MoveInsertionPoint(0.0, g->GetCellHeight());
    return true;
}

int CZM_TalvoObjectGroupTextVertical::DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo)
{
    return DeleteStackedGlyphs(direction, undo);
}

void CZM_TalvoObjectGroupTextVertical::GetCaretRect(double& x1, double& y1, double& x2, double& y2) const
{
    const int n = GetGlyphCount();
    const int k = std::clamp(caret_, 0, n);
    if (n == 0) {
        x1 = fallbackCaret_[0];
        y1 = fallbackCaret_[1];
        x2 = fallbackCaret_[2];
        y2 = fallbackCaret_[3];
    } else if (k < n && GetGlyph(k)->GetCellHeight() != 0.0) {
        GetGlyph(k)->GetCaretEdge(x1, y1, x2, y2, true);
    } else {
        // After a mark, or before one: below the cell of the letter it stands on.
        int letter = k - 1;
        while (letter > 0 && GetGlyph(letter)->GetCellHeight() == 0.0)
            --letter;
        GetGlyph(std::max(letter, 0))->GetCaretEdge(x1, y1, x2, y2, letter < 0);
    }
}

template <typename Change>
bool CZM_TalvoObjectGroupTextVertical::ChangeColumn(bool wholeText, bool follow, Change change)
{
    int start = 0;
    int end = 0;
    SettingRange(wholeText, start, end);
    // One pass: each glyph moves by the advance changes of the changed glyphs above it.
    const int n = GetGlyphCount();
    const int changes = GetChangeCount(false);
    double shift = 0.0;
    for (int i = start; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        if (shift != 0.0)
            g->Translate(0.0, shift, kPlace);
        if (i < end) {
            const double before = g->GetAdvanceWidth();
            change(*g);
            if (follow)
                shift += g->GetAdvanceWidth() - before;
        } else if (shift == 0.0) {
            break;
        }
    }
    // Every glyph had the setting already: the column stands as it was laid out.
    if (GetChangeCount(false) == changes)
        return true;
    ShowTextMatrix();
    return true;
}

bool CZM_TalvoObjectGroupTextVertical::SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context,
                                               bool wholeText)
{
    return ChangeColumn(wholeText, true, [&font, context](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.ChangeFont(&font, context));
    });
}

bool CZM_TalvoObjectGroupTextVertical::SetFontSize(double size, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeColumn(wholeText, true,
                        [size](CZM_TalvoObjectGlyph& g) { static_cast<void>(g.SetFontSize(size, false)); });
}

bool CZM_TalvoObjectGroupTextVertical::SetCharWidth(double factor, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeColumn(wholeText, false, [factor](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetWidthScale(factor, true));
    });
}

bool CZM_TalvoObjectGroupTextVertical::SetTracking(double factor, bool wholeText)
{
    return ChangeColumn(wholeText, true, [factor](CZM_TalvoObjectGlyph& g) { g.SetTracking(factor); });
}

bool CZM_TalvoObjectGroupTextVertical::SetBaselineOffset(double offset, bool wholeText)
{
    return ChangeColumn(wholeText, false, [offset](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetBaselineOffset(offset, true));
    });
}
