// CZM_TalvoCutPointMapper: what path output needs of a cutter: the device point of a document
// point (the model's origin, rotation and mirroring) and the number of passes of a tool. The
// cutting layer implements it for each cutter.
#pragma once

#include "geometry/math/point.h"

class CZM_TalvoCutPointMapper {
public:
    /// The device point of a point in storage units: the cutter's transform, then its mirroring.
    virtual CZM_PointD ToDevicePoint(CZM_PointD point) const = 0;
    /// How many passes the given tool cuts.
    virtual int GetToolPasses(int tool) const = 0;

protected:
    ~CZM_TalvoCutPointMapper() = default;
};
