// CZM_TalvoUsb_Base: a cutter device's one connection. It turns the cutter's connection kind and
// remembered port into one live byte transport, opens it with the cutter's line settings, forwards
// writes and reads to it and closes it again. CZM_TalvoUsb_Ostral adds the probe of known USB
// bridges for cutters whose remembered port leads nowhere.
#pragma once

#include "cutting/transports/device.h"
#include "cutting/transports/talvo_device_generic_base.h"

#include <memory>

class CZM_DebugLog;
class CZM_TalvoDevice_GenericAirPrint;
class CZM_TalvoDevice_GenericBluetooth;
class CZM_TalvoDevice_GenericBluetoothLE;
class CZM_TalvoDevice_GenericCDC;
class CZM_TalvoDevice_GenericCh375;
class CZM_TalvoDevice_GenericComIO;
class CZM_TalvoDevice_GenericFtdi;
class CZM_TalvoDevice_GenericLocalNetwork;
class CZM_TalvoDevice_GenericLptIO;
class CZM_TalvoDevice_GenericPrinter;
class CZM_TalvoDevice_GenericPrinterRaw;
class CZM_TalvoDevice_GenericSiliconLabsCP210;
class CZM_TalvoDevice_GenericTcp;
class CZM_TalvoDevice_GenericUsb;

class CZM_TalvoUsb_Base {
public:
    CZM_TalvoUsb_Base();
    virtual ~CZM_TalvoUsb_Base();
    CZM_TalvoUsb_Base(const CZM_TalvoUsb_Base&) = delete;
    CZM_TalvoUsb_Base& operator=(const CZM_TalvoUsb_Base&) = delete;

    /// Leaves one transport created for the cutter, ready for ConnectWithSettings.
    virtual bool Open(const CZM_TalvoConnectedCutter* cutter) = 0;
    /// Opens the active transport with the settings; false without one.
    bool ConnectWithSettings(const CZM_SerialSettings& settings);
    /// Hands a printer-queue transport the settings; true without one. Used instead of
    /// ConnectWithSettings while the link of an earlier job is still open.
    bool ConfigurePrinterQueue(const CZM_SerialSettings& settings);
    /// Closes and deletes the active transport; false when it could not hand on every byte
    /// written (see the transport's Close), true without one.
    bool Close();
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written);
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read);

    bool HasTransport() const;
    /// Stopping between writes pauses the cutter: the active transport passes bytes on as they
    /// are written. False without a transport.
    bool CanPause() const;
    bool HasBluetooth() const { return bluetooth_ != nullptr; }
    bool HasBluetoothLE() const { return bluetoothLE_ != nullptr; }
    /// The local-network transport, else the print-server one; null without either.
    CZM_TalvoDevice_GenericLocalNetwork* GetSpoolTransport() const;
    static void Sleep(int milliseconds) { CZM_Device::Sleep(milliseconds); }

    /// Creates the transport of the cutter's last connection kind for its remembered port.
    bool OpenForCutter(const CZM_TalvoConnectedCutter* cutter);
    virtual bool OpenUsb(const CZM_TalvoDevicePort& port);
    bool OpenPrinterQueue(const CZM_TalvoDevicePort& port);
    bool OpenSerial(const CZM_TalvoDevicePort& port);
    bool OpenParallel(const CZM_TalvoDevicePort& port);
    bool OpenBluetooth(const CZM_TalvoDevicePort& port);
    bool OpenBluetoothLE(const CZM_TalvoDevicePort& port);
    bool OpenLocalNetwork(const CZM_TalvoDevicePort& port);
    bool OpenAirPrint(const CZM_TalvoDevicePort& port);
    bool OpenTcp(const CZM_TalvoDevicePort& port);

    bool FindSerialById(const CZM_TalvoConnectedCutter* cutter, std::uint32_t vendorId,
                        std::uint32_t productId, std::string_view name);
    bool FindFtdi(const CZM_TalvoConnectedCutter* cutter, std::uint32_t vendorId, std::uint32_t productId,
                  std::string_view name);
    /// Serial adapters with a CH340 bridge, by ids and then by name.
    virtual bool FindSerialAdapter(const CZM_TalvoConnectedCutter* cutter);
    /// The first service of the sending server, when it offers any.
    bool FindLocalNetwork(const CZM_TalvoConnectedCutter* cutter, std::string_view name);

    void SetLog(CZM_DebugLog* log) { log_ = log; }
    /// Polled by every write of the active transport (and those made later).
    void SetCancelCheck(CZM_CancelCheck check) { cancelCheck_ = std::move(check); }
    void SetStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

    /// The transport writes and reads go to: the first present in the search order.
    CZM_Device* GetActive() const;
    CZM_TalvoDevice_GenericPrinter* GetUsbPrinter() const { return usbPrinter_.get(); }
    CZM_TalvoDevice_GenericPrinterRaw* GetPrinterQueue() const { return printerQueue_.get(); }
    CZM_TalvoDevice_GenericLocalNetwork* GetLocalNetwork() const { return localNetwork_.get(); }

protected:
    template <typename Transport>
    bool OpenKind(std::unique_ptr<Transport>& member, const CZM_TalvoDevicePort& port);
    template <typename Transport, typename FindCall>
    bool FindInto(std::unique_ptr<Transport>& member, const CZM_TalvoConnectedCutter* cutter, FindCall find);
    void Prepare(CZM_Device& transport) const;

    CZM_DebugLog* log_ = nullptr;  // not owned
    std::unique_ptr<CZM_TalvoDevice_GenericCDC> cdc_;
    std::unique_ptr<CZM_TalvoDevice_GenericPrinter> usbPrinter_;
    std::unique_ptr<CZM_TalvoDevice_GenericPrinterRaw> printerQueue_;
    std::unique_ptr<CZM_TalvoDevice_GenericComIO> serial_;
    std::unique_ptr<CZM_TalvoDevice_GenericLptIO> parallel_;
    std::unique_ptr<CZM_TalvoDevice_GenericBluetooth> bluetooth_;
    std::unique_ptr<CZM_TalvoDevice_GenericBluetoothLE> bluetoothLE_;
    std::unique_ptr<CZM_TalvoDevice_GenericCh375> ch375_;
    std::unique_ptr<CZM_TalvoDevice_GenericFtdi> ftdi_;
    std::unique_ptr<CZM_TalvoDevice_GenericSiliconLabsCP210> cp210_;
    std::unique_ptr<CZM_TalvoDevice_GenericLocalNetwork> localNetwork_;
    std::unique_ptr<CZM_TalvoDevice_GenericAirPrint> airPrint_;
    std::unique_ptr<CZM_TalvoDevice_GenericTcp> tcp_;
    std::unique_ptr<CZM_TalvoDevice_GenericUsb> usb_;
    const CZM_TalvoConnectedCutter* cutter_ = nullptr;  // not owned
    CZM_CancelCheck cancelCheck_;
    std::chrono::milliseconds stallLimit_ = CZM_Device::kDefaultStallLimit;
};

/// The connection of the reseller's cutters: a remembered port that leads nowhere falls back to a
/// probe of the USB bridges those cutters carry.
class CZM_TalvoUsb_Ostral : public CZM_TalvoUsb_Base {
public:
    static constexpr std::uint32_t kFtdiVendor = 0x0403;
    static constexpr std::uint32_t kFtdiProduct = 0x6001;
    static constexpr std::uint32_t kRawUsbVendor = 0x0483;
    static constexpr std::uint32_t kRawUsbProduct = 0x5448;
    static constexpr std::uint32_t kCdcVendor = 0x04D8;
    static constexpr std::uint32_t kCdcProduct = 0x000A;

    bool Open(const CZM_TalvoConnectedCutter* cutter) override;
    /// USB cutters of this family are serial devices.
    bool OpenUsb(const CZM_TalvoDevicePort& port) override { return OpenSerial(port); }
    bool FindSerialAdapter(const CZM_TalvoConnectedCutter*) override { return false; }
};
