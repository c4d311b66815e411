// CZM_BluetoothManager: the process-wide record of classic Bluetooth devices that the cut-settings
// pane shows. Paired cutters appear as serial devices, so the port list is the serial one; the
// device entries name the peripherals the pane has seen.
#pragma once

#include "cutting/transports/device_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What the pane wants to hear from a Bluetooth manager.
struct ZM_BluetoothPaneCallbacks {
    std::function<void()> devicesChanged;
    std::function<void()> connected;
    std::function<void()> disconnected;
};

class CZM_BluetoothManager {
public:
    struct Entry {
        std::string address;
        std::int32_t port = 0;
        std::string name;
    };

    /// The one instance, made on first use.
    static CZM_BluetoothManager& Get();

    /// Every serial device; true.
    bool ListPorts(CZM_TalvoDevicePortList& list) const;
    /// The first entry with exactly that name, or null.
    const Entry* FindEntry(std::string_view name) const;
    const Entry* FindEntryByNameAndAddress(std::string_view name, std::string_view address) const;
    /// A Bluetooth record for the entry: its name, its address as path, its port number.
    static std::unique_ptr<CZM_TalvoDevicePort> MakePortRecord(const Entry& entry);
    /// The pane goes away: its callbacks are dropped. True.
    bool Release();

    void SetPane(void* pane, ZM_BluetoothPaneCallbacks callbacks);
    std::vector<Entry>& Entries() { return entries_; }

private:
    CZM_BluetoothManager() = default;

    void* pane_ = nullptr;  // not owned
    ZM_BluetoothPaneCallbacks callbacks_;
    std::vector<Entry> entries_;
};

/// Fills the list with every serial device of the registry (shared by the port lists).
void ListSerialPortRecords(CZM_TalvoDevicePortList& list);
