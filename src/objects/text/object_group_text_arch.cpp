#include "objects/text/object_group_text_arch.h"

#include "objects/text/object_glyph.h"
#include "objects/text/text_glyph_place.h"

#include <cmath>

using text_place::kPlace;
using text_place::PlaceX;
using text_place::PlaceY;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

CZM_TalvoObjectGroupTextArch::CZM_TalvoObjectGroupTextArch(double radius, CZM_ArchType type)
    : CZM_TalvoObjectGroupText(CZM_TextKind::OnArc)
    , radius_(radius)
    , archType_(type)
{
    justification_ = CZM_TextJustification::Centre;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupTextArch::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupTextArch>(radius_, archType_);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupTextArch::Clone(CZM_CloneFlags what,
                                                                     CZM_PropertyFlags properties) const
{
    std::unique_ptr<CZM_TalvoObject> clone = CZM_TalvoObjectGroupText::Clone(what, properties);
    // An arc text places every glyph it is handed by the advances before it, as a reader hands
    // them over; the copied glyphs arrive already placed and would move by that much again. They
    // go back to their straight places and the arc is laid anew, as the source's was.
    if (clone && Has(what, CZM_CloneFlags::Geometry))
        static_cast<CZM_TalvoObjectGroupTextArch&>(*clone).RelayoutOnPath();
    return clone;
}

void CZM_TalvoObjectGroupTextArch::CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const
{
    if (auto* arc = dynamic_cast<CZM_TalvoObjectGroupTextArch*>(FromObject(&target))) {
        arc->radius_ = radius_;
        arc->angle_ = angle_;
    }
    CZM_TalvoObjectGroupText::CopyPropertiesTo(target, flags);
}

void CZM_TalvoObjectGroupTextArch::Relayout()
{
    if (archType_ == CZM_ArchType::OverTop)
        LayoutOb();
    else if (archType_ == CZM_ArchType::InsideBottom)
        LayoutIb();
}

void CZM_TalvoObjectGroupTextArch::SetArchType(CZM_ArchType type, bool relayout)
{
    if (type == archType_)
        return;
    SetModified();
    archType_ = type;
    if (relayout)
        Relayout();
}

bool CZM_TalvoObjectGroupTextArch::SetRadius(double radius, bool relayout)
{
    if (!(radius > 0.0))
        return false;
    if (radius == radius_)
        return true;
    SetModified();
    radius_ = radius;
    if (relayout)
        Relayout();
    return true;
}

bool CZM_TalvoObjectGroupTextArch::SetAngle(int degrees, bool relayout)
{
    const int reduced = degrees % 360;
    if (reduced == angle_)
        return true;
    SetModified();
    angle_ = reduced;
    if (relayout)
        Relayout();
    return true;
}

void CZM_TalvoObjectGroupTextArch::SetJustification(CZM_TextJustification justification)
{
    if (justification == justification_)
        return;
    SetModified();
    justification_ = justification;
    Relayout();
}

namespace {

/// The turn that carries a glyph from its straight place onto the circle: shift its ink middle to
/// the turning point at distance d (in glyph units), rotate by theta radians, and shift back.
CZM_Matrix TurnAbout(double middle, double d, double theta)
{
    CZM_Matrix rot;
    rot.m[0][0] = std::cos(theta);
    rot.m[0][1] = -std::sin(theta);
    rot.m[1][0] = std::sin(theta);
    rot.m[1][1] = std::cos(theta);
    CZM_Matrix first;
    CZM_Matrix turn;
    CZM_Matrix::Multiply(CZM_Matrix::Translation(-middle, -d), rot, first);
    CZM_Matrix::Multiply(first, CZM_Matrix::Translation(0.0, d), turn);
    return turn;
}

}  // namespace

template <typename Place> void CZM_TalvoObjectGroupTextArch::LayAlongArc(Place place)
{
    // The straight line first: each glyph after the advances of those before it.
    const int n = GetGlyphCount();
    double x = 0.0;
    for (int i = 0; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        g->ResetForPath();
        g->Translate(x, -g->GetAscent(), kPlace);
        x += g->GetAdvanceWidth();
    }
    // The arc is laid in the text's own frame, which its matrix then maps as it maps the letters:
    // the width that sets the arc's angles is the line's before that matrix (a text that Fit to
    // Material stretched must not bend its letters by the stretched width).
    const CZM_Matrix own = matrix_;
    matrix_.SetIdentity();
    ShowTextMatrix();
    const double w = tightBox_.right - tightBox_.left;
    matrix_ = own;
    if (!CZM_Matrix::IsIdentity(matrix_))
        ShowTextMatrix();
    if (n > 0) {
        const double r = radius_ * kUnitsPerInch;
        const double total = w / r;
        const double half = 0.5 * w / r;
        for (int i = 0; i < n; ++i) {
            CZM_TalvoObjectGlyph* g = GetGlyph(i);
            const double lsb = std::abs(g->GetLeftBearing());
            const double rsb = std::abs(g->GetRightBearing());
            const double middle = (lsb + (g->GetAdvanceWidth() - lsb - rsb) * 0.5) * kUnitsPerInch;
            // The arc angle of the glyph's ink middle, in radians, counter-clockwise.
            double a = angle_ * -kRadiansPerDegree - (PlaceX(*g) + middle) / r;
            if (justification_ == CZM_TextJustification::Centre)
                a += half;
            else if (justification_ == CZM_TextJustification::Right)
                a += total;
            place(*g, a, middle, r);
        }
        ShowTextMatrix();
    }
    if (CZM_TalvoObject* parent = GetParent())
        parent->RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoObjectGroupTextArch::LayoutOb()
{
    // The centre lies below the glyphs' feet: each turns about a point r - y under its middle.
    LayAlongArc([](CZM_TalvoObjectGlyph& g, double a, double middle, double r) {
        const double fs = g.GetSize();
        g.PlaceOnArc(TurnAbout(middle / fs, (r - PlaceY(g)) / fs, a), a * kDegreesPerRadian);
    });
}

void CZM_TalvoObjectGroupTextArch::LayoutIb()
{
    // The centre lies above the glyphs' heads and the turn runs the other way, so the text reads
    // upright along the bottom of the circle.
    LayAlongArc([](CZM_TalvoObjectGlyph& g, double a, double middle, double r) {
        const double fs = g.GetSize();
        g.PlaceOnArc(TurnAbout(middle / fs, -(r + PlaceY(g)) / fs, -a), -(a * kDegreesPerRadian));
    });
}

bool CZM_TalvoObjectGroupTextArch::Insert(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                          CZM_TalvoGlyphUndo* undo, bool typed)
{
    if (!glyph)
        return false;
    glyph->SetLayerColor(layerColor_);
    if (typed)
        GiveAppearance(*glyph);
    glyph->SetParent(this);
    int first = 0;
    int last = 0;
    GetSelectionRange(first, last);
    double removed = 0.0;
    for (int i = first; i < last; ++i)
        removed += GetGlyph(i)->GetAdvanceWidth();
    RemoveRange(first, last, typed ? undo : nullptr);
    double sum = 0.0;
    for (int i = 0; i < first; ++i)
        sum += GetGlyph(i)->GetAdvanceWidth();
    caret_ = first + 1;
    selectionEnd_ = first + 1;
    glyph->Translate(sum, -glyph->GetAscent(), kPlace);
    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), first);
    SetModified();
    const double shift = g->GetAdvanceWidth() - removed;
    if (shift != 0.0)
        for (int i = first + 1; i < GetGlyphCount(); ++i)
            GetGlyph(i)->Translate(shift, 0.0, kPlace);
    MoveInsertionPoint(0.0, g->GetSize());
    if (!batch_) {
        ShowTextMatrix();
        g->PropagateBoundsUp();
        Relayout();
    }
    return true;
}

bool CZM_TalvoObjectGroupTextArch::InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                               CZM_TalvoGlyphUndo* undo)
{
    return Insert(std::move(glyph), undo, true);
}

bool CZM_TalvoObjectGroupTextArch::InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
{
    return Insert(std::move(glyph), nullptr, false);
}

int CZM_TalvoObjectGroupTextArch::DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo)
{
    const int result = DeleteStackedGlyphs(direction, undo);
    Relayout();
    return result;
}

void CZM_TalvoObjectGroupTextArch::GetCaretRect(double& x1, double& y1, double& x2, double& y2) const
{
    const int n = GetGlyphCount();
    if (n == 0)
        return;
    const int k = std::clamp(caret_, 0, n);
    if (k < n)
        GetGlyph(k)->GetCaretEdge(x1, y1, x2, y2, true);
    else
        GetGlyph(n - 1)->GetCaretEdge(x1, y1, x2, y2, false);
}

template <typename Change>
bool CZM_TalvoObjectGroupTextArch::ChangeGlyphs(bool wholeText, double fx, double fy, Change change)
{
    int start = 0;
    int end = 0;
    SettingRange(wholeText, start, end);
    const int n = GetGlyphCount();
    const int changes = GetChangeCount(false);
    double shift = 0.0;
    for (int i = start; i < n; ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        if (shift != 0.0)
            g->Translate(fx * shift, fy * shift, kPlace);
        if (i < end) {
            const double before = g->GetAdvanceWidth();
            change(*g);
            shift += g->GetAdvanceWidth() - before;
        } else if (shift == 0.0) {
            break;
        }
    }
    // Every glyph had the setting already: the arc stands as it was laid out.
    if (GetChangeCount(false) == changes)
        return true;
    ShowTextMatrix();
    Relayout();
    return true;
}

bool CZM_TalvoObjectGroupTextArch::SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context,
                                           bool wholeText)
{
    return ChangeGlyphs(wholeText, 1.0, 0.0, [&font, context](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.ChangeFont(&font, context));
    });
}

bool CZM_TalvoObjectGroupTextArch::SetFontSize(double size, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeGlyphs(wholeText, 0.0, 1.0,
                        [size](CZM_TalvoObjectGlyph& g) { static_cast<void>(g.SetFontSize(size, false)); });
}

bool CZM_TalvoObjectGroupTextArch::SetCharWidth(double factor, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeGlyphs(wholeText, 0.0, 0.0, [factor](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetWidthScale(factor, true));
    });
}

bool CZM_TalvoObjectGroupTextArch::SetTracking(double factor, bool wholeText)
{
    return ChangeGlyphs(wholeText, 0.0, 1.0, [factor](CZM_TalvoObjectGlyph& g) { g.SetTracking(factor); });
}

bool CZM_TalvoObjectGroupTextArch::SetBaselineOffset(double offset, bool wholeText)
{
    return ChangeGlyphs(wholeText, 0.0, 0.0, [offset](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetBaselineOffset(offset, true));
    });
}

void CZM_TalvoObjectGroupTextArch::RelayoutOnPath()
{
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> glyphs = TakeAllGlyphs();
    caret_ = 0;
    selectionEnd_ = 0;
    {
        // Put back in one batch and laid out once, not once per glyph.
        GlyphBatch batch(*this);
        for (auto& glyph : glyphs) {
            glyph->ResetForPath();
            static_cast<void>(Insert(std::move(glyph), nullptr, false));
        }
    }
    Relayout();
    if (CZM_TalvoObject* parent = GetParent())
        parent->RefreshGeometry(CZM_TransformFlags::None);
}
