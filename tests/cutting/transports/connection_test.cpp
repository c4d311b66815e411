/*
 * Drives a connection object through opening, applying settings, writing and closing, with a fake
 * cutter supplying the connection kind and the remembered port. The tests pin down what each step
 * reports when no transport is held, which transport a kind leads to, and which of two held
 * transports is in use. Data is sent in one test only, through a pseudo terminal, so that the
 * bytes can be read back at the far end.
 */
#include "cutting/transports/talvo_device_generic_lpt_io.h"
#include "cutting/transports/talvo_usb_base.h"

#include "fake_cutter.h"
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::FakeCutter;
using marlo::test::PseudoTerminal;

TEST(Connection, WithoutATransportNothingMovesAndCloseSucceeds)
{
    CZM_TalvoUsb_Ostral connection;
    std::uint8_t byte = 'x';
    // Starts at a value that a one-byte transfer cannot give, so the check below shows that a
    // failed Write or Read leaves the caller's count untouched.
    std::size_t count = 7;
    EXPECT_FALSE(connection.Write(std::span(&byte, 1), count));
    EXPECT_FALSE(connection.Read(std::span(&byte, 1), count));
    EXPECT_EQ(count, 7u);
    EXPECT_FALSE(connection.ConnectWithSettings({}));
    // Having nothing to configure or close counts as success, while connecting with nothing to
    // connect is a failure.
    EXPECT_TRUE(connection.ConfigurePrinterQueue({}));
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.Open(nullptr));
}

TEST(Connection, EachKindCreatesItsTransportForTheRememberedPort)
{
    for (const ConnectionKind kind :
         {ConnectionKind::Serial, ConnectionKind::Bluetooth, ConnectionKind::BluetoothLE,
          ConnectionKind::Parallel, ConnectionKind::PrinterQueue, ConnectionKind::LocalNetwork,
          ConnectionKind::AirPrint, ConnectionKind::Tcp, ConnectionKind::Usb}) {
        // The path names no real device, yet OpenForCutter must succeed: it sets up the transport
        // and its port, and reaching the device is left to a later step.
        const FakeCutter model(kind, CZM_TalvoDevicePort(kind, 2, "somewhere", "Cutter"));
        CZM_TalvoUsb_Ostral connection;
        ASSERT_TRUE(connection.OpenForCutter(&model)) << static_cast<int>(kind);
        ASSERT_NE(connection.GetActive(), nullptr);
        EXPECT_EQ(connection.GetActive()->GetPort().path, "somewhere");
        EXPECT_EQ(connection.HasBluetooth(), kind == ConnectionKind::Bluetooth);
        EXPECT_EQ(connection.HasBluetoothLE(), kind == ConnectionKind::BluetoothLE);
        EXPECT_TRUE(connection.Close());
        EXPECT_FALSE(connection.HasTransport());
    }
    // A port without a path, or a kind the program does not know, opens nothing.
    const FakeCutter noPath(ConnectionKind::Serial, CZM_TalvoDevicePort(ConnectionKind::Serial, 1, "", ""));
    CZM_TalvoUsb_Ostral empty;
    EXPECT_FALSE(empty.OpenForCutter(&noPath));
    // The port has a usable path, so the unknown kind alone can be the reason for the refusal.
    const FakeCutter badKind(static_cast<ConnectionKind>(42),
                             CZM_TalvoDevicePort(ConnectionKind::Serial, 1, "x", ""));
    EXPECT_FALSE(empty.OpenForCutter(&badKind));
}

TEST(Connection, SerialWinsOverParallelAndCarriesTheBytes)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const FakeCutter model(ConnectionKind::Serial,
                           CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), ""));
    CZM_TalvoUsb_Ostral connection;
    // Held before the serial transport is added, so that one connection has two. Each Close then
    // drops one, serial first, and HasTransport turns false only after the second.
    ASSERT_TRUE(connection.OpenParallel(CZM_TalvoDevicePort(ConnectionKind::Parallel, 0, "lpt", "")));
    ASSERT_TRUE(connection.Open(&model));
    ASSERT_TRUE(connection.ConnectWithSettings({}));
    const std::string job = "IN;PU0,0;PD100,100;PU;";
    std::size_t written = 0;
    ASSERT_TRUE(
        connection.Write(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), written));
    // The result of Write does not tell which transport took the bytes; their arrival at the
    // pseudo terminal does.
    EXPECT_EQ(pty.Receive(job.size()), job);
    EXPECT_TRUE(connection.Close());  // the serial transport
    ASSERT_TRUE(connection.HasTransport());
    EXPECT_NE(dynamic_cast<CZM_TalvoDevice_GenericLptIO*>(connection.GetActive()), nullptr);
    EXPECT_FALSE(connection.ConnectWithSettings({}));  // a parallel port never opens
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.HasTransport());
}

TEST(Connection, AnEmptyRememberedPortFallsBackToTheProbeList)
{
    // No bridge of the probe list is attached here, so every probe fails and leaves nothing.
    const FakeCutter model(ConnectionKind::Serial, CZM_TalvoDevicePort(ConnectionKind::Serial, 0, "", ""));
    CZM_TalvoUsb_Ostral connection;
    EXPECT_FALSE(connection.Open(&model));
    // A failed Open must also leave no half-made transport behind, or HasTransport would report
    // one that cannot be used.
    EXPECT_FALSE(connection.HasTransport());
}

}  // namespace
