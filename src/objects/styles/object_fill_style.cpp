// The gradient fill and the dash style of a drawing object.
#include "objects/object.h"

#include "objects/object_dash.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"

bool CZM_TalvoObject::SetFillGradient(const CZM_TalvoGradient* gradient, const CZM_Bounds* box)
{
    if (!gradient) {
        fillGradient_.reset();
        return false;
    }
    if (!fillGradient_)
        fillGradient_ = std::make_unique<CZM_TalvoGradient>();
    fillGradient_->CopyFrom(*gradient);
    if (box)
        fillGradient_->FitToRect(box->left, box->top, box->right, box->bottom);
    SetModified();
    return true;
}

void CZM_TalvoObject::SetFillGradientRect(double x1, double y1, double x2, double y2)
{
    if (fillGradient_)
        fillGradient_->SetPointsInches(x1, y1, x2, y2);
}

void CZM_TalvoObject::SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build)
{
    if (style != dashStyle_) {
        dashStyle_ = style;
        SetModified();
    }
    if (!style)
        return;
    if (style->GetLengths()[0] == 0.0) {
        dash_.reset();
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
        dash_.reset();
        return false;
    }
    auto dash = std::make_unique<CZM_TalvoObjectDash>();
    if (!dash->BuildFromObject(this)) {
        // A pattern no outline can be cut into: nothing dashed is cut in its place.
        dash_.reset();
        return false;
    }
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
    return std::move(dash_);
}

bool CZM_TalvoObject::HasDash() const
{
    return dashStyle_ && dashStyle_->GetLengths()[0] != 0.0;
}
