// The system's registry of serial devices, as the serial transports, the port lists and the support
// report see it: every terminal device backed by real hardware (USB-serial bridges, CDC modems,
// Bluetooth serial links, built-in ports that exist), with the USB ids and product name of the USB
// device it belongs to. Devices are named by their stable link in /dev/serial/by-id when there is
// one, so that a saved port keeps working after the cable moves.
//
// A pseudo-terminal has no registry entry of its own. To offer one in the port list, put a symbolic
// link to it into the "SerialPorts" folder of the user's application data (for example with
// `socat pty,link=...`); every link there whose target is a terminal is listed after the registry's
// devices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ZM_SerialDeviceInfo {
    std::string calloutPath;  // what opens the device
    std::string productName;  // the USB product string; empty without USB ancestry
    std::uint32_t vendorId = 0;  // 0 without USB ancestry
    std::uint32_t productId = 0;
    bool hasParent = false;  // the device hangs below a bus device
};

/// Every serial device in registry order; nothing when the registry cannot be asked.
std::optional<std::vector<ZM_SerialDeviceInfo>> ListSerialDevices();

/// The folder of user-made links to extra serial ports.
std::filesystem::path SerialPortLinkFolder();

/// Whether a kernel driver of that name (for example "ftdi_sio", "cp210x") is loaded or built in.
bool IsKernelDriverLoaded(std::string_view driver);

/// The registry match of the serial transports: with a vendor or product id, the first device
/// whose ids both equal them; with both ids 0, the first whose product name contains `name`
/// (case-sensitive; an empty name matches the first device).
std::optional<ZM_SerialDeviceInfo> MatchSerialDevice(std::uint32_t vendorId, std::uint32_t productId,
                                                     std::string_view name);
