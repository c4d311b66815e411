// Device matching against mocked hardware: the tests of the Mocked* suites run inside an umockdev
// testbed, which the MockedDevices test below starts around this very program.
#include "cutting/transports/device_lib_usb.h"
#include "cutting/transports/ftdi_device_io.h"
#include "cutting/transports/serial_registry.h"
#include "cutting/transports/silicon_labs_cp210.h"
#include "cutting/transports/talvo_device_generic_ch375.h"
#include "cutting/transports/talvo_device_generic_com_io.h"
#include "cutting/transports/talvo_device_generic_ftdi.h"
#include "cutting/transports/talvo_device_generic_printer_raw.h"
#include "cutting/transports/talvo_usb_base.h"

#include "fake_cutter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

using marlo::test::FakeCutter;

/// The testbed this process runs in, when it runs in one.
std::string Testbed()
{
    const char* name = std::getenv("MARLO_TESTBED");
    // The name counts only while UMOCKDEV_DIR is set too, so MARLO_TESTBED left over in an
    // ordinary shell does not send the Mocked suites to the machine's real devices. In any other
    // case the result is "" and their SetUp skips.
    return name != nullptr && std::getenv("UMOCKDEV_DIR") != nullptr ? name : "";
}

std::filesystem::path Fixture(std::string_view name)
{
    return marlo::test::SourcePath("tests/cutting/transports/data/" + std::string(name));
}

TEST(MockedDevices, EveryTestbedPasses)
{
    // The runs started below execute this same binary, so inside one of them this test steps aside
    // instead of starting testbeds within a testbed.
    if (!Testbed().empty())
        GTEST_SKIP() << "already inside a testbed";
    if (!marlo::test::HasProgram("umockdev-run"))
        GTEST_SKIP() << "umockdev is not installed";
    // Resolved here, in the parent: handed on as an argument, /proc/self/exe would mean whichever
    // program opens it, such as env.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    struct Testbed {
        const char* name;
        std::vector<std::string> devices;
        const char* suite;
    };
    // Each name must equal the one its suite's SetUp compares with, or the suite skips. The usb
    // and ch375 rows describe the same device and differ only in the recorded exchange tied to its
    // node, which is why they need separate runs.
    const Testbed testbeds[] = {
        {"serial", {"-d", Fixture("ft232_serial.umockdev").string()}, "MockedSerial.*"},
        {"usb",
         {"-d", Fixture("raw_usb_cutter.umockdev").string(), "-i",
          "/dev/bus/usb/001/003=" + Fixture("raw_usb_cutter.ioctl").string()},
         "MockedUsb.*"},
        {"ch375",
         {"-d", Fixture("raw_usb_cutter.umockdev").string(), "-i",
          "/dev/bus/usb/001/003=" + Fixture("ch375_cutter.ioctl").string()},
         "MockedCh375.*"},
    };
    for (const Testbed& testbed : testbeds) {
        // A testbed that hangs is ended after ten seconds; timeout then exits with a nonzero
        // status, which fails the expectation below.
        std::vector<std::string> argv = {"timeout", "10", "umockdev-run"};
        argv.insert(argv.end(), testbed.devices.begin(), testbed.devices.end());
        // The testbed preloads its own library, which the address sanitizer would refuse.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Options already set are kept and the new one is joined with a colon: "detect_leaks=0"
        // becomes "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0". When unset or empty, no
        // leading colon is written.
        const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "")
            + (asan != nullptr && *asan != '\0' ? ":" : "") + "verify_asan_link_order=0";
        // The "--" ends umockdev-run's own options. Going through env sets both variables for the
        // child alone and leaves this process's environment as it was.
        argv.insert(argv.end(),
                    {"--", "env", std::string("MARLO_TESTBED=") + testbed.name, asanOptions, self,
                     std::string("--gtest_filter=") + testbed.suite});
        std::string output;
        EXPECT_EQ(marlo::test::RunProgram(argv, &output), 0) << testbed.name << "\n" << output;
        // A skipped test still lets the program exit with 0, so the status alone would pass a
        // suite that did not recognise its testbed and tested nothing.
        EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    }
}

// Runs only in the testbed named "serial", and adds the by-id link under which the tests expect
// the port to be reported.
class MockedSerial : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Testbed() != "serial")
            GTEST_SKIP() << "runs inside the serial testbed";
        // The stable link udev would make; the testbed's /dev lies below UMOCKDEV_DIR.
        const std::filesystem::path byId
            = std::filesystem::path(std::getenv("UMOCKDEV_DIR")) / "dev/serial/by-id";
        std::filesystem::create_directories(byId);
        // SetUp runs before each test of the suite, in one process and one testbed, so from the
        // second test on the link exists. The error_code overload lets that pass where the other
        // one would throw.
        std::error_code error;
        // The target is relative to the link's own folder: from dev/serial/by-id two steps up lead
        // to dev, hence dev/ttyUSB0.
        std::filesystem::create_symlink("../../ttyUSB0",
                                        byId / "usb-Kestra_K-24_USB_Cutter_KS0001-if00-port0", error);
    }
};

TEST_F(MockedSerial, TheRegistryNamesTheBridgeByItsStableLink)
{
    const std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 1u);
    const ZM_SerialDeviceInfo& bridge = devices->front();
    // The path starts at /dev although the link was made below UMOCKDEV_DIR, because the preloaded
    // library redirects /dev for the code under test.
    EXPECT_EQ(bridge.calloutPath, "/dev/serial/by-id/usb-Kestra_K-24_USB_Cutter_KS0001-if00-port0");
    EXPECT_EQ(bridge.productName, "K-24 USB Cutter");
    EXPECT_EQ(bridge.vendorId, 0x0403u);
    EXPECT_EQ(bridge.productId, 0x6001u);
    // With an empty name the ids decide; with both ids 0 the name does, and part of it is enough:
    // "K-24" matches "K-24 USB Cutter".
    EXPECT_TRUE(MatchSerialDevice(0x0403, 0x6001, ""));
    EXPECT_FALSE(MatchSerialDevice(0x0403, 0x6015, ""));
    EXPECT_TRUE(MatchSerialDevice(0, 0, "K-24"));
    EXPECT_FALSE(MatchSerialDevice(0, 0, "k-24"));  // names compare case-sensitively
}

// The testbed's device nodes take no terminal settings, so these tests stop at finding; opening
// and writing a found path is what the pseudo-terminal tests do.
TEST_F(MockedSerial, AnUnknownPortFallsBackToTheBridgeFoundByItsIds)
{
    // The port record has neither path nor name, so the path and name checked below can only come
    // from the search.
    const FakeCutter model(ConnectionKind::Serial, CZM_TalvoDevicePort(ConnectionKind::Serial, 0, "", ""));
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.Open(&model));
    const auto* serial = dynamic_cast<const CZM_TalvoDevice_GenericComIO*>(connection.GetActive());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->GetPort().path, "/dev/serial/by-id/usb-Kestra_K-24_USB_Cutter_KS0001-if00-port0");
    EXPECT_EQ(serial->GetPort().name, "K-24 USB Cutter");
    EXPECT_TRUE(connection.Close());
}

TEST_F(MockedSerial, BridgeTransportsNeedTheirKernelDriver)
{
    // Neither driver is loaded in the testbed: the CP210x transport does not look, and the FTDI
    // transport passes the serial device by and finds no chip through the libraries either.
    EXPECT_FALSE(CZM_SiliconLabsCP210::CheckDriver());
    CZM_SiliconLabsCP210 cp210;
    EXPECT_FALSE(cp210.Find(0x0403, 0x6001, ""));
    EXPECT_FALSE(CZM_TalvoDevice_GenericFtdi::CheckDriver());
    CZM_TalvoDevice_GenericFtdi ftdi(nullptr);
    EXPECT_FALSE(ftdi.Find(0x0403, 0x6001, ""));

    const std::filesystem::path sys = std::filesystem::path(std::getenv("UMOCKDEV_DIR")) / "sys";
    // The same Find calls failed above, and only these folders have changed since, so their
    // presence is what counts as a loaded driver. Nothing removes them: a test run later in this
    // testbed would see both drivers.
    std::filesystem::create_directories(sys / "bus/usb-serial/drivers/cp210x");
    std::filesystem::create_directories(sys / "bus/usb-serial/drivers/ftdi_sio");
    EXPECT_TRUE(cp210.Find(0x0403, 0x6001, ""));
    // Finding a device does not make the transport ready.
    EXPECT_FALSE(cp210.IsReady());
    ASSERT_TRUE(ftdi.Find(0x0403, 0x6001, ""));
    EXPECT_NE(dynamic_cast<CZM_FtdiDeviceIO*>(ftdi.GetActive()), nullptr);
    EXPECT_EQ(ftdi.GetPort().name, "K-24 USB Cutter");
    CZM_TalvoDevicePortList chips;
    EXPECT_TRUE(CZM_FtdiDeviceIO().FindAll(0x0403, 0x6001, chips));
    ASSERT_EQ(chips.GetCount(), 1);
    EXPECT_EQ(chips.GetAt(0)->name, "K-24 USB Cutter");
    // The list still holds the chip found above, so only the return value tells that nothing
    // matched.
    EXPECT_FALSE(CZM_FtdiDeviceIO().FindAll(0x0403, 0x6015, chips));
}

// Needs no preparation beyond the check: the device and its replies come from the files named on
// umockdev-run's command line.
class MockedUsb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Testbed() != "usb")
            GTEST_SKIP() << "runs inside the USB testbed";
    }
};

TEST_F(MockedUsb, TheCutterTakesTheExpectedBulkWriteAndRefusesAnother)
{
    CZM_DeviceLibUsb usb;
    EXPECT_FALSE(usb.Open({}));  // nothing found yet
    EXPECT_FALSE(usb.Find(0x0483, 0x5449, ""));
    ASSERT_TRUE(usb.Find(0x0483, 0x5448, ""));
    CZM_SerialSettings settings;
    settings.outEndpoint = 0x02;  // not offered: the device's own endpoint stays
    settings.clearHalt = false;
    ASSERT_TRUE(usb.Open(settings));
    EXPECT_EQ(usb.GetOutEndpoint(), 0x01);
    EXPECT_EQ(usb.GetInEndpoint(), 0x81);
    // The mocked device takes only what its recording expects, so this text and the recording have
    // to change together.
    const std::string job = "IN;PD1,1;";
    std::size_t written = 0;
    EXPECT_TRUE(usb.Write(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), written));
    EXPECT_EQ(written, job.size());
    const std::string wrong = "IN;PD9,9;";
    EXPECT_FALSE(
        usb.Write(std::span(reinterpret_cast<const std::uint8_t*>(wrong.data()), wrong.size()), written));
    EXPECT_NE(usb.GetLastStatus(), 0);
    // The refused write must not spoil the connection: the next expected one still goes through
    // without reopening.
    const std::string end = "PU;";
    EXPECT_TRUE(usb.Write(std::span(reinterpret_cast<const std::uint8_t*>(end.data()), end.size()), written));

    std::uint8_t reply[16];
    // The filling makes the zeroing visible: a byte that Read left untouched would still be 0xAA,
    // not 0.
    std::fill(std::begin(reply), std::end(reply), std::uint8_t {0xAA});
    std::size_t read = 0;
    ASSERT_TRUE(usb.Read(reply, read));
    EXPECT_EQ(read, 3u);  // the bytes that came, not the buffer's size
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 3), "OK\r");
    EXPECT_EQ(reply[3], 0);  // the rest of the buffer is zeroed
    EXPECT_TRUE(usb.Close());
    EXPECT_FALSE(usb.IsOpen());
}

class MockedCh375 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Testbed() != "ch375")
            GTEST_SKIP() << "runs inside the CH375 testbed";
    }
};

TEST_F(MockedCh375, EveryPacketWaitsForItsAcknowledgement)
{
    CZM_TalvoDevice_GenericCh375 bridge(nullptr);
    ASSERT_TRUE(bridge.Find(0x0483, 0x5448, ""));
    ASSERT_TRUE(bridge.Open({}));
    std::vector<std::uint8_t> block(150);
    // The alphabet restarts every 26 bytes, so packets of 64 begin with different letters: byte 0
    // is 'A', byte 64 is 'M' (64 % 26 = 12) and byte 128 is 'Y' (128 % 26 = 24). A repeated or
    // swapped packet therefore carries different bytes.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>('A' + i % 26);
    std::size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(bridge.Write(block, written));  // packets of 64, 64 and 22 bytes
    EXPECT_EQ(written, block.size());
    // Only a lower bound is checked, since a loaded machine may take longer; a write that did not
    // wait for its acknowledgement would finish sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(CZM_UsbDeviceCh375::kFirstAcknowledgePauseMs));
    const std::uint8_t end[] = {'P', 'U', ';'};
    EXPECT_FALSE(bridge.Write(end, written));  // five replies, none of them 0x11
    EXPECT_TRUE(bridge.Close());
}

TEST_F(MockedUsb, AQueueCutterWithoutAPortIsFoundOnTheBusAndWrittenTo)
{
    // The kind is a printer queue but the port is 0 and the path empty, so no queue is named and
    // the device has to be found on the bus.
    const FakeCutter model(ConnectionKind::PrinterQueue,
                           CZM_TalvoDevicePort(ConnectionKind::PrinterQueue, 0, "", ""));
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.Open(&model));
    ASSERT_NE(connection.GetPrinterQueue(), nullptr);
    ASSERT_TRUE(connection.ConnectWithSettings({}));
    // Not spooling means that Write below goes to the device itself and no later submission is
    // needed.
    EXPECT_FALSE(connection.GetPrinterQueue()->IsSpooling());
    const std::string job = "IN;PU0,0;";
    std::size_t written = 0;
    EXPECT_TRUE(
        connection.Write(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), written));
    EXPECT_EQ(written, job.size());
    EXPECT_TRUE(connection.Close());
}

}  // namespace
