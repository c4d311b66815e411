#include "cutting/transports/talvo_usb_base.h"

#include "cutting/transports/local_network_browser.h"
#include "cutting/transports/talvo_device_generic_air_print.h"
#include "cutting/transports/talvo_device_generic_bluetooth.h"
#include "cutting/transports/talvo_device_generic_bluetooth_le.h"
#include "cutting/transports/talvo_device_generic_cdc.h"
#include "cutting/transports/talvo_device_generic_ch375.h"
#include "cutting/transports/talvo_device_generic_com_io.h"
#include "cutting/transports/talvo_device_generic_ftdi.h"
#include "cutting/transports/talvo_device_generic_local_network.h"
#include "cutting/transports/talvo_device_generic_lpt_io.h"
#include "cutting/transports/talvo_device_generic_printer_raw.h"
#include "cutting/transports/talvo_device_generic_silicon_labs_cp210.h"
#include "cutting/transports/talvo_device_generic_tcp.h"
#include "cutting/transports/talvo_device_generic_usb.h"

CZM_TalvoUsb_Base::CZM_TalvoUsb_Base() = default;

CZM_TalvoUsb_Base::~CZM_TalvoUsb_Base()
{
    Close();
}

CZM_Device* CZM_TalvoUsb_Base::GetActive() const
{
    CZM_Device* const order[] = {
        cdc_.get(),         usbPrinter_.get(), printerQueue_.get(), serial_.get(), bluetooth_.get(),
        bluetoothLE_.get(), ch375_.get(),      ftdi_.get(),         cp210_.get(),  localNetwork_.get(),
        airPrint_.get(),    tcp_.get(),        parallel_.get(),     usb_.get(),
    };
    for (CZM_Device* transport : order)
        if (transport != nullptr)
            return transport;
    return nullptr;
}

bool CZM_TalvoUsb_Base::HasTransport() const
{
    return GetActive() != nullptr;
}

bool CZM_TalvoUsb_Base::CanPause() const
{
    const CZM_Device* transport = GetActive();
    return transport != nullptr && transport->CanPauseBetweenWrites();
}

void CZM_TalvoUsb_Base::Prepare(CZM_Device& transport) const
{
    transport.SetLog(log_);
    transport.SetCancelCheck(cancelCheck_);
    transport.SetStallLimit(stallLimit_);
}

bool CZM_TalvoUsb_Base::ConnectWithSettings(const CZM_SerialSettings& settings)
{
    CZM_Device* transport = GetActive();
    if (transport == nullptr)
        return false;
    Prepare(*transport);
    return transport->Open(settings);
}

bool CZM_TalvoUsb_Base::ConfigurePrinterQueue(const CZM_SerialSettings& settings)
{
    return !printerQueue_ || printerQueue_->Configure(settings);
}

bool CZM_TalvoUsb_Base::Close()
{
    CZM_Device* transport = GetActive();
    if (transport == nullptr)
        return true;
    Prepare(*transport);
    const bool delivered = transport->Close();
    auto drop = [transport](auto& member) {
        if (member.get() == transport)
            member.reset();
    };
    drop(cdc_), drop(usbPrinter_), drop(printerQueue_), drop(serial_), drop(parallel_), drop(bluetooth_);
    drop(bluetoothLE_), drop(ch375_), drop(ftdi_), drop(cp210_), drop(localNetwork_), drop(airPrint_);
    drop(tcp_), drop(usb_);
    return delivered;
}

bool CZM_TalvoUsb_Base::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    CZM_Device* transport = GetActive();
    if (transport == nullptr)
        return false;
    transport->SetCancelCheck(cancelCheck_);
    return transport->Write(bytes, written);
}

bool CZM_TalvoUsb_Base::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    CZM_Device* transport = GetActive();
    return transport != nullptr && transport->Read(buffer, read);
}

CZM_TalvoDevice_GenericLocalNetwork* CZM_TalvoUsb_Base::GetSpoolTransport() const
{
    if (localNetwork_)
        return localNetwork_.get();
    return airPrint_.get();
}

bool CZM_TalvoUsb_Base::OpenForCutter(const CZM_TalvoConnectedCutter* cutter)
{
    if (cutter == nullptr)
        return false;
    const CZM_TalvoDevicePort* port = cutter->GetCurrentPortRecord();
    if (port == nullptr || !port->HasPath())
        return false;
    switch (static_cast<ConnectionKind>(cutter->GetLastConnectionKind())) {
    case ConnectionKind::Usb:
        return OpenUsb(*port);
    case ConnectionKind::Serial:
        return OpenSerial(*port);
    case ConnectionKind::Bluetooth:
        return OpenBluetooth(*port);
    case ConnectionKind::Parallel:
        return OpenParallel(*port);
    case ConnectionKind::PrinterQueue:
        return OpenPrinterQueue(*port);
    case ConnectionKind::LocalNetwork:
        return OpenLocalNetwork(*port);
    case ConnectionKind::AirPrint:
        return OpenAirPrint(*port);
    case ConnectionKind::Tcp:
        return OpenTcp(*port);
    case ConnectionKind::BluetoothLE:
        return OpenBluetoothLE(*port);
    }
    return false;
}

template <typename Transport>
bool CZM_TalvoUsb_Base::OpenKind(std::unique_ptr<Transport>& member, const CZM_TalvoDevicePort& port)
{
    member = std::make_unique<Transport>(cutter_);
    member->SetPort(&port);
    return true;
}

bool CZM_TalvoUsb_Base::OpenUsb(const CZM_TalvoDevicePort&)
{
    return false;
}

bool CZM_TalvoUsb_Base::OpenPrinterQueue(const CZM_TalvoDevicePort& port)
{
    return OpenKind(printerQueue_, port);
}

bool CZM_TalvoUsb_Base::OpenSerial(const CZM_TalvoDevicePort& port)
{
    return OpenKind(serial_, port);
}

bool CZM_TalvoUsb_Base::OpenParallel(const CZM_TalvoDevicePort& port)
{
    return OpenKind(parallel_, port);
}

bool CZM_TalvoUsb_Base::OpenBluetooth(const CZM_TalvoDevicePort& port)
{
    return OpenKind(bluetooth_, port);
}

bool CZM_TalvoUsb_Base::OpenBluetoothLE(const CZM_TalvoDevicePort& port)
{
    return OpenKind(bluetoothLE_, port);
}

bool CZM_TalvoUsb_Base::OpenLocalNetwork(const CZM_TalvoDevicePort& port)
{
    return OpenKind(localNetwork_, port);
}

bool CZM_TalvoUsb_Base::OpenAirPrint(const CZM_TalvoDevicePort& port)
{
    return OpenKind(airPrint_, port);
}

bool CZM_TalvoUsb_Base::OpenTcp(const CZM_TalvoDevicePort& port)
{
    return OpenKind(tcp_, port);
}

template <typename Transport, typename FindCall>
bool CZM_TalvoUsb_Base::FindInto(std::unique_ptr<Transport>& member, const CZM_TalvoConnectedCutter* cutter,
                                 FindCall find)
{
    member = std::make_unique<Transport>(cutter);
    Prepare(*member);
    if (find(*member))
        return true;
    member.reset();
    return false;
}

bool CZM_TalvoUsb_Base::FindSerialById(const CZM_TalvoConnectedCutter* cutter, std::uint32_t vendorId,
                                       std::uint32_t productId, std::string_view name)
{
    return FindInto(serial_, cutter, [&](CZM_Device& t) { return t.Find(vendorId, productId, name); });
}

bool CZM_TalvoUsb_Base::FindFtdi(const CZM_TalvoConnectedCutter* cutter, std::uint32_t vendorId,
                                 std::uint32_t productId, std::string_view name)
{
    return FindInto(ftdi_, cutter, [&](CZM_Device& t) { return t.Find(vendorId, productId, name); });
}

bool CZM_TalvoUsb_Base::FindSerialAdapter(const CZM_TalvoConnectedCutter* cutter)
{
    return FindInto(serial_, cutter,
                    [](CZM_Device& t) { return t.Find(0x1A86, 0x5523, {}) || t.Find(0, 0, "cu.USA"); });
}

bool CZM_TalvoUsb_Base::FindLocalNetwork(const CZM_TalvoConnectedCutter*, std::string_view)
{
    CZM_LocalNetworkBrowser* server = GetLocalNetworkServers().sendingServer;
    if (server == nullptr || server->Services().empty())
        return false;
    const CZM_LocalNetworkService& first = server->Services().front();
    localNetwork_ = std::make_unique<CZM_TalvoDevice_GenericLocalNetwork>(cutter_);
    const CZM_TalvoDevicePort record(ConnectionKind::LocalNetwork, first.port, first.name, first.name);
    localNetwork_->SetPort(&record);
    return true;
}

bool CZM_TalvoUsb_Ostral::Open(const CZM_TalvoConnectedCutter* cutter)
{
    cutter_ = cutter;
    if (cutter == nullptr)
        return false;
    if (OpenForCutter(cutter))
        return true;
    if (FindSerialById(cutter, kFtdiVendor, kFtdiProduct, {}))
        return true;
    if (FindInto(printerQueue_, cutter,
                 [](CZM_Device& t) { return t.Find(kRawUsbVendor, kRawUsbProduct, {}); }))
        return true;
    if (FindInto(cdc_, cutter, [](CZM_Device& t) { return t.Find(kCdcVendor, kCdcProduct, {}); }))
        return true;
    if (FindFtdi(cutter, kFtdiVendor, kFtdiProduct, {}))
        return true;
    if (FindSerialAdapter(cutter))
        return true;
    return static_cast<ConnectionKind>(cutter->GetLastConnectionKind()) == ConnectionKind::LocalNetwork
        && FindLocalNetwork(cutter, {});
}
