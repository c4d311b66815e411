// CreateSimplifiedObjectCopy: a copy of any drawing object as one engine shape whose outlines are
// fitted curves, for the previews of the object operations. The copy is a fresh shape with the
// identity transform; the source is not touched.
#pragma once

#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectEngineShape;

/// Each outline of the object fitted again within `tolerance` (1/96 inch; 0.01 when not positive),
/// carrying the object's pattern-image ids. Null for no object; the caller owns the copy.
std::unique_ptr<CZM_TalvoObjectEngineShape> CreateSimplifiedObjectCopy(const CZM_TalvoObject* object,
                                                                       double tolerance);
