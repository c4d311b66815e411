// CZM_TalvoObjectShape: the plain vector object. Everything it is lies in the object base (outline,
// style, transforms). Drawing tools, importers and operations create it for single outlines, and
// paths, dashes and decorations build on it.
#pragma once

#include "objects/object.h"

#include <span>

class CZM_TalvoObjectShape : public CZM_TalvoObject {
public:
    CZM_TalvoObjectShape();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
};

/// A new shape whose outline is the union of the objects' filled regions (each outline in use
/// filled by the odd-even rule) and whose style is the first object's; the inputs are unchanged.
/// Null for fewer than two objects or when the engine refuses the geometry. With `fit` the outline
/// is split evenly and refitted within `tolerance` (internal units), else refitted within 1 unit.
std::unique_ptr<CZM_TalvoObject> UnionObjectsWithEngine(std::span<const CZM_TalvoObject* const> objects,
                                                        bool fit, double tolerance);
