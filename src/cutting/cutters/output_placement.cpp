#include "cutting/cutters/output_placement.h"

namespace {
CZM_TalvoOutputPlacement& Placement()
{
    static CZM_TalvoOutputPlacement placement;
    return placement;
}
}  // namespace

void SetOutputPlacement(double offsetX, double offsetY, double stretchX, double stretchY, double rotation,
                        double centreX, double centreY)
{
    CZM_TalvoOutputPlacement& p = Placement();
    p.offsetX = offsetX;
    p.offsetY = offsetY;
    p.stretchX = stretchX;
    p.stretchY = stretchY;
    p.rotation = rotation;
    p.centreX = centreX;
    p.centreY = centreY;
}

void SetOutputRotation(int rotated, double matWidth, double matHeight)
{
    CZM_TalvoOutputPlacement& p = Placement();
    p.rotated = rotated;
    p.matWidth = matWidth;
    p.matHeight = matHeight;
}

const CZM_TalvoOutputPlacement& GetOutputPlacement()
{
    return Placement();
}
