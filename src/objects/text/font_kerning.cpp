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

constexpr int kPairAdjustment = 2;
constexpr int kExtension = 9;
constexpr std::uint16_t kXAdvance = 0x0004;
/// Subtables read at most: a real font has some hundreds.
constexpr std::size_t kMaxSubtables = 4096;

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
    legacy_ = subtables_.empty() && FT_HAS_KERNING(face_);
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
    const std::uint16_t lookupCount = b.U16(*lookups).value_or(0);
    for (const std::uint16_t index : lookupIndices) {
        if (index >= lookupCount) {
            continue;
        }
        const auto lookup = b.Offset(*lookups, *lookups + 2 + std::size_t {index} * 2);
        const auto type = lookup ? b.U16(*lookup) : std::nullopt;
        const std::uint16_t count = lookup ? b.U16(*lookup + 4).value_or(0) : 0;
        for (std::size_t k = 0; k < count && subtables_.size() < kMaxSubtables; ++k) {
            auto at = b.Offset(*lookup, *lookup + 6 + k * 2);
            auto kind = type;
            if (at && kind == kExtension) {
                kind = b.U16(*at + 2);
                const auto far = b.U32(*at + 4);
                at = far ? std::optional<std::size_t>(*at + *far) : std::nullopt;
            }
            if (at && kind == kPairAdjustment) {
                subtables_.push_back({index, *at});
            }
        }
    }
}

bool CZM_FontKerning::FromSubtable(std::size_t at, std::uint32_t left, std::uint32_t right, int& value) const
{
    const Bytes b(table_);
    const auto format = b.U16(at);
    const auto coverage = b.Offset(at, at + 2);
    const auto format1 = b.U16(at + 4);
    const auto format2 = b.U16(at + 6);
    if (!format || !coverage || !format1 || !format2) {
        return false;
    }
    const auto covered = CoverageIndex(b, *coverage, left);
    if (!covered) {
        return false;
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
                return false;
            }
            if (*second == right) {
                value = XAdvance(b, record + 2, *format1);
                return true;
            }
            *second < right ? low = middle + 1 : high = middle;
        }
        return false;
    }
    if (*format == 2) {
        const auto classes1 = b.Offset(at, at + 8);
        const auto classes2 = b.Offset(at, at + 10);
        const auto count1 = b.U16(at + 12);
        const auto count2 = b.U16(at + 14);
        if (!classes1 || !classes2 || !count1 || !count2) {
            return false;
        }
        const auto class1 = ClassOf(b, *classes1, left);
        const auto class2 = ClassOf(b, *classes2, right);
        if (!class1 || !class2 || *class1 >= *count1 || *class2 >= *count2) {
            return false;
        }
        const std::size_t record = at + 16 + (std::size_t {*class1} * *count2 + *class2) * (size1 + size2);
        value = XAdvance(b, record, *format1);
        return true;  // a covered glyph's class pair answers, even with nothing to add
    }
    return false;
}

int CZM_FontKerning::Between(std::uint32_t left, std::uint32_t right) const
{
    if (left == 0 || right == 0) {
        return 0;
    }
    if (legacy_) {
        FT_Vector kerning {};
        if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &kerning) != 0) {
            return 0;
        }
        return static_cast<int>(kerning.x);
    }
    int total = 0;
    std::optional<std::size_t> answered;  // the lookup whose subtable answered the pair
    for (const Subtable& subtable : subtables_) {
        if (answered == subtable.lookup) {
            continue;
        }
        int value = 0;
        if (FromSubtable(subtable.at, left, right, value)) {
            total += value;
            answered = subtable.lookup;
        }
    }
    return total;
}
