// CZM_TalvoDevice_GenericBluetoothLE: the connection's transport for a Bluetooth LE cutter
// (connection kind 8). The link goes through the process-wide CZM_BluetoothLEManager to the
// peripheral that the port record names; the peripheral must offer characteristic 0xFFE1 under
// service 0xFFE0.
#pragma once

#include "cutting/transports/bluetooth_device.h"
#include "cutting/transports/bluetooth_le_manager.h"
#include "cutting/transports/talvo_device_generic_base.h"

#include <memory>

class CZM_TalvoDevice_GenericBluetoothLE : public CZM_TalvoDevice_GenericBase {
public:
    /// Checks for the cutter characteristic after connecting, one pause after each.
    static constexpr int kCharacteristicChecks = 10;
    static constexpr int kCheckPauseMs = 500;

    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;
    ~CZM_TalvoDevice_GenericBluetoothLE() override { Close(); }

    /// A known peripheral of that name gives the port record; otherwise a serial device whose path
    /// holds the name.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// The pause between characteristic checks; tests shorten it.
    void SetCheckPause(int milliseconds) { checkPauseMs_ = milliseconds; }

private:
    CZM_BluetoothLEManager* manager_ = nullptr;  // set by Open
    ZM_BluetoothLEPeripheral* peripheral_ = nullptr;  // the manager's entry; not owned
    std::unique_ptr<CZM_BluetoothDevice> serial_;  // made by Find; not used for the link
    int checkPauseMs_ = kCheckPauseMs;
};
