// The nine remembered port records of a cutter model, in the order the settings keep and write
// them, with the connection kind, the mask bit and the settings-file element of each.
#pragma once

#include "cutting/cutters/cutter_settings.h"

#include <array>
#include <string_view>

struct CZM_TalvoPortSlot {
    ConnectionKind kind;
    std::int32_t maskBit;
    std::string_view element;
};

inline constexpr std::array<CZM_TalvoPortSlot, CZM_TalvoCutterSettings::kPortCount> kPortSlots = {{
    {ConnectionKind::Usb, connection_mask::kUsb, "conn_usb"},
    {ConnectionKind::Serial, connection_mask::kSerial, "conn_serial"},
    {ConnectionKind::Parallel, connection_mask::kParallel, "conn_parallel"},
    {ConnectionKind::PrinterQueue, connection_mask::kPrinterQueue, "conn_printer"},
    {ConnectionKind::Bluetooth, connection_mask::kBluetooth, "conn_bluetooth"},
    {ConnectionKind::BluetoothLE, connection_mask::kBluetoothLE, "conn_ble"},
    {ConnectionKind::LocalNetwork, connection_mask::kLocalNetwork, "conn_localnet"},
    {ConnectionKind::AirPrint, connection_mask::kAirPrint, "conn_airprint"},
    {ConnectionKind::Tcp, connection_mask::kTcp, "conn_tcp"},
}};
