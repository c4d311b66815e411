/*
 * Pins the default serial settings, how a device forgets its port, and the lower-case copy of a
 * text. None of it needs a device to be attached.
 */
#include "cutting/transports/device.h"
#include "cutting/transports/talvo_device_generic_bluetooth.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialSettings, DefaultsMatchTheCutterDefaults)
{
    // Settings passed as {} elsewhere rely on such defaults, so changing one can alter how a line
    // is set up.
    const CZM_SerialSettings settings;
    EXPECT_EQ(settings.flowControl, 4u);
    EXPECT_EQ(settings.lineSpeed, 38400u);
    EXPECT_EQ(settings.parity, 0);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.stopBits, 0);
    // 17 and 19 are the ASCII control characters DC1 and DC3, the usual XON and XOFF.
    EXPECT_EQ(settings.xonChar, 17);
    EXPECT_EQ(settings.xoffChar, 19);
    EXPECT_EQ(settings.tcpPort, 0);
    EXPECT_EQ(settings.usbReadTimeoutMs, 500);
    EXPECT_EQ(settings.usbWriteTimeoutMs, 0);
    EXPECT_EQ(settings.minReadCount, 1);
    EXPECT_EQ(settings.readWaitTenths, 1);
    EXPECT_TRUE(settings.accessText.empty());
    EXPECT_EQ(settings.outEndpoint, 0);
    EXPECT_EQ(settings.inEndpoint, 0);
    EXPECT_TRUE(settings.clearHalt);
}

TEST(Device, SetPortWithNothingKeepsOnlyTheKind)
{
    CZM_TalvoDevice_GenericBluetooth bluetooth(nullptr);
    const CZM_TalvoDevicePort port(ConnectionKind::Bluetooth, 3, "/dev/rfcomm0", "Cutter");
    bluetooth.SetPort(&port);
    EXPECT_EQ(bluetooth.GetPort(), port);
    bluetooth.SetPort(nullptr);
    EXPECT_EQ(bluetooth.GetPort(), CZM_TalvoDevicePort(ConnectionKind::Bluetooth, 0, "", ""));
}

TEST(Device, LowerCaseCopyLowersOnlyAsciiCapitals)
{
    // The trailing bytes are UTF-8 for a capital A with diaeresis and the euro sign. Lowering them
    // byte by byte under some locale could corrupt them, so they must come back unchanged.
    EXPECT_EQ(CZM_Device::NewLowerCaseCopy("USB Vinyl CUTTER K-24 \xC3\x84\xE2\x82\xAC"),
              "usb vinyl cutter k-24 \xC3\x84\xE2\x82\xAC");
    EXPECT_EQ(CZM_Device::NewLowerCaseCopy(""), "");
}

}  // namespace
