/*
 * Checks raw jobs on the CUPS queues of a private print system, from spooling through submission
 * and following to listing and looking up queues. The transport spools what is written to a file,
 * SubmitSpool hands it to the print system, and the delivered file is compared with the written
 * bytes. Outages are played by pointing the CUPS client at another address with cupsSetServer;
 * that setting outlasts a test, so each of these tests puts the server back. Without the private
 * print system the tests skip.
 */
#include "cutting/transports/port_enumerator.h"
#include "cutting/transports/print_queue.h"
#include "cutting/transports/talvo_device_generic_printer_raw.h"
#include "cutting/transports/talvo_usb_base.h"
#include "cutting/transports/tcp_socket.h"

#include "fake_cutter.h"
#include "loopback_listener.h"
#include "support/loopback_http_server.h"
#include "support/private_print_system.h"
#include "support/temp_dir.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using marlo::test::FakeCutter;
using namespace std::chrono_literals;

/// The queues of the private print system.
class PrintQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        system_.emplace();
        if (!system_->Running())
            GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    }

    void TearDown() override { system_.reset(); }

    static std::filesystem::path Services() { return marlo::test::PrivatePrintSystem::Services(); }

    static std::filesystem::path Output(std::string_view queue)
    {
        std::filesystem::path file = Services() / "out" / queue;
        // += appends without a path separator, so "Cutter1" gives out/Cutter1.prn.
        return file += ".prn";
    }

    /// What the queue delivered, once it did (up to a minute: a loaded machine delays the print system).
    static std::string Delivered(std::string_view queue)
    {
        for (int i = 0; i < 600 && !std::filesystem::exists(Output(queue)); ++i)
            std::this_thread::sleep_for(100ms);
        return marlo::test::ReadFileBytes(Output(queue));
    }

    static CZM_TalvoDevicePort Queue(std::string name)
    {
        // The port number marks the record as a queue. With port 0 the same kind stands for a USB
        // device, as a test below shows.
        return CZM_TalvoDevicePort(ConnectionKind::PrinterQueue, CZM_TalvoDevicePort::kPrinterQueuePort, name,
                                   name);
    }

    /// HOST:PORT of a print server that does not answer ("" when no port could be found).
    static std::string NowhereServer()
    {
        const marlo::test::LoopbackListener free;  // nothing listens on its port once it closes
        return free.ok() ? "127.0.0.1:" + std::to_string(free.port()) : std::string();
    }

private:
    std::optional<marlo::test::PrivatePrintSystem> system_;
};

TEST_F(PrintQueue, AQueuedJobDeliversExactlyTheWrittenBytes)
{
    // Delivered returns the first file it finds under this name, so the output of an earlier run
    // must go first.
    std::filesystem::remove(Output("Office_Cutter"));
    const FakeCutter model(ConnectionKind::PrinterQueue, Queue("Office_Cutter"));
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.Open(&model));
    ASSERT_TRUE(connection.ConnectWithSettings({}));
    std::string job = ";:H A L0 ECN U";
    // Every byte value from 0 to 255 is in the job, so a filter that changed line ends, dropped
    // zero bytes or recoded text would show.
    for (int i = 0; i < 256; ++i)
        job += static_cast<char>(i);
    job += std::string(100000, 'D');
    std::size_t written = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(job.data());
    // The job has 14 + 256 + 100000 = 100270 bytes. The split puts 1000 in the first write and
    // 99270 in the second, which must join without a gap.
    ASSERT_TRUE(connection.Write(std::span(bytes, 1000), written));
    ASSERT_TRUE(connection.Write(std::span(bytes + 1000, job.size() - 1000), written));
    CZM_TalvoDevice_GenericPrinterRaw* queue = connection.GetPrinterQueue();
    ASSERT_NE(queue, nullptr);
    const std::filesystem::path spool = queue->GetSpoolPath().value();
    // The folder that holds the spool file must give other users no access, since the file
    // contains the whole job.
    EXPECT_EQ(std::filesystem::status(spool.parent_path()).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
    ASSERT_TRUE(queue->SubmitSpool());
    EXPECT_EQ(Delivered("Office_Cutter"), job);
    EXPECT_TRUE(connection.Close());
    // Submitting need not remove the spool file, but after Close it must be gone.
    EXPECT_FALSE(std::filesystem::exists(spool));
}

TEST_F(PrintQueue, AQueueThatRefusesTheJobIsReported)
{
    // An unknown name, one with a shell command, one with a path and an empty one. Open and Write
    // only spool, so they accept all four; the refusal comes with SubmitSpool.
    for (const char* name : {"No_Such_Queue", "Office_Cutter; touch hacked", "../Office_Cutter", ""}) {
        CZM_TalvoDevice_GenericPrinterRaw queue(nullptr);
        const CZM_TalvoDevicePort port = Queue(name);
        queue.SetPort(&port);
        ASSERT_TRUE(queue.Open({})) << name;
        std::size_t written = 0;
        const std::uint8_t bytes[] = {'I', 'N', ';'};
        ASSERT_TRUE(queue.Write(bytes, written));
        EXPECT_FALSE(queue.SubmitSpool()) << name;
        // The server did answer, with a refusal, and that must not be reported as an outage.
        EXPECT_FALSE(queue.ServerUnreachable()) << name;
        EXPECT_TRUE(queue.Close());
    }
}

TEST_F(PrintQueue, AJobClosedUnsubmittedIsDroppedAndOtherPortsAreUsbDevices)
{
    CZM_TalvoDevice_GenericPrinterRaw queue(nullptr);
    EXPECT_FALSE(queue.SubmitSpool());  // nothing spooled
    const CZM_TalvoDevicePort port = Queue("Cutter1");
    queue.SetPort(&port);
    ASSERT_TRUE(queue.Open({}));
    const std::filesystem::path spool = queue.GetSpoolPath().value();
    EXPECT_TRUE(queue.Close());
    EXPECT_FALSE(std::filesystem::exists(spool));
    // Close has dropped the job, so there is nothing left to submit.
    EXPECT_FALSE(queue.SubmitSpool());

    // The path names a queue that exists, but port 0 sends the transport to the USB bus, and it
    // must not fall back to spooling.
    const CZM_TalvoDevicePort usb(ConnectionKind::PrinterQueue, 0, "Cutter1", "");
    queue.SetPort(&usb);
    EXPECT_FALSE(queue.Open({}));  // no such USB device is attached
    EXPECT_FALSE(queue.IsSpooling());
}

TEST_F(PrintQueue, AJobOnAPrintServerThatCannotBeReachedIsToldSo)
{
    const std::string nowhere = NowhereServer();
    ASSERT_FALSE(nowhere.empty());
    // A string cannot be built from a null pointer, so this relies on CUPS_SERVER being set while
    // the private print system runs.
    const std::string server = std::getenv("CUPS_SERVER");
    cupsSetServer(nowhere.c_str());
    CZM_PrintJobWatch watch("Office_Cutter", 1);
    // The callback tells whether to go on waiting; false gives up at the first chance, so the
    // outcome rests on a server that could not be asked.
    const std::optional<PrintJobOutcome> outcome = watch.Wait(0ms, [] { return false; });
    // A job for it is never queued, and that is told apart from a refusal.
    CZM_TalvoDevice_GenericPrinterRaw queue(nullptr);
    const CZM_TalvoDevicePort office = Queue("Office_Cutter");
    queue.SetPort(&office);
    ASSERT_TRUE(queue.Open({}));
    std::size_t written = 0;
    const std::uint8_t bytes[] = {'I', 'N', ';'};
    ASSERT_TRUE(queue.Write(bytes, written));
    EXPECT_FALSE(queue.SubmitSpool());
    EXPECT_TRUE(queue.ServerUnreachable());
    EXPECT_TRUE(queue.Close());
    // cupsSetServer takes precedence over CUPS_SERVER, so without this later tests in the process
    // would still ask the dead address.
    cupsSetServer(server.c_str());
    EXPECT_EQ(outcome, PrintJobOutcome::Unreachable);
}

TEST_F(PrintQueue, AJobIsFollowedThroughAPrintServerThatStopsAnsweringForAWhile)
{
    // A print server that restarts keeps its jobs: one that does not answer is asked again. The
    // job goes to a queue of its own: what the other raw queues print is other tests' to read.
    const marlo::test::TempDir dir;
    const std::filesystem::path file = dir.path() / "cut.plt";
    ASSERT_TRUE(marlo::test::WriteFileBytes(file, "IN;PU0,0;"));
    // Handed over while the server still answers; only the watching happens during the outage. Job
    // number 0 would mean that it was not taken.
    const int job = HandRawPrintJob("Restart_Cutter", file, "cut", {}).job;
    ASSERT_NE(job, 0);
    const std::string nowhere = NowhereServer();
    ASSERT_FALSE(nowhere.empty());
    const std::string server = std::getenv("CUPS_SERVER");
    cupsSetServer(nowhere.c_str());
    CZM_PrintJobWatch watch("Restart_Cutter", job);
    std::vector<PrintJobWait> told;
    int looks = 0;
    // Called between looks at the job. It notes each change in what the job waits for, and its
    // limit of 600 looks, 100 ms apart, ends the wait after about a minute if the job does not
    // finish.
    const std::optional<PrintJobOutcome> outcome = watch.Wait(100ms, [&] {
        if (const std::optional<PrintJobWaitNote> wait = watch.ChangedWait())
            told.push_back(wait->wait);
        if (++looks == 3)
            cupsSetServer(server.c_str());  // the server is back
        return looks < 600;
    });
    // Set once more in case the wait ended before the third look, which would have left the dead
    // address in place.
    cupsSetServer(server.c_str());
    EXPECT_EQ(outcome, PrintJobOutcome::Completed);
    ASSERT_FALSE(told.empty());
    // Only the first note is certain, because the first look meets the dead address. What follows
    // depends on how fast the server prints.
    EXPECT_EQ(told.front(), PrintJobWait::ServerUnreachable);

    // Given up while the server does not answer, the job is told as not known to have gone.
    cupsSetServer(nowhere.c_str());
    // The job has completed by now, yet a new watch that gets no answer must say Unreachable and
    // not guess.
    CZM_PrintJobWatch away("Restart_Cutter", job);
    looks = 0;
    // ++looks < 3 gives true, true, false: the wait goes on twice and ends at the third call, with
    // no pause between looks.
    EXPECT_EQ(away.Wait(0ms, [&] { return ++looks < 3; }), PrintJobOutcome::Unreachable);
    cupsSetServer(server.c_str());
    EXPECT_EQ(looks, 3);
}

TEST_F(PrintQueue, ThePrinterListNamesEveryQueue)
{
    CZM_TalvoDevicePortList list;
    ASSERT_TRUE(CZM_PortEnumerator().ListPorts(list, static_cast<int>(ConnectionKind::PrinterQueue)));
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetAt(i)->kind, static_cast<int>(ConnectionKind::PrinterQueue));
        EXPECT_EQ(list.GetAt(i)->port, 999);
        // A queue has no device path, so its name stands in both fields.
        EXPECT_EQ(list.GetAt(i)->path, list.GetAt(i)->name);
        names.push_back(list.GetAt(i)->path);
    }
    // The order in which queues are listed is not under test; sorting makes the comparison
    // independent of it.
    std::sort(names.begin(), names.end());
    // The list must match exactly, so a queue added to the private print system also needs its
    // name here, in sorted place.
    EXPECT_EQ(names,
              (std::vector<std::string> {"Busy_Cutter",
                                         "Busy_Printer",
                                         "Closed_Cutter",
                                         "Cutter1",
                                         "Far_Busy_Cutter",
                                         "Far_Cutter",
                                         "Far_Held_Cutter",
                                         "Far_Held_Printer",
                                         "Far_Slow_Cutter",
                                         "Fitting_Printer",
                                         "Gone_Cutter",
                                         "Gone_Printer",
                                         "Hanging_Cutter",
                                         "Held_Cutter",
                                         "Jammed_Cutter",
                                         "Jammed_Printer",
                                         "Office_Cutter",
                                         "Paper_Printer",
                                         "Remote_Busy_Cutter",
                                         "Remote_Cutter",
                                         "Remote_Forgetful_Cutter",
                                         "Remote_Held_Cutter",
                                         "Remote_Held_Printer",
                                         "Remote_Jammed_Cutter",
                                         "Restart_Cutter",
                                         "Scaled_Printer",
                                         "Sheet_Printer",
                                         "Silent_Cutter",
                                         "Silent_Printer",
                                         "Slow_Cutter",
                                         "Slow_Printer",
                                         "Stopping_Cutter",
                                         "Stopping_Printer",
                                         "Unwaiting_Cutter",
                                         "Unwatched_Cutter"}));
}

TEST_F(PrintQueue, AQueueNameTypedByHandIsKnownOnlyWhereThePrintServerKeepsIt)
{
    const auto cancel = [] { return false; };
    EXPECT_EQ(LookUpPrintQueue("Cutter1", cancel), PrintQueueLookup::Known);
    // NotKnown means that the server answered and has no such queue; a server that stays silent
    // gives NoAnswer, as the next test shows.
    EXPECT_EQ(LookUpPrintQueue("my-vinyl-queue", cancel), PrintQueueLookup::NotKnown);
    EXPECT_EQ(LookUpPrintQueue("", cancel), PrintQueueLookup::NotKnown);
}

TEST_F(PrintQueue, APrintServerThatStallsIsGivenUpInAFewSecondsAndAtOnceOnCancel)
{
    // Taken into the listener's backlog, never read or answered.
    const marlo::test::LoopbackListener mute;
    // The head of an answer and two bytes of it, then nothing.
    marlo::test::LoopbackServer halfAnswer(marlo::test::HttpReply("200 OK", std::string(2, '\2'), 400), true);
    // A whole answer, a byte every twentieth of a second: no wait of the client library's ever ends.
    marlo::test::LoopbackServer trickling(marlo::test::HttpReply("200 OK", std::string(400, '\2'), 400));
    // 400 bytes at 50 ms each take at least 20 seconds, far beyond the limits below. Finishing in
    // time shows that the lookup bounds the whole exchange and not just the wait for the next
    // byte.
    trickling.SendByteAtATime(50ms);
    ASSERT_TRUE(mute.ok());
    const std::string server = std::getenv("CUPS_SERVER");
    // The first field is only the label printed on failure; the address is what the CUPS client is
    // pointed at.
    struct Case {
        const char* server;
        std::string address;
    };
    // Base() starts with this scheme, while cupsSetServer takes a plain HOST:PORT, so the seven
    // characters are cut off.
    const std::string loopback = "http://";
    const Case cases[] = {{"mute", "127.0.0.1:" + std::to_string(mute.port())},
                          {"half an answer", halfAnswer.Base().substr(loopback.size())},
                          {"a byte at a time", trickling.Base().substr(loopback.size())}};
    for (const Case& stalled : cases) {
        cupsSetServer(stalled.address.c_str());
        for (const bool cancel : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            // Cancels only after 200 ms, when the lookup is already waiting for the stalled
            // server. A callback that was true from the start would not show that a running wait
            // can be broken off.
            const auto cancelled = [&] { return cancel && std::chrono::steady_clock::now() - start > 200ms; };
            const PrintQueueLookup found = LookUpPrintQueue("Cutter1", cancelled);
            const auto lookedUp = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(found, cancel ? PrintQueueLookup::Cancelled : PrintQueueLookup::NoAnswer)
                << stalled.server;
            // The user waits in the Cut window: three seconds for an answer, or a moment after Cancel.
            EXPECT_LT(lookedUp, cancel ? 1s : 5s) << stalled.server;
            // The listing needs a start time of its own: measured from start, the 200 ms would
            // already be over and it would be cancelled at once.
            const auto listing = std::chrono::steady_clock::now();
            // Unlike the lookup, the listing does not tell giving up from cancelling; both give an
            // empty list.
            EXPECT_TRUE(ListPrintQueues([&] {
                            return cancel && std::chrono::steady_clock::now() - listing > 200ms;
                        }).empty())
                << stalled.server;
            EXPECT_LT(std::chrono::steady_clock::now() - listing, cancel ? 1s : 5s) << stalled.server;
        }
    }
    // Must precede the last check, which shows that the stalled attempts left nothing behind that
    // blocks a working server.
    cupsSetServer(server.c_str());
    EXPECT_FALSE(ListPrintQueues().empty());  // the answering server is listed again
}

}  // namespace
