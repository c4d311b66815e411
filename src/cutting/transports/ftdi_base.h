// CZM_FtdiBase: the byte-transport interface widened by the line controls of an FTDI USB-serial
// chip. The chip is reached one of three ways (its serial device, libftdi over USB, or the vendor's
// D2XX library); each answers the controls it can. The base answers false to everything.
#pragma once

#include "cutting/transports/device.h"

/// Flow-control values of the chip.
enum class FtdiFlow : std::uint16_t {
    None = 0,
    RtsCts = 0x100,
    DtrDsr = 0x200,
    XonXoff = 0x400,
};

struct ZM_FtdiStatus {
    std::uint32_t receiveCount = 0;
    std::uint32_t transmitCount = 0;
    std::uint32_t eventState = 0;
};

class CZM_FtdiBase : public CZM_Device {
public:
    bool Find(std::uint32_t, std::uint32_t, std::string_view) override { return false; }
    bool Open(const CZM_SerialSettings&) override { return false; }
    bool Close() override { return false; }
    bool IsReady() override { return false; }
    bool Write(std::span<const std::uint8_t>, std::size_t&) override { return false; }
    bool Read(std::span<std::uint8_t>, std::size_t&) override { return false; }

    virtual bool IsReadyToWrite() { return true; }
    virtual bool IsReadyToRead() { return true; }
    virtual bool SetBaudRate(std::uint32_t) { return false; }
    virtual bool SetFlowControl(std::uint16_t, std::uint8_t, std::uint8_t) { return false; }
    /// Data bits, stop-bit code (0 one, 2 two), parity code (0 none, 1 odd, 2 even).
    virtual bool SetDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) { return false; }
    virtual bool SetTimeouts(std::uint32_t, std::uint32_t) { return false; }
    virtual bool GetStatus(ZM_FtdiStatus&) { return false; }
    virtual bool WriteBytewise(std::span<const std::uint8_t>, std::size_t&) { return false; }
};
