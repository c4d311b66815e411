/*
 * Reaches the chip through the serial device the system made for it. Find looks the ids up among
 * the serial devices and stores the path in the port record, which Open then hands to the terminal
 * port. Reads, writes and closing go on to that terminal port together with the cancel check and
 * the stall limit from Wait.
 */
#include "cutting/transports/ftdi_device_io.h"

#include "cutting/transports/serial_registry.h"

bool CZM_FtdiDeviceIO::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    // Only the pair of zeros is refused; a single zero id still goes to the lookup.
    if (vendorId == 0 && productId == 0)
        return false;
    const std::optional<ZM_SerialDeviceInfo> device = MatchSerialDevice(vendorId, productId, {});
    if (!device)
        return false;
    port_.path = device->calloutPath;
    port_.name = device->productName;
    return true;
}

bool CZM_FtdiDeviceIO::FindAll(std::uint32_t vendorId, std::uint32_t productId,
                               CZM_TalvoDevicePortList& list) const
{
    // A listing that failed holds no value and is treated like an empty one, so the result is
    // false in both cases.
    const std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    bool found = false;
    for (const ZM_SerialDeviceInfo& device : devices.value_or(std::vector<ZM_SerialDeviceInfo> {})) {
        if (device.vendorId == vendorId && device.productId == productId) {
            auto record = std::make_unique<CZM_TalvoDevicePort>();
            record->path = device.calloutPath;
            record->name = device.productName;
            // The list is not cleared first and paths are not compared, so records from earlier
            // calls stay and a second call adds the same devices again.
            list.Add(std::move(record));
            found = true;
        }
    }
    return found;
}

bool CZM_FtdiDeviceIO::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ZM_TerminalOpenOptions options;
    options.getFailedMessage = "Get Current Options failed: %d, %s";
    options.setFailedMessage = "Set Attributes Failed: %d, %s";
    options.minReadCount = settings.minReadCount;
    options.readWaitTenths = settings.readWaitTenths;
    options.modemLines = ModemLineStep::None;
    return terminal_.Open(port_.path, settings, options, log_);
}

bool CZM_FtdiDeviceIO::Close()
{
    return terminal_.Close(Wait());
}

bool CZM_FtdiDeviceIO::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.Write(bytes, written, Wait());
}

bool CZM_FtdiDeviceIO::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return terminal_.Read(buffer, read, Wait());
}

bool CZM_FtdiDeviceIO::SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff)
{
    flow_ = flow;
    xon_ = xon;
    xoff_ = xoff;
    return true;
}

bool CZM_FtdiDeviceIO::GetStatus(ZM_FtdiStatus& status)
{
    // Fixed numbers, not a query of the device: a caller that waits for a receive count above 0
    // goes straight on to its read.
    status = {1, 0, 0};
    return true;
}

bool CZM_FtdiDeviceIO::WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.WriteBytewise(bytes, written);
}
