#include "cutting/transports/talvo_device_generic_bluetooth_le.h"

bool CZM_TalvoDevice_GenericBluetoothLE::Find(std::uint32_t vendorId, std::uint32_t productId,
                                              std::string_view name)
{
    serial_ = std::make_unique<CZM_BluetoothDevice>();
    CZM_BluetoothLEManager& manager = CZM_BluetoothLEManager::Get();
    if (const ZM_BluetoothLEPeripheral* peripheral = manager.FindPeripheral(name)) {
        const std::unique_ptr<CZM_TalvoDevicePort> record
            = CZM_BluetoothLEManager::MakePortRecord(*peripheral);
        serial_->SetPort(record.get());
        port_ = *record;
        return true;
    }
    if (!serial_->Find(vendorId, productId, name)) {
        serial_.reset();
        return false;
    }
    return true;
}

bool CZM_TalvoDevice_GenericBluetoothLE::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    manager_ = &CZM_BluetoothLEManager::Get();
    peripheral_ = manager_->FindPeripheralByNameAndIdentifier(port_.name, port_.path);
    if (peripheral_ == nullptr || !manager_->Connect(*peripheral_))
        return false;
    for (int check = 0; check < kCharacteristicChecks; ++check) {
        if (IsCancelled())
            return false;
        if (CZM_BluetoothLEManager::HasCharacteristic(*peripheral_, kCutterServiceUuid,
                                                      kCutterCharacteristicUuid)) {
            Sleep(100);
            return true;
        }
        Sleep(checkPauseMs_);
    }
    return false;
}

bool CZM_TalvoDevice_GenericBluetoothLE::Close()
{
    if (manager_ != nullptr && peripheral_ != nullptr)
        (void)manager_->Disconnect(*peripheral_);
    peripheral_ = nullptr;
    return true;
}

bool CZM_TalvoDevice_GenericBluetoothLE::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return manager_ != nullptr && peripheral_ != nullptr && manager_->Write(*peripheral_, bytes, written);
}

bool CZM_TalvoDevice_GenericBluetoothLE::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return manager_ != nullptr && peripheral_ != nullptr && manager_->Read(*peripheral_, buffer, read);
}
