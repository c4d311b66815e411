#include "cutting/transports/talvo_device_generic_bluetooth.h"

bool CZM_TalvoDevice_GenericBluetooth::Find(std::uint32_t vendorId, std::uint32_t productId,
                                            std::string_view name)
{
    device_ = std::make_unique<CZM_BluetoothDevice>();
    ShareControls(*device_);
    if (!device_->Find(vendorId, productId, name)) {
        device_.reset();
        return false;
    }
    port_.path = device_->GetPort().path;
    return true;
}

bool CZM_TalvoDevice_GenericBluetooth::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (!device_) {
        if (!port_.HasPath())
            return false;
        device_ = std::make_unique<CZM_BluetoothDevice>();
        device_->SetPort(&port_);
    }
    ShareControls(*device_);
    if (!device_->Open(settings)) {
        device_.reset();
        return false;
    }
    return true;
}

bool CZM_TalvoDevice_GenericBluetooth::Close()
{
    if (!device_)
        return true;
    ShareControls(*device_);
    return device_->Close();
}

bool CZM_TalvoDevice_GenericBluetooth::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return device_ && device_->Write(bytes, written);
}

bool CZM_TalvoDevice_GenericBluetooth::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return device_ && device_->Read(buffer, read);
}

void CZM_TalvoDevice_GenericBluetooth::SetLog(CZM_DebugLog* log)
{
    CZM_Device::SetLog(log);
    if (device_)
        device_->SetLog(log);
}
