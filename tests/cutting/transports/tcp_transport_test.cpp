/*
 * Checks how jobs travel over TCP, with a loopback listener in the cutter's place, both at the
 * socket class and through the device and connection classes above it. The tests connect first and
 * accept afterwards on the same thread, which works because the system completes connections for a
 * listening socket by itself. A successful Write only means the bytes were taken for sending;
 * Close reports whether the peer received them.
 */
#include "cutting/transports/talvo_device_generic_tcp.h"
#include "cutting/transports/talvo_usb_base.h"
#include "cutting/transports/tcp_socket.h"

#include "fake_cutter.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using marlo::test::FakeCutter;
using marlo::test::LoopbackListener;
using marlo::test::UnansweredPort;
using namespace std::chrono_literals;

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(TcpTransport, ACutterNamedByAddressGetsEveryByte)
{
    LoopbackListener cutter;
    ASSERT_TRUE(cutter.ok());
    // The model supplies the address; the listener's port number reaches the connection through
    // the settings below.
    const FakeCutter model(ConnectionKind::Tcp, CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "127.0.0.1", ""));
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.Open(&model));
    CZM_SerialSettings settings;
    settings.tcpPort = cutter.port();
    ASSERT_TRUE(connection.ConnectWithSettings(settings));
    ASSERT_TRUE(cutter.Accept());

    std::string job;
    // Each command differs, for example "PU3,6;" for i = 3, so a lost, repeated or swapped part
    // changes the text.
    for (int i = 0; i < 2000; ++i)
        job += "PU" + std::to_string(i) + "," + std::to_string(2 * i) + ";";
    const std::vector<std::uint8_t> bytes = Bytes(job);
    // Reads on a second thread, so that the peer is taking bytes while Close waits for the
    // delivery.
    std::future<std::string> received = std::async(std::launch::async, [&] { return cutter.ReceiveAll(); });
    std::size_t written = 0;
    EXPECT_TRUE(connection.Write(bytes, written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(connection.Close());
    EXPECT_EQ(received.get(), job);
    EXPECT_FALSE(connection.HasTransport());
}

TEST(TcpTransport, RepliesAreReadAndAnEndedStreamIsAnError)
{
    LoopbackListener cutter;
    CZM_TCPSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(cutter.port());
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(cutter.Accept());
    cutter.Send("OK");
    std::uint8_t reply[8] {};
    std::size_t read = 0;
    ASSERT_TRUE(socket.Read(reply, read));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), read), "OK");

    cutter.Reset();
    std::this_thread::sleep_for(50ms);
    const std::vector<std::uint8_t> bytes(100000, 'x');
    std::size_t written = 0;
    // The first write may still be accepted before the broken link is noticed, so it is enough
    // that one of the two fails. The second runs only if the first succeeded.
    EXPECT_FALSE(socket.Write(bytes, written) && socket.Write(bytes, written));
    EXPECT_FALSE(socket.Read(reply, read));
}

TEST(TcpTransport, APeerThatTakesNothingFailsTheWriteAfterTheRefusals)
{
    LoopbackListener cutter;
    CZM_TCPSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(cutter.port());
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(cutter.Accept());  // accepted, never read
    // 64 MiB is meant to be far more than the socket buffers on both ends take, so the write runs
    // into a full connection.
    const std::vector<std::uint8_t> bytes(64 << 20, 'x');
    std::size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.Write(bytes, written));
    const auto took = std::chrono::steady_clock::now() - start;
    const auto refusals = CZM_TCPSocket::kRefusalPause * CZM_TCPSocket::kWriteRefusals;
    // The write may not give up before it has paused for each permitted refusal; the upper bound
    // of 20 times that leaves room for a slow machine.
    EXPECT_GE(took, refusals);
    EXPECT_LT(took, 20 * refusals) << "the refusals, not a hang, ended it";
    // What the buffers took counts as written although the write failed.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
}

TEST(TcpTransport, ACloseWhoseLastBytesTheCutterNeverTakesFails)
{
    // The cutter stops taking bytes (a jam, a hung board) while the end of the job still waits in
    // the connection's buffers: every write returned, but the job did not arrive whole.
    LoopbackListener cutter(0, 2048);
    CZM_TCPSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(cutter.port());
    socket.SetDeliveryStallLimit(200ms);
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(cutter.Accept());  // accepted, never read
    // 16 KiB is small enough for the write to succeed from the buffers alone, which leaves the
    // failure to Close.
    const std::vector<std::uint8_t> job(16 << 10, 'x');
    std::size_t written = 0;
    ASSERT_TRUE(socket.Write(job, written));
    EXPECT_FALSE(socket.Close());
}

TEST(TcpTransport, AnOpenThatNothingAnswersEndsOnCancel)
{
    UnansweredPort host;
    ASSERT_NE(host.port(), 0);
    CZM_TCPSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(host.port());
    const auto start = std::chrono::steady_clock::now();
    // Open has to ask this while the connection attempt is pending. The answer turns true after
    // 300 ms, and the 3 s bound below leaves a wide allowance for how often it is asked.
    socket.SetCancelCheck([&] { return std::chrono::steady_clock::now() - start > 300ms; });
    EXPECT_FALSE(socket.Open());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s)
        << "the cancel, not the system's retries, ended it";
}

TEST(TcpTransport, OnlyDottedAddressesOpen)
{
    // A name, an empty host, five numbers instead of four, and an IPv6 address.
    for (const char* host : {"localhost", "", "127.0.0.1.5", "::1"}) {
        CZM_TalvoDevice_GenericTcp tcp(nullptr);
        const CZM_TalvoDevicePort port(ConnectionKind::Tcp, 0, host, "");
        tcp.SetPort(&port);
        CZM_SerialSettings settings;
        settings.tcpPort = 9;
        EXPECT_FALSE(tcp.Open(settings)) << host;
    }
    CZM_TalvoDevice_GenericTcp tcp(nullptr);
    EXPECT_FALSE(tcp.Find(0, 0, ""));
    EXPECT_TRUE(tcp.Close());  // nothing was opened: nothing was left undelivered
}

TEST(TcpTransport, CloseWaitsUntilTheCutterHasEveryByteEvenWithRepliesUnread)
{
    LoopbackListener cutter;
    CZM_TCPSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(cutter.port());
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(cutter.Accept());
    cutter.Send("READY\r");  // a reply the job never reads: a plain close would reset the link
    std::vector<std::uint8_t> job(8 << 20);
    // 251 is prime, so the pattern does not line up with power-of-two blocks: dropping 4096 bytes
    // shifts it by 80.
    for (std::size_t i = 0; i < job.size(); ++i)
        job[i] = static_cast<std::uint8_t>(i % 251);
    std::future<std::string> received = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(200ms);  // a slow cutter
        return cutter.ReceiveAll(2000);
    });
    std::size_t written = 0;
    ASSERT_TRUE(socket.Write(job, written));
    EXPECT_TRUE(socket.Close());
    const std::string got = received.get();
    EXPECT_EQ(got.size(), job.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 8 MiB strings.
    EXPECT_TRUE(got == std::string(job.begin(), job.end()));
}

}  // namespace
