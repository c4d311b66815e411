// CZM_PostscriptVM_Stack: the operand stack (bottom first, each entry one share of its object or
// a number held by value)
// and CZM_PostscriptVM_DictStack: the dictionary stack with the standard dictionaries and name
// lookup, including the short names some writers use for the path and colour operators.
#pragma once

#include "postscript/postscript_dict.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

/// One entry of the operand stack: an object, or a plain number held by value. Most of what a
/// drawing pushes is numbers that the next operator takes as numbers, so a number read from the
/// file or given by an operator becomes an object only when something asks for the entry as one
/// (and then stays that object).
class CZM_PsOperand {
public:
    /// The integer 0.
    CZM_PsOperand() = default;
    explicit CZM_PsOperand(CZM_PsRef object)
        : object_(std::move(object))
    { }
    explicit CZM_PsOperand(const CZM_PsNumber& number)
        : value_(number.real ? number.value : number.integer)
        , real_(number.real)
    { }

    /// The entry as an object, made now for a number held by value.
    const CZM_PsRef& Object() const
    {
        if (!object_)
            object_ = MakeObject();
        return object_;
    }
    /// The object, moved out; the entry is spent.
    CZM_PsRef TakeObject() { return object_ ? std::move(object_) : MakeObject(); }
    /// A number held by value, or an integer or real object.
    bool IsNumber() const { return !object_ || object_->IsNumber(); }
    bool IsInteger() const { return object_ ? object_->Is(CZM_PsKind::Integer) : !real_; }
    /// The number's value; what the object reads as a real for every other entry.
    double Real() const { return object_ ? object_->GetReal() : value_; }
    /// The integer view, as the object's (a real truncated toward zero).
    std::int32_t Int() const
    {
        return object_ ? object_->GetInt()
            : real_    ? PsTruncatedInt(value_)
                       : static_cast<std::int32_t>(value_);
    }
    /// A stack mark (not a "[" token a procedure gave up).
    bool IsMark() const { return object_ && object_->Is(CZM_PsKind::Mark) && !object_->IsExecutable(); }
    /// An entry of the same value: a number by value, a new object of a value kind, or the
    /// same composite object.
    CZM_PsOperand Copy() const { return object_ ? CZM_PsOperand(object_->Duplicate()) : *this; }

private:
    CZM_PsRef MakeObject() const
    {
        return real_ ? MakePsReal(value_) : MakePsInt(static_cast<std::int32_t>(value_));
    }

    mutable CZM_PsRef object_;  // null for a number held by value
    double value_ = 0.0;  // an integer's value is exact in a double
    bool real_ = false;
};

class CZM_PostscriptVM_Stack {
public:
    void Push(CZM_PsRef object)
    {
        if (object) {
            entries_.emplace_back(std::move(object));
        }
    }
    void PushNumber(const CZM_PsNumber& number) { entries_.emplace_back(number); }
    void Push(CZM_PsOperand entry) { entries_.push_back(std::move(entry)); }
    /// The top object, or null when empty.
    CZM_PsRef Pop();
    /// Moves the top entry out; false when empty.
    bool PopEntry(CZM_PsOperand& entry)
    {
        if (entries_.empty())
            return false;
        entry = std::move(entries_.back());
        entries_.pop_back();
        return true;
    }
    /// Drops the top entry; false when empty.
    bool Drop()
    {
        if (entries_.empty())
            return false;
        entries_.pop_back();
        return true;
    }
    /// Pushes a copy (CZM_PsOperand::Copy) of the entry `depth` from the top; false when there is
    /// none.
    bool CopyEntry(std::int64_t depth)
    {
        if (depth < 0 || static_cast<std::size_t>(depth) >= entries_.size())
            return false;
        entries_.push_back(entries_[entries_.size() - 1 - static_cast<std::size_t>(depth)].Copy());
        return true;
    }
    /// The top entry read as a real (see CZM_PsOperand::Real), and whether it was a number;
    /// false when empty.
    bool PopReal(double& value, bool& number)
    {
        if (entries_.empty())
            return false;
        const CZM_PsOperand& top = entries_.back();
        number = top.IsNumber();
        value = top.Real();
        entries_.pop_back();
        return true;
    }
    /// The object `depth` from the top (0 is the top), or null.
    const CZM_PsRef* Peek(std::int64_t depth) const;
    std::size_t Count() const { return entries_.size(); }
    /// Entries above the topmost mark (of any text); all of them when there is none.
    std::size_t CountToMark() const;
    /// Position from the bottom of the topmost mark of this text, or none.
    std::optional<std::size_t> FindMark(std::string_view text) const;
    void Clear() { entries_.clear(); }
    /// Removes entries down to and including the topmost mark; everything when there is none.
    void ClearToMark();
    /// Pops down to the nearest "[" mark and makes a literal array of what was above it, in stack
    /// order; null (and nothing popped) when there is no such mark.
    CZM_PsRef BuildArray();
    /// Pushes copies of the top n entries; false when n is negative or exceeds the count.
    bool CopyTop(std::int64_t n);
    /// Rotates the top n entries by j positions (j taken modulo n); false when n is out of range.
    bool Roll(std::int64_t n, std::int64_t j);
    /// The entries from `from` (bottom position) to the top, moved out.
    std::vector<CZM_PsRef> TakeFrom(std::size_t from);
    /// Every entry as an object, bottom first.
    std::vector<CZM_PsRef> Entries() const;

private:
    std::vector<CZM_PsOperand> entries_;
};

class CZM_PostscriptVM_DictStack {
public:
    /// Makes "systemdict" (filled with the operators), "globaldict" and "userdict" on the stack,
    /// and "errordict", "internaldict", "pagedevicedict" and "GlobalFontDirectory" beside it.
    void Init();
    /// Releases every dictionary (the end of a run).
    void Clear();

    void Push(CZM_PsDictRef dict)
    {
        CZM_PsDictChanges::Note();
        stack_.push_back(std::move(dict));
    }
    /// Pops the top dictionary; null while only the three permanent ones are left.
    CZM_PsDictRef Pop();
    std::size_t Count() const { return stack_.size(); }
    const CZM_PsDictRef& Top() const { return stack_.back(); }
    const std::vector<CZM_PsDictRef>& Entries() const { return stack_; }

    /// Searches from the top down, then once more with a short alias replaced by its full name.
    /// The value is not shared further; `holder` receives the dictionary that holds it.
    const CZM_PsRef* Lookup(std::string_view key, CZM_PostscriptVM_Object_Dict** holder = nullptr) const;
    /// Searches from the top down for the key itself, without the aliases: what `bind` may fix.
    const CZM_PsRef* LookupDefined(std::string_view key,
                                   CZM_PostscriptVM_Object_Dict** holder = nullptr) const;
    /// Replaces the value in the topmost dictionary holding the key; false when none does.
    bool Store(std::string_view key, const CZM_PsRef& value);
    /// The first dictionary from the bottom whose own name is `name`.
    CZM_PsDictRef FindByName(std::string_view name) const;

    const CZM_PsDictRef& SystemDict() const { return systemDict_; }
    const CZM_PsDictRef& GlobalDict() const { return globalDict_; }
    const CZM_PsDictRef& UserDict() const { return userDict_; }
    const CZM_PsDictRef& ErrorDict() const { return errorDict_; }
    const CZM_PsDictRef& InternalDict() const { return internalDict_; }
    const CZM_PsDictRef& PageDeviceDict() const { return pageDeviceDict_; }
    const CZM_PsDictRef& GlobalFontDirectory() const { return globalFontDirectory_; }

private:
    std::vector<CZM_PsDictRef> stack_;
    CZM_PsDictRef systemDict_;
    CZM_PsDictRef globalDict_;
    CZM_PsDictRef userDict_;
    CZM_PsDictRef errorDict_;
    CZM_PsDictRef internalDict_;
    CZM_PsDictRef pageDeviceDict_;
    CZM_PsDictRef globalFontDirectory_;
};
