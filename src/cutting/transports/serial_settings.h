// CZM_SerialSettings: the line settings of a serial link, plus the few settings that other
// transports take from the same record (TCP port, USB timeouts and endpoints, the access text of a
// network service). A plain value, copied whole.
#pragma once

#include <cstdint>
#include <string>

/// Bits of CZM_SerialSettings::flowControl.
enum class SerialFlow : std::uint32_t {
    RtsCts = 1,
    DtrDsr = 2,
    XonXoff = 4,
};

constexpr bool HasFlow(std::uint32_t flowBits, SerialFlow flow)
{
    return (flowBits & static_cast<std::uint32_t>(flow)) != 0;
}

struct CZM_SerialSettings {
    std::uint32_t flowControl = static_cast<std::uint32_t>(SerialFlow::XonXoff);  // SerialFlow bits
    std::uint32_t lineSpeed = 38400;  // bits per second
    std::int32_t parity = 0;  // 0 none, 1 odd, 2 even; other values leave the port's parity
    std::uint8_t dataBits = 8;  // 8 or 7; any other value gives 5-bit characters
    std::uint8_t stopBits = 0;  // 0 one stop bit, 2 two; other values leave the port's setting
    std::uint8_t xonChar = 17;
    std::uint8_t xoffChar = 19;
    std::int32_t tcpPort = 0;
    std::int32_t usbReadTimeoutMs = 500;
    std::int32_t usbWriteTimeoutMs = 0;  // 0: no limit
    std::int32_t minReadCount = 1;  // VMIN
    std::int32_t readWaitTenths = 1;  // VTIME, tenths of a second
    std::string accessText;  // password of a network service, copied in before connecting
    std::int32_t outEndpoint = 0;  // bulk OUT endpoint to prefer; 0 none
    std::int32_t inEndpoint = 0;  // bulk IN endpoint to prefer; 0 none
    bool clearHalt = true;  // clear a halt on the OUT endpoint after a raw USB open

    friend bool operator==(const CZM_SerialSettings&, const CZM_SerialSettings&) = default;
};
