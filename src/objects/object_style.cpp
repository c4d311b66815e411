// Object style: fill, stroke, cut/draw type and the style kind, with what each setter reaches
// beyond its own field (the change record and the generated decorations).
#include "objects/object.h"

#include "objects/object_shape.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_frame.h"
#include "objects/styles/style_record.h"
#include "objects/tree_box_log.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Copies the value out and answers Same: a single object holds one value, so there is nothing for
// it to disagree with.
template <typename T> CZM_QueryAnswer Answer(T& out, const T& value)
{
    out = value;
    return CZM_QueryAnswer::Same;
}

}  // namespace

CZM_QueryAnswer CZM_TalvoObject::GetFillColor(std::uint32_t& out) const
{
    return Answer(out, fillColor_);
}

void CZM_TalvoObject::SetFillColor(std::uint32_t color)
{
    if (color == fillColor_)
        return;
    SetModified();
    fillColor_ = color;
    NoteObjectAppearanceChange(*this);
    if (Rare().lattice)
        Rare().lattice->SetFillColor(color);
}

CZM_QueryAnswer CZM_TalvoObject::GetFillType(CZM_FillType& out) const
{
    return Answer(out, fillType_);
}

void CZM_TalvoObject::SetFillType(CZM_FillType type)
{
    // Mixed is no fill an object can take on, so it leaves the present type and the decorations
    // alone.
    if (type == CZM_FillType::Mixed)
        return;
    if (type != fillType_) {
        SetModified();
        fillType_ = type;
        NoteObjectAppearanceChange(*this);
        PaintKindChanged();
        for (CZM_TalvoObject* decoration : {Rare().lattice.get(), Rare().lineFill.get()}) {
            if (decoration)
                decoration->SetFillType(type);
        }
    }
    // This runs even if the type was None already, so a gradient or pattern still held goes too. A
    // change between other types does not drop them here.
    if (type == CZM_FillType::None) {
        ResetRare(&RarePart::fillGradient);
        ResetRare(&RarePart::pattern);
    }
}

// An object without a gradient gives null, still with Same. The gradient stays owned by the
// object, so the pointer must not be kept past a call that drops it, such as SetFillType with
// None.
CZM_QueryAnswer CZM_TalvoObject::GetFillGradient(const CZM_TalvoGradient*& out) const
{
    out = Rare().fillGradient.get();
    return CZM_QueryAnswer::Same;
}

std::uint32_t CZM_TalvoObject::GetStrokeColor() const
{
    // The pen's colour stands in for the stroke colour only while the type is Pen and a pen is
    // held. strokeColor_ keeps its own value beneath it and shows again once the type changes.
    if (strokeType_ == CZM_StrokeType::Pen && Rare().strokePen)
        return Rare().strokePen->GetColor();
    return strokeColor_;
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeColor(std::uint32_t& out) const
{
    return Answer(out, GetStrokeColor());
}

void CZM_TalvoObject::SetStrokeColor(std::uint32_t color)
{
    // The test is against the stored colour, not the pen's. While a pen is in use a new colour is
    // stored and passed on, yet GetStrokeColor still gives the pen's.
    if (color == strokeColor_)
        return;
    SetModified();
    strokeColor_ = color;
    NoteObjectAppearanceChange(*this);
    for (CZM_TalvoObject* decoration :
         {Rare().lattice.get(), Rare().rhinestone.get(), Rare().lineFill.get()}) {
        if (decoration)
            decoration->SetStrokeColor(color);
    }
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokePen(const CZM_TalvoPenColor*& out) const
{
    out = Rare().strokePen.get();
    return CZM_QueryAnswer::Same;
}

void CZM_TalvoObject::SetStrokePen(const CZM_TalvoPenColor* pen)
{
    const CZM_TalvoPenColor* own = Rare().strokePen.get();
    if (!pen && !own)
        return;
    // Pens are compared by value, so an equal pen at another address changes nothing.
    if (pen && own && *pen == *own)
        return;
    SetModified();
    // The object keeps its own copy, so the caller's pen need not outlive the call; null drops the
    // pen held.
    EditRare().strokePen = pen ? std::make_unique<CZM_TalvoPenColor>(*pen) : nullptr;
    for (CZM_TalvoObject* decoration :
         {Rare().lattice.get(), Rare().rhinestone.get(), Rare().lineFill.get()}) {
        if (decoration)
            decoration->SetStrokePen(pen);
    }
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeType(CZM_StrokeType& out) const
{
    return Answer(out, strokeType_);
}

void CZM_TalvoObject::SetStrokeType(CZM_StrokeType type)
{
    if (type == CZM_StrokeType::Mixed || type == strokeType_)
        return;
    SetModified();
    strokeType_ = type;
    NoteObjectAppearanceChange(*this);
    for (CZM_TalvoObject* decoration :
         {Rare().lattice.get(), Rare().rhinestone.get(), Rare().lineFill.get()}) {
        if (decoration)
            decoration->SetStrokeType(type);
    }
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeWidth(double& out) const
{
    return Answer(out, strokeWidth_);
}

bool CZM_TalvoObject::SetStrokeWidth(double width)
{
    // Written as a negated test so that NaN is refused along with zero and negative widths; the
    // old width then stays.
    if (!(width > 0))
        return false;
    if (width != strokeWidth_) {
        strokeWidth_ = width;
        NoteObjectAppearanceChange(*this);
        if (Rare().lineFill)
            Rare().lineFill->SetStrokeWidth(width);
        // The width decides how far the stroke paints beyond the outline, so what culls by that
        // reach has to hear of it.
        CZM_TreeBoxLog::Note(*this);
        SetModified();
    }
    return true;
}

CZM_QueryAnswer CZM_TalvoObject::GetFillAlpha(double& out) const
{
    return Answer(out, fillAlpha_);
}

const CZM_Matrix& CZM_TalvoObject::GetStrokeFrame() const
{
    // An object without stroke frames stands for the identity. The shared static gives the
    // returned reference something lasting to point at, with no record allocated for an even pen.
    static const CZM_Matrix evenPen;
    const StrokeFrames* frames = Rare().strokeFrames.get();
    return frames ? frames->stored : evenPen;
}

const CZM_Matrix& CZM_TalvoObject::GetPaintedStrokeFrame() const
{
    static const CZM_Matrix evenPen;
    const StrokeFrames* frames = Rare().strokeFrames.get();
    return frames ? frames->painted : evenPen;
}

bool CZM_TalvoObject::SetStrokeFrame(const CZM_Matrix& frame)
{
    // A frame with no canonical form is refused before anything is touched. The canonical form is
    // what gets compared and stored, so two frames that reduce to the same one count as equal.
    const std::optional<CZM_Matrix> canonical = stroke_frame::Canonical(frame);
    if (!canonical)
        return false;
    const bool stored = *canonical != GetStrokeFrame();
    if (stored)
        SetModified();
    // Taken by value on purpose: the steps below may free or overwrite the frames a reference
    // would point into, and the old painted frame is still needed for the comparison at the end.
    const CZM_Matrix paintedBefore = GetPaintedStrokeFrame();
    // The identity is kept as no record at all, which both getters read back as the identity.
    if (CZM_Matrix::IsIdentity(*canonical)) {
        ResetRare(&RarePart::strokeFrames);
    } else {
        std::unique_ptr<StrokeFrames>& frames = EditRare().strokeFrames;
        if (!frames) {
            NoteObjectMakeupChange(*this);
            frames = std::make_unique<StrokeFrames>();
        }
        frames->stored = *canonical;
        // The painted frame is derived from the stored one and the object's present matrix, so it
        // can change here even when the stored frame does not.
        frames->painted = stroke_frame::TurnedBy(*canonical, matrix_);
    }
    // The pen given again as it stands (an undo puts back every attribute of an object) leaves
    // where the object paints as it was: what culls by the stroke's reach need not read it again.
    if (stored || GetPaintedStrokeFrame() != paintedBefore)
        CZM_TreeBoxLog::Note(*this);
    return true;
}

bool CZM_TalvoObject::SetFillAlpha(double alpha)
{
    // A negative alpha is stored as 0 but still reported: -0.5 leaves 0 and answers false. Callers
    // must not read false as "nothing changed".
    const double kept = std::max(alpha, 0.0);
    if (kept != fillAlpha_) {
        SetModified();
        NoteObjectAppearanceChange(*this);
    }
    fillAlpha_ = kept;
    return alpha >= 0;
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeAlpha(double& out) const
{
    return Answer(out, strokeAlpha_);
}

bool CZM_TalvoObject::SetStrokeAlpha(double alpha)
{
    const double kept = std::max(alpha, 0.0);
    if (kept != strokeAlpha_) {
        SetModified();
        NoteObjectAppearanceChange(*this);
    }
    strokeAlpha_ = kept;
    // The line fill is given the clamped value, and given it even when this object's alpha was the
    // same already.
    if (Rare().lineFill)
        Rare().lineFill->SetStrokeAlpha(strokeAlpha_);
    return alpha >= 0;
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeCap(CZM_LineCap& out) const
{
    return Answer(out, strokeCap_);
}

void CZM_TalvoObject::SetStrokeCap(CZM_LineCap cap)
{
    if (cap != strokeCap_) {
        SetModified();
        NoteObjectAppearanceChange(*this);
    }
    strokeCap_ = cap;
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeJoin(CZM_LineJoin& out) const
{
    return Answer(out, strokeJoin_);
}

void CZM_TalvoObject::SetStrokeJoin(CZM_LineJoin join)
{
    // A mitred join may reach past the stroke's width: what culls by the reach reads it again.
    if (join != strokeJoin_) {
        CZM_TreeBoxLog::Note(*this);
        SetModified();
        NoteObjectAppearanceChange(*this);
    }
    strokeJoin_ = join;
}

CZM_QueryAnswer CZM_TalvoObject::GetStrokeMiter(double& out) const
{
    return Answer(out, strokeMiter_);
}

bool CZM_TalvoObject::SetStrokeMiter(double miter)
{
    // A negative miter is refused and the old one stays, where a negative alpha is clamped and
    // stored.
    if (miter < 0)
        return false;
    if (miter != strokeMiter_) {
        // The miter limits how far a pointed corner may reach past the outline, so the painted
        // reach may change with it.
        CZM_TreeBoxLog::Note(*this);
        SetModified();
        NoteObjectAppearanceChange(*this);
    }
    strokeMiter_ = miter;
    return true;
}

CZM_QueryAnswer CZM_TalvoObject::GetCutDrawType(CZM_CutDrawType& out) const
{
    return Answer(out, cutDrawType_);
}

void CZM_TalvoObject::SetCutDrawType(CZM_CutDrawType type)
{
    if (type == CZM_CutDrawType::Mixed)
        return;
    if (type != cutDrawType_) {
        ++ChangeCounter();
        cutDrawType_ = type;
        NoteObjectAppearanceChange(*this);
    }
    // Outside the test above, so decorations are brought to this type even when the object already
    // had it.
    for (CZM_TalvoObject* decoration :
         {Rare().rhinestone.get(), Rare().lattice.get(), Rare().lineFill.get()}) {
        if (decoration)
            decoration->SetCutDrawType(type);
    }
}

CZM_QueryAnswer CZM_TalvoObject::GetStyle(CZM_ObjectStyle& out) const
{
    return Answer(out, style_);
}

void CZM_TalvoObject::SetStyle(CZM_ObjectStyle style)
{
    if (style_ == CZM_ObjectStyle::Mixed)
        return;
    const auto showsShadow = [](CZM_ObjectStyle s) {
        return s == CZM_ObjectStyle::Shadow || s == CZM_ObjectStyle::ShadowBlackout;
    };
    if (style != style_) {
        // From one shadow style to the other: the blackout marks differ, so grow it afresh.
        if (showsShadow(style) && showsShadow(style_))
            ResetRare(&RarePart::shadow);
        style_ = style;
        NoteObjectAppearanceChange(*this);
        SetModified();
    }
    // From here the steps run for an unchanged style too, so setting the same style again restores
    // a missing shadow. Going from Shadow to ShadowBlackout, the reset above has emptied the
    // shadow and it is built here. This must come before the blackout below, which asks whether a
    // shadow exists.
    const bool shadowStyle = showsShadow(style_);
    if (!shadowStyle)
        ResetRare(&RarePart::shadow);
    else if (!Rare().shadow)
        BuildShadow();
    PaintKindChanged();
    // A blackout shows and cuts the outline without its holes: mark them now, so that the very
    // next drawing leaves them out.
    if (style_ == CZM_ObjectStyle::Blackout || style_ == CZM_ObjectStyle::ShadowBlackout)
        ApplyBlackout(style_ == CZM_ObjectStyle::ShadowBlackout && Rare().shadow);
    // The outline in use may have changed: map it again and refresh the boxes.
    SetTransform(matrix_, CZM_TransformFlags::None);
}

// Makes the styled look the object's own outline: the shadow's paths replace the object's, and the
// style returns to Normal. With no shadow held, the outline stays as it is and only the style
// changes.
void CZM_TalvoObject::ExpandStyle()
{
    if (style_ == CZM_ObjectStyle::Normal)
        return;
    if (Rare().shadow) {
        const bool blackout
            = style_ == CZM_ObjectStyle::Blackout || style_ == CZM_ObjectStyle::ShadowBlackout;
        // A blackout shows no holes, so its inner paths are left out of the copy; otherwise they
        // would appear once the style is Normal.
        const CZM_PathCopy flags
            = blackout ? CZM_PathCopy::BakeCurrent | CZM_PathCopy::SkipInner : CZM_PathCopy::BakeCurrent;
        paths_.Clear();
        // The copies are read from the shadow, so it can be released only after this.
        paths_.AppendCopies(&Rare().shadow->paths_, flags);
        ResetRare(&RarePart::shadow);
        PaintKindChanged();
    }
    style_ = CZM_ObjectStyle::Normal;
    NoteObjectAppearanceChange(*this);
    SetModified();
}

CZM_QueryAnswer CZM_TalvoObject::GetShadowSize(double& out) const
{
    return Answer(out, shadowSize_);
}

bool CZM_TalvoObject::SetShadowSize(double inches)
{
    // There is no range check, and the answer is true for every size. The size already held
    // returns here, which spares regrowing the shadow.
    if (inches == shadowSize_)
        return true;
    shadowSize_ = inches;
    NoteObjectAppearanceChange(*this);
    SetModified();
    RefreshShadow();
    return true;
}

bool CZM_TalvoObject::SharesPlainAppearance(const CZM_TalvoObject& other) const
{
    // The exact types are compared, so an object of a derived class answers false even if each
    // field matches: it may paint more than these fields tell.
    if (typeid(*this) != typeid(CZM_TalvoObjectShape) || typeid(other) != typeid(CZM_TalvoObjectShape))
        return false;
    // Doubles are compared exactly, without a tolerance. A pen stroke answers false, even for an
    // object against itself, because the pen's colour lies outside the fields compared here. False
    // therefore means "not known to look the same", not "looks different".
    return fillType_ == other.fillType_ && fillColor_ == other.fillColor_ && fillAlpha_ == other.fillAlpha_
        && strokeType_ == other.strokeType_ && strokeType_ != CZM_StrokeType::Pen
        && strokeColor_ == other.strokeColor_ && strokeAlpha_ == other.strokeAlpha_
        && strokeWidth_ == other.strokeWidth_ && strokeMiter_ == other.strokeMiter_
        && strokeCap_ == other.strokeCap_ && strokeJoin_ == other.strokeJoin_ && style_ == other.style_
        && shadowType_ == other.shadowType_ && shadowSize_ == other.shadowSize_
        && shadowMiter_ == other.shadowMiter_ && weld_ == other.weld_ && cutDrawType_ == other.cutDrawType_
        && GetDashStyle() == other.GetDashStyle();
}

CZM_QueryAnswer CZM_TalvoObject::GetShadowMiter(double& out) const
{
    return Answer(out, shadowMiter_);
}

bool CZM_TalvoObject::SetShadowMiter(double miter)
{
    // NaN and negative miters are refused; 0 is allowed, unlike for the stroke width.
    if (!(miter >= 0))
        return false;
    if (miter == shadowMiter_)
        return true;
    shadowMiter_ = miter;
    NoteObjectAppearanceChange(*this);
    SetModified();
    // Only a pointed shadow's corners reach as far as the miter lets them.
    if (shadowType_ == CZM_ShadowCorner::Pointed)
        RefreshShadow();
    return true;
}

CZM_QueryAnswer CZM_TalvoObject::GetShadowType(CZM_ShadowCorner& out) const
{
    return Answer(out, shadowType_);
}

void CZM_TalvoObject::SetShadowType(CZM_ShadowCorner type)
{
    if (type != shadowType_) {
        shadowType_ = type;
        NoteObjectAppearanceChange(*this);
        ++ChangeCounter();
        // The refresh takes no arguments, so the new corner type has to be in its field before
        // this call.
        RefreshShadow();
    }
}

void CZM_TalvoObject::ApplyStyleRecord(const CZM_TalvoStyleRecord& record, CZM_StyleParts parts)
{
    if (Has(parts, CZM_StyleParts::Fill)) {
        SetFillType(record.GetFillType());
        SetFillColor(record.GetFillColor());
        // The object's own type is tested, not the record's: a record with Mixed leaves the type
        // as it was, and the gradient or pattern is then taken only if that kept type uses one.
        // The type must be set first for this to hold.
        if (fillType_ == CZM_FillType::Gradient)
            SetFillGradient(&record.GetGradient(), &tightBox_);
        else if (fillType_ == CZM_FillType::Pattern)
            (void)SetPatternFill(record.GetPatternFill());
    }
    if (Has(parts, CZM_StyleParts::Stroke)) {
        SetStrokeType(record.GetStrokeType());
        SetStrokeColor(record.GetStrokeColor());
        // A record without a pen leaves the object's present pen in place; passing its null on
        // would drop that pen.
        if (strokeType_ == CZM_StrokeType::Pen && record.GetPen() != nullptr)
            SetStrokePen(record.GetPen());
    }
}
