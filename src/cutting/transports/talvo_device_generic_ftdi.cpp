#include "cutting/transports/talvo_device_generic_ftdi.h"

#include "cutting/transports/ftdi_device_io.h"
#include "cutting/transports/ftdi_device_lib_usb.h"
#include "cutting/transports/ftdi_dll.h"
#include "cutting/transports/serial_registry.h"
#include "foundation/logs/debug_log.h"

bool CZM_TalvoDevice_GenericFtdi::CheckDriver()
{
    return IsKernelDriverLoaded("ftdi_sio");
}

bool CZM_TalvoDevice_GenericFtdi::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name)
{
    active_.reset();
    usesD2xx_ = false;
    if (CheckDriver()) {
        auto serial = std::make_unique<CZM_FtdiDeviceIO>();
        if (serial->Find(vendorId, productId, {})) {
            port_.path = serial->GetPort().path;
            port_.name = serial->GetPort().name;
            active_ = std::move(serial);
            return true;
        }
    }
    auto usb = std::make_unique<CZM_FtdiDeviceLibUsb>();
    if (usb->Find(vendorId, productId, {})) {
        active_ = std::move(usb);
        return true;
    }
    auto d2xx = std::make_unique<CZM_FtdiDll>(d2xxLibrary_);
    if (d2xx->IsReadyToWrite() && d2xx->Find(vendorId, productId, name)) {
        active_ = std::move(d2xx);
        usesD2xx_ = true;
        return true;
    }
    return false;
}

bool CZM_TalvoDevice_GenericFtdi::Open(const CZM_SerialSettings& settings)
{
    if (active_) {
        ShareControls(*active_);
        if (active_->Open(settings)) {
            if (usesD2xx_) {
                (void)active_->SetBaudRate(settings.lineSpeed);
                (void)active_->SetDataCharacteristics(8, 0, 0);
                // Later handshakes win: the chip takes one flow mode at a time.
                const std::uint32_t flow = settings_.flowControl;
                if (HasFlow(flow, SerialFlow::DtrDsr))
                    (void)active_->SetFlowControl(0x200, settings_.xonChar, settings_.xoffChar);
                if (HasFlow(flow, SerialFlow::RtsCts))
                    (void)active_->SetFlowControl(0x100, settings_.xonChar, settings_.xoffChar);
                if (HasFlow(flow, SerialFlow::XonXoff))
                    (void)active_->SetFlowControl(0x400, settings_.xonChar, settings_.xoffChar);
                (void)active_->SetTimeouts(0, 0);
            }
            return true;
        }
    }
    if (log_ != nullptr)
        log_->Log("Open failed");
    return false;
}

bool CZM_TalvoDevice_GenericFtdi::Close()
{
    return !active_ || active_->Close();
}

bool CZM_TalvoDevice_GenericFtdi::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return active_ && active_->Write(bytes, written);
}

bool CZM_TalvoDevice_GenericFtdi::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return active_ && active_->Read(buffer, read);
}
