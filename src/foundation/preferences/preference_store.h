// CZM_PreferenceStore: typed get and set over one preference domain, a per-user INI file in the
// XDG configuration folder. A caller makes one store on the stack, opens the domain, reads or
// writes, and closes it; nothing reaches the disk before Close, and then everything at once.
#pragma once

#include "foundation/strings/string.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QSettings;

/// Who a domain belongs to. The program keeps every preference per user.
enum class PreferenceScope : std::int32_t {
    CurrentUser = 1,
};

/// Why the last set, remove or close failed (CZM_PreferenceStore::GetLastError).
enum class PreferenceError : std::int32_t {
    None = 0,
    RemoveKey = 602,  // the key is not valid UTF-8
    WriteThrough = 603,  // the domain could not be written to disk
    SetStringKey = 604,  // the key is not valid UTF-8
    SetStringValue = 605,  // the text is not valid UTF-8
    SetDoubleKey = 606,
    SetLongKey = 608,
    SetBoolKey = 610,
    SetDataKey = 611,
};

/// A value as a write gives it to the domain: a text, or a data block's bytes.
struct CZM_PreferenceValue {
    std::string bytes;
    bool data = false;
    bool operator==(const CZM_PreferenceValue&) const = default;
};

/// What a run of writes left in the domain, by key: the value, or nothing for a key removed.
using CZM_PreferenceWrites = std::map<std::string, std::optional<CZM_PreferenceValue>, std::less<>>;

class CZM_PreferenceStore {
public:
    /// The program's own domain, used when Open is given no identifier.
    static constexpr std::string_view kApplicationIdentifier = "app.marlo.Marlo";

    CZM_PreferenceStore();
    /// Closes the store (writes pending changes through).
    ~CZM_PreferenceStore();
    CZM_PreferenceStore(const CZM_PreferenceStore&) = delete;
    CZM_PreferenceStore& operator=(const CZM_PreferenceStore&) = delete;

    /// The folder that holds every domain: $XDG_CONFIG_HOME/marlo, or ~/.config/marlo.
    static std::filesystem::path DomainFolder();
    /// The file of a domain inside DomainFolder().
    static std::filesystem::path DomainFile(std::string_view identifier);

    /// Opens a domain (empty identifier: the program's own) and reads what is on disk. Only the
    /// current-user scope opens, and only when the domain file is missing or readable. A file with
    /// damaged lines opens with what could be read, after a copy of it was kept beside it with the
    /// ending ".damaged" (the next write keeps only what could be read).
    [[nodiscard]] bool Open(std::string_view identifier = {},
                            PreferenceScope scope = PreferenceScope::CurrentUser);
    /// When open and changed: writes the domain through and closes; true when the write succeeded.
    /// A store that is not open or holds no change returns false and stays as it is.
    bool Close();

    /// From now on writes only record what they would write (GetWrites) and never reach the
    /// domain; reads still see what is on disk. Close then writes nothing.
    void RecordOnly() { recordOnly_ = true; }
    /// Writes from now on leave a key as the disk holds it when the baseline (which outlives the
    /// store) gives it the same value, or has no value for a key being removed: this copy of
    /// the program did not change it since then, and another copy may have. A key the disk does
    /// not hold at all is written still. Null: write all.
    void KeepOthersChanges(const CZM_PreferenceWrites* baseline) { baseline_ = baseline; }
    /// Every set and remove since Open, skipped ones included, as the domain would hold them.
    const CZM_PreferenceWrites& GetWrites() const { return writes_; }

    /// Open found the domain damaged and kept its copy (DamagedCopyOf).
    bool FoundDamage() const { return foundDamage_; }
    /// Where Open keeps the copy of a damaged domain file.
    static std::filesystem::path DamagedCopyOf(const std::filesystem::path& domainFile);
    /// The copies of damaged domains that any store of this process kept since the last call,
    /// each once, so that the user is told once: the first write of a domain leaves it whole.
    static std::vector<std::filesystem::path> TakeDamagedCopies();

    bool IsOpen() const { return settings_ != nullptr; }
    bool IsDirty() const { return dirty_; }
    /// The code of the last failed set, remove or close; later successes never reset it.
    PreferenceError GetLastError() const { return lastError_; }

    bool HasValue(std::string_view key) const;
    bool RemoveValue(std::string_view key);

    // Getters return false and leave the output alone when the key has no value or its value does
    // not convert exactly to the asked type, so callers preset outputs with their defaults.
    bool GetBool(std::string_view key, bool& value) const;
    bool GetLong(std::string_view key, std::int32_t& value) const;
    bool GetInt32(std::string_view key, std::int32_t& value) const;
    bool GetDouble(std::string_view key, double& value) const;
    bool GetString(std::string_view key, CZM_String& value) const;
    /// Copies the text into a caller's buffer, cut at a whole character to fit size - 1 bytes and
    /// a terminator. False for an empty buffer or no value; true, even when cut, otherwise.
    bool GetStdString(std::string_view key, std::span<char> buffer) const;
    std::optional<std::vector<std::uint8_t>> GetData(std::string_view key) const;

    bool SetBool(std::string_view key, bool value);
    bool SetLong(std::string_view key, std::int32_t value);
    /// Same as SetLong; used for packed colours and list counts.
    bool SetInt(std::string_view key, std::int32_t value) { return SetLong(key, value); }
    bool SetDouble(std::string_view key, double value);
    bool SetString(std::string_view key, std::string_view utf8);
    bool SetData(std::string_view key, std::span<const std::uint8_t> bytes);

private:
    std::optional<std::string> ReadText(std::string_view key) const;
    bool WriteText(std::string_view key, std::string_view text, PreferenceError keyError);
    /// Records the write; true when it is to reach the domain.
    bool Record(std::string_view key, std::optional<CZM_PreferenceValue> value);

    std::unique_ptr<QSettings> settings_;
    const CZM_PreferenceWrites* baseline_ = nullptr;
    CZM_PreferenceWrites writes_;
    bool recordOnly_ = false;
    bool foundDamage_ = false;
    PreferenceError lastError_ = PreferenceError::None;
    bool dirty_ = false;
};
