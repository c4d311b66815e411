#include "cutting/transports/talvo_device_generic_silicon_labs_cp210.h"

bool CZM_TalvoDevice_GenericSiliconLabsCP210::Find(std::uint32_t vendorId, std::uint32_t productId,
                                                   std::string_view name)
{
    ShareControls(bridge_);
    active_ = bridge_.Find(vendorId, productId, name);
    if (active_)
        port_ = bridge_.GetPort();
    return active_;
}

bool CZM_TalvoDevice_GenericSiliconLabsCP210::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    active_ = true;
    ShareControls(bridge_);
    if (port_.HasPath())
        bridge_.SetPort(&port_);
    return bridge_.Open(settings);
}

bool CZM_TalvoDevice_GenericSiliconLabsCP210::Close()
{
    ShareControls(bridge_);
    (void)bridge_.Close();
    active_ = false;
    return true;
}

bool CZM_TalvoDevice_GenericSiliconLabsCP210::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return active_ && bridge_.Write(bytes, written);
}

bool CZM_TalvoDevice_GenericSiliconLabsCP210::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return active_ && bridge_.Read(buffer, read);
}
