/*
 * Keeps a most-recently-added-first list of paths and stores it under numbered preference keys.
 * Adding is the one way entries get in: both copying and loading go through it, so duplicates
 * merge there and each pass builds the list from back to front. Saving numbers from the back, so a
 * load into an empty list restores the same order.
 */
#include "foundation/preferences/recent_file_list.h"

#include "foundation/preferences/preference_store.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace {

std::string NumberedKey(std::string_view base, std::size_t number)
{
    return std::string(base) + "_" + std::to_string(number);
}

}  // namespace

CZM_RecentFileList& CZM_RecentFileList::operator=(const CZM_RecentFileList& other)
{
    if (this == &other) {
        return *this;
    }
    // Clear also resets the count, so the other's count must be set after it and before the adds,
    // whose duplicate search is bounded by it.
    Clear();
    maxCount_ = other.maxCount_;
    for (const CZM_FilePath& entry : other.entries_) {
        Add(entry);
    }
    return *this;
}

void CZM_RecentFileList::Clear()
{
    entries_.clear();
    maxCount_ = kDefaultMaxCount;
}

bool CZM_RecentFileList::Add(const CZM_FilePath& path)
{
    // Copied before the erase, since the path may refer to an entry of this very list.
    CZM_FilePath entry(std::string_view(path.GetPathString()));
    const auto visibleEnd = entries_.begin() + static_cast<std::ptrdiff_t>(GetVisibleCount());
    const auto match = std::find_if(entries_.begin(), visibleEnd, [&](const CZM_FilePath& existing) {
        return existing.GetText() == entry.GetText();
    });
    // Only the visible range was searched, so an equal entry beyond it stays and may appear twice
    // once the count grows.
    if (match != visibleEnd) {
        entries_.erase(match);
    }
    entries_.insert(entries_.begin(), std::move(entry));
    return true;
}

bool CZM_RecentFileList::Remove(const CZM_FilePath& path)
{
    const std::size_t before = entries_.size();
    std::erase_if(entries_, [&](const CZM_FilePath& entry) { return entry.GetText() == path.GetText(); });
    return entries_.size() != before;
}

bool CZM_RecentFileList::SavePrefs(CZM_PreferenceStore& store, std::string_view base) const
{
    store.SetInt(std::string(base) + "_max", static_cast<std::int32_t>(maxCount_));
    const std::size_t count = GetVisibleCount();
    // With three entries, number 1 is index 2 and number 3 is index 0.
    for (std::size_t number = 1; number <= count; ++number) {
        // A name the system gave in another encoding than UTF-8 is kept as its bytes, so that it
        // leaves no gap where the entries after it would be lost.
        const std::string& text = entries_[entries_.size() - number].GetText();
        if (!store.SetString(NumberedKey(base, number), text)) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            store.SetData(NumberedKey(base, number), std::span<const std::uint8_t>(bytes, text.size()));
        }
    }
    // A shorter list than last time must not let the old tail come back at the next load.
    for (std::size_t number = count + 1; store.HasValue(NumberedKey(base, number)); ++number) {
        store.RemoveValue(NumberedKey(base, number));
    }
    return true;
}

bool CZM_RecentFileList::LoadPrefs(CZM_PreferenceStore& store, std::string_view base)
{
    std::int32_t stored = 0;
    // A missing or negative count keeps the present one; zero loads no entries.
    if (store.GetLong(std::string(base) + "_max", stored) && stored >= 0) {
        maxCount_ = static_cast<std::uint32_t>(stored);
    }
    for (std::size_t number = 1; number <= maxCount_; ++number) {
        std::string text;
        if (CZM_String stored; store.GetString(NumberedKey(base, number), stored)) {
            text = stored.str();
        } else if (const auto bytes = store.GetData(NumberedKey(base, number))) {
            text.assign(bytes->begin(), bytes->end());
        } else {
            break;
        }
        const CZM_FilePath path {std::string_view(text)};
        // An empty path is skipped without ending the load, unlike a missing number.
        if (!path.IsEmpty()) {
            Add(path);
        }
    }
    return true;
}
