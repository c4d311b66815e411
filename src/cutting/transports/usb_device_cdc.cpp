/*
 * Looks up a cutter by its USB ids, remembers the path of its serial device and runs it as a
 * terminal through terminal_, under the cancel test and stall limit that Wait() supplies.
 */
#include "cutting/transports/usb_device_cdc.h"

#include "cutting/transports/serial_registry.h"

bool CZM_UsbDeviceCdc::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    // Refused before the lookup only when both ids are 0. The name argument plays no part in the
    // match.
    if (vendorId == 0 && productId == 0)
        return false;
    const std::optional<ZM_SerialDeviceInfo> device = MatchSerialDevice(vendorId, productId, {});
    if (!device)
        return false;
    vendorId_ = device->vendorId;
    productId_ = device->productId;
    foundPath_ = device->calloutPath;
    foundName_ = device->productName;
    port_.path = foundPath_;
    port_.name = foundName_;
    return true;
}

bool CZM_UsbDeviceCdc::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ZM_TerminalOpenOptions options;
    options.logLines = false;
    options.exclusive = false;
    options.minReadCount = 0;
    // The mask turns 300 into 44 tenths, or 4.4 s, and 256 into 0. With a minimum count of 0, Read
    // then returns at once.
    options.readWaitTenths = readTimeout_ & 0xff;
    options.discardInputFirst = true;
    options.modemLines = ModemLineStep::FromFlowThenPause;
    return terminal_.Open(foundPath_, settings, options, log_);
}

bool CZM_UsbDeviceCdc::Close()
{
    return terminal_.Close(Wait());
}

bool CZM_UsbDeviceCdc::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.Write(bytes, written, Wait());
}

bool CZM_UsbDeviceCdc::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return terminal_.Read(buffer, read, Wait());
}

bool CZM_UsbDeviceCdc::Flush()
{
    (void)terminal_.Flush();
    return true;
}

// A new read timeout takes effect at the next Open.
void CZM_UsbDeviceCdc::SetTimeouts(std::int32_t readTimeout, std::int32_t writeTimeout)
{
    readTimeout_ = readTimeout;
    writeTimeout_ = writeTimeout;
}
