#include "cutting/transports/talvo_device_generic_com_io.h"

#include "cutting/transports/serial_registry.h"

bool CZM_TalvoDevice_GenericComIO::Find(std::uint32_t vendorId, std::uint32_t productId,
                                        std::string_view name)
{
    const std::optional<ZM_SerialDeviceInfo> device = MatchSerialDevice(vendorId, productId, name);
    if (!device)
        return false;
    port_.path = device->calloutPath;
    port_.name = device->productName;
    return true;
}

bool CZM_TalvoDevice_GenericComIO::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ZM_TerminalOpenOptions options;
    options.minReadCount = settings.minReadCount;
    options.readWaitTenths = settings.readWaitTenths;
    return terminal_.Open(port_.path, settings, options, log_);
}

bool CZM_TalvoDevice_GenericComIO::Close()
{
    return terminal_.Close(Wait());
}

bool CZM_TalvoDevice_GenericComIO::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return terminal_.Write(bytes, written, Wait());
}

bool CZM_TalvoDevice_GenericComIO::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return terminal_.Read(buffer, read, Wait());
}
