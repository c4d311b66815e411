/*
 * Turns port records into a label, a `devport` element or preference keys, reads the last two
 * back, and keeps owned lists of records. A record's kind number picks its word from one of two
 * tables, so the stored forms depend on the order of those tables. Loading from preferences needs
 * the kind set beforehand, because it is part of the key. Lists tell records apart by path alone.
 * The last function asks the file system whether a path leads to a character device.
 */
#include "cutting/transports/device_port.h"

#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

// The index is the ConnectionKind number, so the order must follow the enum: kind 3 writes
// "parallel", and ReadXml turns "parallel" back into 3. Moving a word would change what already
// stored settings mean.
constexpr std::array<std::string_view, 9> kXmlWords = {
    "usb", "serial", "bluetooth", "parallel", "printer", "localnet", "airprint", "tcp", "bluetoothle",
};

// AirPrint and TCP records got their own legacy words so that they never share the USB keys.
constexpr std::array<std::string_view, 9> kLegacyWords = {
    "usb", "serial", "bluetooth", "parallel", "printer", "localnet", "airprint", "tcp", "bluetoothle",
};

// Counts bytes, not characters: a text of 130 bytes loses its last 3, one of 127 stays whole.
std::string CutText(std::string text)
{
    if (text.size() > CZM_TalvoDevicePort::kMaxLegacyText)
        text.resize(CZM_TalvoDevicePort::kMaxLegacyText);
    return text;
}

// Prefix "cut", field "last_name" and kind 4 give "cut_last_name_printer". The kind's word ends
// the key, so the known kinds keep separate values under one prefix.
std::string LegacyKey(std::string_view prefix, std::string_view field, std::int32_t kind)
{
    std::string key(prefix);
    key.append("_").append(field).append("_").append(CZM_TalvoDevicePort::KindLegacyWord(kind));
    return key;
}

}  // namespace

CZM_TalvoDevicePort::CZM_TalvoDevicePort(ConnectionKind kind_, std::int32_t port_, std::string path_,
                                         std::string name_)
    : kind(static_cast<std::int32_t>(kind_))
    , port(port_)
    , path(std::move(path_))
    , name(std::move(name_))
{ }

void CZM_TalvoDevicePort::Reset(std::int32_t newKind)
{
    port = 0;
    path.clear();
    name.clear();
    if (newKind != kKeepKind)
        kind = newKind;
}

std::string CZM_TalvoDevicePort::FormatLabel() const
{
    // This test comes first, so a printer queue without a name still shows its path instead of an
    // empty label.
    if (name.empty())
        return CutText(path);
    const auto k = static_cast<ConnectionKind>(kind);
    if (k == ConnectionKind::PrinterQueue || k == ConnectionKind::BluetoothLE)
        return CutText(name);
    return CutText(path + " (" + name + ")");
}

std::string_view CZM_TalvoDevicePort::KindXmlWord(std::int32_t kind)
{
    // The kind is signed and indexes an array, so both bounds are checked. A record with kind 9 or
    // -1 is written as "usb" and comes back from XML as kind 0.
    return kind >= 0 && kind < static_cast<std::int32_t>(kXmlWords.size()) ? kXmlWords[kind] : kXmlWords[0];
}

std::string_view CZM_TalvoDevicePort::KindLegacyWord(std::int32_t kind)
{
    return kind >= 0 && kind < static_cast<std::int32_t>(kLegacyWords.size()) ? kLegacyWords[kind]
                                                                              : kLegacyWords[0];
}

void CZM_TalvoDevicePort::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteText("<devport t=\"").WriteText(KindXmlWord(kind));
    writer.WriteText("\" p=\"").WriteLong(port);
    writer.WriteText("\" path=\"").WriteEscaped(path, true);
    writer.WriteText("\" n=\"").WriteEscaped(name, true);
    writer.WriteText("\" />\n");
}

void CZM_TalvoDevicePort::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return;
    CZM_XmlNode value;
    if (attributes.Get("t", value)) {
        const std::string word = value.GetTextString();
        for (std::size_t i = 0; i < kXmlWords.size(); ++i)
            if (word == kXmlWords[i])
                kind = static_cast<std::int32_t>(i);
    }
    CZM_XmlNode portValue;
    if (attributes.Get("p", portValue))
        port = portValue.GetInt(port);
    CZM_XmlNode pathValue;
    if (attributes.Get("path", pathValue))
        path = pathValue.GetTextString();
    CZM_XmlNode nameValue;
    if (attributes.Get("n", nameValue))
        name = nameValue.GetTextString();
}

void CZM_TalvoDevicePort::SaveLegacyPrefs(CZM_PreferenceStore& store, std::string_view prefix) const
{
    (void)store.SetLong(LegacyKey(prefix, "last_com_port", kind), port);
    (void)store.SetString(LegacyKey(prefix, "last_bsd_path", kind), path);
    (void)store.SetString(LegacyKey(prefix, "last_name", kind), name);
}

void CZM_TalvoDevicePort::LoadLegacyPrefs(const CZM_PreferenceStore& store, std::string_view prefix)
{
    (void)store.GetLong(LegacyKey(prefix, "last_com_port", kind), port);
    CZM_String text;
    if (store.GetString(LegacyKey(prefix, "last_bsd_path", kind), text))
        path = CutText(text.str());
    CZM_String nameText;
    if (store.GetString(LegacyKey(prefix, "last_name", kind), nameText))
        name = CutText(nameText.str());
}

void CZM_TalvoDevicePortList::Destroy()
{
    records_.clear();
    records_.shrink_to_fit();
}

// True does not mean that the list grew: a duplicate is destroyed here, so a raw pointer the
// caller kept to it is no longer valid. Records of different kinds with the same path count as
// duplicates, and so do two with empty paths.
bool CZM_TalvoDevicePortList::AddUnique(std::unique_ptr<CZM_TalvoDevicePort> record)
{
    if (!record)
        return false;
    if (FindByPath(*record) == nullptr)
        records_.push_back(std::move(record));
    return true;
}

CZM_TalvoDevicePort* CZM_TalvoDevicePortList::FindByPath(const CZM_TalvoDevicePort& wanted,
                                                         int* position) const
{
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i]->path == wanted.path) {
            // The place counts from 1 while GetAt counts from 0: a match in the third record gives
            // 3, and GetAt(2) returns it. Without a match the caller's variable keeps its old
            // value.
            if (position != nullptr)
                *position = static_cast<int>(i) + 1;
            return records_[i].get();
        }
    }
    return nullptr;
}

CZM_TalvoDevicePort* CZM_TalvoDevicePortList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return records_[static_cast<std::size_t>(index)].get();
}

bool IsPathButNoDevice(const CZM_TalvoDevicePort& port)
{
    // A cutter on USB is reached through the serial device its bridge makes.
    const auto kind = static_cast<ConnectionKind>(port.kind);
    if ((kind != ConnectionKind::Serial && kind != ConnectionKind::Parallel && kind != ConnectionKind::Usb)
        || port.path.empty())
        return false;
    // A name that is no path at all (such as another system's "COM3") names no device either.
    if (port.path.front() != '/')
        return true;
    // The overload with an error code does not throw. It follows symbolic links, so a link to a
    // character device counts as a device. A path that does not exist, such as that of an
    // unplugged adapter, gives false here, as does one that cannot be examined.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(port.path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_character_file(status);
}
