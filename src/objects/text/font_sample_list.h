// CZM_TalvoFontSampleList: the pictures of font names set in their own fonts, one per font of a
// font list, that font menus show beside or instead of the plain names.
//
// Entries are made empty by SetFonts and drawn on first use, then kept until the list is set
// again: scrolling a long font menu draws each sample once. An entry points to its font in the
// list it was made from, so the list is set again whenever that font list changes.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/text/font_manager.h"

#include <memory>
#include <string>
#include <vector>

class CZM_TalvoFontContext;

class CZM_TalvoFontSampleList {
public:
    /// Dark grey of the letters, 0x00BBGGRR.
    static constexpr std::uint32_t kInk = 0x00302B2B;

    struct Entry {
        const CZM_TalvoFont* font = nullptr;  // in the font list, not owned
        std::unique_ptr<CZM_DrawContext> sample;  // null until drawn
        int height = 0;  // logical pixels the sample was drawn for
        double deviceScale = 1.0;
        bool drawnWithOutlines = false;  // false: the font had no outline for its name
    };

    CZM_TalvoFontSampleList() = default;
    CZM_TalvoFontSampleList(const CZM_TalvoFontSampleList&) = delete;
    CZM_TalvoFontSampleList& operator=(const CZM_TalvoFontSampleList&) = delete;

    /// Forgets every sample and makes one empty entry per font, in list order.
    void SetFonts(const CZM_TalvoFontList& fonts);
    void Clear() { entries_.clear(); }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    /// Null for a negative index or one past the end.
    Entry* GetAt(int index);

    /// The entry's sample for a row `height` logical pixels high, drawn now when it is missing or
    /// was drawn for another height or scale: the font's name in its own letters, fitted to the
    /// height and as wide as the letters need. A font without outlines for its name (a symbol
    /// font, a font file that cannot be read) shows the name in the interface's font. Null for a
    /// bad index or height.
    CZM_DrawContext* GetSample(int index, int height, double deviceScale, CZM_TalvoFontContext* context);

private:
    std::vector<Entry> entries_;
};
