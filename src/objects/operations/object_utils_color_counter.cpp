/*
 * Walks the object tree depth first and adds one to the caller's map at each childless object with
 * a plain fill. That map is the only state passed along; the inherited input lists play no part.
 */
#include "objects/operations/object_utils_color_counter.h"

#include "objects/object.h"

bool CZM_TalvoObjectUtilsColorCounter::CountPageColors(const CZM_TalvoObject* pageRoot,
                                                       CZM_TalvoColorCounts* counts) const
{
    if (!pageRoot || !counts)
        return false;
    // The map is not emptied first, so calls for several pages add up in it.
    for (const auto& layer : pageRoot->Children())
        CountColors(*layer, *counts);
    return true;
}

void CZM_TalvoObjectUtilsColorCounter::CountColors(const CZM_TalvoObject& object,
                                                   CZM_TalvoColorCounts& counts) const
{
    // A parent's own fill is never read.
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            CountColors(*child, counts);
        return;
    }
    CZM_FillType type = CZM_FillType::None;
    if (object.GetFillType(type) != CZM_QueryAnswer::Same || type != CZM_FillType::Color)
        return;
    std::uint32_t colour = 0;
    // Fills 0xFF0000FF and 0x800000FF both count under key 0x0000FF.
    if (object.GetFillColor(colour) != CZM_QueryAnswer::Same)
        return;
    // The top byte is alpha, which the packed key leaves out.
    ++counts[colour & 0xFFFFFF];
}

void CZM_TalvoObjectUtilsColorCounter::MergeCounts(CZM_TalvoColorCounts& counts,
                                                   const CZM_TalvoColorCounts& other)
{
    // A key missing from the first map starts at zero.
    for (const auto& [colour, count] : other)
        counts[colour] += count;
}
