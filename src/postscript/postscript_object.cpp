/*
 * Implements the parts of PostScript values that need more than a line: cell storage for arrays
 * and strings, number conversion, comment classification and release. An array or string is a
 * window, offset_ and length_, on a block that its intervals share, and the checked accessors test
 * an index against the window before adding the offset. When the last array on a block dies, its
 * destructor passes the cells to ReleasePsObjects, which calls back into HandOverContents to
 * flatten whatever is nested inside.
 */
#include "postscript/postscript_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

/// One shared null fills new arrays: nothing changes a null in place, and a cell is replaced,
/// never written through, so a million-element array costs one pointer per element. One for each
/// thread, since objects are counted without atomic operations and each run keeps to its thread.
const CZM_PsRef& SharedNull()
{
    thread_local const CZM_PsRef null = MakePsShared<CZM_PostscriptVM_Object_Null>();
    return null;
}

// std::from_chars skips no leading space, so both prefix readers do it with this test. Unlike
// std::isspace it does not depend on the locale and takes negative char values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

void ReleasePsObjects(std::vector<CZM_PsRef> objects)
{
    while (!objects.empty()) {
        // The reference is moved, not copied: a copy would leave the vector's own reference in the
        // count, and a last holder would read 2. The entry is popped before the hand over, which
        // may make the vector grow.
        const CZM_PsRef object = std::move(objects.back());
        objects.pop_back();
        // A count of 1 means this local is the last holder, so the contents join the list and the
        // object then dies empty. With a higher count someone still uses the contents, and just
        // this reference is dropped.
        if (object && object.use_count() == 1) {
            object->HandOverContents(objects);
        }
    }
}

// The default for kinds that do not override it, such as comments. The object must already be
// owned by a CZM_PsRef, as those from MakePsShared are, or shared_from_this throws.
CZM_PsRef CZM_PostscriptVM_Object::Duplicate()
{
    return shared_from_this();
}

// Both bounds are exclusive and lie one past the integer range, so fractions at the edges still
// pass: -2147483648.9 gives -2147483648 and 2147483647.9 gives 2147483647. The test is negated
// because NaN fails both comparisons.
std::int32_t PsTruncatedInt(double value)
{
    // Out of range (NaN included) gives the smallest integer, as the truncating conversion does.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t CZM_PostscriptVM_Object_Real::GetInt() const
{
    return PsTruncatedInt(value_);
}

// ---- Arrays

CZM_PostscriptVM_Object_Array::CZM_PostscriptVM_Object_Array(std::size_t count)
    : CZM_PostscriptVM_Object(CZM_PsKind::Array)
    , storage_(std::make_shared<Storage>(count, SharedNull()))
    , length_(count)
{ }

CZM_PostscriptVM_Object_Array::CZM_PostscriptVM_Object_Array(Storage elements, bool executable)
    : CZM_PostscriptVM_Object(CZM_PsKind::Array, executable)
    , storage_(std::make_shared<Storage>(std::move(elements)))
{
    // The count is read from the block, since elements has been moved from by now.
    length_ = storage_->size();
}

// Checks no range itself; Interval does that before calling it. The executable flag is not carried
// over, so an interval of a procedure is a plain array.
CZM_PostscriptVM_Object_Array::CZM_PostscriptVM_Object_Array(std::shared_ptr<Storage> storage,
                                                             std::size_t offset, std::size_t length)
    : CZM_PostscriptVM_Object(CZM_PsKind::Array)
    , storage_(std::move(storage))
    , offset_(offset)
    , length_(length)
{ }

// Cells go when the last window on the block does. Leaving them to the vector's destructor would
// recurse once for each nesting level. After a hand over the block is already empty, so the call
// ends at once.
CZM_PostscriptVM_Object_Array::~CZM_PostscriptVM_Object_Array()
{
    if (storage_ && storage_.use_count() == 1) {
        ReleasePsObjects(std::move(*storage_));
    }
}

// length_ keeps its value while the cells are gone, so the array must not be read afterwards.
// Cells that an interval still shares stay where they are.
void CZM_PostscriptVM_Object_Array::HandOverContents(std::vector<CZM_PsRef>& into)
{
    if (storage_ && storage_.use_count() == 1) {
        into.insert(into.end(), std::make_move_iterator(storage_->begin()),
                    std::make_move_iterator(storage_->end()));
        storage_->clear();
    }
}

// An empty reference means the index was outside; a PostScript null inside the array comes back as
// a Null object.
CZM_PsRef CZM_PostscriptVM_Object_Array::GetElement(std::int64_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= length_) {
        return nullptr;
    }
    return At(static_cast<std::size_t>(index));
}

// The index counts from the start of this window, and the store is seen by the arrays sharing the
// block. An empty reference is refused because users of At may follow the element without a test;
// a PostScript null is stored as a Null object.
bool CZM_PostscriptVM_Object_Array::PutElement(std::int64_t index, CZM_PsRef object)
{
    if (!object || index < 0 || static_cast<std::size_t>(index) >= length_) {
        return false;
    }
    (*storage_)[offset_ + static_cast<std::size_t>(index)] = std::move(object);
    return true;
}

CZM_PsShared<CZM_PostscriptVM_Object_Array> CZM_PostscriptVM_Object_Array::Interval(std::int64_t start,
                                                                                    std::int64_t count) const
{
    // Two non-negative 64-bit values cannot overflow an unsigned sum, so the check holds for huge
    // operands. With length 5, start 5 and count 0 give an empty interval, while start 4 and count
    // 2 give null.
    if (start < 0 || count < 0
        || static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(count) > length_) {
        return nullptr;
    }
    // Offsets add up, so an interval from 2 of an interval from 3 starts at cell 5 of the block.
    return MakePsShared<CZM_PostscriptVM_Object_Array>(storage_, offset_ + static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(count));
}

void CZM_PostscriptVM_Object_Array::ReleaseCells()
{
    // The fill covers the whole block, not just this window, so arrays sharing it see nulls too.
    // The block keeps its size, so their offsets remain valid.
    std::fill(storage_->begin(), storage_->end(), SharedNull());
}

// ---- Strings

CZM_PostscriptVM_Object_String::CZM_PostscriptVM_Object_String(std::size_t count)
    : CZM_PostscriptVM_Object(CZM_PsKind::String)
    , buffer_(std::make_shared<std::string>(count, '\0'))
    , length_(count)
{ }

CZM_PostscriptVM_Object_String::CZM_PostscriptVM_Object_String(std::string_view text)
    : CZM_PostscriptVM_Object(CZM_PsKind::String)
    , buffer_(std::make_shared<std::string>(text))
    , length_(text.size())
{ }

CZM_PostscriptVM_Object_String::CZM_PostscriptVM_Object_String(std::shared_ptr<std::string> buffer,
                                                               std::size_t offset, std::size_t length)
    : CZM_PostscriptVM_Object(CZM_PsKind::String)
    , buffer_(std::move(buffer))
    , offset_(offset)
    , length_(length)
{ }

std::int32_t CZM_PostscriptVM_Object_String::GetInt() const
{
    // The view ends with the window, so digits that follow it in the shared buffer are not read.
    return ParsePsDecimalPrefix(View());
}

double CZM_PostscriptVM_Object_String::GetReal() const
{
    return ParsePsRealPrefix(View());
}

// Writing "abc" over "hello" leaves "abclo" with length 5; the string never gets shorter. Text
// that fits is written into the shared buffer, so overlapping intervals change with it.
void CZM_PostscriptVM_Object_String::SetText(std::string_view text)
{
    if (text.size() > length_) {
        // Growing cannot stay inside cells other intervals share: the string takes a buffer of its own.
        std::string grown(text);
        const std::string_view old = View();
        if (old.size() > grown.size()) {
            grown.append(old.substr(grown.size()));
        }
        // From here on the string and its former intervals no longer see each other's writes. The
        // offset must return to 0, as the new buffer starts with this string's first byte.
        buffer_ = std::make_shared<std::string>(std::move(grown));
        offset_ = 0;
        length_ = buffer_->size();
        return;
    }
    std::copy(text.begin(), text.end(), buffer_->begin() + static_cast<std::ptrdiff_t>(offset_));
}

// The 0 for an index outside looks the same as a stored zero byte, so a caller that must tell them
// apart checks the index first.
std::int32_t CZM_PostscriptVM_Object_String::GetCharCode(std::int64_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= length_) {
        return 0;
    }
    return static_cast<std::int8_t>((*buffer_)[offset_ + static_cast<std::size_t>(index)]);
}

// Masking makes signed codes round trip: -23 is stored as byte 233, which GetCharCode reads as -23
// again.
bool CZM_PostscriptVM_Object_String::PutCharCode(std::int64_t index, std::int32_t value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= length_) {
        return false;
    }
    (*buffer_)[offset_ + static_cast<std::size_t>(index)] = static_cast<char>(value & 0xFF);
    return true;
}

CZM_PsShared<CZM_PostscriptVM_Object_String>
CZM_PostscriptVM_Object_String::Interval(std::int64_t start, std::int64_t count) const
{
    // Same range rule as for arrays: an empty interval at the very end is allowed.
    if (start < 0 || count < 0
        || static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(count) > length_) {
        return nullptr;
    }
    return MakePsShared<CZM_PostscriptVM_Object_String>(buffer_, offset_ + static_cast<std::size_t>(start),
                                                        static_cast<std::size_t>(count));
}

// ---- Structured comments

CZM_PostscriptVM_Object_CommentStructured::CZM_PostscriptVM_Object_CommentStructured(
    std::string text, std::vector<std::string> arguments, std::int32_t aiVersion, std::string aiWord)
    : CZM_PostscriptVM_Object(CZM_PsKind::CommentStructured, false, std::move(text))
    , arguments_(std::move(arguments))
    , aiVersion_(aiVersion)
    , aiWord_(std::move(aiWord))
    , commentKind_(KindOf(text_, aiWord_))
{ }

// The constructor passes the stored members, since its parameters have been moved from by then.
// That needs commentKind_ to stay declared after aiWord_.
CZM_PsCommentKind CZM_PostscriptVM_Object_CommentStructured::KindOf(std::string_view text,
                                                                    std::string_view aiWord)
{
    struct Exact {
        std::string_view text;
        CZM_PsCommentKind kind;
    };
    static constexpr Exact exact[] = {
        {"%%BeginProlog", CZM_PsCommentKind::BeginProlog},
        {"%%EndProlog", CZM_PsCommentKind::EndProlog},
        {"%%EndResource", CZM_PsCommentKind::EndResource},
        {"%%BeginSetup", CZM_PsCommentKind::BeginSetup},
        {"%%EndSetup", CZM_PsCommentKind::EndSetup},
        {"%%PageTrailer", CZM_PsCommentKind::PageTrailer},
        {"%%BeginPageSetup", CZM_PsCommentKind::BeginPageSetup},
        {"%%EndPageSetup", CZM_PsCommentKind::EndPageSetup},
        {"%%Trailer", CZM_PsCommentKind::Trailer},
        {"%%BeginDefaults", CZM_PsCommentKind::BeginDefaults},
        {"%%EndDefaults", CZM_PsCommentKind::EndDefaults},
        {"%%IncludeResource:", CZM_PsCommentKind::IncludeResource},
        {"%%EOF", CZM_PsCommentKind::Eof},
        {"%%BeginDocument:", CZM_PsCommentKind::BeginDocument},
        {"%%EndDocument", CZM_PsCommentKind::EndDocument},
        {"%%EndComments", CZM_PsCommentKind::EndComments},
    };
    // These keywords must match in full, colon included where the table has one.
    for (const Exact& entry : exact) {
        if (text == entry.text) {
            return entry.kind;
        }
    }
    // A prefix is enough here, so text that runs on after the colon is still recognised. The colon
    // also keeps "%%PageTrailer" from counting as a page.
    if (text.starts_with("%%BeginResource:")) {
        return CZM_PsCommentKind::BeginResource;
    }
    if (text.starts_with("%%Page:")) {
        return CZM_PsCommentKind::Page;
    }
    static constexpr Exact words[] = {
        {"BeginLayer", CZM_PsCommentKind::AiBeginLayer},
        {"EndLayer--", CZM_PsCommentKind::AiEndLayer},
        {"Note", CZM_PsCommentKind::AiNote},
        {"File", CZM_PsCommentKind::AiFile},
        {"BeginRaster", CZM_PsCommentKind::AiBeginRaster},
        {"EndRaster", CZM_PsCommentKind::AiEndRaster},
        {"Begin_NonPrinting", CZM_PsCommentKind::AiBeginNonPrinting},
        {"End_NonPrinting--", CZM_PsCommentKind::AiEndNonPrinting},
        {"BeginPalette", CZM_PsCommentKind::AiBeginPalette},
        {"EndPalette", CZM_PsCommentKind::AiEndPalette},
    };
    // The trailing dashes in the table are part of the word, so "EndLayer" without them falls
    // through to Other.
    if (!aiWord.empty()) {
        for (const Exact& entry : words) {
            if (aiWord == entry.text) {
                return entry.kind;
            }
        }
    }
    return CZM_PsCommentKind::Other;
}

// ---- Helpers

CZM_PostscriptVM_Object_Array* AsPsArray(const CZM_PsRef& object)
{
    // The kind tag replaces a dynamic cast, so an object built with kind Array must really be of
    // the array class. The pointer is borrowed and lasts as long as some reference holds the
    // object.
    return object && object->Is(CZM_PsKind::Array) ? static_cast<CZM_PostscriptVM_Object_Array*>(object.get())
                                                   : nullptr;
}

CZM_PostscriptVM_Object_String* AsPsString(const CZM_PsRef& object)
{
    return object && object->Is(CZM_PsKind::String)
        ? static_cast<CZM_PostscriptVM_Object_String*>(object.get())
        : nullptr;
}

// Reading stops at the first character that is no digit: " -12.7pt" gives -12, and a lone sign
// gives 0.
std::int32_t ParsePsDecimalPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap of 2^32 keeps the next multiplication inside 64 bits however many digits follow,
        // yet lies beyond the 32-bit range, so the clamp still sees an overflow. "99999999999"
        // gives 2147483647, whereas a real that large gives INT32_MIN.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t {1} << 32);
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double ParsePsRealPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    // std::from_chars accepts a minus but not a plus, so the plus is stepped over.
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    double value = 0.0;
    const auto result
        = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    // Trailing text is ignored, so "1.5e3pt" gives 1500. Text without a number and values out of
    // range such as "1e999" give 0; std::from_chars also accepts "inf" and "nan", which the finite
    // test turns into 0.
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}
