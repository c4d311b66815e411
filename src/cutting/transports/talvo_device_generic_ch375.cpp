#include "cutting/transports/talvo_device_generic_ch375.h"

bool CZM_TalvoDevice_GenericCh375::Find(std::uint32_t vendorId, std::uint32_t productId,
                                        std::string_view name)
{
    if (!bridge_)
        bridge_ = std::make_unique<CZM_UsbDeviceCh375>();
    ShareControls(*bridge_);
    if (!bridge_->Find(vendorId, productId, name)) {
        bridge_.reset();
        return false;
    }
    return true;
}

bool CZM_TalvoDevice_GenericCh375::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (!bridge_)
        bridge_ = std::make_unique<CZM_UsbDeviceCh375>();
    ShareControls(*bridge_);
    return bridge_->Open(settings);
}

bool CZM_TalvoDevice_GenericCh375::Close()
{
    bridge_.reset();
    return true;
}

bool CZM_TalvoDevice_GenericCh375::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return bridge_ && bridge_->Write(bytes, written);
}

bool CZM_TalvoDevice_GenericCh375::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return bridge_ && bridge_->Read(buffer, read);
}
