/*
 * Stores PostScript dictionaries as maps from a text form of each key to its value, and logs old
 * entries so that a save can be undone. A change through Put, PutText, Replace or Remove first
 * lets the attached journal copy the entry as it stood, then signals CZM_PsDictChanges, and only
 * then touches the map. RestoreTo plays those copies back straight into the map, without logging
 * them again.
 */
#include "postscript/postscript_dict.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace {

std::atomic<std::int64_t> dictionaryCount {0};

std::string GeneratedName()
{
    // The constructor raises the count first, and named dictionaries count too: an unnamed one
    // made after a single named one is "_2".
    return "_" + std::to_string(dictionaryCount.load());
}

}  // namespace

CZM_PostscriptVM_Object_Dict::CZM_PostscriptVM_Object_Dict(std::string name)
    : CZM_PostscriptVM_Object(CZM_PsKind::Dict)
{
    ++dictionaryCount;
    text_ = name.empty() ? GeneratedName() : std::move(name);
}

CZM_PostscriptVM_Object_Dict::~CZM_PostscriptVM_Object_Dict()
{
    std::vector<CZM_PsRef> contents;
    HandOverContents(contents);
    ReleasePsObjects(std::move(contents));
}

void CZM_PostscriptVM_Object_Dict::HandOverContents(std::vector<CZM_PsRef>& into)
{
    for (auto& [key, entry] : entries_) {
        if (entry.key) {
            into.push_back(std::move(entry.key));  // a text key has no object
        }
        into.push_back(std::move(entry.value));
    }
    entries_.clear();
}

std::string CZM_PostscriptVM_Object_Dict::KeyOf(const CZM_PostscriptVM_Object& key)
{
    // The tags start with a zero byte, which the scanner never puts into a name.
    switch (key.GetKind()) {
    // Names and strings share their plain text as key, so (abc) and /abc reach the same entry.
    case CZM_PsKind::Name:
    case CZM_PsKind::String:
        return key.ToText();
    case CZM_PsKind::Integer:
        // The explicit length 2 keeps the tag: read as a C string, the literal would end at its
        // leading zero byte.
        return std::string("\0i", 2) + std::to_string(key.GetInt());
    case CZM_PsKind::Real: {
        const double value = key.GetReal();
        // A whole real takes the integer's key, so 3.0 finds what 3 stored, while 2.5 gets a key
        // of its own. The bound keeps the cast in range.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 2147483648.0) {
            return std::string("\0i", 2) + std::to_string(static_cast<std::int64_t>(value));
        }
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string("\0r", 2) + std::string(buffer, result.ptr);
    }
    case CZM_PsKind::Boolean:
        return std::string("\0b", 2) + (key.GetInt() != 0 ? "1" : "0");
    case CZM_PsKind::Null:
        return std::string("\0n", 2);
    case CZM_PsKind::Operator:
        return std::string("\0o", 2) + key.Text();
    default: {
        // Composite keys are the objects themselves.
        char buffer[32];
        // Two arrays with equal contents are therefore different keys. The entry holds a reference
        // to its key object, so the address can't be reused while the entry exists.
        const auto result
            = std::to_chars(buffer, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(&key), 16);
        return std::string("\0p", 2) + std::string(buffer, result.ptr);
    }
    }
}

const CZM_PsRef* CZM_PostscriptVM_Object_Dict::Lookup(std::string_view key) const
{
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second.value;
}

void CZM_PostscriptVM_Object_Dict::Put(const CZM_PsRef& key, CZM_PsRef value)
{
    if (!key || !value) {
        return;
    }
    std::string text = KeyOf(*key);
    // Must come before the map is touched, since the journal reads the old entry from it, and
    // before the text is moved away.
    NoteChange(text);
    CZM_PsDictChanges::Note();
    Entry& entry = entries_[std::move(text)];
    entry.key = key->IsText() ? nullptr : key;
    entry.value = std::move(value);
}

void CZM_PostscriptVM_Object_Dict::PutText(std::string_view key, CZM_PsRef value)
{
    if (!value) {
        return;
    }
    if (journal_ != nullptr) {
        NoteChange(std::string(key));  // the copy only where a journal may want it
    }
    CZM_PsDictChanges::Note();
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.value = std::move(value);
        return;
    }
    entries_.emplace(std::string(key), Entry {nullptr, std::move(value)});
}

bool CZM_PostscriptVM_Object_Dict::Replace(std::string_view key, CZM_PsRef value)
{
    const auto found = entries_.find(key);
    if (found == entries_.end() || !value) {
        return false;
    }
    NoteChange(found->first);
    CZM_PsDictChanges::Note();
    found->second.value = std::move(value);
    return true;
}

bool CZM_PostscriptVM_Object_Dict::Remove(std::string_view key)
{
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    // The key passed here lives in the entry itself, so the erase has to come last.
    NoteChange(found->first);
    CZM_PsDictChanges::Note();
    entries_.erase(found);
    return true;
}

std::vector<std::pair<CZM_PsRef, CZM_PsRef>> CZM_PostscriptVM_Object_Dict::SortedEntries() const
{
    std::vector<const std::pair<const std::string, Entry>*> order;
    order.reserve(entries_.size());
    for (const auto& entry : entries_) {
        order.push_back(&entry);
    }
    // Order is by key text, not by number: integer 10 comes before 9, and tagged keys come before
    // ordinary names.
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<std::pair<CZM_PsRef, CZM_PsRef>> out;
    out.reserve(order.size());
    for (const auto* entry : order) {
        CZM_PsRef key = entry->second.key ? entry->second.key : MakePsName(entry->first);
        out.emplace_back(std::move(key), entry->second.value);
    }
    return out;
}

void CZM_PostscriptVM_Object_Dict::KeepJournal(CZM_PsSaveJournal* journal)
{
    journal_ = journal;
    // Remembers how many saves had been opened by now, so that Note can tell which saves are newer
    // than this dictionary.
    made_ = journal != nullptr ? journal->SavesOpened() : 0;
}

void CZM_PostscriptVM_Object_Dict::NoteChange(const std::string& key)
{
    if (journal_ != nullptr) {
        journal_->Note(*this, made_, key);
    }
}

std::size_t CZM_PsSaveJournal::Open()
{
    // The save keeps the index where its records will begin and a running number. The level
    // returned counts from 1.
    levels_.push_back(Save {records_.size(), ++opened_, {}});
    return levels_.size();
}

void CZM_PsSaveJournal::Note(CZM_PostscriptVM_Object_Dict& dict, std::uint64_t made, const std::string& key)
{
    // With 2 saves opened before the dictionary was attached, made is 2: save 2 logs nothing for
    // it, save 3 does.
    if (levels_.empty() || levels_.back().number <= made) {
        return;  // no save is open, or the dictionary is newer than the innermost one
    }
    if (!levels_.back().noted.emplace(&dict, key).second) {
        return;  // this save holds the entry as it stood already
    }
    // The weak reference keeps the journal from prolonging the dictionary's life. An empty old
    // value means the key was absent.
    Record record {dict.weak_from_this(), key, std::nullopt};
    if (const auto found = dict.entries_.find(key); found != dict.entries_.end()) {
        record.old.emplace(found->second.key, found->second.value);
    }
    records_.push_back(std::move(record));
}

bool CZM_PsSaveJournal::RestoreTo(std::size_t level)
{
    if (level == 0 || level > levels_.size()) {
        return false;
    }
    const std::size_t first = levels_[level - 1].first;
    CZM_PsDictChanges::Note();
    // Newest first, so the oldest copy wins: if a key went from 1 to 2 under save 1 and to 3 under
    // save 2, restoring level 1 writes 2, then 1.
    for (std::size_t i = records_.size(); i > first; --i) {
        Record& record = records_[i - 1];
        const CZM_PsRef alive = record.dict.lock();
        auto* dict = static_cast<CZM_PostscriptVM_Object_Dict*>(alive.get());
        if (dict == nullptr) {
            continue;
        }
        if (record.old) {
            dict->entries_[record.key] = {std::move(record.old->first), std::move(record.old->second)};
        } else {
            dict->entries_.erase(record.key);
        }
    }
    records_.resize(first);
    // The restored save is closed along with those inside it. The running number is not lowered,
    // so later saves still count as newer than existing dictionaries.
    levels_.resize(level - 1);
    return true;
}

void CZM_PsSaveJournal::Clear()
{
    records_.clear();
    levels_.clear();
    opened_ = 0;
}

CZM_PostscriptVM_Object_Dict* AsPsDict(const CZM_PsRef& object)
{
    // Gives null for an empty reference as well as for an object of another kind, so callers need
    // just one test.
    return object && object->Is(CZM_PsKind::Dict) ? static_cast<CZM_PostscriptVM_Object_Dict*>(object.get())
                                                  : nullptr;
}
