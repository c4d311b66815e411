// The kerning of an installed font: how much closer (or farther apart) two letters stand than
// their advances put them. Read from the pair adjustments of the font's glyph positioning table
// (the "kern" feature of its Latin script, else of its default one), which text shapers apply,
// and from the older kerning table where the font has no such feature. The tables are the font's
// own bytes and are checked as they are read: a damaged table kerns nothing.
#pragma once

#include <cstdint>
#include <vector>

struct FT_FaceRec_;

class CZM_FontKerning {
public:
    /// Reads the face's tables; the caller holds the FreeType lock, and the face outlives this.
    explicit CZM_FontKerning(FT_FaceRec_* face);

    /// The change of the left glyph's advance (font units) when the right one follows it:
    /// negative draws them together. Glyph indices, not character codes; 0 for a pair the font
    /// does not kern. The caller holds the FreeType lock.
    [[nodiscard]] int Between(std::uint32_t left, std::uint32_t right) const;

    /// Whether the font kerns any pair at all.
    bool HasKerning() const { return !subtables_.empty() || legacy_; }

private:
    /// Answers a pair from one pair-adjustment subtable at `at`; false when the subtable does not
    /// hold the pair, so that the next one is asked.
    bool FromSubtable(std::size_t at, std::uint32_t left, std::uint32_t right, int& value) const;
    void ReadLookups();

    FT_FaceRec_* face_;
    std::vector<std::uint8_t> table_;  // the glyph positioning table's bytes
    /// The pair-adjustment subtables of each kerning lookup, in order: each lookup adds its own
    /// adjustment, and within one the first subtable that holds the pair answers.
    struct Subtable {
        std::size_t lookup;
        std::size_t at;
    };
    std::vector<Subtable> subtables_;
    bool legacy_ = false;  // no positioning kerning: the older kerning table answers
};
