// CZM_TalvoObjectUtilsColorCounter: counts the plain fill colours of a page for the project
// information: how many childless shapes use each colour. Strokes, gradients and patterns are not
// counted; hidden and locked objects count like any other.
#pragma once

#include "objects/operations/object_utils_base.h"

#include <cstdint>
#include <map>

/// Shapes per packed fill colour (0x00BBGGRR), ascending by the packed value.
using CZM_TalvoColorCounts = std::map<std::uint32_t, int>;

class CZM_TalvoObjectUtilsColorCounter : public CZM_TalvoObjectUtilsBase {
public:
    /// Counts every layer below a page's root object; false for a null root or map.
    bool CountPageColors(const CZM_TalvoObject* pageRoot, CZM_TalvoColorCounts* counts) const;
    /// A container counts through its children; a leaf filled with a plain colour adds one.
    void CountColors(const CZM_TalvoObject& object, CZM_TalvoColorCounts& counts) const;
    /// Adds the other map's counts to the first, key by key.
    static void MergeCounts(CZM_TalvoColorCounts& counts, const CZM_TalvoColorCounts& other);
};
