// CZM_FtdiDeviceIO: an FTDI chip through its serial device, when the kernel's FTDI driver is loaded.
#pragma once

#include "cutting/transports/ftdi_base.h"
#include "cutting/transports/terminal_port.h"

class CZM_FtdiDeviceIO : public CZM_FtdiBase {
public:
    ~CZM_FtdiDeviceIO() override { Close(); }

    /// The first serial device with both ids; sets the port record's path and product name.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool IsReady() override { return true; }
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// Remembers the values; the serial device takes its flow from the settings at open.
    bool SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    bool GetStatus(ZM_FtdiStatus& status) override;
    bool WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written) override;

    /// Adds a record (path, product name) for every serial device with both ids; true when any.
    bool FindAll(std::uint32_t vendorId, std::uint32_t productId, CZM_TalvoDevicePortList& list) const;
    bool IsOpen() const { return terminal_.IsOpen(); }

private:
    ZM_TerminalWait Wait() const
    {
        return {[this] { return IsCancelled(); }, StallLimit()};
    }

    CZM_TerminalPort terminal_;
    std::uint16_t flow_ = 0;
    std::uint8_t xon_ = 0x11;
    std::uint8_t xoff_ = 0x13;
};
