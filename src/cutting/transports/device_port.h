// CZM_TalvoDevicePort names one concrete port through which a cutter is reached: a serial device
// path, a USB device, a Bluetooth peripheral, a printer queue or a network address. Cutter settings
// keep one per connection kind (the port used last with it); the enumerators list them for the user
// to choose from, and the connection object opens the port that one describes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_PreferenceStore;
class CZM_XmlNode;
class CZM_XmlWriter;

/// The links a cutter can be reached over, with the numbers the settings files store.
enum class ConnectionKind : std::int32_t {
    Usb = 0,
    Serial = 1,
    Bluetooth = 2,
    Parallel = 3,
    PrinterQueue = 4,
    LocalNetwork = 5,
    AirPrint = 6,
    Tcp = 7,
    BluetoothLE = 8,
};

class CZM_TalvoDevicePort;

/// True for a USB, serial or parallel port whose path names something that is not a device: a
/// plain file, a folder, or a name that is no path, where no cutter can be.
bool IsPathButNoDevice(const CZM_TalvoDevicePort& port);

class CZM_TalvoDevicePort {
public:
    /// Printer queues listed by the printer enumerator carry this port number.
    static constexpr std::int32_t kPrinterQueuePort = 999;
    /// Passed to Reset to keep the kind.
    static constexpr std::int32_t kKeepKind = 0xffff;
    /// Longest text the legacy preference keys and labels hold.
    static constexpr std::size_t kMaxLegacyText = 127;

    CZM_TalvoDevicePort() = default;
    CZM_TalvoDevicePort(ConnectionKind kind, std::int32_t port, std::string path, std::string name);

    /// Port 0 and empty texts; the kind becomes `kind` unless that is kKeepKind.
    void Reset(std::int32_t kind);
    bool HasPath() const { return !path.empty(); }
    void Assign(const CZM_TalvoDevicePort& other) { *this = other; }

    /// The text shown for the record: "path (name)", or the name alone for printer queues and
    /// Bluetooth LE peripherals, or the path when there is no name; at most 127 bytes.
    std::string FormatLabel() const;

    /// One `devport` element with the attributes t, p, path and n, and a line end.
    void WriteXml(CZM_XmlWriter& writer) const;
    /// Reads the attributes of a `devport` element; missing ones, and a `t` that is none of the
    /// kind words, leave their fields as they are.
    void ReadXml(const CZM_XmlNode& element);

    /// The keys "<prefix>_last_com_port_<word>", "..._last_bsd_path_<word>", "..._last_name_<word>".
    void SaveLegacyPrefs(CZM_PreferenceStore& store, std::string_view prefix) const;
    /// Reads the legacy keys; a missing key leaves its field, texts are cut to 127 bytes.
    void LoadLegacyPrefs(const CZM_PreferenceStore& store, std::string_view prefix);

    /// The word the `devport` element stores for a kind; kinds outside the known ones give "usb".
    static std::string_view KindXmlWord(std::int32_t kind);
    /// The word the legacy preference keys use for a kind.
    static std::string_view KindLegacyWord(std::int32_t kind);

    std::int32_t kind = 0;  // a ConnectionKind value
    std::int32_t port = 0;
    std::string path;  // what opens the port: device path, address, queue or service name
    std::string name;  // display name; may be empty

    friend bool operator==(const CZM_TalvoDevicePort&, const CZM_TalvoDevicePort&) = default;
};

/// An owned list of port records, in the order they were added.
class CZM_TalvoDevicePortList {
public:
    void Clear() { records_.clear(); }
    /// Destroys every record and gives back the storage.
    void Destroy();

    /// Appends the record unless one with the same path is listed; then the record is dropped.
    /// False only for a null record.
    bool AddUnique(std::unique_ptr<CZM_TalvoDevicePort> record);
    /// Appends the record whatever its path.
    void Add(std::unique_ptr<CZM_TalvoDevicePort> record) { records_.push_back(std::move(record)); }

    /// The first record with the same path as `wanted`; `position` gets its 1-based place.
    CZM_TalvoDevicePort* FindByPath(const CZM_TalvoDevicePort& wanted, int* position = nullptr) const;
    /// Null for a negative index or one past the end.
    CZM_TalvoDevicePort* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(records_.size()); }

private:
    std::vector<std::unique_ptr<CZM_TalvoDevicePort>> records_;
};
