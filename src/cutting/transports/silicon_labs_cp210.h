// CZM_SiliconLabsCP210: a cutter behind a CP210x USB-serial bridge, reached through the bridge's
// serial device. Only the line is set up (no handshake); the bridge wants DTR pulsed at open.
#pragma once

#include "cutting/transports/device.h"
#include "cutting/transports/terminal_port.h"

class CZM_SiliconLabsCP210 : public CZM_Device {
public:
    ~CZM_SiliconLabsCP210() override { Close(); }

    /// Fails at once without the bridge's driver; otherwise the first serial device with both ids.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    /// The bridge reports no readiness of its own.
    bool IsReady() override { return false; }
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// One system write per byte, each adding one to `written`; false at the first that moves none.
    bool WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written);
    /// Whether the bridge's kernel driver is loaded.
    static bool CheckDriver();

private:
    ZM_TerminalWait Wait() const
    {
        return {[this] { return IsCancelled(); }, StallLimit()};
    }

    CZM_TerminalPort terminal_;
};
