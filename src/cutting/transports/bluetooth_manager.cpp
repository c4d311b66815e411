#include "cutting/transports/bluetooth_manager.h"

#include "cutting/transports/serial_registry.h"

void ListSerialPortRecords(CZM_TalvoDevicePortList& list)
{
    const std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    if (!devices)
        return;
    std::int32_t number = 0;
    for (const ZM_SerialDeviceInfo& device : *devices) {
        if (device.calloutPath.empty())
            continue;
        auto record = std::make_unique<CZM_TalvoDevicePort>();
        record->port = ++number;
        record->path = device.calloutPath;
        record->name = device.productName;
        list.Add(std::move(record));
    }
}

CZM_BluetoothManager& CZM_BluetoothManager::Get()
{
    static CZM_BluetoothManager manager;
    return manager;
}

bool CZM_BluetoothManager::ListPorts(CZM_TalvoDevicePortList& list) const
{
    ListSerialPortRecords(list);
    return true;
}

const CZM_BluetoothManager::Entry* CZM_BluetoothManager::FindEntry(std::string_view name) const
{
    for (const Entry& entry : entries_)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

const CZM_BluetoothManager::Entry*
CZM_BluetoothManager::FindEntryByNameAndAddress(std::string_view name, std::string_view address) const
{
    for (const Entry& entry : entries_)
        if (entry.name == name && entry.address == address)
            return &entry;
    return nullptr;
}

std::unique_ptr<CZM_TalvoDevicePort> CZM_BluetoothManager::MakePortRecord(const Entry& entry)
{
    return std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Bluetooth, entry.port, entry.address,
                                                 entry.name);
}

bool CZM_BluetoothManager::Release()
{
    pane_ = nullptr;
    callbacks_ = {};
    return true;
}

void CZM_BluetoothManager::SetPane(void* pane, ZM_BluetoothPaneCallbacks callbacks)
{
    pane_ = pane;
    callbacks_ = std::move(callbacks);
}
