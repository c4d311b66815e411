/*
 * Builds a font's glyph objects slot by slot, one slot per code, and lists those worth previewing.
 * The constructor fixes the number of slots and scans from the front for the first distinct
 * outlines; GetDistinctGlyph resumes that scan at nextSlot_ when asked beyond the list. The listed
 * pointers stay valid because slots_ is not resized afterwards and a filled slot is not replaced.
 */
#include "objects/text/font_character_map.h"

#include "geometry/paths/path_list.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

CZM_TalvoFontCharacterMap::CZM_TalvoFontCharacterMap(const CZM_TalvoFont& font, CZM_TalvoFontContext* context,
                                                     bool fromFont)
    : name_(font.GetName())
{
    font_.Assign(font);
    if (fromFont) {
        CZM_TalvoFontCharacterSet& set = font_.GetGlyphCache();
        set.Load(font_);
        codes_ = set.GetCodes();
    } else {
        for (std::uint16_t code = 0; code < CZM_TalvoFontCharacterSet::kFallbackCount; ++code)
            codes_.push_back(code);
    }
    // With no codes listed there are still 255 slots, and GetGlyphAt then asks for code 0 in each.
    const std::size_t count = codes_.empty() ? CZM_TalvoFontCharacterSet::kFallbackCount : codes_.size();
    slots_.resize(count);
    distinct_.reserve(count);
    request_.font = &font_;
    request_.fontContext = context;
    request_.ownGlyphsOnly = true;
    ExtendDistinct(0, [this] { return distinct_.size() >= kFirstDistinct; });
}

CZM_TalvoObjectGlyph* CZM_TalvoFontCharacterMap::GetGlyphAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= slots_.size())
        return nullptr;
    auto& slot = slots_[static_cast<std::size_t>(index)];
    if (slot)
        return slot.get();
    const auto at = static_cast<std::size_t>(index);
    request_.code = at < codes_.size() ? codes_[at] : 0;
    auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
    // A failed build leaves the slot empty, so the next call for this index tries again.
    if (!glyph->BuildFromFont(request_))
        return nullptr;
    glyph->SetName(name_);
    glyph->SetFillColor(kBlack);
    glyph->SetStrokeColor(kBlack);
    slot = std::move(glyph);
    return slot.get();
}

template <typename Enough> void CZM_TalvoFontCharacterMap::ExtendDistinct(std::size_t from, Enough&& enough)
{
    for (std::size_t i = from; i < slots_.size() && !enough(); ++i) {
        nextSlot_ = i + 1;
        CZM_TalvoObjectGlyph* glyph = GetGlyphAt(static_cast<std::int32_t>(i));
        if (glyph == nullptr || glyph->GetPathList().GetPathCount() == 0)
            continue;
        // Only the last listed outline is compared: A, blank, A lists one A, while A, B, A lists
        // all three.
        if (!distinct_.empty() && glyph->IsSameOutline(distinct_.back()))
            continue;
        distinct_.push_back(glyph);
    }
}

CZM_TalvoObjectGlyph* CZM_TalvoFontCharacterMap::GetDistinctGlyph(std::int32_t index)
{
    if (index < 0)
        return nullptr;
    const auto wanted = static_cast<std::size_t>(index);
    if (wanted >= distinct_.size()) {
        const std::size_t before = distinct_.size();
        // With 80 listed, index 80 scans on to 120 glyphs and index 200 to 201, unless the slots
        // run out first.
        ExtendDistinct(nextSlot_, [&] {
            return distinct_.size() - before >= kMoreDistinct && wanted < distinct_.size();
        });
    }
    return wanted < distinct_.size() ? distinct_[wanted] : nullptr;
}

std::int32_t CZM_TalvoFontCharacterMap::GetCount() const
{
    if (!slots_.empty() && slots_.back())
        return static_cast<std::int32_t>(distinct_.size());
    return static_cast<std::int32_t>(slots_.size());
}
