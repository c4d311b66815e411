// CZM_TalvoFxExtrudeMaker: builds the "3D Extrude" object of a selection. Each leaf's side faces
// and front are painted into a bitmap, the bitmap is traced back into outlines, and the traced
// outlines are united over all leaves, optionally minus the sources themselves. The bitmap and the
// traced file stay in the program's private temporary folder.
#pragma once

#include "geometry/math/bounds.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoObject;

/// The extrusion's parameters: lengths in inches unless said otherwise.
struct ZM_EXTRUDE_PARAMS {
    double xOffset = 1.0;  // the extrusion direction
    double yOffset = 1.0;
    double zValue = 1.0;  // handed on; no geometry uses it
    CZM_Bounds selectionBounds;  // storage units: the selection's union box
    double depth = 0.5;  // as a multiple of the direction
    bool perspective = false;  // towards the selection's center plus the direction
    bool removeFront = false;  // subtract the sources from the result
};

class CZM_TalvoFxExtrudeMaker {
public:
    CZM_TalvoFxExtrudeMaker() = default;
    virtual ~CZM_TalvoFxExtrudeMaker() = default;

    /// The extrusion of the objects, owned by the caller; null for no objects or when nothing
    /// could be traced.
    std::unique_ptr<CZM_TalvoObject> Make(std::span<CZM_TalvoObject* const> objects,
                                          const ZM_EXTRUDE_PARAMS& params);

private:
    /// Appends the traced extrusion of the object's leaves; false when the object is null or a
    /// walk failed.
    bool MakeOne(const CZM_TalvoObject* object, const ZM_EXTRUDE_PARAMS& params,
                 std::vector<std::unique_ptr<CZM_TalvoObject>>& out);
    /// The union of the sources (one source as it is), or null.
    static std::unique_ptr<CZM_TalvoObject> UniteSources(std::span<CZM_TalvoObject* const> objects);
};
