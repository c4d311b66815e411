// CZM_TalvoDevice_GenericBluetooth: the connection's transport for a cutter paired over classic
// Bluetooth (connection kind 2); it owns the CZM_BluetoothDevice it found or was given a port for.
#pragma once

#include "cutting/transports/bluetooth_device.h"
#include "cutting/transports/talvo_device_generic_base.h"

#include <memory>

class CZM_TalvoDevice_GenericBluetooth : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    /// Closes the link; the device object stays for the next open. True without one.
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;
    void SetLog(CZM_DebugLog* log) override;

private:
    std::unique_ptr<CZM_BluetoothDevice> device_;
};
