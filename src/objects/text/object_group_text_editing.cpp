// CZM_TalvoObjectGroupText: typing, deleting, the caret and the glyph selection.
#include "objects/draw/draw_flags.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/text_format.h"
#include "objects/text/text_glyph_place.h"

#include <algorithm>
#include <utility>

using text_place::kPlace;
using text_place::PlaceX;

// ---- The insertion point

namespace {

CZM_TalvoTextInsertionPoint*& InstalledPoint()
{
    static CZM_TalvoTextInsertionPoint* point = nullptr;
    return point;
}

int& PauseDepth()
{
    static int depth = 0;
    return depth;
}

}  // namespace

void CZM_TalvoTextInsertionPoint::Install(CZM_TalvoTextInsertionPoint* point)
{
    InstalledPoint() = point;
}

CZM_TalvoTextInsertionPoint* CZM_TalvoTextInsertionPoint::Installed()
{
    return InstalledPoint();
}

CZM_TalvoTextInsertionPoint::Pause::Pause()
{
    ++PauseDepth();
}

CZM_TalvoTextInsertionPoint::Pause::~Pause()
{
    --PauseDepth();
}

bool CZM_TalvoTextInsertionPoint::IsPaused()
{
    return PauseDepth() > 0;
}

void CZM_TalvoObjectGroupText::MoveInsertionPoint(double dx, double dy) const
{
    CZM_TalvoTextInsertionPoint* point = CZM_TalvoTextInsertionPoint::Installed();
    if (point && !CZM_TalvoTextInsertionPoint::IsPaused() && (dx != 0.0 || dy != 0.0))
        point->Move(*this, dx, dy);
}

CZM_TalvoObjectGroupText::GlyphBatch::GlyphBatch(CZM_TalvoObjectGroupText& text)
    : text_(text)
    , outer_(!text.batch_)
{
    text_.batch_ = true;
}

CZM_TalvoObjectGroupText::GlyphBatch::~GlyphBatch()
{
    if (!outer_)
        return;
    text_.batch_ = false;
    text_.ShowTextMatrix();
}

// ---- Child list

std::unique_ptr<CZM_TalvoObjectGlyph> CZM_TalvoObjectGroupText::TakeGlyphAt(int index)
{
    const auto at = children_.begin() + index;
    std::unique_ptr<CZM_TalvoObjectGlyph> glyph(static_cast<CZM_TalvoObjectGlyph*>(at->release()));
    children_.erase(at);
    ShiftMovedRange(index, -1);
    TouchTree();
    glyph->SetParent(nullptr);
    return glyph;
}

std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> CZM_TalvoObjectGroupText::TakeAllGlyphs()
{
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> glyphs;
    glyphs.reserve(children_.size());
    for (auto& child : children_) {
        child->SetParent(nullptr);
        glyphs.emplace_back(static_cast<CZM_TalvoObjectGlyph*>(child.release()));
    }
    children_.clear();
    movedFrom_ = 0;
    movedEnd_ = 0;
    TouchTree();
    return glyphs;
}

CZM_TalvoObjectGlyph* CZM_TalvoObjectGroupText::PutGlyphAt(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                                           int index)
{
    CZM_TalvoObjectGlyph* put = glyph.get();
    put->SetParent(this);
    put->SetPage(page_);
    const int at = std::clamp(index, 0, GetChildCount());
    children_.insert(children_.begin() + at, std::move(glyph));
    ShiftMovedRange(at, 1);
    NoteMoved(at, at + 1);
    TouchTree();
    return put;
}

void CZM_TalvoObjectGroupText::GiveAppearance(CZM_TalvoObjectGlyph& glyph)
{
    glyph.SetLayerColor(layerColor_);
    // The shadow's settings first, so that a shadow style grows the glyph's shadow once.
    (void)glyph.SetShadowSize(shadowSize_);
    glyph.SetShadowType(shadowType_);
    glyph.SetStyle(style_);
    glyph.SetCutDrawType(cutDrawType_);
    static_cast<void>(glyph.SetWeld(weld_));
    glyph.SetDashStyle(GetDashStyle(), true);
}

void CZM_TalvoObjectGroupText::RemoveRange(int start, int end, CZM_TalvoGlyphUndo* undo)
{
    // The range leaves the child list at once: one glyph at a time would move every glyph
    // after it once for each.
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> removed;
    removed.reserve(static_cast<std::size_t>(end - start));
    const auto first = children_.begin() + start;
    const auto last = children_.begin() + end;
    for (auto it = first; it != last; ++it)
        removed.emplace_back(static_cast<CZM_TalvoObjectGlyph*>(it->release()));
    children_.erase(first, last);
    ShiftMovedRange(start, start - end);
    TouchTree();
    for (const auto& glyph : removed)
        glyph->SetParent(nullptr);
    if (!undo)
        return;
    // Undo gives the glyphs back first to last, so the last one's record comes first.
    for (int i = end - start - 1; i >= 0; --i)
        undo->RecordDeleteGlyph(*this, start + i, std::move(removed[static_cast<std::size_t>(i)]));
}

// ---- Caret and selection

void CZM_TalvoObjectGroupText::GetSelectionRange(int& start, int& end) const
{
    const int n = GetGlyphCount();
    const int a = std::clamp(caret_, 0, n);
    const int b = std::clamp(selectionEnd_, 0, n);
    start = std::min(a, b);
    end = std::max(a, b);
}

void CZM_TalvoObjectGroupText::SetCaret(int index)
{
    caret_ = std::clamp(index, 0, GetGlyphCount());
    selectionEnd_ = caret_;
}

void CZM_TalvoObjectGroupText::SetSelection(int caret, int end)
{
    caret_ = std::clamp(caret, 0, GetGlyphCount());
    selectionEnd_ = std::clamp(end, 0, GetGlyphCount());
}

void CZM_TalvoObjectGroupText::SetCaretFlag(bool editing)
{
    caretFlag_ = editing;
    PaintKindChanged();
}

void CZM_TalvoObjectGroupText::UniteSelectedCells(CZM_Bounds& box) const
{
    int start = 0;
    int end = 0;
    GetSelectionRange(start, end);
    if (!caretFlag_ || start == end)
        return;
    for (int i = start; i < end; ++i) {
        const CZM_Bounds& cell = GetGlyph(i)->GetHiliteBox().GetHullBox();
        if (cell.IsAllZero())
            continue;
        if (box.IsAllZero())
            box = cell;
        else
            box.Unite(cell);
    }
}

void CZM_TalvoObjectGroupText::SelectAll()
{
    SetCaretFlag(true);
    caret_ = 0;
    selectionEnd_ = GetGlyphCount();
}

void CZM_TalvoObjectGroupText::MoveCaret(int direction)
{
    const int n = GetGlyphCount();
    caret_ = std::clamp(caret_, 0, n);
    double dx = 0.0;
    if (direction <= 0) {
        if (caret_ >= 1) {
            --caret_;
            dx = -GetGlyph(caret_)->GetAdvanceWidth();
        }
    } else if (caret_ < n) {
        dx = GetGlyph(caret_)->GetAdvanceWidth();
        ++caret_;
    }
    selectionEnd_ = caret_;
    MoveInsertionPoint(dx, 0.0);
}

void CZM_TalvoObjectGroupText::MoveCaretUp(bool toStart)
{
    const int n = GetGlyphCount();
    if (toStart || n == 0 || GetGlyph(n - 1)->GetLine() == 1) {
        SetCaret(0);
        return;
    }
    int at = std::clamp(caret_, 0, n);
    if (at == n)
        at = n - 1;
    const CZM_TalvoObjectGlyph* q = GetGlyph(at);
    if (q->GetLine() == 1) {
        SetCaret(0);
        return;
    }
    const double left = q->GetHiliteBox().GetLeft();
    for (int i = at - 1; i >= 0; --i) {
        const CZM_TalvoObjectGlyph* s = GetGlyph(i);
        if (s->GetLine() == q->GetLine() - 1 && s->GetHiliteBox().GetLeft() <= left) {
            SetCaret(i);
            return;
        }
    }
    SetCaret(0);
}

void CZM_TalvoObjectGroupText::MoveCaretDown(bool toEnd)
{
    const int n = GetGlyphCount();
    if (toEnd || n == 0 || GetGlyph(n - 1)->GetLine() == 1) {
        SetCaret(n);
        return;
    }
    const int at = std::clamp(caret_, 0, n);
    const CZM_TalvoObjectGlyph* p = GetGlyph(at == n ? n - 1 : at);
    const double left = p->GetHiliteBox().GetLeft();
    for (int i = at; i < n; ++i) {
        const CZM_TalvoObjectGlyph* g = GetGlyph(i);
        if (g->GetLine() == p->GetLine() + 1 && g->GetHiliteBox().GetLeft() >= left) {
            SetCaret(i);
            return;
        }
    }
    SetCaret(n);
}

CZM_TalvoObjectGlyph* CZM_TalvoObjectGroupText::SetCaretFromPoint(double x, double y)
{
    RefreshDirections();
    SetCaretFlag(true);
    const int n = GetGlyphCount();
    for (int i = 0; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        const int side = g->SideOfPoint(x / kUnitsPerInch, y / kUnitsPerInch);
        if (side != 0) {
            SetCaret(side < 0 ? i : i + 1);
            return g;
        }
    }
    return nullptr;
}

CZM_TalvoObjectGlyph* CZM_TalvoObjectGroupText::ExtendSelectionToPoint(double x, double y)
{
    RefreshDirections();
    const int n = GetGlyphCount();
    for (int i = 0; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        const int side = g->SideOfPoint(x / kUnitsPerInch, y / kUnitsPerInch);
        if (side != 0) {
            selectionEnd_ = side < 0 ? i : i + 1;
            return g;
        }
    }
    return nullptr;
}

CZM_TalvoObjectGlyph* CZM_TalvoObjectGroupText::GlyphAtPoint(double x, double y)
{
    const int n = GetGlyphCount();
    for (int i = 0; i < n; ++i)
        if (GetGlyph(i)->SideOfPoint(x / kUnitsPerInch, y / kUnitsPerInch) != 0)
            return GetGlyph(i);
    return nullptr;
}

int CZM_TalvoObjectGroupText::HitTestSide(double x, double y)
{
    RefreshDirections();
    const int n = GetGlyphCount();
    for (int i = 0; i < n; ++i)
        if (const int side = GetGlyph(i)->SideOfPoint(x / kUnitsPerInch, y / kUnitsPerInch); side != 0)
            return side;
    return 0;
}

void CZM_TalvoObjectGroupText::GetCaretRect(double& x1, double& y1, double& x2, double& y2) const
{
    RefreshDirections();
    const int n = GetGlyphCount();
    const int k = std::clamp(caret_, 0, n);
    if (k == 0 && n > 0) {
        GetGlyph(0)->GetCaretEdge(x1, y1, x2, y2, true);
    } else if (k > 0 && !GetGlyph(k - 1)->IsLineBreak()) {
        GetGlyph(k - 1)->GetCaretEdge(x1, y1, x2, y2, false);
    } else if (k > 0 && k < n) {
        GetGlyph(k)->GetCaretEdge(x1, y1, x2, y2, true);
    } else {
        x1 = fallbackCaret_[0];
        y1 = fallbackCaret_[1];
        x2 = fallbackCaret_[2];
        y2 = fallbackCaret_[3];
    }
}

void CZM_TalvoObjectGroupText::CollectSelectedGlyphs(CZM_TalvoTextFormat& format)
{
    int start = 0;
    int end = 0;
    GetSelectionRange(start, end);
    if (start == end) {
        if (CZM_TalvoObjectGlyph* g = GetGlyph(std::max(start - 1, 0)))
            format.AddGlyph(g);
    } else {
        for (int i = start; i < end; ++i)
            format.AddGlyph(GetGlyph(i));
    }
    format.DeriveFromGlyphs();
}

void CZM_TalvoObjectGroupText::DrawSelectionHighlight(CZM_DrawContext& context, CZM_DrawFlags /*flags*/)
{
    int start = 0;
    int end = 0;
    GetSelectionRange(start, end);
    if (!caretFlag_ || start == end)
        return;
    for (int i = start; i < end; ++i)
        GetGlyph(i)->DrawHighlightBox(context);
}

std::string CZM_TalvoObjectGroupText::GetTextPrefix(int limit) const
{
    const int n = GetGlyphCount();
    const int count = limit <= 0 ? n : std::min(limit, n);
    std::string prefix;
    prefix.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int low = GetGlyph(i)->GetCode() & 0xFF;
        prefix.push_back(low >= 33 && low <= 125 ? static_cast<char>(low) : '_');
    }
    return prefix;
}

void CZM_TalvoObjectGroupText::TransformGlyphs(const CZM_Matrix& matrix, bool keep)
{
    for (const auto& child : children_)
        child->Transform(matrix, CZM_TransformFlags::NoPropagate);
    placesKnown_ = false;
    if (keep)
        matrix_ = matrix;
    ChildrenMoved(CZM_TransformFlags::None);
}

// ---- Typing

bool CZM_TalvoObjectGroupText::InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                           CZM_TalvoGlyphUndo* undo)
{
    if (!glyph)
        return false;
    GiveAppearance(*glyph);
    const bool lineBreak = glyph->IsLineBreak();
    glyph->SetParent(this);

    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    if (u < v) {
        RemoveSelection(u, v, undo, false);
        caret_ = u;
        batchCaret_ = -1;
    }

    // The caret's line and its x on that line, the advances before it on the line (inches). A
    // batch that types on from its own last glyph carries the sum along: adding up the line again
    // for each glyph made a long line's typing quadratic.
    const CZM_TalvoObjectGlyph* p = u > 0 ? GetGlyph(u - 1) : nullptr;
    const bool afterBreak = p && p->IsLineBreak();
    const int line = LineForIndex(u);
    double x = 0.0;
    if (typingBatch_ && batchCaret_ == u) {
        x = batchCaretX_;
    } else {
        for (int i = u - 1; i >= 0 && GetGlyph(i)->GetLine() == line; --i)
            x += GetGlyph(i)->GetAdvanceWidth();
    }
    caret_ = u + 1;
    selectionEnd_ = u + 1;

    glyph->Translate(afterBreak ? 0.0 : x, -glyph->GetAscent(), kPlace);
    glyph->SetLine(line);
    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), u);
    SetModified();

    const int n = GetGlyphCount();
    if (lineBreak) {
        // The rest of the caret's line starts the next line; every later line moves down.
        double height = 0.0;
        for (int i = u + 1; i < n && GetGlyph(i)->GetLine() == line; ++i)
            height = std::max(height, GetGlyph(i)->GetLineHeight());
        for (int i = u + 1; i < n; ++i) {
            CZM_TalvoObjectGlyph* after = GetGlyph(i);
            after->Translate(after->GetLine() == line ? -x : 0.0, height, kPlace);
            after->SetLine(after->GetLine() + 1);
        }
        NoteMoved(u + 1, n);
    } else {
        ShiftRestOfLine(u, line, g->GetAdvanceWidth(), 0.0);
    }
    if (n == 1) {
        CZM_PointD at {0.0, 0.0};
        if (CZM_TalvoTextInsertionPoint* point = CZM_TalvoTextInsertionPoint::Installed())
            if (point->Get(*this, at)) {
                fallbackCaret_[0] = at.x * kUnitsPerInch;
                fallbackCaret_[2] = at.x * kUnitsPerInch;
            }
    }
    if (typingBatch_) {
        batchBreak_ = lineBreak ? g : batchBreak_;
        batchCaret_ = u + 1;
        batchCaretX_ = lineBreak ? 0.0 : x + g->GetAdvanceWidth();
        return true;
    }
    FinishInsertion(*g, lineBreak ? g : nullptr);
    return true;
}

void CZM_TalvoObjectGroupText::FinishInsertion(CZM_TalvoObjectGlyph& inserted,
                                               CZM_TalvoObjectGlyph* lineBreak)
{
    ApplyJustification();
    LayoutLines(1);
    ShowMovedGlyphs();
    if (lineBreak != nullptr) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        lineBreak->GetCaretEdge(x1, y1, x2, y2, true);
        const double h = lineBreak->GetLineHeight() * kUnitsPerInch;
        fallbackCaret_[1] = y1 + h;
        fallbackCaret_[3] = y1 + 2.0 * h;
    }
    inserted.PropagateBoundsUp();
}

bool CZM_TalvoObjectGroupText::BeginTypingBatch()
{
    batchBreak_ = nullptr;
    batchCaret_ = -1;
    typingBatch_ = textKind_ == CZM_TextKind::Straight;
    return typingBatch_;
}

void CZM_TalvoObjectGroupText::EndTypingBatch()
{
    if (!typingBatch_)
        return;
    typingBatch_ = false;
    // The last line break typed places the caret of an empty last line, as it would have after
    // each glyph.
    const int last = std::clamp(caret_ - 1, 0, GetGlyphCount() - 1);
    if (CZM_TalvoObjectGlyph* glyph = GetGlyph(last))
        FinishInsertion(*glyph, batchBreak_);
    batchBreak_ = nullptr;
}

bool CZM_TalvoObjectGroupText::HoldLayout()
{
    layoutHeld_ = textKind_ == CZM_TextKind::Straight && justification_ != CZM_TextJustification::Full;
    return layoutHeld_;
}

void CZM_TalvoObjectGroupText::ReleaseLayout()
{
    layoutHeld_ = false;
    if (!std::exchange(layoutDue_, false))
        return;
    // Line 1 never moves: laying out from it gives the places every edit's own pass would have.
    LayOutAfterEdit(1);
    PropagateBoundsUp();
}

void CZM_TalvoObjectGroupText::LayOutAfterEdit(int startLine)
{
    if (layoutHeld_) {
        layoutDue_ = true;
        return;
    }
    LayoutLines(startLine);
    ApplyJustification();
    ShowMovedGlyphs();
}

bool CZM_TalvoObjectGroupText::InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
{
    if (!glyph)
        return false;
    directionsKnown_ = false;
    glyph->SetParent(this);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    double removed = 0.0;
    for (int i = u; i < v; ++i)
        removed += GetGlyph(i)->GetAdvanceWidth();
    RemoveRange(u, v, nullptr);
    caret_ = u + 1;
    selectionEnd_ = u + 1;
    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), u);
    // Files keep no line numbers (a glyph read back for undo comes with line 1): the glyphs
    // before it say which line it is on.
    g->SetLine(LineForIndex(u));
    const int n = GetGlyphCount();
    if (batch_ || u + 1 == n) {
        // Appending (readers, copies): the glyph brings its place and line along.
        const double shift = g->GetAdvanceWidth() - removed;
        if (shift != 0.0) {
            for (int i = u + 1; i < n; ++i)
                GetGlyph(i)->Translate(shift, 0.0, kPlace);
            NoteMoved(u + 1, n);
        }
    } else {
        RestoreLinesAround(u);
    }
    const bool shown = !batch_ && !layoutHeld_;
    if (shown)
        ShowMovedGlyphs();
    else if (layoutHeld_)
        layoutDue_ = true;
    MoveInsertionPoint(g->GetAdvanceWidth(), 0.0);
    if (shown)
        g->PropagateBoundsUp();
    return true;
}

int CZM_TalvoObjectGroupText::LineForIndex(int index) const
{
    index = std::min(index, GetGlyphCount());
    if (index <= 0)
        return 1;
    const CZM_TalvoObjectGlyph* before = GetGlyph(index - 1);
    return before->GetLine() + (before->IsLineBreak() ? 1 : 0);
}

void CZM_TalvoObjectGroupText::RestoreLinesAround(int index)
{
    // A glyph given back between others (undo of a deletion): a line break splits its line
    // again and every later line moves one number on; the line or lines are set again.
    CZM_TalvoObjectGlyph* g = GetGlyph(index);
    const int line = g->GetLine();
    const int n = GetGlyphCount();
    if (g->IsLineBreak()) {
        for (int i = index + 1; i < n; ++i) {
            CZM_TalvoObjectGlyph* after = GetGlyph(i);
            after->SetLine(after->GetLine() + 1);
        }
    }
    int first = index;
    while (first > 0 && GetGlyph(first - 1)->GetLine() == line)
        --first;
    double x = 0.0;
    for (int i = first; i < n && GetGlyph(i)->GetLine() <= line + 1; ++i) {
        CZM_TalvoObjectGlyph* each = GetGlyph(i);
        if (i > first && each->GetLine() != GetGlyph(i - 1)->GetLine())
            x = 0.0;
        const double dx = x - PlaceX(*each) / kUnitsPerInch;
        if (dx != 0.0) {
            each->Translate(dx, 0.0, kPlace);
            NoteMoved(i, i + 1);
        }
        x += each->GetAdvanceWidth();
    }
    if (layoutHeld_) {
        layoutDue_ = true;
        return;
    }
    LayoutLines(line);
    ApplyJustification();
}

// ---- Deleting

int CZM_TalvoObjectGroupText::RemoveSelection(int u, int v, CZM_TalvoGlyphUndo* undo, bool moveInsertionPoint)
{
    const CZM_TalvoObjectGlyph* first = GetGlyph(u);
    const int firstLine = first->GetLine();
    const double firstX = PlaceX(*first) / kUnitsPerInch;
    int lastLine = firstLine;
    double width = 0.0;
    int breaks = 0;
    for (int i = u; i < v; ++i) {
        const CZM_TalvoObjectGlyph* g = GetGlyph(i);
        lastLine = std::max(lastLine, g->GetLine());
        width += g->GetAdvanceWidth();
        breaks += g->IsLineBreak() ? 1 : 0;
    }
    const double height = GetLinesHeight(firstLine + 1, lastLine);
    RemoveRange(u, v, undo);
    caret_ = u;
    selectionEnd_ = u;
    if (moveInsertionPoint)
        MoveInsertionPoint(-width, 0.0);

    const int n = GetGlyphCount();
    if (breaks == 0) {
        int i = u;
        for (; i < n && GetGlyph(i)->GetLine() == firstLine; ++i)
            GetGlyph(i)->Translate(-width, 0.0, kPlace);
        NoteMoved(u, i);
        return v - u;
    }
    // The rest of the range's last line joins the first line where the range began.
    const double joinX = u < n ? PlaceX(*GetGlyph(u)) / kUnitsPerInch : 0.0;
    for (int i = u; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        g->Translate(g->GetLine() == firstLine + breaks ? firstX - joinX : 0.0, -height, kPlace);
        g->SetLine(g->GetLine() - breaks);
    }
    NoteMoved(u, n);
    return v - u;
}

void CZM_TalvoObjectGroupText::RemoveOneGlyph(int index, CZM_TalvoGlyphUndo* undo)
{
    const CZM_TalvoObjectGlyph* b = GetGlyph(index);
    const int line = b->GetLine();
    const double x = PlaceX(*b) / kUnitsPerInch;
    const double advance = b->GetAdvanceWidth();
    const double height = b->GetLineHeight();
    const bool lineBreak = b->IsLineBreak();
    RemoveRange(index, index + 1, undo);
    const int n = GetGlyphCount();
    if (lineBreak) {
        // The next line joins the end of this one; every later line moves up.
        for (int i = index; i < n; ++i) {
            CZM_TalvoObjectGlyph* g = GetGlyph(i);
            g->Translate(g->GetLine() == line + 1 ? x : 0.0, -height, kPlace);
            g->SetLine(g->GetLine() - 1);
        }
        NoteMoved(index, n);
    } else {
        int i = index;
        for (; i < n && GetGlyph(i)->GetLine() == line; ++i)
            GetGlyph(i)->Translate(-advance, 0.0, kPlace);
        NoteMoved(index, i);
    }
}

int CZM_TalvoObjectGroupText::DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo)
{
    const int n = GetGlyphCount();
    if (n == 0)
        return 0;
    // The caret of a text this deletion empties stays where the text began.
    GetGlyph(0)->GetCaretEdge(fallbackCaret_[0], fallbackCaret_[1], fallbackCaret_[2], fallbackCaret_[3],
                              true);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    const int startLine = u < n ? GetGlyph(u)->GetLine() : 0;
    int result = 0;
    if (u < v) {
        result = RemoveSelection(u, v, undo, true);
    } else if (direction == CZM_DeleteDirection::Backward && u > 0) {
        const double advance = GetGlyph(u - 1)->GetAdvanceWidth();
        RemoveOneGlyph(u - 1, undo);
        MoveInsertionPoint(-advance, 0.0);
        caret_ = u - 1;
        selectionEnd_ = u - 1;
        result = 1;
    } else if (direction == CZM_DeleteDirection::Forward && u < n) {
        RemoveOneGlyph(u, undo);
        result = 1;
    }
    if (result > 0)
        LayOutAfterEdit(startLine);
    SetModified();
    return result;
}

int CZM_TalvoObjectGroupText::DeleteStackedGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo)
{
    const int n = GetGlyphCount();
    if (n == 0)
        return 0;
    GetGlyph(0)->GetCaretEdge(fallbackCaret_[0], fallbackCaret_[1], fallbackCaret_[2], fallbackCaret_[3],
                              true);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    int first = u;
    int last = v;
    if (u == v) {
        if (direction == CZM_DeleteDirection::Backward && u > 0)
            first = u - 1;
        else if (direction == CZM_DeleteDirection::Forward && u < n)
            last = u + 1;
    }
    const int result = last - first;
    if (result > 0) {
        double height = 0.0;
        for (int i = first; i < last; ++i)
            height += GetGlyph(i)->GetCellHeight();
        RemoveRange(first, last, undo);
        for (int i = first; i < GetGlyphCount(); ++i)
            GetGlyph(i)->Translate(0.0, -height, kPlace);
        ShowTextMatrix();
        if (u != v || direction == CZM_DeleteDirection::Backward) {
            caret_ = first;
            selectionEnd_ = first;
            MoveInsertionPoint(0.0, -height);
        }
    }
    SetModified();
    return result;
}
