/*
 * Walks an object tree depth first and tallies its glyph leaves by font name into the caller's
 * list, which is added to and not cleared, so several pages can build up in one list.
 */
#include "objects/operations/object_utils_font_counter.h"

#include "objects/text/object_glyph.h"

void CZM_TalvoFontUsageList::MergeFrom(const CZM_TalvoFontUsageList& other)
{
    for (const auto& [name, count] : other.counts_)
        counts_[name] += count;
}

bool CZM_TalvoObjectUtilsFontCounter::CountPageFonts(const CZM_TalvoObject* pageRoot,
                                                     CZM_TalvoFontUsageList* fonts) const
{
    if (!pageRoot || !fonts)
        return false;
    CountFonts(*pageRoot, *fonts);
    return true;
}

void CZM_TalvoObjectUtilsFontCounter::CountFonts(const CZM_TalvoObject& object,
                                                 CZM_TalvoFontUsageList& fonts) const
{
    // An object with children is judged by them alone; its own kind is not looked at.
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            CountFonts(*child, fonts);
        return;
    }
    if (object.GetKind() != CZM_ObjectKind::Glyph)
        return;
    const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(&object);
    if (glyph)
        fonts.Add(std::string_view(glyph->GetFont().GetName()));
}
