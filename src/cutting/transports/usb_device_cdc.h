// CZM_UsbDeviceCdc: a cutter that is a USB CDC serial device, reached through its serial device.
// Finding it remembers its path, name and ids; Open opens that path.
#pragma once

#include "cutting/transports/device.h"
#include "cutting/transports/terminal_port.h"

class CZM_UsbDeviceCdc : public CZM_Device {
public:
    ~CZM_UsbDeviceCdc() override { Close(); }

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    /// Opens the found path; the read timeout's low byte becomes the read wait (tenths).
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// Drops queued input and output; true.
    bool Flush();
    void SetTimeouts(std::int32_t readTimeout, std::int32_t writeTimeout);

    void SetFoundPath(std::string path) { foundPath_ = std::move(path); }

private:
    ZM_TerminalWait Wait() const
    {
        return {[this] { return IsCancelled(); }, StallLimit()};
    }

    CZM_TerminalPort terminal_;
    std::uint32_t vendorId_ = 0;
    std::uint32_t productId_ = 0;
    std::string foundPath_;
    std::string foundName_;
    std::int32_t readTimeout_ = 0;
    std::int32_t writeTimeout_ = 0;
};
