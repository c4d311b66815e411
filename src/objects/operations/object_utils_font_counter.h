// CZM_TalvoObjectUtilsFontCounter: lists the fonts a page's texts are set in, with the number of
// characters in each, for the project information.
#pragma once

#include "objects/operations/object_utils_base.h"

#include <map>
#include <string>
#include <string_view>

/// Characters per font name, sorted by name. Fonts are told apart by name alone.
class CZM_TalvoFontUsageList {
public:
    void Add(std::string_view fontName, int count = 1) { counts_[std::string(fontName)] += count; }
    void MergeFrom(const CZM_TalvoFontUsageList& other);
    const std::map<std::string, int, std::less<>>& Counts() const { return counts_; }

private:
    std::map<std::string, int, std::less<>> counts_;
};

class CZM_TalvoObjectUtilsFontCounter : public CZM_TalvoObjectUtilsBase {
public:
    /// Adds the font of every glyph below a page's root object, one use per glyph; false for a
    /// null root or list.
    bool CountPageFonts(const CZM_TalvoObject* pageRoot, CZM_TalvoFontUsageList* fonts) const;
    void CountFonts(const CZM_TalvoObject& object, CZM_TalvoFontUsageList& fonts) const;
};
