/*
 * Places a group from canvas settings, carrying the last applied rotation from one placement to
 * the next.
 */
#include "objects/groups/object_canvas.h"

CZM_TalvoObjectCanvas::CZM_TalvoObjectCanvas()
{
    SetKind(CZM_ObjectKind::Canvas);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectCanvas::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectCanvas>();
}

bool CZM_TalvoObjectCanvas::ApplyPlacement(const CZM_CanvasSettings& placement)
{
    (void)placement_.CopyFrom(placement);
    // Size and position are set on the unrotated canvas: after 30 degrees, a placement of 45 turns
    // by -30, then by 45.
    if (appliedRotation_ != 0.0) {
        Rotate(-appliedRotation_);
        appliedRotation_ = 0.0;
    }
    SetKeepAspectRatio(placement.keepProportions);
    SetSize(placement.width, placement.height);
    SetPosition(placement.x, placement.y);
    if (placement.rotation != 0.0) {
        Rotate(placement.rotation);
        appliedRotation_ = placement.rotation;
    }
    return true;
}
