/*
 * Runs cut jobs through the Ostral device and compares the bytes that come out, in a saved file,
 * on a pseudo-terminal or on a loopback socket. A Bench holds the cutter family, the device and
 * the request; SavedBytes supplies the reference a live link is measured against. For pause and
 * cancel, RunningCut runs the job on its own thread while WatchedProgress stands for the window
 * and ReadingCutter for the machine. Connection, request and callbacks must be set before
 * RunningCut is constructed, since the job starts there, and it is declared last so that it is
 * joined before the objects it uses go away.
 */
#include "cutting/devices/device_ostral.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/devices/hpgl_command_builder.h"
#include "cutting/transports/tcp_socket.h"
#include "foundation/progress/talvo_progress.h"
#include "string_ids/cut_setup.h"

#include "../transports/loopback_listener.h"
#include "../transports/pseudo_terminal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using marlo::test::HasProgram;
using marlo::test::LoopbackListener;
using marlo::test::PseudoTerminal;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::UnansweredPort;

namespace {

/// A closed square of `side` steps from (x, y), cut with tool 0.
void Square(CZM_TalvoCommandBuilderBase& builder, double x, double y, double side)
{
    builder.ActionCut();
    builder.SetToolIndex(0);
    builder.SetMultiCutPasses(1);
    // The first corner is repeated at the end, so the four lines bring the path back to its start
    // before ClosePath(true).
    const CZM_PointD corners[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
    builder.MoveTo(x, y);
    for (int i = 1; i < 5; ++i) {
        builder.LineTo(corners[i - 1].x, corners[i - 1].y, corners[i].x, corners[i].y);
    }
    builder.ClosePath(true);
}

/// An Ostral family with the model selected and no blade compensation or overcut, so that the
/// output is the plain outline.
struct Bench {
    // The sleeper keeps a pointer to this Bench and the request keeps one to its family, so a
    // Bench must stay where it was built and not be copied or moved.
    explicit Bench(std::string_view model)
    {
        EXPECT_TRUE(family.SelectModelByName(model));
        // Tool data is changed after the model is selected, so that the zeroes are what the job
        // finds.
        CZM_TalvoCutterSettingsToolData& tool = family.GetSettings()->GetToolData(0);
        tool.bladeOffset = 0.0;
        tool.overcut = 0.0;
        // Pauses are recorded rather than slept, which keeps the tests quick and lets them count
        // the pauses by length. The list has no lock: read it when no job is running on another
        // thread.
        device.SetSleeper([this](int ms) { sleeps.push_back(ms); });
        request.cutter = &family;
        request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
            Square(builder, 0, 0, 1000);
        };
    }
    CZM_TalvoCutterSettings& Settings() { return *family.GetSettings(); }

    CZM_TalvoCutter_Ostral family;
    CZM_TalvoDeviceOstral device;
    CZM_TalvoCutRequest request;
    std::vector<int> sleeps;
};

void ConnectSerial(Bench& bench, const std::string& path)
{
    // The device takes the port record of the kind named by lastConnection, so both have to be set
    // together.
    bench.Settings().lastConnection = ConnectionKind::Serial;
    bench.Settings().GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, path, "");
}

/// A row of `count` squares, 3000 steps apart.
CZM_TalvoCutRequest::EmitCutOrder Squares(int count)
{
    // `count` is captured by value because the emitter runs long after this function has returned.
    return [count](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        for (int i = 0; i < count; ++i) {
            Square(builder, 3000.0 * i, 0, 1000);
        }
    };
}

/// Points the bench at a serial cutter that takes nothing, with a job far larger than the line's
/// buffers: once they are full, the link counts as dead.
void CutIntoAStalledLink(Bench& bench, const std::string& path)
{
    ConnectSerial(bench, path);
    bench.device.GetOstralConnection().SetStallLimit(std::chrono::milliseconds(200));
    // At some 50 to 70 bytes a square, 5000 squares come to roughly 330,000 bytes. The stall limit
    // of 200 ms keeps the wait for the dead link short.
    bench.request.emitCutOrder = Squares(5000);
}

/// Keeps the status texts the job shows.
class StatusLog : public CZM_TalvoProgress {
public:
    void SetStatusTextById(StringId id) override { shown.push_back(IdNumber(id)); }
    std::vector<int> shown;
};

// What Square(0, 0, 1000) becomes: the job starts at the second corner, (1000, 0), and the edge
// from (0, 0) is cut last. The text is 65 bytes long, a number the pacing test depends on.
constexpr std::string_view kHpglSquare = "IN;PA;SP1;PU1000,0;PD1000,1000;PD0,1000;PD0,0;PD1000,0;PU0,0;!PG;";

/// The bytes of the bench's job as Save writes them: what the cutter must receive.
std::string SavedBytes(std::string_view model, const CZM_TalvoCutRequest::EmitCutOrder& order,
                       AfterCutAction action = AfterCutAction::Rewind)
{
    TempDir dir;
    // A bench of its own keeps the log file path away from the device under test, which would
    // otherwise save its job rather than send it. Other settings, such as the advance distance,
    // stay at the model's defaults, so a caller who changes them on its own bench must match
    // these.
    Bench bench(model);
    bench.Settings().afterCut = action;
    bench.request.emitCutOrder = order;
    bench.device.SetLogFilePath(dir / "job.plt");
    EXPECT_TRUE(bench.device.CutJob(bench.request, nullptr));
    return ReadFileBytes(dir / "job.plt");
}

/// Points the bench at the serial line with a row of `count` squares; the bytes the cutter must
/// receive.
std::string SquaresOverSerial(Bench& bench, std::string_view model, const std::string& path, int count)
{
    ConnectSerial(bench, path);
    bench.request.emitCutOrder = Squares(count);
    // The reference is saved with the Rewind action, so the bench passed in has to end its job the
    // same way for the bytes to agree.
    return SavedBytes(model, bench.request.emitCutOrder);
}

/// The cutter's end of a serial line, read on a thread of its own. Held, it reads nothing, as a
/// cutter with a full buffer takes nothing.
class ReadingCutter {
public:
    explicit ReadingCutter(PseudoTerminal& pty)
        : pty_(pty)
        , thread_([this] { Run(); })
    { }
    ~ReadingCutter()
    {
        // The flag is set before the join, or Run would not leave its loop. The pseudo-terminal is
        // held by reference and has to outlive this object.
        stop_ = true;
        thread_.join();
    }
    // A read already under way when the hold is set may still take bytes. To hold back a job from
    // its first byte, call this before the job starts.
    void Hold(bool on) { hold_ = on; }
    std::string Received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    /// Waits until `count` bytes came, or `quiet` passed without more.
    std::string WaitFor(std::size_t count, std::chrono::milliseconds quiet = std::chrono::seconds(2)) const
    {
        std::size_t seen = 0;
        // The quiet time starts with the call and again whenever more bytes are seen. A caller
        // that expects a shorter job passes a count that won't be reached, such as 1 << 20, and
        // gets whatever came before the line fell silent.
        for (auto since = std::chrono::steady_clock::now(); Received().size() < count;) {
            if (Received().size() != seen) {
                seen = Received().size();
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > quiet) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Received();
    }

private:
    void Run()
    {
        while (!stop_) {
            if (hold_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // The read happens outside the lock, so Received() isn't kept waiting while the line
            // is idle; the lock covers just the append.
            const std::string got = pty_.Receive(4096, 20);
            std::lock_guard lock(mutex_);
            received_ += got;
        }
    }

    PseudoTerminal& pty_;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<bool> hold_ {false};
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

/// The Working window as the job sees it: keeps the range, every position, the status and whether
/// Pause was offered, and lets the test press Pause and Cancel. `onPosition` runs on the job's
/// thread at each report, as a click lands between two of them.
class WatchedProgress : public CZM_TalvoProgress {
public:
    void SetRange(int /*minimum*/, int maximum) override { range = maximum; }
    void SetPosition(int position) override
    {
        {
            // The lock ends before `onPosition` is called: the callback may ask for Last() or
            // Positions(), which take the same mutex and would otherwise deadlock.
            std::lock_guard lock(mutex_);
            positions_.push_back(position);
        }
        if (onPosition) {
            onPosition(position);
        }
    }
    void SetStatusTextById(StringId id) override
    {
        // `status` changes before the list does, so WaitForStatus can return a moment before
        // Shown() holds the entry. Read the list after the job has been joined.
        status = IdNumber(id);
        std::lock_guard lock(mutex_);
        shown_.push_back(status);
    }
    /// Every status shown, in order.
    std::vector<int> Shown() const
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    void EnablePause(bool enabled) override
    {
        CZM_TalvoProgress::EnablePause(enabled);
        // This one latches: it stays true once Pause has been offered, while `cancelOffered`
        // follows the latest call. So a test can ask after the job whether Pause was ever there,
        // and whether Cancel was withdrawn at the end.
        pauseOffered = pauseOffered || enabled;
    }
    void EnableCancel(bool enabled) override
    {
        CZM_TalvoProgress::EnableCancel(enabled);
        cancelOffered = enabled;
    }
    // A toggle, as the button is: the second press resumes. A callback that may run many times has
    // to check Paused() or keep a flag, or it would undo its own pause.
    void PressPause() { paused_ = !paused_; }
    void PressCancel() { cancelled_ = true; }

    std::vector<int> Positions() const
    {
        std::lock_guard lock(mutex_);
        return positions_;
    }
    int Last() const
    {
        const std::vector<int> all = Positions();
        // -1 tells "no report yet" from a report of position 0.
        return all.empty() ? -1 : all.back();
    }
    /// Waits until the bar has moved, however late the job starts, then until it has not moved
    /// for `quiet`.
    void WaitUntilStill(std::chrono::milliseconds quiet) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // If no report comes within ten seconds the wait goes on to the loop below, which then
        // returns after one quiet period. The caller's own checks on the position catch a job that
        // never moved.
        while (Positions().empty() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Stillness is judged by the number of reports, not by their value, so a repeated position
        // still counts as movement.
        for (std::size_t seen = Positions().size();;) {
            std::this_thread::sleep_for(quiet);
            if (Positions().size() == seen) {
                return;
            }
            seen = Positions().size();
        }
    }
    void WaitForStatus(StringId id) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Gives up silently after ten seconds, so a test that depends on the status must check it
        // or something that follows from it. A status that is replaced within one poll of 5 ms can
        // be overlooked.
        while (status != IdNumber(id) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::function<void(int)> onPosition;
    std::atomic<int> range {0};
    std::atomic<int> status {0};
    std::atomic<bool> pauseOffered {false};
    std::atomic<bool> cancelOffered {false};

private:
    mutable std::mutex mutex_;
    std::vector<int> positions_;
    std::vector<int> shown_;
};

/// Runs the bench's cut on a thread of its own, as the cut flow's worker does: the whole job by
/// default, or a job from the local network through the bench's connection.
class RunningCut {
public:
    enum class Job { Cut, ReceivedThroughConnection };

    RunningCut(Bench& bench, CZM_TalvoProgress& progress, Job job = Job::Cut)
        : thread_([&bench, &progress, job, this] {
            result_ = job == Job::Cut ? bench.device.CutJob(bench.request, &progress)
                                      : bench.device.CutJobThroughConnection(bench.request, &progress);
        })
    { }
    ~RunningCut()
    {
        // A failed ASSERT leaves the test before Join is called; destroying a std::thread that is
        // still joinable would end the whole program.
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool Join()
    {
        // The result has its final value once the thread is joined. A second call would throw,
        // since the thread is no longer joinable.
        thread_.join();
        return result_;
    }

private:
    std::atomic<bool> result_ {false};
    std::thread thread_;
};

/// What a job cancelled well before its end sent: the job as far as it went, up to the end of a
/// command, then the ending.
void ExpectCancelledJob(std::string_view job, std::string_view sent, std::string_view ending,
                        std::string_view model)
{
    // Stops here when there is nothing before the ending; the checks below cut the ending off and
    // look at the last byte of what remains.
    ASSERT_GT(sent.size(), ending.size()) << model;
    // Less than half the job shows that the cancel took effect and that the job didn't simply run
    // to its end.
    EXPECT_LT(sent.size(), job.size() / 2) << model;
    EXPECT_EQ(sent.substr(sent.size() - ending.size()), ending) << model;
    const std::string_view body = sent.substr(0, sent.size() - ending.size());
    // The body must be an exact prefix of the uncancelled job, so a byte lost, doubled or
    // reordered around the cancel shows up here.
    EXPECT_EQ(job.compare(0, body.size(), body), 0) << "the job as far as it went";
    EXPECT_EQ(body.back(), ';') << "no command broken off: " << body.substr(body.size() - 20);
}

}  // namespace

TEST(OstralDevice, SaveWritesTheJobInTheModelsLanguage)
{
    struct Case {
        std::string_view model;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"Ostral-Generic HPGL", kHpglSquare},
        {"Ostral-Generic DMPL", ";:H A L0 ECN U  U1000,0;D1000,1000;D0,1000;D0,0;D1000,0; U0,0; U F @ "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bench bench(c.model);
        // The path is given as .txt and read back as .plt: the device puts its own extension on
        // the file, for both languages.
        bench.device.SetLogFilePath(dir / "job.txt");
        StatusLog status;
        ASSERT_TRUE(bench.device.CutJob(bench.request, &status)) << c.model;
        EXPECT_FALSE(bench.device.IsPortOpen());
        EXPECT_EQ(ReadFileBytes(dir / "job.plt"), c.bytes) << c.model;
        EXPECT_EQ(status.shown, std::vector<int> {IdNumber(strings::CutSavingToFile)})
            << "it saves, and says so";
        // Just the settling pause is counted; other sleeps may still be recorded for a saved job.
        EXPECT_EQ(std::count(bench.sleeps.begin(), bench.sleeps.end(), CZM_TalvoDeviceOstral::kSettlePause),
                  0)
            << "a file has no cutter to wait for";
    }
}

TEST(OstralDevice, AClosedOutlineEndsWhereItBeganThoughItsLastStepIsShort)
{
    // The outline closes with a step of two: a piece cropped at a tile's edge often does. Open
    // lines keep leaving out such steps, and a closed one whose last point was already sent
    // sends nothing more.
    const auto outline = [](std::vector<CZM_PointD> points, bool closed) {
        // Points and flag are copied into the emitter, as it outlives the parameters of `outline`.
        return [points, closed](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
            builder.ActionCut();
            builder.SetToolIndex(0);
            builder.SetMultiCutPasses(1);
            builder.MoveTo(points[0].x, points[0].y);
            for (std::size_t i = 1; i < points.size(); ++i) {
                builder.LineTo(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
            }
            builder.ClosePath(closed);
        };
    };
    // The last step, from x = 998 to x = 1000, is the short one. Closed, it is sent as PD1000,0;
    // open, the job stops at PD998,0.
    const std::vector<CZM_PointD> shortLast {{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {998, 0}, {1000, 0}};
    const std::vector<CZM_PointD> closing {{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {1000, 0}};
    struct Case {
        std::string_view model;
        std::vector<CZM_PointD> points;
        bool closed;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"Ostral-Generic HPGL", shortLast, true,
         "IN;PA;SP1;PU1000,0;PD1000,1000;PD0,1000;PD0,0;PD998,0;PD1000,0;PU0,0;!PG;"},
        {"Ostral-Generic DMPL", shortLast, true,
         ";:H A L0 ECN U  U1000,0;D1000,1000;D0,1000;D0,0;D998,0;D1000,0; U0,0; U F @ "},
        {"Ostral-Generic HPGL", shortLast, false,
         "IN;PA;SP1;PU1000,0;PD1000,1000;PD0,1000;PD0,0;PD998,0;PU0,0;!PG;"},
        {"Ostral-Generic HPGL", closing, true, kHpglSquare},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavedBytes(c.model, outline(c.points, c.closed)), c.bytes)
            << c.model << (c.closed ? ", closed" : ", open");
    }
}

TEST(OstralDevice, AStrokeAfterASwivelIsCutOnWithTheBladeDown)
{
    // A line along x, then a closed triangle none of whose edges runs that way: the knife is
    // turned on a swivel arc about the triangle's first corner, and the triangle is cut on from
    // the arc's end without a lift, once round, back to its first point.
    TempDir dir;
    Bench bench("Ostral-Generic HPGL");
    // With an offset of 20 the sent points run 20 steps ahead of the line in the direction of the
    // cut: the stroke from 0 to 1000 goes out as 20 to 1020.
    bench.family.GetSettings()->GetToolData(0).bladeOffset = 20.0;
    bench.request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        builder.ActionCut();
        builder.SetToolIndex(0);
        builder.SetMultiCutPasses(1);
        builder.MoveTo(0, 0);
        builder.LineTo(0, 0, 1000, 0);
        builder.ClosePath(false);
        const CZM_PointD corners[] = {{2000, 0}, {2500, 866}, {1500, 866}, {2000, 0}};
        builder.MoveTo(corners[0].x, corners[0].y);
        for (int i = 1; i < 4; ++i) {
            builder.LineTo(corners[i - 1].x, corners[i - 1].y, corners[i].x, corners[i].y);
        }
        builder.ClosePath(true);
    };
    bench.device.SetLogFilePath(dir / "swivel.plt");
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    // The arcs have a radius of 20 about a corner. At (2000, 0) the knife turns from 0 to 60
    // degrees, the direction of the first edge, and ends at (2000 + 10, 17). At (2500, 866) it
    // turns on to 180 degrees, which gives (2480, 866). The last edge ends at y = -17.3, sent as
    // trunc(-17.3 + 0.5) = -16.
    EXPECT_EQ(ReadFileBytes(dir / "swivel.plt"),
              "IN;PA;SP1;PU20,0;PD1020,0;"
              "PU2020,0;PD2018,6;PD2015,12;PD2010,17;"  // the swivel, ending on the first point
              "PD2510,883;PD2503,886;PD2495,885;PD2488,882;PD2483,877;PD2480,869;PD2480,866;"
              "PD1480,866;PD1481,859;PD1486,852;PD1492,848;PD1499,846;PD1507,847;PD1510,849;"
              "PD2010,-16;PU0,0;!PG;");
}

TEST(OstralDevice, EverySubJobOfOneCutLandsInTheSameFile)
{
    TempDir dir;
    Bench bench("Ostral-Generic HPGL");
    bench.device.SetLogFilePath(dir / "colours.plt");
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    bench.request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        Square(builder, 2000, 0, 500);
    };
    // The log path isn't set again between the two jobs, and that is what makes the second one
    // append.
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    const std::string bytes = ReadFileBytes(dir / "colours.plt");
    EXPECT_EQ(bytes.rfind(kHpglSquare, 0), 0u);
    // The second square's first corner is at 2000 + 500. The search starts behind the first job,
    // so it can't be satisfied by that job's bytes.
    EXPECT_NE(bytes.find("PU2500,0;", kHpglSquare.size()), std::string::npos);

    bench.device.SetLogFilePath(dir / "next.plt");  // a new cut starts a new file
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    // The request is still the second square, so a trace of the first one here would mean that the
    // old file's contents were carried over.
    EXPECT_EQ(ReadFileBytes(dir / "next.plt").find("PU1000,0;"), std::string::npos);
}

TEST(OstralDevice, SavedHpglDrawsAtTrueSize)
{
    ASSERT_TRUE(HasProgram("hp2xx"));
    TempDir dir;
    Bench bench("Lunor L3-14");  // 1016 steps per inch, the plotter unit
    bench.request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        Square(builder, 0, 0, 2032);  // two inches
    };
    bench.device.SetLogFilePath(dir / "square.plt");
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    std::string output;
    // -t asks hp2xx for true size; without it the drawing would be scaled to the page and the
    // measurement below would say nothing about the steps.
    ASSERT_EQ(RunProgram({"hp2xx", "-q", "-t", "-m", "eps", "-f", (dir / "square.eps").string(),
                          (dir / "square.plt").string()},
                         &output),
              0)
        << output;
    const std::string eps = ReadFileBytes(dir / "square.eps");
    const std::size_t box = eps.find("%%BoundingBox:");
    ASSERT_NE(box, std::string::npos);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // scanf reads two percent signs as one, so four of them match the two that start the comment
    // in the EPS file.
    ASSERT_EQ(std::sscanf(eps.c_str() + box, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4);
    // A slack of 3 points is about one millimetre, or two percent of the square's side.
    EXPECT_NEAR(x1 - x0, 144, 3);  // two inches of 72 points
    EXPECT_NEAR(y1 - y0, 144, 3);
}

TEST(OstralDevice, TheBarFollowsTheBytesWrittenAndEndsAtTheJobsLength)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Kestra K-26");
    const std::string job
        = SquaresOverSerial(bench, "Kestra K-26", pty.path(), 8000);  // far more than the line holds
    ReadingCutter cutter(pty);
    // Held before the job starts, so that the line fills up.
    cutter.Hold(true);
    WatchedProgress progress;
    RunningCut cut(bench, progress);

    // The cutter takes nothing: once the line is full the writes wait, and the bar with them.
    progress.WaitUntilStill(std::chrono::milliseconds(300));
    const int held = progress.Last();
    // The bar has moved, as the line's buffers took some bytes, but less than half of a job of
    // about 550,000 bytes. A bar that counted bytes prepared instead of bytes written would
    // already be at the end.
    EXPECT_GT(held, 0);
    EXPECT_LT(held, static_cast<int>(job.size()) / 2);
    // The range is the length of the whole job in bytes, so positions and range share one unit.
    EXPECT_EQ(progress.range, static_cast<int>(job.size()));

    cutter.Hold(false);
    ASSERT_TRUE(cut.Join());
    EXPECT_EQ(cutter.WaitFor(job.size()), job);
    const std::vector<int> positions = progress.Positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), static_cast<int>(job.size())) << "the end when the last byte is written";
    // Positions don't go back, and no step is larger than one chunk, so the bar was told about the
    // writes one by one.
    for (std::size_t i = 1; i < positions.size(); ++i) {
        ASSERT_GE(positions[i], positions[i - 1]);
        ASSERT_LE(positions[i] - positions[i - 1], CZM_TalvoDeviceOstral::kChunkSize);
    }
}

TEST(OstralDevice, PauseHoldsTheBytesUntilResumeAndChangesNothingOfTheJob)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Kestra K-26");
    const std::string job = SquaresOverSerial(bench, "Kestra K-26", pty.path(), 200);
    ReadingCutter cutter(pty);
    WatchedProgress progress;
    // The flag lives in the lambda, hence `mutable`: Pause is pressed at the first report from
    // byte 2000 on, well inside a job of about 12,000 bytes, and not again after the resume, when
    // later positions also pass the test.
    progress.onPosition = [&progress, paused = false](int at) mutable {
        if (at >= 2000 && !paused) {
            paused = true;
            progress.PressPause();
        }
    };
    RunningCut cut(bench, progress);
    // The job shows this status once it has really stopped writing; reading the position before it
    // could catch a write still under way.
    progress.WaitForStatus(strings::CutPaused);
    EXPECT_TRUE(progress.pauseOffered) << "a serial line can pause";

    // What was written arrives; nothing after it, however long the pause lasts.
    const int at = progress.Last();
    EXPECT_EQ(cutter.WaitFor(static_cast<std::size_t>(at)).size(), static_cast<std::size_t>(at));
    // The bytes counted above could have been followed by late ones; this wait gives them time to
    // show before the count is taken again.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(cutter.Received().size(), static_cast<std::size_t>(at));
    EXPECT_EQ(progress.Last(), at);

    // The second press toggles the pause off.
    progress.PressPause();
    ASSERT_TRUE(cut.Join());
    EXPECT_EQ(cutter.WaitFor(job.size()), job);
    const std::vector<int> shown = progress.Shown();
    const std::vector<int> ending {IdNumber(strings::CutPaused), IdNumber(strings::CutSending),
                                   IdNumber(strings::CutLettingCutterFinish)};
    // Guards the step of three back from the end of the list in the next check.
    ASSERT_GE(shown.size(), ending.size());
    EXPECT_TRUE(std::equal(ending.begin(), ending.end(), shown.end() - 3))
        << "sending again, then the settle";
    EXPECT_FALSE(progress.cancelOffered) << "nothing is left to cancel while the cutter settles";
}

TEST(OstralDevice, CancelWhilePausedFinishesTheCommandThenLiftsTheBlade)
{
    struct Case {
        std::string_view model;
        AfterCutAction action;
        std::string_view ending;
    };
    const Case cases[] = {
        {"Kestra K-26", AfterCutAction::Rewind, "PU0,0;!PG;"},
        {"Kestra K-26", AfterCutAction::Nothing, "PU;!PG;"},  // lifted where it stopped
        {"Kestra K-26", AfterCutAction::Advance, ""},  // past the whole design, as the job ends
        {"Ostral-Generic DMPL", AfterCutAction::Rewind, " U0,0; U F @ "},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        Bench bench(c.model);
        ConnectSerial(bench, pty.path());
        bench.Settings().afterCut = c.action;
        // SavedBytes leaves the advance distance at the model's default, so the Advance case
        // relies on that default giving the same last move as the 1.0 set here.
        bench.Settings().advanceDistance = 1.0;
        bench.request.emitCutOrder = Squares(200);
        const std::string job = SavedBytes(c.model, bench.request.emitCutOrder, c.action);
        ReadingCutter cutter(pty);
        WatchedProgress progress;
        progress.onPosition = [&progress](int at) {
            // Reports go on after the cancel, while the command and the ending are sent. Without
            // both checks a later report would toggle the pause again.
            if (at >= 2010 && !progress.Paused() && !progress.Cancelled()) {
                progress.PressPause();
            }
        };
        RunningCut cut(bench, progress);
        progress.WaitForStatus(strings::CutPaused);
        // The pause isn't lifted first: the cancel alone has to bring the job out of it.
        progress.PressCancel();
        cut.Join();

        // For Advance the expected ending is taken from the full job, from its last pen-up on. Its
        // x is measured from the whole row, whose right edge is at 3000 * 199 + 1000 = 598,000,
        // although just part of it was cut.
        const std::string ending = c.ending.empty() ? job.substr(job.rfind("PU")) : std::string(c.ending);
        // The count is that of the full job, which a cancelled one doesn't reach, so the wait ends
        // after 300 ms of silence.
        ExpectCancelledJob(job, cutter.WaitFor(job.size(), std::chrono::milliseconds(300)), ending, c.model);
    }
}

TEST(OstralDevice, CancelWhileTheCuttersBufferIsFullLiftsTheBladeOnceItDrains)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Kestra K-26");
    const std::string job = SquaresOverSerial(bench, "Kestra K-26", pty.path(), 5000);
    ReadingCutter cutter(pty);
    cutter.Hold(true);
    WatchedProgress progress;
    RunningCut cut(bench, progress);

    // The line is full and a write waits for the cutter when the user cancels.
    progress.WaitUntilStill(std::chrono::milliseconds(300));
    // The cutter is still held, so the cancel can't complete yet: the line must take the rest of
    // the command and the ending first.
    progress.PressCancel();
    progress.WaitForStatus(strings::CutCancelling);
    // WaitForStatus gives no sign of a timeout, so the status is checked here.
    EXPECT_EQ(progress.status, IdNumber(strings::CutCancelling)) << "the window says what it waits for";

    cutter.Hold(false);
    // A cancel that ended in order counts as a finished job: CutJob returns true and leaves no
    // error.
    EXPECT_TRUE(cut.Join());
    EXPECT_EQ(bench.device.GetError(), DeviceError::None);
    ExpectCancelledJob(job, cutter.WaitFor(job.size(), std::chrono::milliseconds(300)), "PU0,0;!PG;",
                       "Kestra K-26");
}

TEST(OstralDevice, CancelIntoALinkThatNeverDrainsEndsWithoutALiftAndSaysSo)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Kestra K-26");
    CutIntoAStalledLink(bench, pty.path());
    ReadingCutter cutter(pty);
    cutter.Hold(true);
    WatchedProgress progress;
    RunningCut cut(bench, progress);
    // 100 ms is half the stall limit, so the cancel arrives while the write is still waiting and
    // not after the job has already failed.
    progress.WaitUntilStill(std::chrono::milliseconds(100));
    progress.PressCancel();

    EXPECT_FALSE(cut.Join()) << "the stall limit ends the wait for the cutter";
    EXPECT_EQ(bench.device.GetError(), DeviceError::WriteFailed);
    cutter.Hold(false);
    // The line is read again only after the job ended. What was buffered comes out, and the
    // absence of !PG; shows that no ending was queued behind it.
    EXPECT_EQ(cutter.WaitFor(1 << 20, std::chrono::milliseconds(300)).find("!PG;"), std::string::npos);
}

TEST(OstralDevice, PauseIsOfferedOnlyWhereTheBytesGoStraightToTheCutter)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench serial("Kestra K-26");
    ConnectSerial(serial, pty.path());
    WatchedProgress serialProgress;
    // The job runs on this thread with nobody reading; that works because its 65 bytes fit into
    // the line's buffer.
    ASSERT_TRUE(serial.device.CutJob(serial.request, &serialProgress));
    EXPECT_TRUE(serialProgress.pauseOffered);
    EXPECT_EQ(pty.Receive(kHpglSquare.size()), kHpglSquare);

    // A print queue is handed the job whole when it is complete (here no such queue takes it):
    // stopping the writes would stop nothing at the cutter.
    Bench queued("Kestra K-26");
    queued.Settings().lastConnection = ConnectionKind::PrinterQueue;
    queued.Settings().GetPortRecord(ConnectionKind::PrinterQueue) = CZM_TalvoDevicePort(
        ConnectionKind::PrinterQueue, CZM_TalvoDevicePort::kPrinterQueuePort, "no-such-queue", "");
    WatchedProgress queuedProgress;
    (void)queued.device.CutJob(queued.request, &queuedProgress);
    EXPECT_FALSE(queuedProgress.pauseOffered);
    // The position reaches the full length although no queue takes the job, since here it counts
    // bytes handed to the spool.
    EXPECT_EQ(queuedProgress.Last(), static_cast<int>(kHpglSquare.size())) << "spooled whole";
    EXPECT_EQ(std::count(queued.sleeps.begin(), queued.sleeps.end(), CZM_TalvoDeviceOstral::kSettlePause), 0)
        << "nothing reached a cutter to settle";
}

TEST(OstralDevice, AfterCutActionsEndTheJob)
{
    struct Case {
        AfterCutAction action;
        bool cuts;
        std::string_view ending;
    };
    const Case cases[] = {
        {AfterCutAction::Rewind, true, "PU0,0;!PG;"},
        {AfterCutAction::Nothing, true, "PD1000,0;PU1000,0;!PG;"},
        {AfterCutAction::Advance, true, "PU3000,0;!PG;"},  // largest x 1000 plus 2 inches
        {AfterCutAction::Nothing, false, "IN;PA;SP1;!PG;"},  // nothing cut: no move at all
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bench bench("Ostral-Generic HPGL");
        bench.Settings().afterCut = c.action;
        bench.Settings().advanceDistance = 2.0;
        if (!c.cuts) {
            // An emitter that draws nothing still makes a valid job, with header and ending. A
            // null emitter is refused with NothingToCut.
            bench.request.emitCutOrder = [](CZM_TalvoCommandBuilderBase&, const CZM_TalvoCutOrder&) {};
        }
        bench.device.SetLogFilePath(dir / "j.plt");
        ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
        const std::string bytes = ReadFileBytes(dir / "j.plt");
        // Without this, a file shorter than the ending would wrap the start position below, and
        // substr would throw.
        ASSERT_GE(bytes.size(), c.ending.size());
        EXPECT_EQ(bytes.substr(bytes.size() - c.ending.size()), c.ending) << static_cast<int>(c.action);
    }
}

TEST(OstralDevice, CopiesRunColumnAfterColumnBackAndForth)
{
    TempDir dir;
    Bench bench("Ostral-Generic HPGL");
    bench.request.emitCutOrder
        = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) { Square(builder, 0, 0, 100); };
    bench.request.copies = {true, 2, 3, 0.1, 0.2};  // gaps of 100 and 200 steps
    // At the cutter's origin the copies run along the cutter's axes.
    bench.Settings().cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin;
    bench.device.SetLogFilePath(dir / "copies.plt");
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    const std::string bytes = ReadFileBytes(dir / "copies.plt");
    // Each copy starts with a pen-up to its square's first corner, (100, 0) plus the copy offset;
    // a = 100 + 200 and s = 100 + 100.
    std::vector<std::string> starts;
    // Takes the text from "PU" up to its semicolon. Starting one further on keeps the search from
    // finding the same command again.
    for (std::size_t at = bytes.find("PU"); at != std::string::npos; at = bytes.find("PU", at + 1)) {
        starts.push_back(bytes.substr(at, bytes.find(';', at) - at));
    }
    // The pitch is 200 along y and 300 along x: up the first column, over to x = 400 and down,
    // over to x = 700 and up. The last entry is the rewind, not a copy.
    EXPECT_EQ(starts,
              (std::vector<std::string> {"PU100,0", "PU100,200", "PU400,200", "PU400,0", "PU700,0",
                                         "PU700,200", "PU0,0"}));
}

TEST(OstralDevice, PrintAndCutSendsTheMarkDistancesThenTheJob)
{
    for (int orientation : {0, 1}) {
        TempDir dir;
        Bench bench("Pradi P6-28");
        bench.device.SetRegistrationMode(true);
        bench.request.regMarks = CZM_TalvoRegMarkSpans {1000.0, 2000.0};
        bench.request.matOrientation = orientation;
        bench.device.SetLogFilePath(dir / "p2c.plt");
        ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
        const std::string bytes = ReadFileBytes(dir / "p2c.plt");
        // Orientation 1 sends the spans as given, 1000 then 2000; orientation 0 swaps them. The
        // command stands before the IN; that opens the job.
        EXPECT_EQ(bytes.rfind(orientation == 1 ? "TB25,1000,2000;IN;" : "TB25,2000,1000;IN;", 0), 0u)
            << bytes;
        EXPECT_NE(bytes.find("PD1000,1000;"), std::string::npos) << "the job is cut too";
    }

    // Over a link, only the scanning models take the distances.
    for (const char* model : {"Pradi P6-58", "Kestra K-26"}) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        Bench bench(model);
        bench.Settings().lastConnection = ConnectionKind::Serial;
        bench.Settings().GetPortRecord(ConnectionKind::Serial)
            = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
        bench.device.SetRegistrationMode(true);
        bench.request.regMarks = CZM_TalvoRegMarkSpans {1000.0, 2000.0};
        ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr)) << model;
        const std::string bytes = pty.Receive(1000, 300);
        // Both sides are true or false: the distances must be there for the one model and absent
        // for the other, with the orientation left at its default.
        EXPECT_EQ(bytes.rfind("TB25,2000,1000;IN;", 0) == 0, std::string_view(model) == "Pradi P6-58")
            << bytes;
        // The model that isn't sent the distances still has to get its job.
        EXPECT_NE(bytes.find("!PG;"), std::string::npos) << model;
    }
}

TEST(OstralDevice, SerialCutterGetsTheSavedBytesInPacedChunks)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Kestra K-26");
    bench.Settings().lastConnection = ConnectionKind::Serial;
    bench.Settings().GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
    EXPECT_EQ(bench.device.GetError(), DeviceError::None);
    // Nobody reads until the job is over, so this also shows that the chunks joined up are exactly
    // the saved form.
    EXPECT_EQ(pty.Receive(kHpglSquare.size()), kHpglSquare);
    // A pause after every write of at most 32 bytes, and two seconds at the end of the job.
    ASSERT_FALSE(bench.sleeps.empty());
    EXPECT_EQ(bench.sleeps.back(), CZM_TalvoDeviceOstral::kSettlePause);
    // 65 bytes go out as 32 + 32 + 1, which makes three writes and three pauses of 20 ms.
    EXPECT_EQ(std::count(bench.sleeps.begin(), bench.sleeps.end(), 20), 3);
    EXPECT_FALSE(bench.device.IsPortOpen());
}

TEST(OstralDevice, FailuresAreReported)
{
    Bench unreachable("Kestra K-26");
    unreachable.Settings().lastConnection = ConnectionKind::Serial;
    unreachable.Settings().GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, "/nonexistent/tty", "");
    EXPECT_FALSE(unreachable.device.CutJob(unreachable.request, nullptr));
    EXPECT_EQ(unreachable.device.GetError(), DeviceError::OpenFailed);

    Bench empty("Kestra K-26");
    empty.request.emitCutOrder = nullptr;
    EXPECT_FALSE(empty.device.CutJob(empty.request, nullptr));
    EXPECT_EQ(empty.device.GetError(), DeviceError::NothingToCut);

    Bench noConnection("Kestra K-26");
    // The request has an emitter but no prepared commands. This entry point sends prepared
    // commands, so for it there is nothing to cut.
    EXPECT_FALSE(noConnection.device.CutJobThroughConnection(noConnection.request, nullptr));
    EXPECT_EQ(noConnection.device.GetError(), DeviceError::NothingToCut);

    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench lost("Kestra K-26");
    CutIntoAStalledLink(lost, pty.path());
    // Nothing reads the other end, so the write stalls until the limit of 200 ms and the job
    // fails.
    EXPECT_FALSE(lost.device.CutJob(lost.request, nullptr));
    EXPECT_EQ(lost.device.GetError(), DeviceError::WriteFailed);

    // A network cutter that stops taking bytes once every write has returned: the end of the job
    // never left the connection's buffers, so the cut is not done.
    LoopbackListener hung(0, 2048);
    Bench unfinished("Pradi P6-28");
    unfinished.Settings().lastConnection = ConnectionKind::Tcp;
    unfinished.Settings().GetPortRecord(ConnectionKind::Tcp)
        = CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "127.0.0.1", "");
    unfinished.Settings().serial.tcpPort = hung.port();
    unfinished.device.GetOstralConnection().SetStallLimit(std::chrono::milliseconds(200));
    unfinished.request.emitCutOrder = Squares(200);
    // The job occupies this thread, so the connection is accepted on another one.
    std::thread accept([&] { EXPECT_TRUE(hung.Accept()); });  // accepted, never read
    EXPECT_FALSE(unfinished.device.CutJob(unfinished.request, nullptr));
    // Joined before `hung` and the bench are destroyed, as the thread refers to the listener.
    accept.join();
    EXPECT_EQ(unfinished.device.GetError(), DeviceError::WriteFailed);
}

namespace {

/// How long `attempt` takes when `cancel` is cancelled a fifth of a second into it.
std::chrono::steady_clock::duration CancelledAMomentIn(CZM_TalvoProgress& cancel,
                                                       const std::function<void()>& attempt)
{
    // The cancel comes from a second thread because `attempt` blocks this one.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.SetCancelled(true);
    });
    const auto started = std::chrono::steady_clock::now();
    attempt();
    // The join comes before the time is taken, so the result is at least 200 ms even if the
    // attempt returned at once. The callers check an upper limit, for which this does no harm.
    canceller.join();
    return std::chrono::steady_clock::now() - started;
}

/// The bench's cutter is reached over TCP at the loopback port.
void ConnectOverTcp(Bench& bench, std::uint16_t port)
{
    bench.Settings().lastConnection = ConnectionKind::Tcp;
    bench.Settings().GetPortRecord(ConnectionKind::Tcp)
        = CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "127.0.0.1", "");
    // The address goes into the port record but the TCP port into the serial settings; both are
    // needed to reach the listener.
    bench.Settings().serial.tcpPort = port;
}

}  // namespace

TEST(OstralDevice, CancelIsOfferedAndHeardWhileACutterOnTheNetworkDoesNotAnswer)
{
    UnansweredPort host;
    Bench bench("Pradi P6-28");
    ConnectOverTcp(bench, host.port());
    WatchedProgress progress;
    RunningCut cut(bench, progress);
    progress.WaitForStatus(strings::CutConnecting);
    // Well within the connection's own limit, which a cutter that never answers reaches.
    const auto giveUp = std::chrono::steady_clock::now() + CZM_TCPSocket::kConnectLimit / 2;
    // The status can be shown before Cancel is enabled, so the offer is waited for separately.
    while (!progress.cancelOffered && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(progress.cancelOffered) << "Cancel is offered while the program connects";

    // Timed from the press and not from the start of the job, as the wait for the offer has
    // already used up part of the connection's limit.
    const auto pressed = std::chrono::steady_clock::now();
    progress.PressCancel();
    EXPECT_FALSE(cut.Join());
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, CZM_TCPSocket::kConnectLimit / 2)
        << "the cancel, not the connection's own limit, ended the wait";
}

TEST(OstralDevice, AConnectionTestToACutterThatDoesNotAnswerEndsOnCancel)
{
    UnansweredPort host;
    Bench bench("Pradi P6-28");
    ConnectOverTcp(bench, host.port());
    CZM_TalvoProgress cancel;
    // CutTestPattern blocks until it succeeds, fails or is cancelled, so the cancel has to come
    // from the helper's thread.
    EXPECT_LT(CancelledAMomentIn(cancel,
                                 [&] { EXPECT_FALSE(bench.device.CutTestPattern(&bench.family, &cancel)); }),
              CZM_TCPSocket::kConnectLimit / 2)
        << "the cancel, not the connection's own limit, ended the test";

    // The next test starts clean, with no cancel left over.
    LoopbackListener cutter;
    ASSERT_TRUE(cutter.ok());
    // The same device and settings are used again with just the port changed, so anything left
    // over from the cancelled test would spoil this one.
    bench.Settings().serial.tcpPort = cutter.port();
    std::thread accept([&] { EXPECT_TRUE(cutter.Accept()); });
    EXPECT_TRUE(bench.device.CutTestPattern(&bench.family));
    accept.join();
    EXPECT_NE(cutter.ReceiveAll(200).find("PU0,500;"), std::string::npos);
}

TEST(OstralDevice, AReachCheckOpensTheConnectionWithNothingSentAndEndsOnCancel)
{
    LoopbackListener cutter;
    ASSERT_TRUE(cutter.ok());
    Bench bench("Pradi P6-28");
    ConnectOverTcp(bench, cutter.port());
    CZM_TalvoProgress cancel;
    // The system completes a TCP connection in the listener's backlog, so the check can succeed
    // before Accept is called on this same thread. It runs first, while `cancel` is not yet set.
    EXPECT_TRUE(bench.device.ReachThroughConnection(&bench.family, &cancel));
    ASSERT_TRUE(cutter.Accept());
    EXPECT_EQ(cutter.ReceiveAll(200), "") << "the check sent the cutter something";

    // A cutter that drops the request: the check waits until it is cancelled, not for the
    // connection's own limit.
    UnansweredPort gone;
    bench.Settings().serial.tcpPort = gone.port();
    EXPECT_LT(CancelledAMomentIn(
                  cancel, [&] { EXPECT_FALSE(bench.device.ReachThroughConnection(&bench.family, &cancel)); }),
              CZM_TCPSocket::kConnectLimit / 2);
}

TEST(OstralDevice, AConnectionTestAfterAFailedWriteStartsClean)
{
    // A cut whose cutter stopped taking bytes leaves the device with a failed write.
    PseudoTerminal stalled;
    ASSERT_TRUE(stalled.ok());
    Bench bench("Kestra K-26");
    CutIntoAStalledLink(bench, stalled.path());
    ASSERT_FALSE(bench.device.CutJob(bench.request, nullptr));
    // Makes sure that the device really holds an error; without one the check for None further
    // down would prove nothing.
    ASSERT_EQ(bench.device.GetError(), DeviceError::WriteFailed);

    // The user plugs the cutter in again and tests the connection: the pattern goes out whole.
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    // A new record is enough to switch lines: the next operation opens its own connection from the
    // settings.
    bench.Settings().GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    EXPECT_TRUE(bench.device.CutTestPattern(&bench.family));
    EXPECT_EQ(bench.device.GetError(), DeviceError::None);
    const std::string_view pattern = "IN;PA;SP1;PU0,500;PU0,0;!PG;";
    EXPECT_EQ(pty.Receive(pattern.size()), pattern);
}

TEST(HpglDevice, ParsesStatusReplies)
{
    CZM_TalvoDeviceHpgl device;
    struct Case {
        std::string_view reply;
        bool ok;
        int a;
        int b;
    };
    // Spaces inside a number are skipped, so "1 2" reads as 12, and an empty field counts as 0. A
    // reply is refused if it doesn't begin with "!", if its third character isn't a colon or if
    // nothing follows the colon.
    const Case cases[] = {
        {"!x:120,45;", true, 120, 45}, {"!x:1 2,-7;", true, 12, -7}, {"?x:1,2;", false, 0, 0},
        {"!xx1,2;", false, 0, 0},      {"!x:", false, 0, 0},         {"!x:,;", true, 0, 0},
    };
    for (const Case& c : cases) {
        int a = 0;
        int b = 0;
        EXPECT_EQ(device.ParseStatusReply(c.reply, a, b), c.ok) << c.reply;
        EXPECT_EQ(a, c.a) << c.reply;
        EXPECT_EQ(b, c.b) << c.reply;
    }
}

TEST(OstralDevice, ControlOperationsDriveTheHeadOverAnOpenLink)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    Bench bench("Ostral-Generic DMPL");
    bench.Settings().lastConnection = ConnectionKind::Serial;
    bench.Settings().GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, pty.path(), "");
    // Opening the link for control sends nothing itself: the first bytes read below are those of
    // the jog.
    ASSERT_TRUE(bench.device.ConnectForControl(&bench.family, nullptr));
    EXPECT_TRUE(bench.device.ConnectForControl(&bench.family, nullptr));  // already open
    bench.device.JogRight(2);  // the normal jog step, 50
    // Positions are absolute and add up: the jog down keeps x = 50 and raises y to 300, so down is
    // towards larger y.
    bench.device.JogDown(3);  // the fast one, 300
    bench.device.MoveToPoint(10, 20);
    EXPECT_EQ(pty.Receive(24), " U50,0; U50,300; U10,20;");
    // The cross is drawn about the head at (10, 20) with arms of 200: x from -190 to 210, then y
    // from -180 to 220. The last move takes the head back to where it was.
    ASSERT_TRUE(bench.device.CutTestCross());
    EXPECT_EQ(pty.Receive(38), " U-190,20;D210,20; U10,-180;D10,220; U10,20;");
    bench.device.Close();
    EXPECT_FALSE(bench.device.IsPortOpen());

    // The link was closed above, so the test pattern has to open one of its own.
    ASSERT_TRUE(bench.device.CutTestPattern(&bench.family));
    const std::string_view pattern = ";:H A L0 ECN U U0,500 U0,0 U F @ U ";
    EXPECT_EQ(pty.Receive(pattern.size()), pattern);
}

TEST(OstralDevice, HeadPositionAndManualFeedWithoutAJob)
{
    CZM_TalvoDeviceOstral device;
    // Started at 1, so that the zeroes below can only come from the call.
    double x = 1;
    double y = 1;
    device.GetHeadPosition(x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_FALSE(device.IsManualFeed());

    CZM_TalvoCutter_Ostral family;
    ASSERT_TRUE(family.SelectModelByName("Lunor L3-14"));
    family.GetSettings()->originOffsetX = 1016;
    family.GetSettings()->lastConnection = ConnectionKind::LocalNetwork;
    std::unique_ptr<CZM_TalvoDevice> owned = family.CreateDevice();
    // Set in steps and read back in inches from the origin: at 1016 steps to the inch, x is (3048
    // - 1016) / 1016 = 2 and y is 508 / 1016 = 0.5.
    owned->SetHeadPosition(3048, 508);
    owned->GetHeadPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 0.5);
    EXPECT_TRUE(owned->IsManualFeed());
}

TEST(OstralDevice, CutModesPlaceTheJobOnTheCutter)
{
    struct Case {
        CZM_TalvoCutterSettings::CUTMODE_TYPE mode;
        bool registration;
        std::string_view first;
    };
    // The square's first corner is (110.4, -3.2) and its bounds start at (10.4, -3.2); points are
    // sent as trunc(v + 0.5), so -3.2 goes out as -2.
    const Case cases[] = {
        {CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg, false, "PU110,-2;"},
        {CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin, false, "PU101,1;"},  // offsets (-9, 3)
        {CZM_TalvoCutterSettings::CUTMODE_TYPE::Center, false, "PU51,-48;"},  // offsets (-59, -46)
        {CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin, true, "PU110,-2;"},  // marks: where it lies
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bench bench("Ostral-Generic HPGL");
        bench.Settings().cutMode = c.mode;
        bench.device.SetRegistrationMode(c.registration);
        bench.request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
            Square(builder, 10.4, -3.2, 100);
        };
        bench.device.SetLogFilePath(dir / "placed.plt");
        ASSERT_TRUE(bench.device.CutJob(bench.request, nullptr));
        const std::string bytes = ReadFileBytes(dir / "placed.plt");
        // The first 10 bytes are the header IN;PA;SP1; and the job's first move follows.
        EXPECT_EQ(bytes.substr(10, c.first.size()), c.first) << static_cast<int>(c.mode) << " " << bytes;
    }
}

namespace {

/// A job from the local network: `count` blocks of one square each, as a sender writes them, and
/// the sender's own ending in the last.
std::vector<std::string> ReceivedBlocks(int count)
{
    // The header is a block of its own, so the result holds count + 1 blocks.
    std::vector<std::string> blocks {"IN;PA;SP1;"};
    for (int i = 0; i < count; ++i) {
        const int x = 3000 * i;
        // The corners come in the order the device's own squares have, beginning at (x + 1000, 0).
        blocks.push_back("PU" + std::to_string(x + 1000) + ",0;PD" + std::to_string(x + 1000) + ",1000;PD"
                         + std::to_string(x) + ",1000;PD" + std::to_string(x) + ",0;PD"
                         + std::to_string(x + 1000) + ",0;");
    }
    blocks.back() += "PU0,0;!PG;";
    return blocks;
}

std::string Joined(const std::vector<std::string>& blocks)
{
    std::string all;
    for (const std::string& block : blocks) {
        all += block;
    }
    return all;
}

}  // namespace

TEST(OstralDevice, ACancelledJobFromTheNetworkEndsItsBlockThenLiftsTheBlade)
{
    struct Case {
        std::string_view model;
        std::string_view lift;
    };
    // The blocks are HP-GL for both models and pass through as they are; just the lift at the end
    // is in the model's own language.
    const Case cases[] = {{"Kestra K-26", "PU;!PG;"}, {"Ostral-Generic DMPL", " U F @ "}};
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        Bench bench(c.model);
        ConnectSerial(bench, pty.path());
        const std::vector<std::string> blocks = ReceivedBlocks(200);
        bench.request.preparedCommands = blocks;
        ReadingCutter cutter(pty);
        WatchedProgress progress;
        progress.onPosition = [&progress](int at) {
            if (at >= 2010 && !progress.Paused() && !progress.Cancelled()) {
                progress.PressPause();
            }
        };
        RunningCut cut(bench, progress, RunningCut::Job::ReceivedThroughConnection);
        progress.WaitForStatus(strings::CutPaused);
        progress.PressCancel();
        // As with a job the device builds itself, a cancel that ended in order returns true.
        EXPECT_TRUE(cut.Join()) << c.model;

        const std::string sent = cutter.WaitFor(1 << 20, std::chrono::milliseconds(300));
        ASSERT_GT(sent.size(), c.lift.size()) << c.model;
        EXPECT_EQ(sent.substr(sent.size() - c.lift.size()), c.lift) << c.model;
        const std::string body = sent.substr(0, sent.size() - c.lift.size());
        std::string whole;
        for (const std::string& block : blocks) {
            // Blocks are added until they are at least as long as what was sent. The two are equal
            // only if the sending stopped at the end of a block; a block broken off would leave
            // `whole` longer.
            whole += block;
            if (whole.size() >= body.size()) {
                break;
            }
        }
        EXPECT_EQ(body, whole) << c.model << ": the blocks as far as the one under way";
        // The sender's own ending stands in the last block, which was not reached, so the lift
        // found above comes from the device.
        EXPECT_LT(body.size(), Joined(blocks).size() / 2) << c.model;
    }
}
