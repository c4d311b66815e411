#include "cutting/transports/talvo_device_generic_usb.h"

bool CZM_TalvoDevice_GenericUsb::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    ShareControls(usb_);
    return usb_.Find(vendorId, productId, {});
}

bool CZM_TalvoDevice_GenericUsb::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ShareControls(usb_);
    (void)usb_.SetTimeouts(settings.usbReadTimeoutMs, settings.usbWriteTimeoutMs);
    return usb_.Open(settings);
}

bool CZM_TalvoDevice_GenericUsb::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return usb_.Write(bytes, written);
}

bool CZM_TalvoDevice_GenericUsb::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return usb_.Read(buffer, read);
}

bool CZM_TalvoDevice_GenericPrinter::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    ShareControls(usb_);
    return usb_.Find(vendorId, productId, {});
}

bool CZM_TalvoDevice_GenericPrinter::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    ShareControls(usb_);
    (void)usb_.SetTimeouts(500, 0);
    return usb_.Open(settings);
}

bool CZM_TalvoDevice_GenericPrinter::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    return usb_.Write(bytes, written);
}

bool CZM_TalvoDevice_GenericPrinter::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return usb_.Read(buffer, read);
}
