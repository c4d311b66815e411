#include "cutting/transports/talvo_device_generic_cdc.h"

bool CZM_TalvoDevice_GenericCDC::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name)
{
    if (!cdc_)
        cdc_ = std::make_unique<CZM_UsbDeviceCdc>();
    ShareControls(*cdc_);
    if (!cdc_->Find(vendorId, productId, name)) {
        cdc_.reset();
        return false;
    }
    port_.path = cdc_->GetPort().path;
    port_.name = cdc_->GetPort().name;
    return true;
}

bool CZM_TalvoDevice_GenericCDC::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (!cdc_)
        cdc_ = std::make_unique<CZM_UsbDeviceCdc>();
    ShareControls(*cdc_);
    if (port_.HasPath()) {
        cdc_->SetPort(&port_);
        cdc_->SetFoundPath(port_.path);
    }
    return cdc_->Open(settings);
}

bool CZM_TalvoDevice_GenericCDC::Close()
{
    if (cdc_) {
        ShareControls(*cdc_);
        (void)cdc_->Close();
        cdc_.reset();
    }
    return true;
}

bool CZM_TalvoDevice_GenericCDC::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return cdc_ && cdc_->Write(bytes, written);
}

bool CZM_TalvoDevice_GenericCDC::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return cdc_ && cdc_->Read(buffer, read);
}
