// The gradient fill and the dash style of a drawing object.
#include "objects/object.h"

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

void CZM_TalvoObject::SetDashStyle(const CZM_TalvoStrokeStyle* style)
{
    if (style == dashStyle_)
        return;
    dashStyle_ = style;
    SetModified();
    if (style && style->GetLengths()[0] == 0.0)
        dash_.reset();
}

bool CZM_TalvoObject::HasDash() const
{
    return dashStyle_ && dashStyle_->GetLengths()[0] != 0.0;
}
