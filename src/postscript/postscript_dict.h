// CZM_PostscriptVM_Object_Dict: the interpreter's dictionary. Names and strings with the same
// characters are one key; numbers, booleans and other objects are keys of their own (1 and 1.0
// are one key, as in the language), so numeric keys never collide with each other or with texts.
#pragma once

#include "postscript/postscript_object.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CZM_PostscriptVM_Object_Dict : public CZM_PostscriptVM_Object {
public:
    /// Without a name the dictionary is called "_" and a number that grows with every dictionary
    /// made, named or not.
    explicit CZM_PostscriptVM_Object_Dict(std::string name = {});

    CZM_PsRef Duplicate() override { return shared_from_this(); }
    std::int32_t GetLength() const override { return static_cast<std::int32_t>(entries_.size()); }

    /// The key under which an object is stored: a name's or string's characters, or a tagged form
    /// that no text can take for every other kind.
    static std::string KeyOf(const CZM_PostscriptVM_Object& key);

    /// The value or null, not shared further.
    const CZM_PsRef* Lookup(std::string_view key) const;
    const CZM_PsRef* Lookup(const CZM_PostscriptVM_Object& key) const { return Lookup(KeyOf(key)); }
    /// Enters the value under the key, replacing an older one.
    void Put(const CZM_PsRef& key, CZM_PsRef value);
    void PutText(std::string_view key, CZM_PsRef value);
    /// Only when the key is present; false otherwise.
    bool Replace(std::string_view key, CZM_PsRef value);
    bool Remove(std::string_view key);
    void Clear() { entries_.clear(); }

    /// The entries in byte order of their keys: the key object as it was entered (names and
    /// strings as literal names), then the value.
    std::vector<std::pair<CZM_PsRef, CZM_PsRef>> SortedEntries() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    struct Entry {
        CZM_PsRef key;  // null for a text key
        CZM_PsRef value;
    };
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

using CZM_PsDictRef = std::shared_ptr<CZM_PostscriptVM_Object_Dict>;

CZM_PostscriptVM_Object_Dict* AsPsDict(const CZM_PsRef& object);
