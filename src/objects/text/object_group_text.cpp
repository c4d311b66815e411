// CZM_TalvoObjectGroupText: data and line layout.
#include "objects/text/object_group_text.h"

#include "objects/text/object_glyph.h"
#include "objects/text/text_bidi.h"
#include "objects/text/text_glyph_place.h"

#include <algorithm>
#include <vector>

using text_place::kPlace;
using text_place::PlaceX;
using text_place::PlaceY;

namespace {

/// One line as the width measure sees it: glyphs [start, end) and the width in inches.
struct MeasuredLine {
    int start = 0;
    int end = 0;
    double width = 0.0;
};

/// The glyph of [start, end), a line holding right-to-left letters, that the turned order puts at
/// the right; `last` where that is the line break.
const CZM_TalvoObjectGlyph* RightmostOfTurned(const CZM_TalvoObjectGroupText& text, int start, int end,
                                              const CZM_TalvoObjectGlyph* last)
{
    // A line break counts neither in the order nor as a rightmost glyph. Dropping it cannot leave
    // the line empty here: MeasureLines calls this when it has already seen a glyph in the line
    // that is not a break, so `order.back()` below has something to return.
    if (end > start && text.GetGlyph(end - 1)->IsLineBreak())
        --end;
    std::vector<std::uint16_t> codes;
    codes.reserve(static_cast<std::size_t>(end - start));
    for (int i = start; i < end; ++i)
        codes.push_back(text.GetGlyph(i)->GetCode());
    const std::vector<int> order = text_bidi::VisualOrder(text_bidi::ResolveLevels(codes), codes);
    const CZM_TalvoObjectGlyph* rightmost = text.GetGlyph(start + order.back());
    return rightmost->IsLineBreak() ? last : rightmost;
}

/// Walks the lines as GetMaxLineWidth measures them: the glyph that stands rightmost in a line
/// (its last, unless right-to-left letters turn it round) counts with its outline width, so that
/// aligned lines end where their letters' outlines end whichever way they read; a later line's
/// first glyph is never its last; a line that starts with a line break keeps the width of the
/// line before it.
std::vector<MeasuredLine> MeasureLines(const CZM_TalvoObjectGroupText& text)
{
    std::vector<MeasuredLine> lines;
    const int n = text.GetGlyphCount();
    if (n == 0)
        return lines;
    const bool straight = text.GetTextKind() == CZM_TextKind::Straight;
    int line = 1;
    int start = 0;
    double w = 0.0;
    const CZM_TalvoObjectGlyph* last = nullptr;
    bool turned = false;  // the line holds right-to-left letters
    // Closes the line that stops before `end`. The advance of the rightmost glyph is swapped for
    // its outline width: three advances of 0.5, 0.5 and 0.6 with a last outline of 0.5 give 1.6 -
    // 0.6 + 0.5 = 1.5. With no such glyph, `w` is stored as it stands.
    const auto endLine = [&](int end) {
        const CZM_TalvoObjectGlyph* rightmost
            = turned && last != nullptr ? RightmostOfTurned(text, start, end, last) : last;
        if (rightmost != nullptr)
            w = w - rightmost->GetAdvanceWidth() + rightmost->GetWidth();
        lines.push_back({start, end, w});
    };
    for (int i = 0; i < n; ++i) {
        const CZM_TalvoObjectGlyph* g = text.GetGlyph(i);
        // Text of another kind than straight is measured in reading order, matching AlignLine,
        // which turns runs round in straight text alone.
        const bool rightToLeft = straight && text_bidi::IsRightToLeft(g->GetCode());
        if (g->GetLine() == line) {
            turned = turned || rightToLeft;
            if (!g->IsLineBreak()) {
                w += g->GetAdvanceWidth();
                last = g;
            }
            continue;
        }
        // The finished line must be closed before `turned`, `start`, `w` and `last` are set for
        // the new one, because endLine reads all four.
        endLine(i);
        turned = rightToLeft;
        line = g->GetLine();
        start = i;
        if (!g->IsLineBreak())
            w = g->GetAdvanceWidth();
        last = nullptr;
    }
    endLine(n);
    return lines;
}

/// Calls `each` with the glyphs of each line, as the width measure walks the lines, and the line.
template <typename Each> void ForEachLine(const CZM_TalvoObjectGroupText& text, Each&& each)
{
    const int n = text.GetGlyphCount();
    std::vector<CZM_TalvoObjectGlyph*> glyphs;
    glyphs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        glyphs.push_back(text.GetGlyph(i));
    // The lines are all measured before the first call, so `each` may change the advances of its
    // glyphs without disturbing the widths handed over for later lines. It must not add or remove
    // glyphs, since the spans rest on the indices and pointers gathered here.
    for (const MeasuredLine& line : MeasureLines(text))
        each(std::span<CZM_TalvoObjectGlyph* const>(glyphs.data() + line.start,
                                                    static_cast<std::size_t>(line.end - line.start)),
             line);
}

/// Where the glyphs of a line stand left to right when it holds right-to-left text: for each
/// glyph, in reading order, how far it stands from its place (inches) and whether it reads right
/// to left; the glyphs from the left. Empty for a line that stands in reading order. The line
/// break that ends a line keeps its place at the end.
struct LineDirections {
    std::vector<double> shifts;
    std::vector<bool> rightToLeft;
    std::vector<CZM_TalvoObjectGlyph*> fromLeft;
};

// Works out two positions for each glyph, one by adding advances in reading order and one by
// adding them in visual order, and keeps the difference. Three right-to-left glyphs with advances
// 1, 2 and 3 read at 0, 1 and 3; from the left they stand as third, second, first at 0, 3 and 5,
// so their shifts in reading order are 5, 2 and -3.
LineDirections DirectionsOf(std::span<CZM_TalvoObjectGlyph* const> line)
{
    LineDirections out;
    std::size_t count = line.size();
    if (count > 0 && line[count - 1]->IsLineBreak())
        --count;
    std::vector<std::uint16_t> codes(count);
    for (std::size_t i = 0; i < count; ++i)
        codes[i] = line[i]->GetCode();
    if (!text_bidi::HasRightToLeft(codes))
        return out;
    const std::vector<int> levels = text_bidi::ResolveLevels(codes);
    const std::vector<int> order = text_bidi::VisualOrder(levels, codes);
    // Sized for the whole line, break included, so that callers can index it by any glyph of the
    // line; the break keeps a shift of 0. A filled `shifts` is also the sign AlignLine uses to
    // tell a turned line from a plain one.
    out.shifts.assign(line.size(), 0.0);
    out.rightToLeft.assign(line.size(), false);
    std::vector<double> readingX(count);
    double x = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        readingX[i] = x;
        x += line[i]->GetAdvanceWidth();
        // In bidirectional levels, odd means right to left and even means left to right, so a
        // number inside right-to-left text, at level 2, stays unflagged.
        out.rightToLeft[i] = levels[i] % 2 == 1;
    }
    double visualX = 0.0;
    for (const int index : order) {
        const auto i = static_cast<std::size_t>(index);
        out.shifts[i] = visualX - readingX[i];
        visualX += line[i]->GetAdvanceWidth();
        out.fromLeft.push_back(line[i]);
    }
    if (count < line.size())
        out.fromLeft.push_back(line[count]);
    return out;
}

}  // namespace

// ---- Construction

CZM_TalvoObjectGroupText::CZM_TalvoObjectGroupText()
    : CZM_TalvoObjectGroupText(CZM_TextKind::Straight)
{ }

// The kind must be set here because FromObject checks it before casting; without it a text would
// not be recognised as one.
CZM_TalvoObjectGroupText::CZM_TalvoObjectGroupText(CZM_TextKind kind)
    : textKind_(kind)
{
    SetKind(CZM_ObjectKind::Text);
}

CZM_TalvoObjectGroupText::~CZM_TalvoObjectGroupText() = default;

// Gives nullptr for a null object or one of another kind. The dynamic cast still has the last
// word, so an object that carries the text kind without being of this class also gives nullptr.
CZM_TalvoObjectGroupText* CZM_TalvoObjectGroupText::FromObject(CZM_TalvoObject* object)
{
    if (!object || object->GetKind() != CZM_ObjectKind::Text)
        return nullptr;
    return dynamic_cast<CZM_TalvoObjectGroupText*>(object);
}

// The const is cast away to share the lookup above, which changes nothing in the object, and comes
// back with the return type.
const CZM_TalvoObjectGroupText* CZM_TalvoObjectGroupText::FromObject(const CZM_TalvoObject* object)
{
    return FromObject(const_cast<CZM_TalvoObject*>(object));
}

CZM_TalvoObjectGlyph* CZM_TalvoObjectGroupText::GetGlyph(int index) const
{
    // Every child of a text is a glyph: InsertChild refuses anything else.
    return static_cast<CZM_TalvoObjectGlyph*>(GetChild(index));
}

CZM_Matrix CZM_TalvoObjectGroupText::ShownProduct() const
{
    // As the group's own pass makes it, so that each glyph maps its outline by the very matrix
    // a pass through all of them would.
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, CZM_Matrix(), product);
    return product;
}

// The full pass: every glyph is shown by the present matrix, and the record of moved glyphs starts
// afresh. ShowMovedGlyphs is the cheaper way when few places have changed.
void CZM_TalvoObjectGroupText::ShowTextMatrix(CZM_TransformFlags flags)
{
    CZM_TalvoObjectGroup::Transform(CZM_Matrix(), flags);
    NoteAllShown(true);
}

// Empties the moved range in both cases. With `shown` false the glyphs' shown state counts as
// unknown, so ShowsItsMatrix fails and the next ShowMovedGlyphs makes a full pass; with true, the
// matrix they were shown by is kept for later comparison.
void CZM_TalvoObjectGroupText::NoteAllShown(bool shown)
{
    movedFrom_ = 0;
    movedEnd_ = 0;
    placesKnown_ = shown;
    if (shown)
        shownMatrix_ = ShownProduct();
}

// Shows just the moved glyphs if that is enough. A false result means nothing was done here and
// the glyphs still need a full pass.
bool CZM_TalvoObjectGroupText::RefreshMovedGlyphs(CZM_TransformFlags flags)
{
    if (!ShowsItsMatrix())
        return false;
    // Each glyph shown would have marked itself, and so the text, modified.
    if (!CZM_Matrix::IsIdentity(ShownProduct()))
        SetModified();
    ShowMovedGlyphs(flags);
    return true;
}

// Tells whether glyphs outside the moved range still stand correctly. That needs a full pass to
// have been noted, a straight text, and a matrix with the very same bits as then; a merely close
// matrix would leave moved and unmoved glyphs mapped slightly differently. Both sides of the
// comparison come from ShownProduct and have to, or equal matrices could differ in their bits.
bool CZM_TalvoObjectGroupText::ShowsItsMatrix() const
{
    const CZM_Matrix product = ShownProduct();
    return placesKnown_ && textKind_ == CZM_TextKind::Straight && CZM_Matrix::SameBits(product, shownMatrix_);
}

void CZM_TalvoObjectGroupText::ShowMovedGlyphs(CZM_TransformFlags flags)
{
    if (!ShowsItsMatrix()) {
        ShowTextMatrix(flags);
        return;
    }
    const CZM_Matrix product = ShownProduct();
    // The recorded end is held to the present glyph count, so a range noted while the text was
    // longer cannot index past the last glyph.
    const int end = std::min(movedEnd_, GetGlyphCount());
    for (int i = movedFrom_; i < end; ++i)
        GetGlyph(i)->Transform(product, CZM_TransformFlags::NoPropagate);
    movedFrom_ = 0;
    movedEnd_ = 0;
    ChildrenMoved(flags);
}

// Keeps one range that covers all moves since the last showing, so glyphs between two moves are
// shown again too: [2, 4) and then [9, 10) become [2, 10). Too wide a range costs time, while a
// glyph left out would keep its old shown place.
void CZM_TalvoObjectGroupText::NoteMoved(int first, int end)
{
    // An empty range, such as ShiftRestOfLine passes when nothing follows the glyph, must not
    // stretch the recorded one.
    if (first >= end)
        return;
    if (movedFrom_ >= movedEnd_) {
        movedFrom_ = first;
        movedEnd_ = end;
        return;
    }
    movedFrom_ = std::min(movedFrom_, first);
    movedEnd_ = std::max(movedEnd_, end);
}

// Keeps the moved range on the same glyphs when `count` glyphs enter at `index`, or when -`count`
// glyphs leave from there. With [3, 8) recorded, inserting 2 at 5 gives [3, 10), and removing 4 at
// 5 gives [3, 5).
void CZM_TalvoObjectGroupText::ShiftMovedRange(int index, int count)
{
    if (movedFrom_ >= movedEnd_)
        return;
    const auto shifted = [index, count](int bound) {
        if (count >= 0)
            return bound >= index ? bound + count : bound;
        // The glyphs [index, index - count) left: a bound inside them closes up to the gap.
        if (bound <= index)
            return bound;
        return std::max(index, bound + count);
    };
    movedFrom_ = shifted(movedFrom_);
    // Glyphs inserted exactly at the end of the range lie outside it, so the end stays put. Glyphs
    // inserted at its start lie outside too, because the start moves past them; they have to be
    // noted separately if they need showing.
    movedEnd_ = count >= 0 && movedEnd_ == index ? movedEnd_ : shifted(movedEnd_);
    if (movedFrom_ >= movedEnd_) {
        movedFrom_ = 0;
        movedEnd_ = 0;
    }
}

// Moves the glyphs after `index` up to the first one on another line; the glyph at `index` itself
// stays. This changes places and notes them, so a showing pass has to follow.
void CZM_TalvoObjectGroupText::ShiftRestOfLine(int index, int line, double dx, double dy)
{
    const int n = GetGlyphCount();
    int j = index + 1;
    for (; j < n; ++j) {
        CZM_TalvoObjectGlyph* g = GetGlyph(j);
        if (g->GetLine() != line)
            break;
        g->Translate(dx, dy, kPlace);
    }
    NoteMoved(index + 1, j);
}

// ---- Lines

double CZM_TalvoObjectGroupText::GetMaxLineWidth() const
{
    double widest = 0.0;
    for (const MeasuredLine& line : MeasureLines(*this))
        widest = std::max(widest, line.width);
    return widest;
}

// One index runs forward through the text for all the lines, so line numbers must rise along the
// glyphs. A line that is not found ends the sum, and what was added up to there is returned; an
// empty text gives 0.
double CZM_TalvoObjectGroupText::GetLinesHeight(int first, int last) const
{
    const int n = GetGlyphCount();
    double sum = 0.0;
    int i = 0;
    for (int line = first; line <= last; ++line) {
        while (i < n && GetGlyph(i)->GetLine() != line)
            ++i;
        if (i >= n)
            return sum;
        double tallest = 0.0;
        for (; i < n && GetGlyph(i)->GetLine() == line; ++i)
            tallest = std::max(tallest, GetGlyph(i)->GetLineHeight());
        sum += tallest;
    }
    return sum;
}

void CZM_TalvoObjectGroupText::LayoutLines(int startLine)
{
    const int n = GetGlyphCount();
    const double gap = lineSpacing_ * kUnitsPerInch;
    // The first glyph of a line at or after `from`, and the tallest glyph of its run.
    const auto findLine = [&](int line, int from, int& first, const CZM_TalvoObjectGlyph*& tallest) {
        first = from;
        while (first < n && GetGlyph(first)->GetLine() != line)
            ++first;
        // Of equally tall glyphs the first is kept, and its ascent, descent and leading stand for
        // the whole line.
        tallest = nullptr;
        for (int i = first; i < n && GetGlyph(i)->GetLine() == line; ++i)
            if (!tallest || GetGlyph(i)->GetLineHeight() > tallest->GetLineHeight())
                tallest = GetGlyph(i);
        return first < n;
    };
    const auto below = [&](double baseline, const CZM_TalvoObjectGlyph& tallest) {
        return baseline + kUnitsPerInch * (tallest.GetDescent() + tallest.GetLeading()) + gap;
    };

    double y = 0.0;
    int line = startLine;
    int from = 0;
    if (startLine >= 1) {
        const int anchor = startLine == 1 ? 1 : startLine - 1;
        line = anchor + 1;
        int first = 0;
        const CZM_TalvoObjectGlyph* tallest = nullptr;
        if (findLine(anchor, 0, first, tallest)) {
            const CZM_TalvoObjectGlyph* g = GetGlyph(first);
            y = below(PlaceY(*g) + kUnitsPerInch * g->GetAscent(), *tallest);
            from = first;
        }
    }
    for (;; ++line) {
        int first = 0;
        const CZM_TalvoObjectGlyph* tallest = nullptr;
        if (!findLine(line, from, first, tallest))
            return;
        // Glyphs of mixed sizes share this baseline: where the tallest has an ascent of 1.0, one
        // with an ascent of 0.6 and no baseline offset starts 0.4 inch below the top of the line.
        const double baseline = y + kUnitsPerInch * tallest->GetAscent();
        int i = first;
        for (; i < n && GetGlyph(i)->GetLine() == line; ++i) {
            CZM_TalvoObjectGlyph* g = GetGlyph(i);
            const double dy
                = (baseline - PlaceY(*g)) / kUnitsPerInch - g->GetAscent() - g->GetBaselineOffset();
            // Glyphs already in place are passed over, which keeps the moved range small when a
            // layout changes little.
            if (dy != 0.0) {
                g->Translate(0.0, dy, kPlace);
                NoteMoved(i, i + 1);
            }
        }
        // The next search starts after this line, so the loop goes through the glyphs once instead
        // of from the beginning for every line.
        from = i;
        y = below(baseline, *tallest);
    }
}

bool CZM_TalvoObjectGroupText::SetLineSpacing(double inches)
{
    if (inches == lineSpacing_)
        return true;
    SetModified();
    lineSpacing_ = inches;
    LayoutLines(1);
    ApplyJustification();
    ShowTextMatrix();
    return true;
}

// ---- Justification

void CZM_TalvoObjectGroupText::SetJustification(CZM_TextJustification justification)
{
    if (justification == justification_)
        return;
    SetModified();
    justification_ = justification;
    ApplyJustification();
    ShowTextMatrix();
}

void CZM_TalvoObjectGroupText::SetFullJustifySettings(const CZM_TalvoFullJustifySettings& settings)
{
    if (settings.SameAs(fullJustify_))
        return;
    // The settings are kept whatever the justification, ready for a later switch to Full; until
    // then they alter no glyph, so the text is not marked modified.
    fullJustify_ = settings;
    if (justification_ != CZM_TextJustification::Full)
        return;
    SetModified();
    ApplyJustification();
    ShowTextMatrix();
}

// Sets each glyph's offset within its line and its reading direction. It changes places without
// showing them: callers follow it with ShowTextMatrix or another showing pass. The directions
// count as known from here on, because both branches below set the flag on the glyphs.
void CZM_TalvoObjectGroupText::ApplyJustification()
{
    directionsKnown_ = true;
    const int n = GetGlyphCount();
    // Plain left-aligned text needs no measuring. Earlier offsets are taken back, and just the
    // glyphs for which PlaceInLine reports a change are noted as moved.
    if (justification_ == CZM_TextJustification::Left && !MayHoldRightToLeft()) {
        for (int i = 0; i < n; ++i) {
            GetGlyph(i)->SetRightToLeft(false);
            if (GetGlyph(i)->PlaceInLine(0.0, 0.0))
                NoteMoved(i, i + 1);
        }
        return;
    }
    // The window of one glyph that FitLineBySize moves along starts at the first glyph of the
    // text. It must be reset before the lines are walked, as it carries on from one line to the
    // next.
    runningIndex_ = 0;
    runningEnd_ = 1;
    double target = GetMaxLineWidth();
    if (justification_ == CZM_TextJustification::Full) {
        // With a width source of 1 the widest line sets the width and is written back to the
        // settings; otherwise the width held in the settings is used.
        if (fullJustify_.widthSource == 1)
            fullJustify_.targetWidth = target;
        else
            target = fullJustify_.targetWidth;
    }
    ForEachLine(*this, [&](GlyphSpan span, const MeasuredLine& line) {
        AlignLine(span, line.width, target, justification_);
        NoteMoved(line.start, line.end);
    });
    // Full justification may change the glyphs it fits, not only their places.
    if (justification_ == CZM_TextJustification::Full)
        placesKnown_ = false;
}

// Gives each glyph its offset for one line. With a target of 6 and a width of 4 a centred line
// starts at 1 and a right-aligned one at 2; left and full lines start at 0. For right-to-left text
// the shift from DirectionsOf is added to that start.
void CZM_TalvoObjectGroupText::AlignLine(GlyphSpan line, double width, double target,
                                         CZM_TextJustification justification)
{
    double x = 0.0;
    if (justification == CZM_TextJustification::Centre)
        x = (target - width) * 0.5;
    else if (justification == CZM_TextJustification::Right)
        x = target - width;
    // Letters stretched or scaled to the width change their advances: their runs are turned
    // round afterwards, by the advances they end with.
    const bool fitsLetters = justification == CZM_TextJustification::Full
        && (fullJustify_.mode == CZM_FullJustifyMode::StretchGlyphs
            || fullJustify_.mode == CZM_FullJustifyMode::ScaleSizes);
    if (fitsLetters) {
        // Offsets from an earlier justification have to go before the letters are fitted, or the
        // fit would add its moves to them.
        for (CZM_TalvoObjectGlyph* g : line)
            g->PlaceInLine(0.0, 0.0);
        JustifyLineFull(line, width, target);
    }
    // Must come after the fitting above: the shifts are sums of advances, and the fit changes
    // those.
    const LineDirections directions
        = textKind_ == CZM_TextKind::Straight ? DirectionsOf(line) : LineDirections {};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool turned = !directions.shifts.empty();
        line[i]->SetRightToLeft(turned && directions.rightToLeft[i]);
        // A fitted line in reading order already stands where the fit put it, and placing it again
        // would undo that. A fitted line with right-to-left text is placed once more, by its new
        // advances.
        if (!fitsLetters || turned)
            line[i]->PlaceInLine(x + (turned ? directions.shifts[i] : 0.0), 0.0);
    }
    // Space added between letters goes between them as they stand, left to right.
    if (justification == CZM_TextJustification::Full && !fitsLetters)
        JustifyLineFull(directions.fromLeft.empty() ? line : GlyphSpan(directions.fromLeft), width, target);
}

void CZM_TalvoObjectGroupText::RelayoutOnPath()
{
    if (!MayHoldRightToLeft())
        return;
    ApplyJustification();
    ShowTextMatrix();
}

// Brings the glyphs' direction flags up to date on demand, without moving anything.
// ApplyJustification sets the same flags as it aligns, so this does work when something has
// cleared `directionsKnown_` since.
void CZM_TalvoObjectGroupText::RefreshDirections() const
{
    if (directionsKnown_)
        return;
    directionsKnown_ = true;
    if (!MayHoldRightToLeft())
        return;
    ForEachLine(*this, [](GlyphSpan span, const MeasuredLine& /*line*/) {
        const LineDirections directions = DirectionsOf(span);
        for (std::size_t i = 0; i < span.size(); ++i)
            span[i]->SetRightToLeft(!directions.rightToLeft.empty() && directions.rightToLeft[i]);
    });
}

bool CZM_TalvoObjectGroupText::MayHoldRightToLeft() const
{
    if (textKind_ != CZM_TextKind::Straight)
        return false;
    const int n = GetGlyphCount();
    for (int i = 0; i < n; ++i)
        if (text_bidi::IsRightToLeft(GetGlyph(i)->GetCode()))
            return true;
    return false;
}

// Brings one line to the target width in the way the settings name. The two fitting modes change
// the letters themselves; the other two leave them as they are and add space, so they need the
// glyphs in the order in which they stand from left to right.
void CZM_TalvoObjectGroupText::JustifyLineFull(GlyphSpan line, double width, double target)
{
    switch (fullJustify_.mode) {
    case CZM_FullJustifyMode::StretchGlyphs:
        StretchLineToWidth(line, width, target);
        return;
    case CZM_FullJustifyMode::ScaleSizes:
        FitLineBySize(line, width, target);
        return;
    case CZM_FullJustifyMode::SpreadLetters:
    case CZM_FullJustifyMode::WidenSpaces:
        break;
    }
    const bool spread = fullJustify_.mode == CZM_FullJustifyMode::SpreadLetters;
    int spaces = 0;
    int letters = 0;
    int words = 0;
    double spaceAdvance = 0.0;  // of the last space
    double letterSum = 0.0;
    double innerLetterSum = 0.0;  // letters that do not end the line
    double lastLetter = 0.0;  // a letter that ends the line
    bool inWord = false;
    const CZM_TalvoObjectGlyph* lastGlyph = line.empty() ? nullptr : line.back();
    for (const CZM_TalvoObjectGlyph* g : line) {
        if (g->IsLineBreak())
            continue;
        // Code 32 is the space. A word begins at the first letter after one, so two or more words
        // mean at least one space, which the divisions by `spaces` below rely on.
        if (g->GetCode() == 32) {
            ++spaces;
            spaceAdvance = g->GetAdvanceWidth();
            inWord = false;
            continue;
        }
        ++letters;
        letterSum += g->GetAdvanceWidth();
        if (g == lastGlyph)
            lastLetter = g->GetAdvanceWidth();
        else
            innerLetterSum += g->GetAdvanceWidth();
        if (!inWord)
            ++words;
        inWord = true;
    }

    double letterStep = 0.0;
    double spaceStep = 0.0;
    const double extra = target - width;
    // A single word has no inner space to widen, so it is spread between its letters or left
    // alone. A width of 3 and a target of 4 with five letters give steps of 0.25 and offsets of 0,
    // 0.25, 0.5, 0.75 and 1. A word wider than the target gets negative steps and closes up.
    if (words == 1) {
        if (!spread)
            return;
        letterStep = letters > 1 ? extra / (letters - 1) : 0.0;
    } else if (words >= 2) {
        if (extra <= 0.0)
            return;
        // `e` is the room the letters may take up: three times the advance of the inner letters
        // when spreading, their plain advance when widening spaces, which makes the letter step 0.
        // Spaces may grow to five times their advance before they have to take whatever is left.
        const double k = spread ? 3.0 : 1.0;
        const double e = lastLetter + k * innerLetterSum;
        const double allowance = 5.0 * spaceAdvance * spaces;
        letterStep = letters > 1 ? (e - letterSum) / (letters - 1) : 0.0;
        if (target > allowance + e) {
            spaceStep = (target - e) / spaces - spaceAdvance;
        } else {
            // Both steps start at their largest and the excess comes off, letters first. Take four
            // letters of advance 1, one space of 0.5 and spreading: `e` is 10, the allowance 2.5,
            // the steps 2 and 2. For a target of 8 the excess of 4.5 lowers the letter step to
            // 0.5, and 4.5 + 3 * 0.5 + 2 = 8. For 6 the excess of 6.5 uses up the letter steps,
            // worth 6, and the remaining 0.5 lowers the space step to 1.5.
            spaceStep = allowance / spaces - spaceAdvance;
            double excess = allowance + e - target;
            if (excess > 0.0) {
                if ((letters - 1) * letterStep >= excess) {
                    letterStep -= excess / (letters - 1);
                    excess = 0.0;
                } else {
                    excess -= (letters - 1) * letterStep;
                    letterStep = 0.0;
                }
                if (spaces * spaceStep >= excess)
                    spaceStep -= excess / spaces;
                else
                    spaceStep = 0.0;
            }
        }
    }
    double offset = 0.0;
    for (CZM_TalvoObjectGlyph* g : line) {
        if (g->IsLineBreak())
            continue;
        // The offset is applied before the glyph's own step is added, so the first glyph stays and
        // each step opens the gap after its glyph.
        g->ApplySpacingOffset(offset, 0.0);
        offset += g->GetCode() == 32 ? spaceStep : letterStep;
    }
}

// Scales the width and tracking of every glyph by target / width, then moves each by the growth of
// those before it. If the first advance goes from 1 to 1.25, the second glyph moves by 0.25. A
// line of width 0 has no ratio and is left alone.
void CZM_TalvoObjectGroupText::StretchLineToWidth(GlyphSpan line, double width, double target)
{
    if (width == 0.0)
        return;
    const double ratio = target / width;
    double shift = 0.0;
    for (CZM_TalvoObjectGlyph* g : line) {
        const double before = g->GetAdvanceWidth();
        static_cast<void>(g->SetWidthScale(ratio, true));
        g->SetTracking(ratio);
        g->Translate(shift, 0.0, kPlace);
        shift += g->GetAdvanceWidth() - before;
    }
    ShowTextMatrix();
}

void CZM_TalvoObjectGroupText::FitLineBySize(GlyphSpan line, double width, double target)
{
    if (width == 0.0)
        return;
    // SetFontSize works on the selection here, so the caret and selection end are borrowed to
    // point at one glyph at a time and put back afterwards. Each glyph is scaled from its own
    // size, which keeps the proportions of a line with mixed sizes.
    const int caret = caret_;
    const int end = selectionEnd_;
    for (CZM_TalvoObjectGlyph* g : line) {
        caret_ = runningIndex_;
        selectionEnd_ = runningEnd_;
        // NoJustify is essential: this runs inside ApplyJustification, and a setter that justified
        // again would call back into it without end.
        SetFontSize(target / width * g->GetSize(), CZM_TextSetFlags::NoJustify, false);
        ++runningIndex_;
        ++runningEnd_;
    }
    caret_ = caret;
    selectionEnd_ = end;
}

// ---- Range setters

void CZM_TalvoObjectGroupText::SettingRange(bool wholeText, int& start, int& end) const
{
    if (wholeText) {
        start = 0;
        end = GetGlyphCount();
    } else {
        GetSelectionRange(start, end);
    }
}

// The common path of the range setters: applies `change` to each glyph in the range, then does the
// follow-up work its flags ask for. `shiftLine` pushes the rest of a line along as advances
// change, `layout` hangs the lines anew from the first one touched, and `justify` aligns them
// again. The order matters, because aligning measures the changed advances and showing needs the
// final places.
template <typename Change>
bool CZM_TalvoObjectGroupText::ChangeRange(bool wholeText, bool shiftLine, bool layout, bool justify,
                                           Change change)
{
    int start = 0;
    int end = 0;
    SettingRange(wholeText, start, end);
    const int n = GetGlyphCount();
    const int firstLine = start < n ? GetGlyph(start)->GetLine() : 0;
    // Compared after the loop to see whether any glyph really changed. A glyph setter used here
    // must raise this count when it changes something, or the text would be neither laid out nor
    // shown again.
    const int changes = GetChangeCount(false);
    // One pass: each glyph moves by the advance changes of the changed glyphs before it on its
    // line, as if every changed glyph had pushed the rest of its line on its own.
    int line = -1;
    // The advance gained so far on the present line. On a line of glyphs 0 to 5 with 2 and 3
    // changed, each growing by 0.1, glyph 2 stays, 3 moves by 0.1, and 4 and 5 move by 0.2.
    double shift = 0.0;
    for (int i = start; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        // A new line owes nothing to the one before. Once past the range, a new line also ends the
        // walk, since no glyph from there on is changed or pushed.
        if (g->GetLine() != line) {
            if (i >= end)
                break;
            line = g->GetLine();
            shift = 0.0;
        }
        if (shift != 0.0)
            g->Translate(shift, 0.0, kPlace);
        if (i < end) {
            const double before = g->GetAdvanceWidth();
            change(*g);
            if (shiftLine)
                shift += g->GetAdvanceWidth() - before;
        } else if (shift == 0.0) {
            break;
        }
    }
    // Every glyph had the setting already: the text stands as it was laid out.
    if (GetChangeCount(false) == changes)
        return true;
    if (layout)
        LayoutLines(firstLine);
    if (justify)
        ApplyJustification();
    // The shifts made in the loop are not passed to NoteMoved, so showing the moved range would
    // not be enough; this takes the full pass.
    ShowTextMatrix();
    return true;
}

bool CZM_TalvoObjectGroupText::SetSizeMode(int mode, bool wholeText)
{
    return ChangeRange(wholeText, true, true, true, [mode](CZM_TalvoObjectGlyph& g) { g.SetSizeMode(mode); });
}

bool CZM_TalvoObjectGroupText::SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context,
                                       bool wholeText)
{
    int start = 0;
    int end = 0;
    SettingRange(wholeText, start, end);
    // An empty range leaves this true, so the call returns without touching the text.
    bool has = true;
    for (int i = start; i < end && has; ++i)
        has = GetGlyph(i)->HasFont(font);
    if (has)
        return true;
    // The glyphs are rebuilt without justify offsets; the final pass puts them back.
    if (justification_ != CZM_TextJustification::Left) {
        // The switch to Left has to go through the setter, which takes the offsets back. The old
        // value is then written straight to the field, so that nothing is aligned until
        // ChangeRange does it with the new font's advances.
        const CZM_TextJustification kept = justification_;
        SetJustification(CZM_TextJustification::Left);
        justification_ = kept;
    }
    return ChangeRange(wholeText, true, true, true, [&font, context](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.ChangeFont(&font, context));
    });
}

bool CZM_TalvoObjectGroupText::SetFontSize(double size, CZM_TextSetFlags flags, bool wholeText)
{
    const bool justify = flags != CZM_TextSetFlags::NoJustify;
    return ChangeRange(wholeText, true, true, justify,
                       [size](CZM_TalvoObjectGlyph& g) { static_cast<void>(g.SetFontSize(size, false)); });
}

bool CZM_TalvoObjectGroupText::SetCharWidth(double factor, CZM_TextSetFlags flags, bool wholeText)
{
    // Width changes advances but not line heights, so the lines are not hung anew; tracking below
    // is handled the same way.
    const bool justify = flags != CZM_TextSetFlags::NoJustify;
    return ChangeRange(wholeText, true, false, justify, [factor](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetWidthScale(factor, true));
    });
}

bool CZM_TalvoObjectGroupText::SetTracking(double factor, bool wholeText)
{
    return ChangeRange(wholeText, true, false, true,
                       [factor](CZM_TalvoObjectGlyph& g) { g.SetTracking(factor); });
}

bool CZM_TalvoObjectGroupText::SetBaselineOffset(double offset, bool wholeText)
{
    // Nothing is pushed, laid out or aligned for a baseline offset. LayoutLines allows for the
    // offset of each glyph, so a later layout keeps it.
    return ChangeRange(wholeText, false, false, false, [offset](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetBaselineOffset(offset, true));
    });
}

bool CZM_TalvoObjectGroupText::SetGlyphRotation(double degrees, bool wholeText)
{
    // Rotation, like skew below, leaves the neighbouring glyphs where they are: no advance is
    // passed on and no line is laid out or aligned again, but the text is still shown anew if a
    // glyph changed.
    return ChangeRange(wholeText, false, false, false,
                       [degrees](CZM_TalvoObjectGlyph& g) { g.SetRotation(degrees); });
}

bool CZM_TalvoObjectGroupText::SetGlyphSkew(double degrees, bool wholeText)
{
    return ChangeRange(wholeText, false, false, false,
                       [degrees](CZM_TalvoObjectGlyph& g) { g.SetSkew(degrees); });
}
