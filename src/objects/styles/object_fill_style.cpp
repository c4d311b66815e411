// The gradient fill, the pattern fill and the dash style of a drawing object.
#include "objects/object.h"

#include "objects/object_dash.h"
#include "objects/object_pattern.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "objects/visibility_revision.h"

#include <array>

// Gives a drawing object its gradient, pattern and dash style, kept in the rare part that objects
// without them can lack. Setters call SetModified when they find or assume a change, and a null
// gradient or pattern removes the present one. A dash has two layers: the style says what is
// wanted, while the dash object holds the outline cut from it. SetDashStyle can cut at once,
// BuildDashObjects cuts again from the current style, and DetachDashObject hands the result over.
bool CZM_TalvoObject::SetFillGradient(const CZM_TalvoGradient* gradient, const CZM_Bounds* box)
{
    if (!gradient) {
        if (Rare().fillGradient)
            SetModified();
        ResetRare(&RarePart::fillGradient);
        return false;
    }
    if (!Rare().fillGradient) {
        NoteObjectMakeupChange(*this);
        EditRare().fillGradient = std::make_unique<CZM_TalvoGradient>();
    }
    Rare().fillGradient->CopyFrom(*gradient);
    // Fitting follows the copy, which would otherwise overwrite the fitted placement.
    if (box)
        Rare().fillGradient->FitToRect(box->left, box->top, box->right, box->bottom);
    SetModified();
    return true;
}

void CZM_TalvoObject::SetFillGradientRect(double x1, double y1, double x2, double y2)
{
    if (!Rare().fillGradient)
        return;
    const CZM_TalvoGradient& g = *Rare().fillGradient;
    // The three point sets are compared by value around the call, so setting the same rectangle
    // again does not mark the object modified.
    const std::array before {g.GetPlacedPoints(), g.GetBasePoints(), g.GetCurrentPoints()};
    Rare().fillGradient->SetPointsInches(x1, y1, x2, y2);
    if (before != std::array {g.GetPlacedPoints(), g.GetBasePoints(), g.GetCurrentPoints()})
        SetModified();
}

bool CZM_TalvoObject::SetPatternFill(const CZM_TalvoPatternFill* fill)
{
    if (Rare().lattice)
        (void)Rare().lattice->SetPatternFill(fill);
    if (!fill) {
        if (Rare().pattern)
            SetModified();
        SetPatternObject(nullptr);
        return true;
    }
    // The fill may be the pointer GetPatternFill returned, which lies inside the present pattern,
    // so the new one is filled before that is replaced.
    auto pattern = std::make_unique<CZM_TalvoObjectPattern>();
    (void)pattern->SetPatternFill(*fill, this);
    SetPatternObject(std::move(pattern));
    SetModified();
    return true;
}

CZM_QueryAnswer CZM_TalvoObject::GetPatternFill(const CZM_TalvoPatternFill*& out) const
{
    const auto* pattern = dynamic_cast<const CZM_TalvoObjectPattern*>(Rare().pattern.get());
    out = pattern ? &pattern->GetFill() : nullptr;
    return pattern ? CZM_QueryAnswer::Same : CZM_QueryAnswer::Empty;
}

void CZM_TalvoObject::SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build)
{
    if (style != GetDashStyle()) {
        EditRare().dashStyle = style;
        NoteObjectAppearanceChange(*this);
        SetModified();
    }
    if (!style)
        return;
    // A first length of zero means a solid line, as in HasDash, so no cut outline is kept.
    if (style->GetLengths()[0] == 0.0) {
        ResetRare(&RarePart::dash);
        return;
    }
    if (build) {
        auto dash = std::make_unique<CZM_TalvoObjectDash>();
        if (dash->BuildFromObject(this))
            SetDashObject(std::move(dash));
    }
}

bool CZM_TalvoObject::BuildDashObjects(std::vector<std::unique_ptr<CZM_TalvoObject>>* out)
{
    if (weld_ || outsideArea_ || !HasDash()) {
        ResetRare(&RarePart::dash);
        return false;
    }
    auto dash = std::make_unique<CZM_TalvoObjectDash>();
    if (!dash->BuildFromObject(this)) {
        // A pattern no outline can be cut into: nothing dashed is cut in its place.
        ResetRare(&RarePart::dash);
        return false;
    }
    // The caller's dash is a second, separate build that it owns; if that fails, the list is
    // unchanged and the result is still true.
    if (out) {
        auto copy = std::make_unique<CZM_TalvoObjectDash>();
        if (copy->BuildFromObject(this))
            out->push_back(std::move(copy));
    }
    SetDashObject(std::move(dash));
    return true;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::DetachDashObject()
{
    // Moving leaves the member null, so a second call returns null, while HasDash still answers
    // from the style.
    return rare_ ? std::move(rare_->dash) : nullptr;
}

bool CZM_TalvoObject::HasDash() const
{
    const CZM_TalvoStrokeStyle* style = GetDashStyle();
    return style && style->GetLengths()[0] != 0.0;
}
