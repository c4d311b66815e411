// CZM_PostscriptVM_Stack: the operand stack (bottom first, each entry one share of its object)
// and CZM_PostscriptVM_DictStack: the dictionary stack with the standard dictionaries and name
// lookup, including the short names some writers use for the path and colour operators.
#pragma once

#include "postscript/postscript_dict.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class CZM_PostscriptVM_Stack {
public:
    void Push(CZM_PsRef object)
    {
        if (object) {
            entries_.push_back(std::move(object));
        }
    }
    /// The top object, or null when empty.
    CZM_PsRef Pop();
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
    const std::vector<CZM_PsRef>& Entries() const { return entries_; }

private:
    std::vector<CZM_PsRef> entries_;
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
