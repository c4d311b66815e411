// CZM_PostscriptVM_Object: every value the PostScript interpreter handles (numbers, names,
// strings, arrays, procedures, dictionaries, marks, operators, graphics states and the scanner's
// comment tokens).
//
// Ownership: objects are shared through CZM_PsRef. Value kinds (booleans, numbers, names, null,
// marks, operators) are copied by Duplicate, so changing one in place never reaches another
// holder; composite kinds (arrays, procedures, strings, dictionaries, files) are shared. Arrays and
// strings keep their cells in one storage block that intervals cut from them share, so a store
// through an interval is seen by the container it came from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_PostscriptVM;
class CZM_PostscriptVM_Object;
class CZM_PsDataStream;

// The interpreter's objects belong to the thread that runs it: they are made, handed out and
// dropped there, and the context frees them all when it ends, so their counts are plain integers
// (the standard library's single-threaded policy). A token is counted each time it is handed out
// and dropped, and with other threads running in the program an atomic count costs each of them a
// locked instruction.
template <class T> using CZM_PsShared = std::__shared_ptr<T, __gnu_cxx::_S_single>;
template <class T> using CZM_PsWeak = std::__weak_ptr<T, __gnu_cxx::_S_single>;
template <class T, class... Args> CZM_PsShared<T> MakePsShared(Args&&... args)
{
    return std::__make_shared<T, __gnu_cxx::_S_single>(std::forward<Args>(args)...);
}
using CZM_PsRef = CZM_PsShared<CZM_PostscriptVM_Object>;

/// Drops the objects, each container this holds the last reference to first handing its contents
/// over to the same list: a chain of arrays or dictionaries nested a million deep, which a file
/// builds in a few bytes, is freed in one loop instead of a destructor for each level, which
/// would overflow the stack.
void ReleasePsObjects(std::vector<CZM_PsRef> objects);

/// Object kinds with the codes that `type` reports.
enum class CZM_PsKind : std::int32_t {
    Boolean = 1,
    Font = 2,  // named by `type`, never made
    Integer = 3,
    Mark = 4,
    Name = 5,
    Null = 6,
    Operator = 7,
    Real = 8,
    Array = 9,  // also procedures: arrays with the executable flag
    Dict = 10,
    File = 11,
    GState = 12,
    PackedArray = 13,  // named by `type`, never made
    Save = 14,
    String = 15,
    Comment = 16,
    CommentStructured = 17,
};

/// Access levels recorded by the access operators; nothing else enforces them.
enum class CZM_PsAccess : std::int32_t { Unlimited = 0, ReadOnly = 1, ExecuteOnly = 2, None = 3 };

class CZM_PostscriptVM_Object
    : public std::__enable_shared_from_this<CZM_PostscriptVM_Object, __gnu_cxx::_S_single> {
public:
    explicit CZM_PostscriptVM_Object(CZM_PsKind kind, bool executable = false, std::string text = {})
        : text_(std::move(text))
        , kind_(kind)
        , executable_(executable)
    { }
    virtual ~CZM_PostscriptVM_Object() = default;
    CZM_PostscriptVM_Object(const CZM_PostscriptVM_Object&) = delete;
    CZM_PostscriptVM_Object& operator=(const CZM_PostscriptVM_Object&) = delete;

    CZM_PsKind GetKind() const { return kind_; }
    bool Is(CZM_PsKind kind) const { return kind_ == kind; }
    bool IsNumber() const { return kind_ == CZM_PsKind::Integer || kind_ == CZM_PsKind::Real; }
    /// Names and strings: the kinds whose characters serve as keys and texts.
    bool IsText() const { return kind_ == CZM_PsKind::Name || kind_ == CZM_PsKind::String; }
    /// An executable array: what `if`, the loops and `bind` accept as a procedure.
    bool IsProcedure() const { return kind_ == CZM_PsKind::Array && executable_; }

    bool IsExecutable() const { return executable_; }
    void SetExecutable(bool executable) { executable_ = executable; }
    CZM_PsAccess GetAccess() const { return access_; }
    void SetAccess(CZM_PsAccess access) { access_ = access; }

    /// Value kinds: a new object with the same value; composite kinds: this object, shared.
    virtual CZM_PsRef Duplicate();
    /// The integer view: booleans 0 or 1, reals truncated toward zero (outside the 32-bit range:
    /// INT32_MIN), strings read as decimal text; 0 for everything else.
    virtual std::int32_t GetInt() const { return 0; }
    virtual double GetReal() const { return 0.0; }
    /// Name text, operator name, mark text, comment text, dictionary name or string characters.
    virtual std::string ToText() const { return text_; }
    const std::string& Text() const { return text_; }
    virtual void SetText(std::string_view text) { text_ = text; }
    /// Elements of an array or string, entries of a dictionary; 0 for the rest.
    virtual std::int32_t GetLength() const { return 0; }
    /// Moves the objects this one holds to `into` and lets go of them, for a holder that is about
    /// to drop its last reference to it (see ReleasePsObjects).
    virtual void HandOverContents(std::vector<CZM_PsRef>& /*into*/) { }

protected:
    std::string text_;

private:
    CZM_PsKind kind_;
    bool executable_;
    CZM_PsAccess access_ = CZM_PsAccess::Unlimited;
};

class CZM_PostscriptVM_Object_Boolean final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Boolean(bool value)
        : CZM_PostscriptVM_Object(CZM_PsKind::Boolean)
        , value_(value)
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_Boolean>(value_); }
    std::int32_t GetInt() const override { return value_ ? 1 : 0; }
    bool Value() const { return value_; }

private:
    bool value_;
};

class CZM_PostscriptVM_Object_Int final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Int(std::int32_t value)
        : CZM_PostscriptVM_Object(CZM_PsKind::Integer)
        , value_(value)
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_Int>(value_); }
    std::int32_t GetInt() const override { return value_; }
    double GetReal() const override { return value_; }
    /// Only for an object nothing else holds (the scanner handing it out again).
    void SetValue(std::int32_t value) { value_ = value; }

private:
    std::int32_t value_;
};

class CZM_PostscriptVM_Object_Real final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Real(double value)
        : CZM_PostscriptVM_Object(CZM_PsKind::Real)
        , value_(value)
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_Real>(value_); }
    std::int32_t GetInt() const override;
    double GetReal() const override { return value_; }
    /// Only for an object nothing else holds (the scanner handing it out again, a graphics state
    /// refilling its own colour space).
    void SetValue(double value) { value_ = value; }

private:
    double value_;
};

class CZM_PostscriptVM_Object_Null final : public CZM_PostscriptVM_Object {
public:
    CZM_PostscriptVM_Object_Null()
        : CZM_PostscriptVM_Object(CZM_PsKind::Null)
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_Null>(); }
};

/// "[" for the array-start token and `mark`, "<<" for the dictionary-start token.
/// A mark on the operand stack, or (executable) one of the tokens "[", "]", "<<" and ">>" as the
/// scanner reads it: a token that a procedure holds is data to `aload`, `get` and `forall`, not a
/// mark that `]` or `counttomark` would stop at.
class CZM_PostscriptVM_Object_Mark final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Mark(std::string text, bool token = false)
        : CZM_PostscriptVM_Object(CZM_PsKind::Mark, token, std::move(text))
    { }
    CZM_PsRef Duplicate() override
    {
        return MakePsShared<CZM_PostscriptVM_Object_Mark>(text_, IsExecutable());
    }
};

class CZM_PostscriptVM_Object_Name final : public CZM_PostscriptVM_Object {
public:
    CZM_PostscriptVM_Object_Name(std::string text, bool executable)
        : CZM_PostscriptVM_Object(CZM_PsKind::Name, executable, std::move(text))
    { }
    CZM_PsRef Duplicate() override
    {
        return MakePsShared<CZM_PostscriptVM_Object_Name>(text_, IsExecutable());
    }
    void SetText(std::string_view text) override
    {
        CZM_PostscriptVM_Object::SetText(text);
        lookedUpAt_ = 0;
    }

    /// The value the dictionary stack gave for the name when it was last looked up, if that was
    /// at this count of dictionary changes (CZM_PsDictChanges): null for none found.
    bool Remembered(std::uint64_t changes, const CZM_PsRef*& value) const
    {
        if (lookedUpAt_ != changes)
            return false;
        value = found_;
        return true;
    }
    void Remember(std::uint64_t changes, const CZM_PsRef* value)
    {
        lookedUpAt_ = changes;
        found_ = value;
    }

private:
    std::uint64_t lookedUpAt_ = 0;  // 0: not looked up
    const CZM_PsRef* found_ = nullptr;  // an entry of a dictionary on the stack, not owned
};

/// The behaviour of one operator: takes its operands from the context's operand stack, pushes
/// its results and answers false on failure (with the context's error code set) or to unwind.
using CZM_PsOperatorFn = bool (*)(CZM_PostscriptVM& vm);

/// An operator: a function and the name it was registered under.
class CZM_PostscriptVM_Object_Operator final : public CZM_PostscriptVM_Object {
public:
    CZM_PostscriptVM_Object_Operator(CZM_PsOperatorFn fn, std::string name)
        : CZM_PostscriptVM_Object(CZM_PsKind::Operator, true, std::move(name))
        , fn_(fn)
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_Operator>(fn_, text_); }
    [[nodiscard]] bool Run(CZM_PostscriptVM& vm) const { return fn_(vm); }
    CZM_PsOperatorFn Function() const { return fn_; }

private:
    CZM_PsOperatorFn fn_;
};

/// Arrays and procedures (an array with the executable flag set). The cells live in a storage
/// block shared by every interval cut from the array.
class CZM_PostscriptVM_Object_Array : public CZM_PostscriptVM_Object {
public:
    using Storage = std::vector<CZM_PsRef>;

    /// `count` null elements.
    explicit CZM_PostscriptVM_Object_Array(std::size_t count);
    /// Takes the elements over, in order.
    explicit CZM_PostscriptVM_Object_Array(Storage elements, bool executable = false);
    /// An interval of another array's storage.
    CZM_PostscriptVM_Object_Array(std::shared_ptr<Storage> storage, std::size_t offset, std::size_t length);
    ~CZM_PostscriptVM_Object_Array() override;
    CZM_PostscriptVM_Object_Array(const CZM_PostscriptVM_Object_Array&) = delete;
    CZM_PostscriptVM_Object_Array& operator=(const CZM_PostscriptVM_Object_Array&) = delete;

    CZM_PsRef Duplicate() override { return shared_from_this(); }
    std::int32_t GetLength() const override { return static_cast<std::int32_t>(length_); }
    /// The cells, when no interval shares them.
    void HandOverContents(std::vector<CZM_PsRef>& into) override;
    std::size_t Size() const { return length_; }

    /// The element, shared; null outside the array.
    CZM_PsRef GetElement(std::int64_t index) const;
    /// Fast access for walkers that have checked the index.
    const CZM_PsRef& At(std::size_t index) const { return (*storage_)[offset_ + index]; }
    /// False outside the array.
    bool PutElement(std::int64_t index, CZM_PsRef object);
    /// A literal array sharing `count` cells from `start`; null when they lie outside.
    CZM_PsShared<CZM_PostscriptVM_Object_Array> Interval(std::int64_t start, std::int64_t count) const;
    /// Lets go of every element, keeping the length: breaks reference cycles when a run's objects
    /// are freed (an array can hold itself).
    void ReleaseCells();
    /// True when no interval shares the cells.
    bool OwnsCells() const { return storage_.use_count() == 1; }
    /// True when both share the very same cells (the test `eq` applies to arrays).
    bool SameCells(const CZM_PostscriptVM_Object_Array& other) const
    {
        return storage_ == other.storage_ && offset_ == other.offset_ && length_ == other.length_;
    }

private:
    std::shared_ptr<Storage> storage_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

/// A string: bytes in a buffer shared by every interval cut from it. A string token holds the bytes
/// it stands for, however it was written, so every reader takes them as they stand.
class CZM_PostscriptVM_Object_String : public CZM_PostscriptVM_Object {
public:
    /// `count` zero bytes.
    explicit CZM_PostscriptVM_Object_String(std::size_t count);
    explicit CZM_PostscriptVM_Object_String(std::string_view text);
    CZM_PostscriptVM_Object_String(std::shared_ptr<std::string> buffer, std::size_t offset,
                                   std::size_t length);

    CZM_PsRef Duplicate() override { return shared_from_this(); }
    std::int32_t GetInt() const override;
    double GetReal() const override;
    std::string ToText() const override { return std::string(View()); }
    /// Writes the text over the characters from the first on, keeping the ones beyond it; a
    /// shorter string grows to the text's length (on a buffer of its own).
    void SetText(std::string_view text) override;
    std::int32_t GetLength() const override { return static_cast<std::int32_t>(length_); }
    std::size_t Size() const { return length_; }
    std::string_view View() const { return std::string_view(*buffer_).substr(offset_, length_); }

    /// The character code as a signed byte (0xE9 reads -23); 0 outside the string.
    std::int32_t GetCharCode(std::int64_t index) const;
    /// Stores the low eight bits; false outside the string.
    bool PutCharCode(std::int64_t index, std::int32_t value);
    CZM_PsShared<CZM_PostscriptVM_Object_String> Interval(std::int64_t start, std::int64_t count) const;

private:
    std::shared_ptr<std::string> buffer_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

/// Where a file object's bytes come from. Only the file being run can be read, directly or
/// through filters; every other file a program names is a file object connected to nothing.
enum class CZM_PsFileSource { None, CurrentFile };

/// A file object: `currentfile`, a decoding filter (over the current file, a string or a
/// procedure), or a file connected to nothing.
class CZM_PostscriptVM_Object_File final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_File(CZM_PsFileSource source = CZM_PsFileSource::None,
                                          std::shared_ptr<CZM_PsDataStream> stream = nullptr)
        : CZM_PostscriptVM_Object(CZM_PsKind::File)
        , source_(source)
        , stream_(std::move(stream))
    { }
    CZM_PsRef Duplicate() override { return shared_from_this(); }
    /// The current file, for the file itself and for the filters that end in it.
    CZM_PsFileSource Source() const { return source_; }
    /// A filter's decoded bytes; null for the current file itself and for a file of nothing.
    const std::shared_ptr<CZM_PsDataStream>& Stream() const { return stream_; }

private:
    CZM_PsFileSource source_;
    std::shared_ptr<CZM_PsDataStream> stream_;
};

/// What `save` gives: the level of the save it opened, which `restore` returns to.
class CZM_PostscriptVM_Object_Save final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Save(std::size_t level = 0)
        : CZM_PostscriptVM_Object(CZM_PsKind::Save)
        , level_(level)
    { }
    CZM_PsRef Duplicate() override { return shared_from_this(); }
    std::size_t Level() const { return level_; }

private:
    std::size_t level_;
};

/// A comment line without its leading "%"; never executed.
class CZM_PostscriptVM_Object_Comment final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_Comment(std::string text)
        : CZM_PostscriptVM_Object(CZM_PsKind::Comment, false, std::move(text))
    { }
};

/// What a structuring comment tells the run loop.
enum class CZM_PsCommentKind : std::int32_t {
    Other = 1,
    EndComments = 2,
    BeginProlog = 3,
    EndProlog = 4,
    BeginResource = 5,
    EndResource = 6,
    BeginSetup = 7,
    EndSetup = 8,
    Page = 9,
    PageTrailer = 10,
    BeginPageSetup = 11,
    EndPageSetup = 12,
    Trailer = 13,
    BeginDefaults = 14,
    EndDefaults = 15,
    IncludeResource = 16,
    Eof = 17,
    BeginDocument = 18,  // an embedded file, up to its "%%EndDocument"
    EndDocument = 29,
    AiBeginLayer = 19,
    AiEndLayer = 20,
    AiNote = 21,
    AiFile = 22,
    AiBeginRaster = 23,
    AiEndRaster = 24,
    AiBeginNonPrinting = 25,
    AiEndNonPrinting = 26,
    AiBeginPalette = 27,
    AiEndPalette = 28,
};

/// A "%%" comment (text "%%" and its keyword) or an Illustrator "%AI<n>_<word>" comment, with
/// the words of the rest of its line as arguments.
class CZM_PostscriptVM_Object_CommentStructured final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_CommentStructured(std::string text,
                                                       std::vector<std::string> arguments = {},
                                                       std::int32_t aiVersion = 0, std::string aiWord = {});
    CZM_PsCommentKind CommentKind() const { return commentKind_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    std::int32_t AiVersion() const { return aiVersion_; }

    /// The kind a comment text (and Illustrator word) stands for.
    static CZM_PsCommentKind KindOf(std::string_view text, std::string_view aiWord);

private:
    std::vector<std::string> arguments_;
    std::int32_t aiVersion_;
    std::string aiWord_;
    CZM_PsCommentKind commentKind_;
};

// ---- Construction helpers

/// A number as the scanner reads it and the operand stack holds it by value: an integer or a real.
struct CZM_PsNumber {
    bool real = false;
    std::int32_t integer = 0;
    double value = 0.0;
};

inline CZM_PsRef MakePsInt(std::int32_t value)
{
    return MakePsShared<CZM_PostscriptVM_Object_Int>(value);
}
inline CZM_PsRef MakePsReal(double value)
{
    return MakePsShared<CZM_PostscriptVM_Object_Real>(value);
}
inline CZM_PsRef MakePsBool(bool value)
{
    return MakePsShared<CZM_PostscriptVM_Object_Boolean>(value);
}
inline CZM_PsRef MakePsNull()
{
    return MakePsShared<CZM_PostscriptVM_Object_Null>();
}
inline CZM_PsRef MakePsName(std::string text, bool executable = false)
{
    return MakePsShared<CZM_PostscriptVM_Object_Name>(std::move(text), executable);
}
inline CZM_PsRef MakePsString(std::string_view text)
{
    return MakePsShared<CZM_PostscriptVM_Object_String>(text);
}

/// Casts checked by kind; null when the object is of another kind.
CZM_PostscriptVM_Object_Array* AsPsArray(const CZM_PsRef& object);
CZM_PostscriptVM_Object_String* AsPsString(const CZM_PsRef& object);

/// A real truncated toward zero as `cvi` and the integer view read it; outside the 32-bit range
/// (NaN included) INT32_MIN.
std::int32_t PsTruncatedInt(double value);

/// Reads decimal text as the string views do: leading blanks, a sign, digits (0 when none).
std::int32_t ParsePsDecimalPrefix(std::string_view text);
double ParsePsRealPrefix(std::string_view text);
