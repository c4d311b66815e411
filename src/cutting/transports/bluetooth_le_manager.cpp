#include "cutting/transports/bluetooth_le_manager.h"

#include <algorithm>

CZM_BluetoothLEManager& CZM_BluetoothLEManager::Get()
{
    static CZM_BluetoothLEManager manager;
    return manager;
}

bool CZM_BluetoothLEManager::ListPorts(CZM_TalvoDevicePortList& list)
{
    if (Discover(kPortScanTime))
        for (const ZM_BluetoothLEPeripheral& peripheral : peripherals_)
            list.Add(MakePortRecord(peripheral));
    ListSerialPortRecords(list);
    return true;
}

bool CZM_BluetoothLEManager::Discover(std::chrono::milliseconds duration)
{
    if (!radio_)
        return false;
    peripherals_ = radio_->Scan(duration);
    if (callbacks_.devicesChanged)
        callbacks_.devicesChanged();
    return true;
}

ZM_BluetoothLEPeripheral* CZM_BluetoothLEManager::FindPeripheral(std::string_view name)
{
    for (ZM_BluetoothLEPeripheral& peripheral : peripherals_)
        if (peripheral.name == name)
            return &peripheral;
    return nullptr;
}

ZM_BluetoothLEPeripheral*
CZM_BluetoothLEManager::FindPeripheralByNameAndIdentifier(std::string_view name, std::string_view identifier)
{
    for (ZM_BluetoothLEPeripheral& peripheral : peripherals_)
        if (peripheral.name == name && peripheral.identifier == identifier)
            return &peripheral;
    return nullptr;
}

std::unique_ptr<CZM_TalvoDevicePort>
CZM_BluetoothLEManager::MakePortRecord(const ZM_BluetoothLEPeripheral& peripheral)
{
    return std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::BluetoothLE, peripheral.port,
                                                 peripheral.identifier, peripheral.name);
}

bool CZM_BluetoothLEManager::HasCharacteristic(const ZM_BluetoothLEPeripheral& peripheral,
                                               std::uint16_t service, std::uint16_t characteristic)
{
    return std::any_of(
        peripheral.services.begin(), peripheral.services.end(), [&](const ZM_BluetoothLEService& s) {
            return s.uuid == service
                && std::find(s.characteristics.begin(), s.characteristics.end(), characteristic)
                != s.characteristics.end();
        });
}

bool CZM_BluetoothLEManager::Connect(ZM_BluetoothLEPeripheral& peripheral)
{
    const bool connected = radio_ && radio_->Connect(peripheral);
    if (connected && callbacks_.connected)
        callbacks_.connected();
    return connected;
}

bool CZM_BluetoothLEManager::Disconnect(ZM_BluetoothLEPeripheral& peripheral)
{
    const bool done = radio_ && radio_->Disconnect(peripheral);
    if (done && callbacks_.disconnected)
        callbacks_.disconnected();
    return done;
}

bool CZM_BluetoothLEManager::Write(ZM_BluetoothLEPeripheral& peripheral, std::span<const std::uint8_t> bytes,
                                   std::size_t& written)
{
    written = 0;
    return radio_ && radio_->Write(peripheral, bytes, written);
}

bool CZM_BluetoothLEManager::Read(ZM_BluetoothLEPeripheral& peripheral, std::span<std::uint8_t> buffer,
                                  std::size_t& read)
{
    read = 0;
    return radio_ && radio_->Read(peripheral, buffer, read);
}

bool CZM_BluetoothLEManager::Release()
{
    pane_ = nullptr;
    callbacks_ = {};
    return true;
}
