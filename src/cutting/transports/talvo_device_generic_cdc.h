// CZM_TalvoDevice_GenericCDC: the connection's transport for a USB CDC cutter; it owns the
// CZM_UsbDeviceCdc it found or opened.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"
#include "cutting/transports/usb_device_cdc.h"

#include <memory>

class CZM_TalvoDevice_GenericCDC : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

private:
    std::unique_ptr<CZM_UsbDeviceCdc> cdc_;
};
