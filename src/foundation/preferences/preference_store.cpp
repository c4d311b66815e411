#include "foundation/preferences/preference_store.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utf8.h>
#include <utility>

namespace {

bool IsValidUtf8(std::string_view text)
{
    return utf8::is_valid(text.begin(), text.end());
}

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A key is usable when it is valid UTF-8 and not empty (QSettings has no empty key).
std::optional<QString> ConvertKey(std::string_view key)
{
    if (key.empty() || !IsValidUtf8(key)) {
        return std::nullopt;
    }
    return ToQString(key);
}

// Whole-text number parsing: trailing characters make the value unreadable, never half-read.
template <typename T> std::optional<T> ParseWhole(std::string_view text)
{
    T value {};
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// An integer text, or a real text whose value is a whole number in range (what a real written by
// SetDouble or by hand looks like).
std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    if (const auto whole = ParseWhole<std::int64_t>(text)) {
        if (*whole < std::numeric_limits<std::int32_t>::min()
            || *whole > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*whole);
    }
    const auto real = ParseWhole<double>(text);
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real
        || *real < std::numeric_limits<std::int32_t>::min()
        || *real > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*real);
}

// The damaged domains' copies kept since TakeDamagedCopies last ran; main thread only.
std::vector<std::filesystem::path>& DamagedCopies()
{
    static std::vector<std::filesystem::path> copies;
    return copies;
}

}  // namespace

CZM_PreferenceStore::CZM_PreferenceStore() = default;

CZM_PreferenceStore::~CZM_PreferenceStore()
{
    Close();
}

std::filesystem::path CZM_PreferenceStore::DomainFolder()
{
    return CZM_FilePath::GetUserConfigFolder() / "marlo";
}

std::filesystem::path CZM_PreferenceStore::DomainFile(std::string_view identifier)
{
    return DomainFolder() / (std::string(identifier.empty() ? kApplicationIdentifier : identifier) + ".ini");
}

std::filesystem::path CZM_PreferenceStore::DamagedCopyOf(const std::filesystem::path& domainFile)
{
    return domainFile.native() + ".damaged";
}

std::vector<std::filesystem::path> CZM_PreferenceStore::TakeDamagedCopies()
{
    return std::exchange(DamagedCopies(), {});
}

bool CZM_PreferenceStore::Open(std::string_view identifier, PreferenceScope scope)
{
    if (scope != PreferenceScope::CurrentUser || IsOpen()) {
        return false;
    }
    const auto file = DomainFile(identifier);
    const QString fileName = QString::fromStdString(file.string());
    auto settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    settings->allKeys();  // QSettings reads lazily; its status is known only after a read
    if (settings->status() == QSettings::AccessError) {
        return false;
    }
    if (settings->status() == QSettings::FormatError) {
        // The next write keeps only the lines that could be read, so the damaged file is kept
        // for the user first. A fresh settings object starts without the (sticky) parse error,
        // so that a failed write is still reported.
        std::ifstream damagedFile(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(damagedFile)),
                                std::istreambuf_iterator<char>());
        if (!CZM_SafeFileWriter::WriteWholeFile(DamagedCopyOf(file), bytes, FileSync::Wait, 0600)) {
            return false;
        }
        foundDamage_ = true;
        if (std::ranges::find(DamagedCopies(), DamagedCopyOf(file)) == DamagedCopies().end()) {
            DamagedCopies().push_back(DamagedCopyOf(file));
        }
        settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
        settings->allKeys();
    }
    settings_ = std::move(settings);
    dirty_ = false;
    writes_.clear();
    return true;
}

bool CZM_PreferenceStore::Close()
{
    if (!IsOpen() || !dirty_) {
        return false;
    }
    std::error_code error;
    const auto folder = std::filesystem::path(settings_->fileName().toStdString()).parent_path();
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    // QSettings writes the whole domain aside, syncs it and renames it over the old file, so a
    // failed write leaves the previous preferences intact.
    settings_->sync();
    const bool written = settings_->status() == QSettings::NoError;
    if (!written) {
        lastError_ = PreferenceError::WriteThrough;
    }
    settings_.reset();
    dirty_ = false;
    return written;
}

bool CZM_PreferenceStore::HasValue(std::string_view key) const
{
    const auto qkey = ConvertKey(key);
    return IsOpen() && qkey && settings_->contains(*qkey);
}

bool CZM_PreferenceStore::RemoveValue(std::string_view key)
{
    const auto qkey = ConvertKey(key);
    if (!IsOpen() || !qkey) {
        lastError_ = PreferenceError::RemoveKey;
        return false;
    }
    if (Record(key, std::nullopt)) {
        settings_->remove(*qkey);
        dirty_ = true;
    }
    return true;
}

bool CZM_PreferenceStore::Record(std::string_view key, std::optional<CZM_PreferenceValue> value)
{
    bool changed = true;
    if (baseline_ != nullptr) {
        const auto before = baseline_->find(key);
        changed = before == baseline_->end() ? value.has_value() : before->second != value;
        // A value the domain lost altogether (its file deleted or replaced meanwhile) is written
        // again: no copy removes a setting it keeps.
        changed
            = changed || (value.has_value() && settings_ != nullptr && !settings_->contains(ToQString(key)));
    }
    writes_.insert_or_assign(std::string(key), std::move(value));
    return changed && !recordOnly_;
}

std::optional<std::string> CZM_PreferenceStore::ReadText(std::string_view key) const
{
    const auto qkey = ConvertKey(key);
    if (!IsOpen() || !qkey) {
        return std::nullopt;
    }
    const QVariant value = settings_->value(*qkey);
    // Every value but a data block is kept as text, so that it reads the same before and after
    // the domain went through the file.
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

bool CZM_PreferenceStore::GetBool(std::string_view key, bool& value) const
{
    const auto text = ReadText(key);
    if (!text || (*text != "true" && *text != "false")) {
        return false;
    }
    value = *text == "true";
    return true;
}

bool CZM_PreferenceStore::GetLong(std::string_view key, std::int32_t& value) const
{
    const auto text = ReadText(key);
    const auto number = text ? ParseInt32(*text) : std::nullopt;
    if (!number) {
        return false;
    }
    value = *number;
    return true;
}

bool CZM_PreferenceStore::GetInt32(std::string_view key, std::int32_t& value) const
{
    return GetLong(key, value);
}

bool CZM_PreferenceStore::GetDouble(std::string_view key, double& value) const
{
    const auto text = ReadText(key);
    const auto number = text ? ParseWhole<double>(*text) : std::nullopt;
    if (!number) {
        return false;
    }
    value = *number;
    return true;
}

bool CZM_PreferenceStore::GetString(std::string_view key, CZM_String& value) const
{
    auto text = ReadText(key);
    if (!text) {
        return false;
    }
    value = CZM_String(std::move(*text));
    return true;
}

bool CZM_PreferenceStore::GetStdString(std::string_view key, std::span<char> buffer) const
{
    if (buffer.empty()) {
        return false;
    }
    const auto text = ReadText(key);
    if (!text) {
        return false;
    }
    std::size_t length = std::min(text->size(), buffer.size() - 1);
    // Step back over continuation bytes so that a cut never splits a character.
    if (length < text->size()) {
        while (length > 0 && (static_cast<unsigned char>((*text)[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::copy_n(text->data(), length, buffer.data());
    buffer[length] = '\0';
    return true;
}

std::optional<std::vector<std::uint8_t>> CZM_PreferenceStore::GetData(std::string_view key) const
{
    const auto qkey = ConvertKey(key);
    if (!IsOpen() || !qkey) {
        return std::nullopt;
    }
    const QVariant value = settings_->value(*qkey);
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool CZM_PreferenceStore::WriteText(std::string_view key, std::string_view text, PreferenceError keyError)
{
    const auto qkey = ConvertKey(key);
    if (!IsOpen() || !qkey) {
        lastError_ = keyError;
        return false;
    }
    if (Record(key, CZM_PreferenceValue {std::string(text), false})) {
        settings_->setValue(*qkey, ToQString(text));
        dirty_ = true;
    }
    return true;
}

bool CZM_PreferenceStore::SetBool(std::string_view key, bool value)
{
    return WriteText(key, value ? "true" : "false", PreferenceError::SetBoolKey);
}

bool CZM_PreferenceStore::SetLong(std::string_view key, std::int32_t value)
{
    char text[16];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return WriteText(key, std::string_view(text, result.ptr), PreferenceError::SetLongKey);
}

bool CZM_PreferenceStore::SetDouble(std::string_view key, double value)
{
    // Shortest form that reads back to the same double, always with "." whatever the locale.
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return WriteText(key, std::string_view(text, result.ptr), PreferenceError::SetDoubleKey);
}

bool CZM_PreferenceStore::SetString(std::string_view key, std::string_view utf8)
{
    if (!IsValidUtf8(utf8)) {
        lastError_ = ConvertKey(key) ? PreferenceError::SetStringValue : PreferenceError::SetStringKey;
        return false;
    }
    return WriteText(key, utf8, PreferenceError::SetStringKey);
}

bool CZM_PreferenceStore::SetData(std::string_view key, std::span<const std::uint8_t> bytes)
{
    const auto qkey = ConvertKey(key);
    if (!IsOpen() || !qkey) {
        lastError_ = PreferenceError::SetDataKey;
        return false;
    }
    const QByteArray block(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (Record(key, CZM_PreferenceValue {block.toStdString(), true})) {
        settings_->setValue(*qkey, block);
        dirty_ = true;
    }
    return true;
}
