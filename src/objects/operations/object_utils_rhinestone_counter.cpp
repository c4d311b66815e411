/*
 * Tallies rhinestones in two separate walks over an object tree. The page walk sorts them by fill
 * colour and stone size into the caller's map, which is added to and not cleared. The other walk
 * only sums them over the input objects. Both read an object's stones from the rhinestone object
 * attached to it.
 */
#include "objects/operations/object_utils_rhinestone_counter.h"

#include "objects/decorations/object_rhinestone.h"

namespace {

const CZM_TalvoObjectRhinestone* StonesOf(const CZM_TalvoObject& object)
{
    return dynamic_cast<const CZM_TalvoObjectRhinestone*>(object.GetRhinestoneObject());
}

}  // namespace

void CZM_TalvoRhinestoneSizeCounts::MergeFrom(const CZM_TalvoRhinestoneSizeCounts& other)
{
    // Sizes merge only when the doubles are exactly equal: 10 stones and 5 of the same size give
    // 15, while a new size starts from zero.
    for (const auto& [size, count] : other.counts_)
        counts_[size] += count;
}

void CZM_TalvoRhinestoneCountMap::MergeFrom(const CZM_TalvoRhinestoneCountMap& other)
{
    for (const auto& [colour, sizes] : other.colours_)
        colours_[colour].MergeFrom(sizes);
}

bool CZM_TalvoObjectUtilsRhinestoneCounter::CountPage(const CZM_TalvoObject* pageRoot,
                                                      CZM_TalvoRhinestoneCountMap* map) const
{
    if (!pageRoot || !map)
        return false;
    CountObject(*pageRoot, *map);
    return true;
}

void CZM_TalvoObjectUtilsRhinestoneCounter::CountObject(const CZM_TalvoObject& object,
                                                        CZM_TalvoRhinestoneCountMap& map) const
{
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            CountObject(*child, map);
        return;
    }
    const CZM_TalvoObjectRhinestone* stones = StonesOf(object);
    if (!stones)
        return;
    std::uint32_t colour = 0;
    (void)object.GetFillColor(colour);
    // The mask drops the top byte, so 0xFF0000FF and 0x000000FF count as one colour.
    map.Add(colour & 0xFFFFFF, stones->GetRhinestoneSettings()->size, stones->GetStoneCount());
}

int CZM_TalvoObjectUtilsRhinestoneCounter::CountStones() const
{
    int total = 0;
    for (const CZM_TalvoObject* object : GetInputObjects())
        total += CountStonesInObject(object);
    return total;
}

int CZM_TalvoObjectUtilsRhinestoneCounter::CountStonesInObject(const CZM_TalvoObject* object)
{
    if (!object)
        return 0;
    // Only these kinds are summed through their children; any other object answers with its own
    // stones alone.
    if (object->IsContainerKind() || object->GetKind() == CZM_ObjectKind::Text) {
        int total = 0;
        for (const auto& child : object->Children())
            total += CountStonesInObject(child.get());
        return total;
    }
    const CZM_TalvoObjectRhinestone* stones = StonesOf(*object);
    return stones ? stones->GetStoneCount() : 0;
}
