// CZM_FtdiDeviceLibUsb: an FTDI chip driven directly over USB with libftdi, when no kernel driver
// serves it. Finding the chip opens it.
#pragma once

#include "cutting/transports/ftdi_base.h"

struct ftdi_context;

class CZM_FtdiDeviceLibUsb : public CZM_FtdiBase {
public:
    /// Blocks are handed to the chip in pieces of this size, so that a cancel is seen between them.
    static constexpr std::size_t kWritePiece = 4096;

    CZM_FtdiDeviceLibUsb();
    ~CZM_FtdiDeviceLibUsb() override;

    /// Opens the first chip with those ids; the name is not used.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    /// Line speed, data bits with one stop bit and no parity, and the flow bits.
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    /// Resets the chip.
    bool IsReady() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    bool GetStatus(ZM_FtdiStatus& status) override;
    bool WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written) override;

    bool IsOpen() const { return open_; }

    /// The chip's flow value for the settings' flow bits.
    static std::uint16_t FlowValue(std::uint32_t flowBits)
    {
        return static_cast<std::uint16_t>((flowBits & 7) * 0x100);
    }

private:
    ftdi_context* context_;
    bool open_ = false;
    std::uint16_t flow_ = 0;
    std::uint8_t xon_ = 0x11;
    std::uint8_t xoff_ = 0x13;
};
