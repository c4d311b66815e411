// CZM_BluetoothDevice: a cutter paired over classic Bluetooth, reached through its serial device
// (an RFCOMM port). The line is fixed: 9600 bits per second, 8N1, RTS/CTS handshake.
#pragma once

#include "cutting/transports/device.h"
#include "cutting/transports/terminal_port.h"

class CZM_BluetoothDevice : public CZM_Device {
public:
    /// Attempts a write may waste before it gives up.
    static constexpr int kWriteAttempts = 10;

    ~CZM_BluetoothDevice() override { Close(); }

    /// Ignores the ids: the last serial device whose path contains the name becomes the port.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    /// Sends in up to kWriteAttempts tries; an attempt that moves nothing uses one up.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool IsOpen() const { return terminal_.IsOpen(); }
    /// One system write of the block once the line takes bytes; logs and rotates the log when
    /// fewer bytes than asked went out.
    bool WriteOnce(std::span<const std::uint8_t> bytes, std::size_t& written);

private:
    ZM_TerminalWait Wait() const
    {
        return {[this] { return IsCancelled(); }, StallLimit()};
    }

    CZM_TerminalPort terminal_;
};
