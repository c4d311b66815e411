/*
 * Finds the bridge's serial device in the registry and leaves opening and all transfers to a
 * CZM_TerminalPort. Find stores the path that Open uses, so it has to succeed first.
 */
#include "cutting/transports/silicon_labs_cp210.h"

#include "cutting/transports/serial_registry.h"

bool CZM_SiliconLabsCP210::CheckDriver()
{
    return IsKernelDriverLoaded("cp210x");
}

bool CZM_SiliconLabsCP210::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    if (!CheckDriver())
        return false;
    const std::optional<ZM_SerialDeviceInfo> device = MatchSerialDevice(vendorId, productId, {});
    // With both ids 0 the match would go by the empty name and return whatever device comes first,
    // so that case is refused.
    if (!device || (vendorId == 0 && productId == 0))
        return false;
    port_.path = device->calloutPath;
    port_.name = device->productName;
    return true;
}

bool CZM_SiliconLabsCP210::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ZM_TerminalOpenOptions options;
    options.logLines = false;
    // The read counts are fixed here, not copied from the settings.
    options.minReadCount = 1;
    options.readWaitTenths = 0;
    options.applyFlow = false;
    options.modemLines = ModemLineStep::PulseDtr;
    return terminal_.Open(port_.path, settings, options, log_);
}

bool CZM_SiliconLabsCP210::Close()
{
    return terminal_.Close(Wait());
}

bool CZM_SiliconLabsCP210::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.Write(bytes, written, Wait());
}

bool CZM_SiliconLabsCP210::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return terminal_.Read(buffer, read, Wait());
}

// Unlike Write, this passes no Wait(), so neither the cancel check nor the stall limit reaches the
// terminal.
bool CZM_SiliconLabsCP210::WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.WriteBytewise(bytes, written);
}
