// Position, size and rotation in inches. Each change becomes one stored transform with the
// ancestors refreshed by UpdateBounds afterwards.
#include "objects/object.h"

#include <cmath>

namespace {

constexpr auto kPlace = CZM_TransformFlags::StoreNoPropagate;

}  // namespace

// Both positions are taken in the same coordinates, so their difference is the offset from the
// parent's position.
CZM_PointD CZM_TalvoObject::GetPositionInParent() const
{
    const CZM_PointD position = GetPosition();
    if (!parent_)
        return position;
    const CZM_PointD origin = parent_->GetPosition();
    return {position.x - origin.x, position.y - origin.y};
}

CZM_PointD CZM_TalvoObject::GetCenter() const
{
    // The boxes are brought up to date before tightBox_ is read.
    FreshBoxes();
    return {(tightBox_.left + tightBox_.Width() * 0.5) / kUnitsPerInch,
            (tightBox_.top + tightBox_.Height() * 0.5) / kUnitsPerInch};
}

// Turns an absolute target into a relative move: from (2, 3), a call with (5, 3) translates by (3,
// 0).
bool CZM_TalvoObject::SetPosition(double x, double y)
{
    const CZM_PointD current = GetPosition();
    Translate(x - current.x, y - current.y, kPlace);
    UpdateBounds();
    return true;
}

bool CZM_TalvoObject::SetLeft(double x)
{
    return SetPosition(x, GetTop());
}

bool CZM_TalvoObject::SetTop(double y)
{
    return SetPosition(GetLeft(), y);
}

// The magnitudes give the new size and a negative sign mirrors that axis.
bool CZM_TalvoObject::SetSize(double width, double height)
{
    double w = std::abs(width);
    double h = std::abs(height);
    const double cw = GetWidth();
    const double ch = GetHeight();
    // Width is compared first, so it wins when both sides differ. With the ratio kept, a 4 by 2
    // object given (8, 2) gets h = 2 / 4 * 8 = 4 and scales by 2 both ways.
    if (w != 0 && h != 0 && cw != 0 && ch != 0 && GetKeepAspectRatio()) {
        // The side that changed decides the other.
        if (cw != w)
            h = ch / cw * w;
        else
            w = cw / ch * h;
    }
    // A zero current or requested side leaves that axis at scale 1, which avoids dividing by zero
    // for a flat line.
    double sx = (cw == 0 || w == 0) ? 1.0 : w / cw;
    double sy = (ch == 0 || h == 0) ? 1.0 : h / ch;
    if (width < 0)
        sx = -sx;
    if (height < 0)
        sy = -sy;
    Scale(sx, sy, kPlace);
    UpdateBounds();
    return true;
}

bool CZM_TalvoObject::SetWidth(double width)
{
    return SetSize(width, GetHeight());
}

bool CZM_TalvoObject::SetHeight(double height)
{
    // Passing the current width unchanged lets the height decide under a kept ratio.
    return SetSize(GetWidth(), height);
}

bool CZM_TalvoObject::Rotate(double degrees)
{
    RotateAboutCenter(degrees, rotateType_ == CZM_RotateType::Skew ? 0.0 : degrees, kPlace);
    UpdateBounds();
    return true;
}

bool CZM_TalvoObject::RotateXY(double degreesX, double degreesY)
{
    RotateAboutCenter(degreesX, degreesY, kPlace);
    UpdateBounds();
    return true;
}
