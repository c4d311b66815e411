// The kerning of an installed font: how much closer (or farther apart) letters stand than their
// advances put them. Read from the lookups of the "kern" feature of the font's glyph positioning
// table (its Latin script's, else its default one's), which text shapers apply: pair and class
// pair adjustments, single adjustments, and contextual and chained contextual adjustments, which
// kern a pair only where the letters around it match; and from the older kerning table where the
// font has no such feature. The tables are the font's own bytes and are checked as they are read:
// a damaged table kerns nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

    /// The change of each glyph's advance (font units) when the glyphs (indices) stand in this
    /// order: the feature's lookups applied one after the other along the whole run, as shapers
    /// apply them, so that a contextual adjustment sees the letters around its pair. The
    /// caller holds the FreeType lock.
    [[nodiscard]] std::vector<int> Along(std::span<const std::uint32_t> glyphs) const;

    /// Whether the font kerns anything at all.
    bool HasKerning() const { return !feature_.empty() || legacy_; }

private:
    /// One lookup of the table: its type and where its subtables start, extensions resolved.
    struct Lookup {
        std::uint16_t type = 0;
        std::vector<std::size_t> subtables;
    };
    /// What a pair subtable gives a pair: the advances it adds to the first and second glyph, and
    /// whether it positions the second, which then starts no pair of its own.
    struct PairValue {
        int first = 0;
        int second = 0;
        bool takesSecond = false;
    };
    /// Answers a pair from one pair-adjustment subtable at `at`; nothing when the subtable does
    /// not hold the pair, so that the next one is asked.
    std::optional<PairValue> FromSubtable(std::size_t at, std::uint32_t left, std::uint32_t right) const;
    /// What a run may still spend on contextual rules: each rule tried and each lookup a rule
    /// calls takes one. A font whose rules call lookups that call them again, many times over,
    /// would otherwise take longer than anyone waits; once it is spent, no more rules apply.
    struct Budget {
        std::size_t left = 0;
        [[nodiscard]] bool Take()
        {
            if (left == 0)
                return false;
            --left;
            return true;
        }
    };
    /// Applies the lookup at glyph `i`, adding to `advances`; the glyphs it took (0 where it does
    /// not apply). `depth` counts the contextual lookups that called it.
    std::size_t Apply(std::size_t lookup, std::span<const std::uint32_t> glyphs, std::size_t i,
                      std::vector<int>& advances, int depth, Budget& budget) const;
    /// A single adjustment subtable's advance for the glyph; nothing for one it does not cover.
    std::optional<int> Single(std::size_t at, std::uint32_t glyph) const;
    /// A contextual (`chained` or not) subtable at glyph `i`: the glyphs of its input where one
    /// of its rules matches, after applying that rule's lookups; 0 where none matches.
    std::size_t Context(std::size_t at, bool chained, std::span<const std::uint32_t> glyphs, std::size_t i,
                        std::vector<int>& advances, int depth, Budget& budget) const;
    void ReadLookups();

    FT_FaceRec_* face_;
    std::vector<std::uint8_t> table_;  // the glyph positioning table's bytes
    std::vector<Lookup> lookups_;  // every lookup of the table, by index
    std::vector<std::size_t> feature_;  // the kerning lookups, in the order they apply
    bool legacy_ = false;  // no positioning kerning: the older kerning table answers
};
