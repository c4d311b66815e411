#include "objects/text/object_group_text_path.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/styles/gradient.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_path.h"
#include "objects/text/text_glyph_place.h"

#include <cmath>

using text_place::kPlace;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
/// Em box units to inches per unit of glyph size.
constexpr double kEmBoxFactor = 1.0 / 1024.0;

}  // namespace

CZM_TalvoObjectGroupTextPath::CZM_TalvoObjectGroupTextPath()
    : CZM_TalvoObjectGroupText(CZM_TextKind::OnPath)
{ }

CZM_TalvoObjectGroupTextPath::~CZM_TalvoObjectGroupTextPath()
{
    if (CZM_TalvoObjectPath* path = GetPathObject(); path && path->GetTextGroup() == this)
        path->SetTextGroup(nullptr);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupTextPath::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupTextPath>();
}

bool CZM_TalvoObjectGroupTextPath::SetPathObject(CZM_TalvoObjectPath* path)
{
    if (!path)
        return false;
    SetPathLink(path);
    path->SetTextGroup(this);
    return true;
}

CZM_TalvoObjectPath* CZM_TalvoObjectGroupTextPath::GetPathObject() const
{
    CZM_TalvoObject* link = GetPathLink();
    return link && link->GetKind() == CZM_ObjectKind::Path ? static_cast<CZM_TalvoObjectPath*>(link)
                                                           : nullptr;
}

bool CZM_TalvoObjectGroupTextPath::HasBaseline() const
{
    // Asked of the source, not of the baseline last built from it: an outline that just became
    // two paths leaves the old baseline standing until the next rebuild fails.
    const CZM_TalvoObjectPath* path = GetPathObject();
    const CZM_TalvoObject* source = path ? path->GetSourceObject() : nullptr;
    if (!source)
        return false;
    const CZM_TalvoPathList& outline = source->GetOutlinePaths(CZM_OutlineRequest::Any);
    return outline.GetPathCount() == 1 && outline.Paths().front()->GetNodeCount() >= 2;
}

void CZM_TalvoObjectGroupTextPath::LeavePath()
{
    if (CZM_TalvoObjectPath* path = GetPathObject(); path && path->GetTextGroup() == this)
        path->SetTextGroup(nullptr);
    SetPathLink(nullptr);
}

void CZM_TalvoObjectGroupTextPath::AddPendingGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
{
    if (glyph)
        pending_.push_back(std::move(glyph));
}

void CZM_TalvoObjectGroupTextPath::AdoptPendingGlyphs()
{
    for (auto& glyph : pending_)
        PutGlyphAt(std::move(glyph), GetGlyphCount());
    pending_.clear();
    RelayoutOnPath();
    // The file's own rotation of each glyph comes back on top of its place on the path.
    for (int i = 0; i < GetGlyphCount(); ++i) {
        CZM_TalvoObjectGlyph* g = GetGlyph(i);
        g->SetModified();
        const CZM_PointD centre = g->GetRotationCenter();
        g->SetRotationCenter(centre.x, centre.y);
        g->RotateAboutCenter(g->GetRotation(), g->GetSkew(), kPlace);
    }
    RelayoutOnPath();
}

void CZM_TalvoObjectGroupTextPath::AdoptPendingGlyphsInPlace()
{
    for (auto& glyph : pending_) {
        glyph->KeepPlaceOnPath();
        PutGlyphAt(std::move(glyph), GetGlyphCount());
    }
    pending_.clear();
    ShowTextMatrix();
}

void CZM_TalvoObjectGroupTextPath::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    const auto passed = static_cast<CZM_TransformFlags>(
        static_cast<std::uint32_t>(flags) & ~static_cast<std::uint32_t>(CZM_TransformFlags::Store));
    const bool store = Has(flags, CZM_TransformFlags::Store);
    if (store && !HasBaseline())
        matrix_ = product;
    for (const auto& child : children_) {
        child->Transform(product, passed | CZM_TransformFlags::NoPropagate);
        if (CZM_TalvoGradient* gradient = child->GetFillGradient())
            gradient->Transform(t, store);
    }
    ChildrenMoved(flags);
}

void CZM_TalvoObjectGroupTextPath::RefreshGeometry(CZM_TransformFlags flags)
{
    Transform(CZM_Matrix(), flags);
}

bool CZM_TalvoObjectGroupTextPath::InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph,
                                               CZM_TalvoGlyphUndo* undo)
{
    if (!glyph)
        return false;
    GiveAppearance(*glyph);
    glyph->ResetForPath();
    const double ascent = glyph->GetAscent();
    glyph->SetParent(this);
    int u = 0;
    int v = 0;
    GetSelectionRange(u, v);
    RemoveRange(u, v, undo);

    double advances = 0.0;
    for (int i = 0; i < u; ++i)
        advances += GetGlyph(i)->GetAdvanceWidth();
    const double lead = glyph->GetEmBox().left * kEmBoxFactor * glyph->GetSize();
    const double along = advances + lead;
    caret_ = u + 1;
    selectionEnd_ = u + 1;

    // Without a baseline the glyph runs along a straight line: the one the first glyph stands
    // on, or the text's x axis when there is none.
    StraightLine line;
    if (straight_)
        line = *straight_;
    else if (GetGlyphCount() > 0)
        line = LineThrough(*GetGlyph(0));
    const double turn = line.angle / kDegreesPerRadian;
    CZM_PointD at {line.origin.x + std::cos(turn) * kUnitsPerInch * along,
                   line.origin.y + std::sin(turn) * kUnitsPerInch * along};
    CZM_PointD toward {at.x + std::cos(turn), at.y + std::sin(turn)};
    if (const CZM_TalvoObjectPath* path = HasBaseline() ? GetPathObject() : nullptr) {
        CZM_PointD a;
        CZM_PointD b;
        if (path->GetPointAtLength(kUnitsPerInch * along + path->GetStartLength(), a, b)) {
            at = a;
            toward = b;
        }
    }
    glyph->Translate(at.x / kUnitsPerInch - lead, at.y / kUnitsPerInch - ascent, kPlace);
    const double dx = toward.x - at.x;
    const double dy = toward.y - at.y;
    // A segment without length gives no direction: the glyph stays upright.
    double angle = 0.0;
    if (dx != 0.0)
        angle = std::atan(dy / dx) * kDegreesPerRadian;
    else if (dy != 0.0)
        angle = dy > 0.0 ? 90.0 : -90.0;
    if (dx < 0.0)
        angle += 180.0;
    glyph->SetPathAngle(angle);

    CZM_TalvoObjectGlyph* g = PutGlyphAt(std::move(glyph), u);
    SetModified();
    if (!batch_) {
        ShowTextMatrix();
        g->PropagateBoundsUp();
    }
    MoveInsertionPoint(along, 0.0);
    return true;
}

bool CZM_TalvoObjectGroupTextPath::InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
{
    if (!glyph)
        return false;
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
    const double shift = g->GetAdvanceWidth() - removed;
    if (shift != 0.0)
        for (int i = u + 1; i < GetGlyphCount(); ++i)
            GetGlyph(i)->Translate(shift, 0.0, kPlace);
    if (!batch_)
        ShowTextMatrix();
    MoveInsertionPoint(g->GetAdvanceWidth(), 0.0);
    SetModified();
    return true;
}

int CZM_TalvoObjectGroupTextPath::DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo)
{
    const int result = CZM_TalvoObjectGroupText::DeleteGlyphs(direction, undo);
    RelayoutOnPath();
    return result;
}

void CZM_TalvoObjectGroupTextPath::GetCaretRect(double& x1, double& y1, double& x2, double& y2) const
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

template <typename Change> bool CZM_TalvoObjectGroupTextPath::ChangeGlyphs(bool wholeText, Change change)
{
    int start = 0;
    int end = 0;
    SettingRange(wholeText, start, end);
    const int changes = GetChangeCount(false);
    for (int i = start; i < end; ++i)
        change(*GetGlyph(i));
    // Every glyph had the setting already: the text stands on its path as it was.
    if (GetChangeCount(false) == changes)
        return true;
    RelayoutOnPath();
    return true;
}

bool CZM_TalvoObjectGroupTextPath::SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context,
                                           bool wholeText)
{
    return ChangeGlyphs(wholeText, [&font, context](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.ChangeFont(&font, context));
    });
}

bool CZM_TalvoObjectGroupTextPath::SetFontSize(double size, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeGlyphs(wholeText,
                        [size](CZM_TalvoObjectGlyph& g) { static_cast<void>(g.SetFontSize(size, false)); });
}

bool CZM_TalvoObjectGroupTextPath::SetCharWidth(double factor, CZM_TextSetFlags /*flags*/, bool wholeText)
{
    return ChangeGlyphs(
        wholeText, [factor](CZM_TalvoObjectGlyph& g) { static_cast<void>(g.SetWidthScale(factor, false)); });
}

bool CZM_TalvoObjectGroupTextPath::SetTracking(double factor, bool wholeText)
{
    return ChangeGlyphs(wholeText, [factor](CZM_TalvoObjectGlyph& g) { g.SetTracking(factor); });
}

bool CZM_TalvoObjectGroupTextPath::SetBaselineOffset(double offset, bool wholeText)
{
    return ChangeGlyphs(wholeText, [offset](CZM_TalvoObjectGlyph& g) {
        static_cast<void>(g.SetBaselineOffset(offset, true));
    });
}

bool CZM_TalvoObjectGroupTextPath::SetGlyphRotation(double degrees, bool wholeText)
{
    return ChangeGlyphs(wholeText, [degrees](CZM_TalvoObjectGlyph& g) { g.SetRotation(degrees); });
}

bool CZM_TalvoObjectGroupTextPath::SetGlyphSkew(double degrees, bool wholeText)
{
    return ChangeGlyphs(wholeText, [degrees](CZM_TalvoObjectGlyph& g) { g.SetSkew(degrees); });
}

double CZM_TalvoObjectGroupTextPath::GetPathOffset() const
{
    const CZM_TalvoObjectPath* path = GetPathObject();
    return path ? path->GetStartLength() : 0.0;
}

bool CZM_TalvoObjectGroupTextPath::SetPathOffset(double length)
{
    if (length < 0.0)
        return false;
    CZM_TalvoObjectPath* path = GetPathObject();
    if (!path || length == path->GetStartLength())
        return true;
    path->SetStartLength(length);
    SetModified();
    RelayoutOnPath();
    return true;
}

CZM_TalvoObjectGroupTextPath::StraightLine
CZM_TalvoObjectGroupTextPath::LineThrough(const CZM_TalvoObjectGlyph& glyph)
{
    // InsertGlyph moved the glyph from its built place by the point minus its lead and ascent.
    const CZM_Matrix& placed = glyph.GetMatrix();
    const CZM_Matrix& built = glyph.GetInitialTransform();
    const double lead = glyph.GetEmBox().left * kEmBoxFactor * glyph.GetSize();
    const CZM_PointD at {placed.m[2][0] - built.m[2][0] + kUnitsPerInch * lead,
                         placed.m[2][1] - built.m[2][1] + kUnitsPerInch * glyph.GetAscent()};
    const double turn = glyph.GetPathAngle() / kDegreesPerRadian;
    return {{at.x - std::cos(turn) * kUnitsPerInch * lead, at.y - std::sin(turn) * kUnitsPerInch * lead},
            glyph.GetPathAngle()};
}

void CZM_TalvoObjectGroupTextPath::RelayoutOnPath()
{
    if (!HasBaseline() && GetGlyphCount() > 0)
        straight_ = LineThrough(*GetGlyph(0));
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> glyphs = TakeAllGlyphs();
    const int caret = caret_;
    const int end = selectionEnd_;
    caret_ = 0;
    selectionEnd_ = 0;
    {
        // Each glyph starts where the advances of all before it end.
        GlyphBatch batch(*this);
        for (auto& glyph : glyphs) {
            glyph->ResetForPath();
            static_cast<void>(InsertGlyph(std::move(glyph), nullptr));
        }
    }
    straight_.reset();
    caret_ = caret;
    selectionEnd_ = end;
    if (CZM_TalvoObject* parent = GetParent())
        parent->RefreshGeometry(CZM_TransformFlags::None);
}
