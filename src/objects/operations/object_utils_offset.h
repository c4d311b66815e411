// CZM_TalvoObjectUtilsOffset: outlines or insets drawing objects by a distance. The path offset
// dialog keeps one for its lifetime: BuildOffsets again with new settings re-offsets the cached
// polygons without flattening the objects again; adding objects recollects. BuildUnionOutline
// makes one grey outline around everything (shadow layer, knockout); OffsetObject offsets one
// object on its own (an object's shadow or blackout outline).
//
// Ownership: the result shapes of BuildOffsets belong to the utility until the next build;
// ApplyOffsets copies their paths. The shapes the other two operations answer are the caller's.
#pragma once

#include "geometry/clipping/polygon_clipping.h"
#include "objects/operations/object_utils_base.h"
#include "objects/operations/offset_settings.h"

#include <memory>
#include <vector>

class CZM_TalvoObjectShape;

/// One offset outline: its polygons and, once built, the offset shape.
struct CZM_TalvoOffsetEntry {
    CZM_TalvoObject* owner = nullptr;  // the object whose path list was offset; not owned
    CZM_ClipPolygons polygons;
    std::unique_ptr<CZM_TalvoObjectShape> result;
};

class CZM_TalvoObjectUtilsOffset : public CZM_TalvoObjectUtilsBase {
public:
    CZM_TalvoObjectUtilsOffset();
    ~CZM_TalvoObjectUtilsOffset() override;

    /// One result shape per leaf outline (images and pattern objects left out), unfilled with a
    /// black stroke, kept in leaf order. Always true.
    bool BuildOffsets(const CZM_TalvoOffsetSettings& settings);
    /// Replaces each object's outline by its result. Offset text becomes a plain group of outline
    /// shapes, one per glyph, in the text's place.
    void ApplyOffsets();
    /// The offset of the union of all leaves: a new grey filled and outlined shape, without paths
    /// when nothing was offset. Null on a fault of the clipping library.
    std::unique_ptr<CZM_TalvoObjectShape> BuildUnionOutline(const CZM_TalvoOffsetSettings& settings);
    /// The offset of one object's own outline, from its original points; null for a null object
    /// or a fault.
    std::unique_ptr<CZM_TalvoObjectShape> OffsetObject(CZM_TalvoObject* object,
                                                       const CZM_TalvoOffsetSettings& settings);

    const std::vector<CZM_TalvoOffsetEntry>& Entries() const { return entries_; }

private:
    std::vector<CZM_TalvoOffsetEntry> entries_;  // in leaf order
    CZM_IntPolygons unionClosed_;
    CZM_IntPolygons unionOpen_;
    std::vector<int> unionPatternIds_;
};
