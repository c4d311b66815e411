#include "objects/text/font_kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <bit>
#include <optional>

namespace {

constexpr std::uint32_t Tag(const char (&name)[5])
{
    return std::uint32_t {static_cast<unsigned char>(name[0])} << 24
        | std::uint32_t {static_cast<unsigned char>(name[1])} << 16
        | std::uint32_t {static_cast<unsigned char>(name[2])} << 8
        | std::uint32_t {static_cast<unsigned char>(name[3])};
}

constexpr int kSingleAdjustment = 1;
constexpr int kPairAdjustment = 2;
constexpr int kContext = 7;
constexpr int kChainedContext = 8;
constexpr int kExtension = 9;
constexpr std::uint16_t kXAdvance = 0x0004;
/// Subtables read at most: a real font has some hundreds.
constexpr std::size_t kMaxSubtables = 4096;
/// Contextual lookups calling contextual lookups, at most this deep (a font that calls itself in
/// a loop stops here).
constexpr int kMaxContextDepth = 8;
/// Contextual rules tried and lookups they call, per glyph of a run (and a floor for short runs):
/// a real font's rules take a few per glyph.
constexpr std::size_t kContextStepsPerGlyph = 64;
constexpr std::size_t kMinContextSteps = 4096;

/// Big-endian numbers of the table's bytes; a read past the end gives nothing.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    { }

    std::optional<std::uint16_t> U16(std::size_t at) const
    {
        if (at > bytes_.size() || bytes_.size() - at < 2) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::optional<std::uint32_t> U32(std::size_t at) const
    {
        const auto high = U16(at);
        const auto low = U16(at + 2);
        if (!high || !low) {
            return std::nullopt;
        }
        return std::uint32_t {*high} << 16 | *low;
    }
    /// A 16-bit offset at `at`, counted from `base`.
    std::optional<std::size_t> Offset(std::size_t base, std::size_t at) const
    {
        const auto offset = U16(at);
        return offset ? std::optional<std::size_t>(base + *offset) : std::nullopt;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

/// The place of the record that holds the glyph among `count` sorted ranges of six bytes from
/// `first` (first glyph, last glyph, a value); nothing when none holds it or the data end.
std::optional<std::size_t> RangeHolding(const Bytes& b, std::size_t first, std::size_t count,
                                        std::uint32_t glyph)
{
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const std::size_t range = first + middle * 6;
        const auto start = b.U16(range);
        const auto end = b.U16(range + 2);
        if (!start || !end) {
            return std::nullopt;
        }
        if (glyph < *start) {
            high = middle;
        } else if (glyph > *end) {
            low = middle + 1;
        } else {
            return range;
        }
    }
    return std::nullopt;
}

/// The glyph's index in a coverage table, if it covers it.
std::optional<std::size_t> CoverageIndex(const Bytes& b, std::size_t at, std::uint32_t glyph)
{
    const auto format = b.U16(at);
    const auto count = b.U16(at + 2);
    if (!format || !count) {
        return std::nullopt;
    }
    if (*format == 2) {
        const auto range = RangeHolding(b, at + 4, *count, glyph);
        const auto start = range ? b.U16(*range) : std::nullopt;
        const auto index = range ? b.U16(*range + 4) : std::nullopt;
        if (!start || !index) {
            return std::nullopt;
        }
        return std::size_t {*index} + (glyph - *start);
    }
    if (*format != 1) {
        return std::nullopt;
    }
    // The glyphs are sorted: a binary search finds the entry.
    std::size_t low = 0;
    std::size_t high = *count;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const auto g = b.U16(at + 4 + middle * 2);
        if (!g) {
            return std::nullopt;
        }
        if (*g == glyph) {
            return middle;
        }
        *g < glyph ? low = middle + 1 : high = middle;
    }
    return std::nullopt;
}

/// The glyph's class in a class table; 0 for a glyph it does not list.
std::optional<std::uint16_t> ClassOf(const Bytes& b, std::size_t at, std::uint32_t glyph)
{
    const auto format = b.U16(at);
    if (format == 1) {
        const auto first = b.U16(at + 2);
        const auto count = b.U16(at + 4);
        if (!first || !count) {
            return std::nullopt;
        }
        if (glyph < *first || glyph >= std::uint32_t {*first} + *count) {
            return 0;
        }
        return b.U16(at + 6 + (glyph - *first) * 2);
    }
    if (format == 2) {
        const auto count = b.U16(at + 2);
        if (!count) {
            return std::nullopt;
        }
        const auto range = RangeHolding(b, at + 4, *count, glyph);
        return range ? b.U16(*range + 4) : std::optional<std::uint16_t>(0);
    }
    return std::nullopt;
}

std::size_t ValueRecordSize(std::uint16_t format)
{
    return static_cast<std::size_t>(std::popcount(static_cast<unsigned>(format & 0xFF))) * 2;
}

/// The horizontal advance a value record of this format at `at` adds; 0 when it gives none.
int XAdvance(const Bytes& b, std::size_t at, std::uint16_t format)
{
    if ((format & kXAdvance) == 0) {
        return 0;
    }
    // The advance comes after the x and y placements the format holds.
    const std::size_t skip = ((format & 0x0001) != 0 ? 2 : 0) + ((format & 0x0002) != 0 ? 2 : 0);
    return static_cast<std::int16_t>(b.U16(at + skip).value_or(0));
}

}  // namespace

CZM_FontKerning::CZM_FontKerning(FT_FaceRec_* face)
    : face_(face)
{
    if (face_ == nullptr) {
        return;
    }
    FT_ULong length = 0;
    if (FT_IS_SFNT(face_) && FT_Load_Sfnt_Table(face_, TTAG_GPOS, 0, nullptr, &length) == 0 && length > 0) {
        table_.resize(length);
        if (FT_Load_Sfnt_Table(face_, TTAG_GPOS, 0, table_.data(), &length) != 0) {
            table_.clear();
        }
        ReadLookups();
    }
    legacy_ = feature_.empty() && FT_HAS_KERNING(face_);
}

void CZM_FontKerning::ReadLookups()
{
    const Bytes b(table_);
    const auto scripts = b.Offset(0, 4);
    const auto features = b.Offset(0, 6);
    const auto lookups = b.Offset(0, 8);
    if (!scripts || !features || !lookups) {
        return;
    }
    // The Latin script's default language, else the default script's: what text in Latin letters
    // is shaped with.
    std::optional<std::size_t> script;
    const std::uint16_t scriptCount = b.U16(*scripts).value_or(0);
    for (const std::uint32_t wanted : {Tag("latn"), Tag("DFLT")}) {
        for (std::size_t i = 0; i < scriptCount && !script; ++i) {
            const std::size_t record = *scripts + 2 + i * 6;
            if (b.U32(record) == wanted) {
                script = b.Offset(*scripts, record + 4);
            }
        }
    }
    if (!script) {
        return;
    }
    const auto language = b.Offset(*script, *script);
    if (!language || *language == *script) {
        return;  // no default language
    }
    std::vector<std::uint16_t> lookupIndices;
    const std::uint16_t featureCount = b.U16(*language + 4).value_or(0);
    for (std::size_t i = 0; i < featureCount; ++i) {
        const auto feature = b.U16(*language + 6 + i * 2);
        if (!feature) {
            return;
        }
        const std::size_t record = *features + 2 + std::size_t {*feature} * 6;
        if (b.U32(record) != Tag("kern")) {
            continue;
        }
        const auto table = b.Offset(*features, record + 4);
        const std::uint16_t count = table ? b.U16(*table + 2).value_or(0) : 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (const auto index = b.U16(*table + 4 + k * 2)) {
                lookupIndices.push_back(*index);
            }
        }
    }
    // Lookups apply in the order of the lookup list, each once.
    std::sort(lookupIndices.begin(), lookupIndices.end());
    lookupIndices.erase(std::unique(lookupIndices.begin(), lookupIndices.end()), lookupIndices.end());
    // Every lookup is read, for the contextual ones name others by index.
    const std::uint16_t lookupCount = b.U16(*lookups).value_or(0);
    std::size_t subtables = 0;
    lookups_.resize(lookupCount);
    for (std::size_t index = 0; index < lookupCount; ++index) {
        const auto lookup = b.Offset(*lookups, *lookups + 2 + index * 2);
        const auto type = lookup ? b.U16(*lookup) : std::nullopt;
        const std::uint16_t count = lookup ? b.U16(*lookup + 4).value_or(0) : 0;
        for (std::size_t k = 0; k < count && subtables < kMaxSubtables; ++k) {
            auto at = b.Offset(*lookup, *lookup + 6 + k * 2);
            auto kind = type;
            if (at && kind == kExtension) {
                kind = b.U16(*at + 2);
                const auto far = b.U32(*at + 4);
                at = far ? std::optional<std::size_t>(*at + *far) : std::nullopt;
            }
            if (at && kind) {
                lookups_[index].type = *kind;
                lookups_[index].subtables.push_back(*at);
                ++subtables;
            }
        }
    }
    for (const std::uint16_t index : lookupIndices) {
        if (index < lookupCount && !lookups_[index].subtables.empty()) {
            feature_.push_back(index);
        }
    }
}

std::optional<CZM_FontKerning::PairValue> CZM_FontKerning::FromSubtable(std::size_t at, std::uint32_t left,
                                                                        std::uint32_t right) const
{
    const Bytes b(table_);
    const auto format = b.U16(at);
    const auto coverage = b.Offset(at, at + 2);
    const auto format1 = b.U16(at + 4);
    const auto format2 = b.U16(at + 6);
    if (!format || !coverage || !format1 || !format2) {
        return std::nullopt;
    }
    const auto covered = CoverageIndex(b, *coverage, left);
    if (!covered) {
        return std::nullopt;
    }
    const std::size_t size1 = ValueRecordSize(*format1);
    const std::size_t size2 = ValueRecordSize(*format2);
    if (*format == 1) {
        // Pair sets of the first glyph, each sorted by the second.
        const auto set = b.Offset(at, at + 10 + *covered * 2);
        const std::uint16_t count = set ? b.U16(*set).value_or(0) : 0;
        const std::size_t stride = 2 + size1 + size2;
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            const std::size_t record = *set + 2 + middle * stride;
            const auto second = b.U16(record);
            if (!second) {
                return std::nullopt;
            }
            if (*second == right) {
                return PairValue {XAdvance(b, record + 2, *format1),
                                  XAdvance(b, record + 2 + size1, *format2), *format2 != 0};
            }
            *second < right ? low = middle + 1 : high = middle;
        }
        return std::nullopt;
    }
    if (*format == 2) {
        const auto classes1 = b.Offset(at, at + 8);
        const auto classes2 = b.Offset(at, at + 10);
        const auto count1 = b.U16(at + 12);
        const auto count2 = b.U16(at + 14);
        if (!classes1 || !classes2 || !count1 || !count2) {
            return std::nullopt;
        }
        const auto class1 = ClassOf(b, *classes1, left);
        const auto class2 = ClassOf(b, *classes2, right);
        if (!class1 || !class2 || *class1 >= *count1 || *class2 >= *count2) {
            return std::nullopt;
        }
        const std::size_t record = at + 16 + (std::size_t {*class1} * *count2 + *class2) * (size1 + size2);
        // A covered glyph's class pair answers, even with nothing to add.
        return PairValue {XAdvance(b, record, *format1), XAdvance(b, record + size1, *format2),
                          *format2 != 0};
    }
    return std::nullopt;
}

int CZM_FontKerning::Between(std::uint32_t left, std::uint32_t right) const
{
    const std::uint32_t pair[] = {left, right};
    return Along(pair).front();
}

std::vector<int> CZM_FontKerning::Along(std::span<const std::uint32_t> glyphs) const
{
    std::vector<int> advances(glyphs.size(), 0);
    if (legacy_) {
        for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
            FT_Vector kerning {};
            if (glyphs[i] != 0 && glyphs[i + 1] != 0
                && FT_Get_Kerning(face_, glyphs[i], glyphs[i + 1], FT_KERNING_UNSCALED, &kerning) == 0) {
                advances[i] = static_cast<int>(kerning.x);
            }
        }
        return advances;
    }
    Budget budget {std::max(kMinContextSteps, glyphs.size() * kContextStepsPerGlyph)};
    for (const std::size_t lookup : feature_) {
        for (std::size_t i = 0; i < glyphs.size();) {
            i += std::max<std::size_t>(1, Apply(lookup, glyphs, i, advances, 0, budget));
        }
    }
    return advances;
}

std::size_t CZM_FontKerning::Apply(std::size_t lookup, std::span<const std::uint32_t> glyphs, std::size_t i,
                                   std::vector<int>& advances, int depth, Budget& budget) const
{
    if (lookup >= lookups_.size() || i >= glyphs.size() || glyphs[i] == 0) {
        return 0;
    }
    const Lookup& l = lookups_[lookup];
    for (const std::size_t at : l.subtables) {
        switch (l.type) {
        case kSingleAdjustment:
            if (const auto value = Single(at, glyphs[i])) {
                advances[i] += *value;
                return 1;
            }
            break;
        case kPairAdjustment:
            if (i + 1 < glyphs.size() && glyphs[i + 1] != 0) {
                if (const auto value = FromSubtable(at, glyphs[i], glyphs[i + 1])) {
                    advances[i] += value->first;
                    advances[i + 1] += value->second;
                    return value->takesSecond ? 2 : 1;
                }
            }
            break;
        case kContext:
        case kChainedContext:
            if (depth < kMaxContextDepth) {
                if (const std::size_t taken
                    = Context(at, l.type == kChainedContext, glyphs, i, advances, depth, budget)) {
                    return taken;
                }
            }
            break;
        default:
            return 0;
        }
    }
    return 0;
}

std::optional<int> CZM_FontKerning::Single(std::size_t at, std::uint32_t glyph) const
{
    const Bytes b(table_);
    const auto format = b.U16(at);
    const auto coverage = b.Offset(at, at + 2);
    const auto valueFormat = b.U16(at + 4);
    if (!format || !coverage || !valueFormat) {
        return std::nullopt;
    }
    const std::optional<std::size_t> covered = CoverageIndex(b, *coverage, glyph);
    if (!covered) {
        return std::nullopt;
    }
    if (*format == 1) {
        return XAdvance(b, at + 6, *valueFormat);
    }
    const auto count = b.U16(at + 6);
    if (*format != 2 || !count || *covered >= *count) {
        return std::nullopt;
    }
    return XAdvance(b, at + 8 + *covered * ValueRecordSize(*valueFormat), *valueFormat);
}

namespace {

/// How the glyphs of a contextual rule are named: by glyph, by class or by coverage table.
enum class RuleTerms { Glyphs, Classes, Coverages };

/// One rule of a contextual subtable, as places in the table: the sequences before, of and after
/// the input (each a count of 16-bit terms, the input's first term left out where the subtable's
/// coverage stands for it), and its lookup records.
struct ContextRule {
    std::size_t backtrack = 0, backtrackCount = 0;
    std::size_t input = 0, inputCount = 0;  // inputCount counts the first glyph too
    bool inputHasFirst = false;  // a coverage rule names its first glyph too
    std::size_t lookahead = 0, lookaheadCount = 0;
    std::size_t records = 0, recordCount = 0;
};

/// Reads the counted sequence at `cursor` (its count, then `count - skipped` terms of 16 bits)
/// and moves the cursor onto the count that follows it; false past the end.
bool Sequence(const Bytes& b, std::size_t& cursor, std::size_t skipped, std::size_t& count,
              std::size_t& terms)
{
    count = b.U16(cursor).value_or(0);
    terms = cursor + 2;
    cursor = terms + (count > skipped ? count - skipped : 0) * 2;
    return b.U16(cursor).has_value();
}

/// The rule at `at`: a chained one (backtrack, input, lookahead, records) or a plain one (input
/// and record counts first, then the input and the records).
std::optional<ContextRule> ReadRule(const Bytes& b, std::size_t at, bool chained, bool coverages)
{
    ContextRule rule;
    rule.inputHasFirst = coverages;
    if (!chained) {
        const auto inputs = b.U16(at);
        const auto records = b.U16(at + 2);
        if (!inputs || !records || *inputs == 0) {
            return std::nullopt;
        }
        rule.inputCount = *inputs;
        rule.input = at + 4;
        rule.recordCount = *records;
        rule.records = rule.input + (rule.inputCount - (coverages ? 0 : 1)) * 2;
        return rule;
    }
    std::size_t cursor = at;
    const std::size_t skipped = coverages ? 0 : 1;
    if (!Sequence(b, cursor, 0, rule.backtrackCount, rule.backtrack)
        || !Sequence(b, cursor, skipped, rule.inputCount, rule.input) || rule.inputCount == 0
        || !Sequence(b, cursor, 0, rule.lookaheadCount, rule.lookahead)) {
        return std::nullopt;
    }
    rule.recordCount = b.U16(cursor).value_or(0);
    rule.records = cursor + 2;
    return rule;
}

}  // namespace

std::size_t CZM_FontKerning::Context(std::size_t at, bool chained, std::span<const std::uint32_t> glyphs,
                                     std::size_t i, std::vector<int>& advances, int depth,
                                     Budget& budget) const
{
    const Bytes b(table_);
    const auto format = b.U16(at);
    if (!format || *format < 1 || *format > 3) {
        return 0;
    }
    const RuleTerms terms = *format == 1 ? RuleTerms::Glyphs
        : *format == 2                   ? RuleTerms::Classes
                                         : RuleTerms::Coverages;
    // The class tables of a class-based subtable: before, of and after the input (one table for all
    // three in a plain contextual one).
    std::optional<std::size_t> classes[3];
    if (terms == RuleTerms::Classes) {
        for (std::size_t k = 0; k < (chained ? 3u : 1u); ++k) {
            classes[k] = b.Offset(at, at + 4 + k * 2);
        }
        if (!chained) {
            classes[1] = classes[2] = classes[0];
        }
    }
    // A term of the rule matches the glyph: the same glyph, one of the class, or one the coverage
    // table at the term's offset (from the subtable) covers.
    const auto matches = [&](std::size_t term, int sequence, std::uint32_t glyph) {
        const auto value = b.U16(term);
        if (!value) {
            return false;
        }
        switch (terms) {
        case RuleTerms::Glyphs:
            return *value == glyph;
        case RuleTerms::Classes: {
            const auto& table = classes[sequence];
            const auto of = table ? ClassOf(b, *table, glyph) : std::nullopt;
            return of && *of == *value;
        }
        case RuleTerms::Coverages:
            return CoverageIndex(b, at + *value, glyph).has_value();
        }
        return false;
    };
    const auto tryRule = [&](const ContextRule& rule) -> std::size_t {
        if (rule.backtrackCount > i || i + rule.inputCount + rule.lookaheadCount > glyphs.size()
            || !budget.Take()) {
            return 0;
        }
        for (std::size_t k = 0; k < rule.backtrackCount; ++k) {
            if (!matches(rule.backtrack + k * 2, 0, glyphs[i - 1 - k])) {
                return 0;
            }
        }
        const std::size_t first = rule.inputHasFirst ? 0 : 1;
        for (std::size_t k = first; k < rule.inputCount; ++k) {
            if (!matches(rule.input + (k - first) * 2, 1, glyphs[i + k])) {
                return 0;
            }
        }
        for (std::size_t k = 0; k < rule.lookaheadCount; ++k) {
            if (!matches(rule.lookahead + k * 2, 2, glyphs[i + rule.inputCount + k])) {
                return 0;
            }
        }
        for (std::size_t k = 0; k < rule.recordCount; ++k) {
            const auto sequence = b.U16(rule.records + k * 4);
            const auto lookup = b.U16(rule.records + k * 4 + 2);
            if (sequence && lookup && *sequence < rule.inputCount && budget.Take()) {
                (void)Apply(*lookup, glyphs, i + *sequence, advances, depth + 1, budget);
            }
        }
        return rule.inputCount;
    };
    if (terms == RuleTerms::Coverages) {
        // One rule, the subtable itself, its glyphs named by coverage tables.
        const auto read = ReadRule(b, at + 2, chained, true);
        return read ? tryRule(*read) : 0;
    }
    // Glyph and class rules are grouped into sets by the first glyph's coverage index or class.
    const auto coverage = b.Offset(at, at + 2);
    if (!coverage) {
        return 0;
    }
    const std::optional<std::size_t> covered = CoverageIndex(b, *coverage, glyphs[i]);
    if (!covered) {
        return 0;
    }
    std::size_t set = *covered;
    if (terms == RuleTerms::Classes) {
        const auto of = classes[1] ? ClassOf(b, *classes[1], glyphs[i]) : std::nullopt;
        if (!of) {
            return 0;
        }
        set = *of;
    }
    const std::size_t setsAt = at + (terms == RuleTerms::Glyphs ? 4 : chained ? 10 : 6);
    const auto setCount = b.U16(setsAt);
    if (!setCount || set >= *setCount) {
        return 0;
    }
    const auto rules = b.Offset(at, setsAt + 2 + set * 2);
    if (!rules || *rules == at) {
        return 0;  // no rules for this glyph or class
    }
    const std::uint16_t ruleCount = b.U16(*rules).value_or(0);
    for (std::size_t k = 0; k < ruleCount; ++k) {
        const auto rule = b.Offset(*rules, *rules + 2 + k * 2);
        const auto read = rule ? ReadRule(b, *rule, chained, false) : std::nullopt;
        if (read) {
            if (const std::size_t taken = tryRule(*read)) {
                return taken;
            }
        }
    }
    return 0;
}
