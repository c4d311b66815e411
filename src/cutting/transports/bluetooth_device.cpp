#include "cutting/transports/bluetooth_device.h"

#include "cutting/transports/serial_registry.h"
#include "foundation/logs/debug_log.h"

#include <unistd.h>

bool CZM_BluetoothDevice::Find(std::uint32_t, std::uint32_t, std::string_view name)
{
    const std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    if (!devices)
        return false;
    bool found = false;
    for (const ZM_SerialDeviceInfo& device : *devices) {
        if (device.calloutPath.find(name) != std::string::npos) {
            port_.path = device.calloutPath;
            found = true;
        }
    }
    return found;
}

bool CZM_BluetoothDevice::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    CZM_SerialSettings line;
    line.flowControl = static_cast<std::uint32_t>(SerialFlow::RtsCts);
    line.lineSpeed = 9600;
    ZM_TerminalOpenOptions options;
    options.logLines = false;
    options.minReadCount = 0;
    options.readWaitTenths = 10;
    options.modemLines = ModemLineStep::None;
    return terminal_.Open(port_.path, line, options, log_);
}

bool CZM_BluetoothDevice::Close()
{
    return terminal_.Close(Wait());
}

bool CZM_BluetoothDevice::WriteOnce(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    const int fd = terminal_.Descriptor();
    if (fd < 0)
        return false;
    const auto perAttempt = std::max(StallLimit() / kWriteAttempts, std::chrono::milliseconds(1));
    const bool writable = WaitUntilWritable(fd, perAttempt, [this] { return IsCancelled(); });
    const ssize_t sent = writable ? ::write(fd, bytes.data(), bytes.size()) : -1;
    const int asked = static_cast<int>(bytes.size());
    if (sent < asked && log_ != nullptr) {
        log_->Log("BT Write incomplete: %d -> %d", asked, static_cast<int>(sent));
        log_->RequestRotation();
    }
    if (sent < 0) {
        if (log_ != nullptr)
            log_->Log("BT Write failed: %d -> %d", asked, static_cast<int>(sent));
        return false;
    }
    written = static_cast<std::size_t>(sent);
    return true;
}

bool CZM_BluetoothDevice::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (!IsOpen())
        return false;
    int attemptsLeft = kWriteAttempts;
    while (written < bytes.size()) {
        if (IsCancelled())
            return false;
        std::size_t sent = 0;
        const bool ok = WriteOnce(bytes.subspan(written), sent);
        written += sent;
        if ((!ok || sent == 0) && --attemptsLeft == 0) {
            Sleep(100);
            return false;
        }
    }
    return true;
}

bool CZM_BluetoothDevice::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return terminal_.Read(buffer, read, Wait());
}
