// The generators of the line-fill and pierce decorations. A line fill is a plain shape of hatch
// lines clipped to the object's outline; a pierce decoration is a CZM_TalvoObjectPierce. Both come
// back owned by the caller with the object as their decoration owner.
#pragma once

#include "objects/decorations/line_fill_settings.h"

#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectPierce;
class CZM_TalvoObjectShape;

/// One set of parallel lines at the angle over the object's box, clipped to its outline; null
/// without an object or when clipping fails.
std::unique_ptr<CZM_TalvoObjectShape> HatchOneDirection(const CZM_TalvoLineFillSettings& settings,
                                                        const CZM_TalvoObject* object, double angle);
/// Every set of lines (and the outline, when kept) in one shape that takes the object's style;
/// the object loses its fill and, when it had no stroke, strokes in its fill colour.
std::unique_ptr<CZM_TalvoObjectShape> CreateLineFillObject(const CZM_TalvoLineFillSettings& settings,
                                                           CZM_TalvoObject* object);
/// The pierce marks of the object's outline; null without an object.
std::unique_ptr<CZM_TalvoObjectPierce> CreatePierceObject(const CZM_TalvoPierceSettings& settings,
                                                          CZM_TalvoObject* object);
