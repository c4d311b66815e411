/*
 * Drives the serial transports end to end over a pseudo-terminal pair, with the test acting as the
 * cutter on the leader side. The fixture hands the follower's path to the transport, and its tests
 * open that path with chosen settings, move bytes and check the results. A job larger than the
 * terminal's buffer needs both sides active at once, so such tests run one side in a second
 * thread. The last test repeats the round trip for related device classes through their common
 * base.
 */
#include "cutting/transports/ftdi_device_io.h"
#include "cutting/transports/talvo_device_generic_cdc.h"
#include "cutting/transports/talvo_device_generic_com_io.h"
#include "cutting/transports/talvo_device_generic_silicon_labs_cp210.h"
#include "cutting/transports/terminal_port.h"

#include "pseudo_terminal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace {

using marlo::test::PseudoTerminal;
using namespace std::chrono_literals;

// The letters repeat every 26 bytes, so a lost 4096-byte block shifts what follows by 14 letters
// and shows in a comparison.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>('A' + i % 26);  // never XON or XOFF
    return bytes;
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class SerialTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        CZM_TalvoDevicePort port(ConnectionKind::Serial, 1, pty.path(), "");
        serial.SetPort(&port);
    }

    // The value is a set of bits: 1 turns on RTS/CTS, 2 DTR/DSR and 4 XON/XOFF, so 5 asks for the
    // first and the last together.
    bool OpenWithFlow(std::uint32_t flow)
    {
        CZM_SerialSettings settings;
        settings.flowControl = flow;
        return serial.Open(settings);
    }

    // Declared before the transport so that it is destroyed after it: the terminal still exists
    // while the transport's destructor runs.
    PseudoTerminal pty;
    CZM_TalvoDevice_GenericComIO serial {nullptr};
};

TEST_F(SerialTransport, EveryByteArrivesAndLeavesBeforeClose)
{
    ASSERT_TRUE(OpenWithFlow(4));
    const std::vector<std::uint8_t> job = Pattern(20000);
    // The reader has to run alongside the write, which would otherwise wait on a full terminal. If
    // bytes go missing, Receive gives up after 2 s of silence and the test fails on a shorter
    // string instead of hanging.
    std::future<std::string> received
        = std::async(std::launch::async, [&] { return pty.Receive(job.size()); });
    std::size_t written = 0;
    EXPECT_TRUE(serial.Write(job, written));
    EXPECT_EQ(written, job.size());
    EXPECT_TRUE(serial.Close());
    EXPECT_EQ(received.get(), AsText(job));
    EXPECT_TRUE(serial.Close());  // closing a closed port succeeds
}

TEST_F(SerialTransport, LineSettingsFollowTheFlowBits)
{
    struct Case {
        std::uint32_t flow;
        bool rtsCts;
        bool xonXoff;
    };
    // The pair's keeper descriptor holds the terminal open between rounds, so a flag left over
    // from an earlier round can show. Going from 5 to 0 checks that both kinds of flow control are
    // cleared.
    for (const Case c : {Case {5, true, true}, Case {0, false, false}, Case {1, true, false}}) {
        ASSERT_TRUE(OpenWithFlow(c.flow));
        const termios line = pty.Line();
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, c.rtsCts) << c.flow;
        EXPECT_EQ((line.c_iflag & IXON) != 0, c.xonXoff) << c.flow;
        EXPECT_EQ((line.c_iflag & IXOFF) != 0, c.xonXoff) << c.flow;
        EXPECT_EQ(cfgetospeed(&line), B38400);
        // ICANON would hold input back until a line ends, ECHO would send the cutter's replies
        // back to it, and ISIG would turn some control bytes into signals.
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
        ASSERT_TRUE(serial.Close());
    }
    // Bit 4 adds no modem line because XON and XOFF travel in the data, so 5 gives the same lines
    // as 1.
    EXPECT_EQ(CZM_TerminalPort::ModemLinesForFlow(5), TIOCM_RTS | TIOCM_CTS);
    EXPECT_EQ(CZM_TerminalPort::ModemLinesForFlow(3), TIOCM_RTS | TIOCM_CTS | TIOCM_DTR | TIOCM_DSR);
    EXPECT_EQ(CZM_TerminalPort::ModemLinesForFlow(0), 0);
}

TEST_F(SerialTransport, SpeedsWithoutTheirOwnConstantAreSet)
{
    CZM_SerialSettings settings;
    // termios has no B14400 constant. Only the success of the open is checked, not the speed in
    // force.
    settings.lineSpeed = 14400;
    ASSERT_TRUE(serial.Open(settings));
    ASSERT_TRUE(serial.Close());
}

TEST_F(SerialTransport, XoffHoldsTheBytesUntilXonAndLosesNone)
{
    ASSERT_TRUE(OpenWithFlow(4));
    pty.Send("\x13");
    // Lets the stop take effect in the terminal before the first byte is written.
    std::this_thread::sleep_for(50ms);
    const std::vector<std::uint8_t> job = Pattern(50000);
    std::size_t written = 0;
    std::future<bool> writing = std::async(std::launch::async, [&] { return serial.Write(job, written); });
    EXPECT_EQ(writing.wait_for(400ms), std::future_status::timeout);
    EXPECT_EQ(pty.Receive(1, 100), "");  // the stopped line lets nothing through
    pty.Send("\x11");
    // This thread drains the line while the writer runs. `written` is read only after get() has
    // waited for the writer to finish.
    const std::string received = pty.Receive(job.size());
    EXPECT_TRUE(writing.get());
    EXPECT_EQ(written, job.size());
    EXPECT_EQ(received, AsText(job));
}

TEST_F(SerialTransport, CancelAndStallEndAStoppedWrite)
{
    ASSERT_TRUE(OpenWithFlow(4));
    pty.Send("\x13");
    std::this_thread::sleep_for(50ms);
    const std::vector<std::uint8_t> job = Pattern(50000);

    std::atomic<bool> cancel = false;
    serial.SetCancelCheck([&] { return cancel.load(); });
    std::size_t written = 0;
    std::future<bool> writing = std::async(std::launch::async, [&] { return serial.Write(job, written); });
    // Gives the write time to get stuck, so that the cancel interrupts a waiting write.
    std::this_thread::sleep_for(200ms);
    cancel = true;
    // The cancel ends it, long before the default stall limit would.
    ASSERT_EQ(writing.wait_for(CZM_Device::kDefaultStallLimit / 2), std::future_status::ready);
    EXPECT_FALSE(writing.get());
    EXPECT_LT(written, job.size());

    // The flag is still true, so a check left in place would end the next write and the stall
    // limit would go untested.
    serial.SetCancelCheck({});
    serial.SetStallLimit(300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(serial.Write(job, written));
    EXPECT_LT(std::chrono::steady_clock::now() - start, CZM_Device::kDefaultStallLimit / 2)
        << "the limit set, not the default one, ended it";
    serial.SetStallLimit(200ms);  // the close must not wait for the stopped line either
    EXPECT_TRUE(serial.Close());
}

TEST_F(SerialTransport, ALostLinkIsAnError)
{
    ASSERT_TRUE(OpenWithFlow(4));
    const std::vector<std::uint8_t> job = Pattern(100);
    std::size_t written = 0;
    ASSERT_TRUE(serial.Write(job, written));
    pty.CloseLeader();
    EXPECT_FALSE(serial.Write(job, written));
    std::uint8_t reply[16];
    std::size_t read = 0;
    // A lost link makes the read fail, unlike a read that merely times out, which succeeds with a
    // count of 0.
    EXPECT_FALSE(serial.Read(reply, read));
}

TEST_F(SerialTransport, ReadsRepliesAndTimesOutEmpty)
{
    CZM_SerialSettings settings;
    settings.minReadCount = 0;
    settings.readWaitTenths = 2;
    ASSERT_TRUE(serial.Open(settings));
    std::uint8_t reply[16] {};
    // Starts at a value other than 0, so the 0 expected below must have been stored by Read.
    std::size_t read = 99;
    EXPECT_TRUE(serial.Read(reply, read));
    EXPECT_EQ(read, 0u);
    pty.Send("OK\r");
    EXPECT_TRUE(serial.Read(reply, read));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), read), "OK\r");
}

TEST_F(SerialTransport, OpensThroughALinkAndRefusesMissingPaths)
{
    marlo::test::TempDir dir;
    const std::filesystem::path link = dir / "usb-Cutter_A1-if00-port0";
    std::filesystem::create_symlink(pty.path(), link);
    CZM_TalvoDevicePort port(ConnectionKind::Serial, 1, link.string(), "");
    serial.SetPort(&port);
    EXPECT_TRUE(OpenWithFlow(4));
    EXPECT_TRUE(serial.Close());

    // The port object is edited in place, so it is handed over again before the next open.
    port.path = (dir / "gone").string();
    serial.SetPort(&port);
    EXPECT_FALSE(OpenWithFlow(4));
    serial.SetPort(nullptr);
    EXPECT_FALSE(OpenWithFlow(4));
}

TEST(SerialBridges, EachReopensItsPathAndCarriesTheBytes)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CZM_Device>()> make;
        // What IsReady answers after SetPort and before Open. Even where it is false, the open
        // below is expected to work.
        bool ready;
    };
    const Case cases[] = {
        {"CDC", [] { return std::make_unique<CZM_TalvoDevice_GenericCDC>(nullptr); }, true},
        {"CP210x", [] { return std::make_unique<CZM_TalvoDevice_GenericSiliconLabsCP210>(nullptr); }, true},
        {"CP210x bridge", [] { return std::make_unique<CZM_SiliconLabsCP210>(); }, false},
        {"FTDI serial", [] { return std::make_unique<CZM_FtdiDeviceIO>(); }, true},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        const std::unique_ptr<CZM_Device> transport = c.make();
        const CZM_TalvoDevicePort port(ConnectionKind::Usb, 1, pty.path(), "");
        transport->SetPort(&port);
        EXPECT_EQ(transport->IsReady(), c.ready) << c.name;
        for (int round = 0; round < 2; ++round) {  // a close gives the device back for the next open
            ASSERT_TRUE(transport->Open({})) << c.name << " round " << round;
            const std::vector<std::uint8_t> job = Pattern(3000);
            std::future<std::string> received
                = std::async(std::launch::async, [&] { return pty.Receive(job.size()); });
            std::size_t written = 0;
            EXPECT_TRUE(transport->Write(job, written)) << c.name;
            EXPECT_TRUE(transport->Close()) << c.name;
            EXPECT_EQ(received.get(), AsText(job)) << c.name;
        }
    }
}

}  // namespace
