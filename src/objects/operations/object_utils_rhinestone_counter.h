// CZM_TalvoObjectUtilsRhinestoneCounter: counts the stones of rhinestone templates: per colour and
// stone size over a page (the project information), or in total over the input objects (after
// the selection applies a template). The stones of an object are those of its template; their
// colour is the object's fill colour and their size the template's stone size.
#pragma once

#include "objects/operations/object_utils_base.h"

#include <cstdint>
#include <map>

/// Stone counts by stone size in millimetres, smallest first.
class CZM_TalvoRhinestoneSizeCounts {
public:
    void Add(double size, int count) { counts_[size] += count; }
    void MergeFrom(const CZM_TalvoRhinestoneSizeCounts& other);
    const std::map<double, int>& Counts() const { return counts_; }

private:
    std::map<double, int> counts_;
};

/// Stone counts by colour (packed 0x00BBGGRR, ascending), then by size.
class CZM_TalvoRhinestoneCountMap {
public:
    void Add(std::uint32_t colour, double size, int count) { colours_[colour].Add(size, count); }
    void MergeFrom(const CZM_TalvoRhinestoneCountMap& other);
    void Clear() { colours_.clear(); }
    const std::map<std::uint32_t, CZM_TalvoRhinestoneSizeCounts>& Colours() const { return colours_; }

private:
    std::map<std::uint32_t, CZM_TalvoRhinestoneSizeCounts> colours_;
};

class CZM_TalvoObjectUtilsRhinestoneCounter : public CZM_TalvoObjectUtilsBase {
public:
    /// Counts everything below a page's root object into the map; false for a null root or map.
    bool CountPage(const CZM_TalvoObject* pageRoot, CZM_TalvoRhinestoneCountMap* map) const;
    /// A container counts through its children; a leaf with a template adds its stones.
    void CountObject(const CZM_TalvoObject& object, CZM_TalvoRhinestoneCountMap& map) const;
    /// The stones of every input object.
    int CountStones() const;
    /// The stones of the object and everything below it; 0 for null.
    static int CountStonesInObject(const CZM_TalvoObject* object);
};
