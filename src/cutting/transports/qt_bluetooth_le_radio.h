// CZM_QtBluetoothLERadio: the Bluetooth LE radio of the program, over Qt Bluetooth. Scanning,
// connecting, service discovery and the writes to the cutter characteristic each wait in a local
// event loop on the calling thread, so the cut job's worker thread can use it directly. Needs a
// running Qt application object; without one every operation fails.
#pragma once

#include "cutting/transports/bluetooth_le_manager.h"

#include <map>
#include <memory>

class CZM_QtBluetoothLERadio : public CZM_BluetoothLERadio {
public:
    /// How long connecting and discovering the services of one peripheral may take.
    static constexpr std::chrono::milliseconds kConnectLimit {15000};
    /// Bytes per characteristic write: what fits the smallest link packet.
    static constexpr std::size_t kWriteChunk = 20;

    CZM_QtBluetoothLERadio();
    ~CZM_QtBluetoothLERadio() override;

    std::vector<ZM_BluetoothLEPeripheral> Scan(std::chrono::milliseconds duration) override;
    bool Connect(ZM_BluetoothLEPeripheral& peripheral) override;
    bool Disconnect(ZM_BluetoothLEPeripheral& peripheral) override;
    bool Write(ZM_BluetoothLEPeripheral& peripheral, std::span<const std::uint8_t> bytes,
               std::size_t& written) override;
    bool Read(ZM_BluetoothLEPeripheral& peripheral, std::span<std::uint8_t> buffer,
              std::size_t& read) override;

private:
    struct Link;
    std::map<std::string, std::unique_ptr<Link>> links_;  // by peripheral identifier
};

/// The radio the program installs into CZM_BluetoothLEManager at start-up.
std::unique_ptr<CZM_BluetoothLERadio> CreateQtBluetoothLERadio();
