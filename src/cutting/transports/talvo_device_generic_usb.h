// CZM_TalvoDevice_GenericUsb: the connection's transport for a raw USB cutter; it drives one
// embedded CZM_DeviceLibUsb with the USB timeouts of the settings.
#pragma once

#include "cutting/transports/device_lib_usb.h"
#include "cutting/transports/talvo_device_generic_base.h"

class CZM_TalvoDevice_GenericUsb : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override { return usb_.Close(); }
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

private:
    CZM_DeviceLibUsb usb_;
};

/// The connection's transport for a USB printer-class cutter: like the raw USB one, with a 500 ms
/// read timeout and no write limit whatever the settings say.
class CZM_TalvoDevice_GenericPrinter : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override { return usb_.Close(); }
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

private:
    CZM_DeviceLibUsb usb_;
};
