// CZM_BluetoothLEManager: the process-wide record of Bluetooth LE peripherals. It keeps what a scan
// found (each peripheral with its services and their characteristics) and moves cut bytes over a
// peripheral's serial characteristic through a radio back end, which the program supplies (Qt
// Bluetooth, see CreateQtBluetoothLERadio).
#pragma once

#include "cutting/transports/bluetooth_manager.h"
#include "cutting/transports/device_port.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// The GATT service and characteristic over which cutters take their bytes.
constexpr std::uint16_t kCutterServiceUuid = 0xFFE0;
constexpr std::uint16_t kCutterCharacteristicUuid = 0xFFE1;

struct ZM_BluetoothLEService {
    std::uint16_t uuid = 0;
    std::vector<std::uint16_t> characteristics;
};

struct ZM_BluetoothLEPeripheral {
    std::string identifier;  // the peripheral's address
    std::int32_t port = 0;
    std::string name;
    std::vector<ZM_BluetoothLEService> services;  // filled once connected
};

/// The radio side: scanning, connecting and moving bytes over characteristic 0xFFE1.
class CZM_BluetoothLERadio {
public:
    virtual ~CZM_BluetoothLERadio() = default;
    /// Scans for the time given and returns what answered.
    virtual std::vector<ZM_BluetoothLEPeripheral> Scan(std::chrono::milliseconds duration) = 0;
    /// Connects and fills the peripheral's services as they are discovered.
    virtual bool Connect(ZM_BluetoothLEPeripheral& peripheral) = 0;
    virtual bool Disconnect(ZM_BluetoothLEPeripheral& peripheral) = 0;
    /// Sends bytes; `written` counts those the peripheral took.
    virtual bool Write(ZM_BluetoothLEPeripheral& peripheral, std::span<const std::uint8_t> bytes,
                       std::size_t& written)
        = 0;
    /// Takes bytes the peripheral notified since the last read.
    virtual bool Read(ZM_BluetoothLEPeripheral& peripheral, std::span<std::uint8_t> buffer, std::size_t& read)
        = 0;
};

class CZM_BluetoothLEManager {
public:
    static CZM_BluetoothLEManager& Get();

    /// How long the port list's search for peripherals scans.
    static constexpr std::chrono::milliseconds kPortScanTime {3000};

    /// Searches with the installed radio and lists the peripherals it found, then every serial
    /// device; true. Without a radio only the serial devices.
    bool ListPorts(CZM_TalvoDevicePortList& list);
    /// Replaces the peripheral list with what a scan of that length finds. False without a radio.
    bool Discover(std::chrono::milliseconds duration);

    ZM_BluetoothLEPeripheral* FindPeripheral(std::string_view name);
    ZM_BluetoothLEPeripheral* FindPeripheralByNameAndIdentifier(std::string_view name,
                                                                std::string_view identifier);
    /// A Bluetooth LE record for the peripheral: its name, its identifier as path, its port number.
    static std::unique_ptr<CZM_TalvoDevicePort> MakePortRecord(const ZM_BluetoothLEPeripheral& peripheral);
    static bool HasCharacteristic(const ZM_BluetoothLEPeripheral& peripheral, std::uint16_t service,
                                  std::uint16_t characteristic);

    bool Connect(ZM_BluetoothLEPeripheral& peripheral);
    bool Disconnect(ZM_BluetoothLEPeripheral& peripheral);
    bool Write(ZM_BluetoothLEPeripheral& peripheral, std::span<const std::uint8_t> bytes,
               std::size_t& written);
    bool Read(ZM_BluetoothLEPeripheral& peripheral, std::span<std::uint8_t> buffer, std::size_t& read);

    bool Release();
    /// Installs the radio back end (the manager owns it); null removes it.
    void SetRadio(std::unique_ptr<CZM_BluetoothLERadio> radio) { radio_ = std::move(radio); }
    std::vector<ZM_BluetoothLEPeripheral>& Peripherals() { return peripherals_; }

private:
    CZM_BluetoothLEManager() = default;

    void* pane_ = nullptr;  // not owned
    ZM_BluetoothPaneCallbacks callbacks_;
    std::vector<ZM_BluetoothLEPeripheral> peripherals_;
    std::unique_ptr<CZM_BluetoothLERadio> radio_;
};
