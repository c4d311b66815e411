// CZM_PostscriptVM_Object_Dict: the interpreter's dictionary. Names and strings with the same
// characters are one key; numbers, booleans and other objects are keys of their own (1 and 1.0
// are one key, as in the language), so numeric keys never collide with each other or with texts.
#pragma once

#include "postscript/postscript_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CZM_PsSaveJournal;

/// Counts the changes of every dictionary's entries and of the dictionary stack on this thread
/// (each run keeps its objects to its thread): what a lookup found at one count still holds while
/// the count stays, since no entry can have moved or gone.
class CZM_PsDictChanges {
public:
    static std::uint64_t Now() { return count_; }
    static void Note() { ++count_; }

private:
    static inline thread_local std::uint64_t count_ = 1;  // 0 is no count: nothing found yet
};

class CZM_PostscriptVM_Object_Dict : public CZM_PostscriptVM_Object {
public:
    /// Without a name the dictionary is called "_" and a number that grows with every dictionary
    /// made, named or not.
    explicit CZM_PostscriptVM_Object_Dict(std::string name = {});
    ~CZM_PostscriptVM_Object_Dict() override;
    CZM_PostscriptVM_Object_Dict(const CZM_PostscriptVM_Object_Dict&) = delete;
    CZM_PostscriptVM_Object_Dict& operator=(const CZM_PostscriptVM_Object_Dict&) = delete;

    CZM_PsRef Duplicate() override { return shared_from_this(); }
    std::int32_t GetLength() const override { return static_cast<std::int32_t>(entries_.size()); }
    /// Every key object and value.
    void HandOverContents(std::vector<CZM_PsRef>& into) override;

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
    void Clear()
    {
        CZM_PsDictChanges::Note();
        entries_.clear();
    }

    /// The entries in byte order of their keys: the key object as it was entered (names and
    /// strings as literal names), then the value.
    std::vector<std::pair<CZM_PsRef, CZM_PsRef>> SortedEntries() const;

    /// From now on the dictionary tells the journal of each entry it changes while a save made
    /// after this moment is open; the journal outlives the dictionary's changes (the run's).
    void KeepJournal(CZM_PsSaveJournal* journal);

private:
    friend class CZM_PsSaveJournal;
    /// Tells the journal the entry under the key is about to change.
    void NoteChange(const std::string& key);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    struct Entry {
        CZM_PsRef key;  // null for a text key
        CZM_PsRef value;
    };
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
    CZM_PsSaveJournal* journal_ = nullptr;
    std::uint64_t made_ = 0;  // the number of saves opened before the journal was given
};

/// What `restore` puts back: the entries of the run's local dictionaries as they stood when each
/// save still open was made. A dictionary made after a save records nothing for that save, and
/// each entry is recorded once per save.
class CZM_PsSaveJournal {
public:
    /// Opens a save; its level, counted from 1.
    std::size_t Open();
    /// Puts back what changed since the save of the level was opened and closes it with the saves
    /// inside it; false (nothing done) for a level no longer open.
    bool RestoreTo(std::size_t level);
    std::size_t Level() const { return levels_.size(); }
    /// Saves opened so far, closed or not: a dictionary made now is newer than each of them.
    std::uint64_t SavesOpened() const { return opened_; }
    void Clear();

private:
    friend class CZM_PostscriptVM_Object_Dict;
    struct Record {
        CZM_PsWeak<CZM_PostscriptVM_Object> dict;
        std::string key;
        std::optional<std::pair<CZM_PsRef, CZM_PsRef>> old;  // key object and value; none if absent
    };
    struct Save {
        std::size_t first = 0;  // its first record
        std::uint64_t number = 0;  // counted from 1 over the run
        std::set<std::pair<const void*, std::string>> noted;
    };
    /// Records the entry as it stands, once per save, when the dictionary is older than the
    /// innermost open save.
    void Note(CZM_PostscriptVM_Object_Dict& dict, std::uint64_t made, const std::string& key);

    std::vector<Record> records_;
    std::vector<Save> levels_;
    std::uint64_t opened_ = 0;
};

using CZM_PsDictRef = CZM_PsShared<CZM_PostscriptVM_Object_Dict>;

CZM_PostscriptVM_Object_Dict* AsPsDict(const CZM_PsRef& object);
