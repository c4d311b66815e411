/*
 * Fits the source's outlines into a new engine shape, then merges in its pattern-image ids and
 * stores an identity matrix.
 */
#include "objects/simplified_copy.h"

#include "geometry/math/matrix.h"
#include "objects/object_engine_shape.h"

std::unique_ptr<CZM_TalvoObjectEngineShape> CreateSimplifiedObjectCopy(const CZM_TalvoObject* object,
                                                                       double tolerance)
{
    if (object == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<CZM_TalvoObjectEngineShape>();
    // The result is dropped, so a non-null source yields a copy whatever the fitting reports.
    static_cast<void>(copy->BuildFittedPaths(*object, tolerance));
    copy->MergePatternImageIds(*object);
    copy->SetTransform(CZM_Matrix(), CZM_TransformFlags::Store);
    return copy;
}
