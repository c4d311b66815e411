#include "cutting/flow/cut_ui.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/devices/device_ostral.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/layout/test_cut.h"
#include "cutting/network/talvo_local_network_receiver.h"
#include "cutting/transports/print_queue.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/app_folders.h"
#include "foundation/progress/talvo_progress.h"
#include "objects/pens/pen_color.h"

#include "../transports/hanging_print_server.h"
#include "../transports/loopback_listener.h"
#include "../transports/pseudo_terminal.h"
#include "objects/object_fixtures.h"
#include "string_ids/cut_flow.h"
#include "string_ids/cut_setup.h"
#include "support/private_print_system.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <thread>

using marlo::test::MakeRect;
using marlo::test::PseudoTerminal;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// Plays the main window: answers each dialog from a script and records what the user was shown.
class ScriptedHost : public CZM_TalvoCutFlowHost {
public:
    CZM_TalvoDocument* document = nullptr;
    std::deque<CZM_CutSettingsResult> settingsAnswers;
    std::deque<CZM_PenPromptResult> penAnswers;
    std::deque<CZM_PrintCutResult> printCutAnswers;
    CZM_CalibrateResult calibrateAnswer = CZM_CalibrateResult::Done;
    CZM_ColorJobResult colorAnswer = CZM_ColorJobResult::Cut;
    bool bladeAnswer = true;
    CZM_OversizeAnswer oversizeAnswer = CZM_OversizeAnswer::Cancel;
    bool centredAnswer = true;
    std::optional<std::filesystem::path> saveTo;  // the save dialog's file, for Save answers
    bool cancelProgress = false;
    bool startWorkers = true;
    std::function<void(CZM_TalvoCutUI&)> duringDialog;
    std::function<void()> duringJob;  // runs while the job is sent; the user then cancels
    std::function<void()> beforeJob;  // runs as the progress window opens
    bool cancelAfterDuringJob = true;  // false: the job runs on to its end after duringJob
    std::function<void(CZM_TalvoCutUI&)> duringPrintCut;
    std::function<void()> onPen;
    std::function<void()> onBlade;

    std::vector<std::string> events;
    std::vector<int> messages;  // text ids
    std::vector<std::string> queueMessages;  // "QUEUE: REASON" of each message naming a print queue
    int endCuts = 0;
    int jobsRun = 0;

    CZM_TalvoDocument* GetDocument() override { return document; }
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        events.push_back("settings");
        // Output is not paced in tests.
        flow.GetDevice()->SetSleeper([](int) {});
        if (duringDialog)
            duringDialog(flow);
        if (settingsAnswers.empty())
            return CZM_CutSettingsResult::Cancel;
        const CZM_CutSettingsResult answer = settingsAnswers.front();
        settingsAnswers.pop_front();
        if (answer == CZM_CutSettingsResult::Save && saveTo)
            flow.GetDevice()->SetLogFilePath(saveTo);
        return answer;
    }
    void RunSideDialog(CZM_CutSideDialog, CZM_TalvoCutUI&) override { events.push_back("side"); }
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI& flow, bool scanning) override
    {
        events.push_back(scanning ? "printcut scanning" : "printcut");
        flow.GetDevice()->SetSleeper([](int) {});
        if (duringPrintCut)
            duringPrintCut(flow);
        if (saveTo)
            flow.GetDevice()->SetLogFilePath(saveTo);
        if (printCutAnswers.empty())
            return CZM_PrintCutResult::Cancel;
        const CZM_PrintCutResult answer = printCutAnswers.front();
        printCutAnswers.pop_front();
        return answer;
    }
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI&) override
    {
        events.push_back("calibrate");
        return calibrateAnswer;
    }
    void RunCalibrateEditDialog(CZM_TalvoCutUI&) override { events.push_back("calibrate edit"); }
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor& pen) override
    {
        events.push_back("pen " + std::to_string(pen.GetPenId()));
        if (onPen)
            onPen();
        if (penAnswers.empty())
            return CZM_PenPromptResult::Insert;
        const CZM_PenPromptResult answer = penAnswers.front();
        penAnswers.pop_front();
        return answer;
    }
    bool PromptForBlade() override
    {
        events.push_back("blade");
        if (onBlade)
            onBlade();
        return bladeAnswer;
    }
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob&, int position, int count) override
    {
        events.push_back("color " + std::to_string(position) + "/" + std::to_string(count));
        return colorAnswer;
    }
    CZM_OversizeAnswer AskToTileOversizedDesign() override
    {
        events.push_back("too big");
        return oversizeAnswer;
    }
    bool ConfirmCentredCut() override
    {
        events.push_back("centred");
        return centredAnswer;
    }
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override
    {
        ++jobsRun;
        if (beforeJob)
            beforeJob();
        progress.Reset();
        if (cancelProgress)
            progress.SetCancelled(true);
        if (!startWorkers || !worker.Start(progress))
            return CZM_ProgressOutcome::Finished;
        bool cancelled = cancelProgress;
        if (duringJob) {
            duringJob();
            cancelled = cancelAfterDuringJob;
            progress.SetCancelled(cancelled);
        }
        while (!worker.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return cancelled || progress.Cancelled() ? CZM_ProgressOutcome::Cancelled
                                                 : CZM_ProgressOutcome::Finished;
    }
    void ShowMessage(StringId, StringId text) override { messages.push_back(IdNumber(text)); }
    void ShowQueueMessage(StringId text, const std::string& queue, const std::string& reason) override
    {
        messages.push_back(IdNumber(text));
        queueMessages.push_back(queue + ": " + reason);
    }
    void ShowPortMessage(StringId text, const std::string& port) override
    {
        messages.push_back(IdNumber(text));
        queueMessages.push_back(port);
    }
    void ShowCutterNotFound() override { messages.push_back(IdNumber(strings::CutterNotFound)); }
    void EndCut() override { ++endCuts; }

    /// The job's progress window: keeps the last status it was given, and the user presses Cancel
    /// once the bar has reached `cancelAt` (0: never).
    struct : CZM_TalvoProgress {
        void SetStatusTextById(StringId id) override
        {
            const std::scoped_lock lock(guard);
            values.clear();
            status = IdNumber(id);
        }
        void SetStatusTextWithValues(StringId id, std::initializer_list<std::string_view> filled) override
        {
            const std::scoped_lock lock(guard);
            values.assign(filled.begin(), filled.end());
            status = IdNumber(id);
        }
        /// The values of the status text, taken under the worker's lock.
        std::vector<std::string> Values()
        {
            const std::scoped_lock lock(guard);
            return values;
        }
        void SetPosition(int position) override
        {
            if (cancelAt > 0 && position >= cancelAt)
                SetCancelled(true);
        }
        std::atomic<int> status {0};
        std::mutex guard;
        std::vector<std::string> values;  // those of the status text, when it has any
        int cancelAt = 0;
    } progress;
};

class CutFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Ostral-Generic HPGL"));
        CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
        tool.bladeOffset = 0.0;
        tool.overcut = 0.0;
        auto page = document.CreatePage();
        ASSERT_TRUE(document.AppendPage(std::move(page)));
        document.SetCurrentPageIndex(0);
        ASSERT_NE(document.GetCurrentPage(), nullptr);
        host.document = &document;
    }
    // The flow publishes the output placement program-wide; later tests expect the defaults.
    void TearDown() override
    {
        SetOutputRotation(0, 0.0, 0.0);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }

    CZM_TalvoObject* AddRect(double left, double top, double right, double bottom, std::uint32_t fill)
    {
        auto rect = MakeRect(left * kInch, top * kInch, right * kInch, bottom * kInch);
        rect->SetFillType(CZM_FillType::Color);
        rect->SetFillColor(fill);
        CZM_TalvoObject* raw = rect.get();
        EXPECT_TRUE(document.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        return raw;
    }

    CZM_TalvoObject* AddPenRect(double left, int penId)
    {
        CZM_TalvoObject* object = AddRect(left, 1.0, left + 0.5, 1.5, 0x000000);
        object->SetCutDrawType(CZM_CutDrawType::Draw);
        CZM_TalvoPenColor pen;
        pen.SetPenId(penId);
        object->SetStrokePen(&pen);
        return object;
    }

    /// Sends the cutter's output to the serial port at `path`.
    void ConnectToSerialPort(const std::string& path)
    {
        cutter.GetSettings()->lastConnection = ConnectionKind::Serial;
        cutter.GetSettings()->GetPortRecord(ConnectionKind::Serial)
            = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, path, "");
    }
    /// Sends the cutter's output to a pseudo-terminal.
    void ConnectTo(const PseudoTerminal& pty) { ConnectToSerialPort(pty.path()); }
    /// Sends the cutter's output to the print queue of that name.
    void ConnectToQueue(const std::string& queue)
    {
        cutter.GetSettings()->lastConnection = ConnectionKind::PrinterQueue;
        cutter.GetSettings()->GetPortRecord(ConnectionKind::PrinterQueue) = CZM_TalvoDevicePort(
            ConnectionKind::PrinterQueue, CZM_TalvoDevicePort::kPrinterQueuePort, queue, queue);
    }

    static int Count(const std::string& text, std::string_view word)
    {
        int n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

    CZM_TalvoDocument document;
    CZM_TalvoCutter_Ostral cutter;
    ScriptedHost host;
    CZM_TalvoCutUI flow {host};
};

TEST_F(CutFlowTest, AMultiColourCutSavedToAFileSendsEverySubJobThereAndNothingToThePort)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    AddRect(3.0, 1.0, 4.0, 2.0, 0xFF0000);
    TempDir dir;
    host.saveTo = dir.path() / "two colours.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    host.duringDialog = [](CZM_TalvoCutUI& running) {
        EXPECT_TRUE(running.GetCutJob().MakeColorSubJobs(CZM_ColorJobMode::OnePerColor));
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));

    EXPECT_EQ(host.jobsRun, 2);
    EXPECT_EQ(Count(ReadFileBytes(*host.saveTo), "!PG;"), 2) << "both colours are in the file";
    EXPECT_EQ(pty.Receive(1, 300), "") << "nothing reaches the cutter";
    EXPECT_EQ(host.endCuts, 1);
    EXPECT_FALSE(flow.IsBusy());
    EXPECT_EQ(flow.GetDevice(), nullptr);
}

TEST_F(CutFlowTest, APageOfCutNotPrintedShapesAloneIsCutEachOnceAndWithColoursOnceInAJoinedJob)
{
    // Cut, not printed: cut with every colour, and on a page of nothing else cut by itself.
    for (int i = 0; i < 3; ++i)
        AddRect(1.0 + i, 1.0, 1.5 + i, 1.5, i == 1 ? 0xFF0000 : 0x0000FF)
            ->SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    TempDir dir;
    for (const bool withColours : {false, true}) {
        if (withColours) {
            AddRect(1.0, 3.0, 1.5, 3.5, 0x00FF00);
            AddRect(2.0, 3.0, 2.5, 3.5, 0x000000);
        }
        host.messages.clear();
        host.saveTo = dir.path() / (withColours ? "with colours.plt" : "alone.plt");
        host.settingsAnswers = {CZM_CutSettingsResult::Save};
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        ASSERT_TRUE(std::filesystem::exists(*host.saveTo)) << withColours;
        const std::string bytes = ReadFileBytes(*host.saveTo);
        EXPECT_EQ(Count(bytes, "!PG;"), 1) << withColours;
        // Each shape's cut starts with a lift to it; the last lift takes the head home.
        EXPECT_EQ(Count(bytes, "PU") - 1, withColours ? 5 : 3) << withColours;
        EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutSavedToFile)}) << withColours;
    }
}

TEST_F(CutFlowTest, ATiledCutSavedToAFileWritesEachTileToAFileOfItsOwn)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 7.0, 2.0, 0x0000FF);
    const int k = static_cast<int>(kInch);
    flow.SetTiles({{{0, 0, 4 * k, 6 * k}, true}, {{4 * k, 0, 8 * k, 6 * k}, true}});
    TempDir dir;
    host.saveTo = dir.path() / "tiles.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.jobsRun, 2);
    EXPECT_FALSE(std::filesystem::exists(*host.saveTo));
    for (const char* name : {"tiles-1.plt", "tiles-2.plt"})
        EXPECT_EQ(Count(ReadFileBytes(dir.path() / name), "!PG;"), 1) << name;
    EXPECT_EQ(host.messages, (std::vector<int> {IdNumber(strings::CutTilesSavedToFiles)}));
    EXPECT_EQ(pty.Receive(1, 300), "");
}

TEST_F(CutFlowTest, TilesOfADesignWiderThanTheMatEachLandOnTheMaterialAndTogetherCutItOnce)
{
    // 18 inches wide on a 12 x 12 inch mat, in two tiles of 10 inches: the part beyond the mat
    // is cut too, each tile from the corner of the cut area.
    AddRect(1.0, 1.0, 19.0, 2.0, 0x0000FF);
    AddRect(21.0, 1.0, 22.0, 2.0, 0xFF0000);  // outside both tiles: never cut
    const int k = static_cast<int>(kInch);
    flow.SetTiles({{{0, 0, 10 * k, 6 * k}, true}, {{10 * k, 0, 20 * k, 6 * k}, true}});
    TempDir dir;
    host.saveTo = dir.path() / "sign.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.jobsRun, 2);
    ASSERT_TRUE(marlo::test::HasProgram("/usr/bin/python3"));
    const double steps = std::abs(cutter.DocumentToDeviceX(kInch) - cutter.DocumentToDeviceX(0.0));
    const std::string area = std::to_string(document.GetCutAreaRight() - document.GetCutAreaLeft()) + ","
        + std::to_string(document.GetCutAreaBottom() - document.GetCutAreaTop());
    std::string report;
    EXPECT_EQ(RunProgram({"/usr/bin/python3",
                          marlo::test::SourcePath("tests/cutting/flow/data/tiles_join.py").string(),
                          std::to_string(steps), area, "18", (dir.path() / "sign-1.plt").string(),
                          (dir.path() / "sign-2.plt").string()},
                         &report),
              0)
        << report;
}

TEST_F(CutFlowTest, AWriteTheCutterRefusesIsKeptInTheCutLogOfTheLogFolder)
{
    TempDir logs;
    CZM_FilePath& logFolder = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Logs);
    const CZM_FilePath saved = logFolder;
    logFolder = CZM_FilePath(logs.path());
    // A cutter that takes no bytes and a job far larger than the line's buffers.
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    for (int i = 0; i < 400; ++i)
        AddRect(0.5 + (i % 20) * 0.5, 0.5 + (i / 20) * 0.5, 0.75 + (i % 20) * 0.5, 0.75 + (i / 20) * 0.5,
                0x0000FF);
    host.duringDialog = [](CZM_TalvoCutUI& running) {
        static_cast<CZM_TalvoDeviceOstral*>(running.GetDevice())
            ->GetOstralConnection()
            .SetStallLimit(std::chrono::milliseconds(200));
    };
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    logFolder = saved;
    EXPECT_EQ(host.messages, (std::vector<int> {IdNumber(strings::CutErrorFailed)}));
    const std::string log = ReadFileBytes(logs.path() / "TALVO_Ostral.txt");
    EXPECT_NE(log.find("Write Err: "), std::string::npos) << log;
}

TEST_F(CutFlowTest, ATileLargerThanTheCutAreaIsRefused)
{
    AddRect(1.0, 1.0, 19.0, 2.0, 0x0000FF);
    const int k = static_cast<int>(kInch);
    flow.SetTiles({{{0, 0, 15 * k, 6 * k}, true}, {{15 * k, 0, 20 * k, 6 * k}, true}});
    TempDir dir;
    host.saveTo = dir.path() / "sign.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.jobsRun, 0);
    EXPECT_EQ(host.messages, (std::vector<int> {IdNumber(strings::CutTileTooLarge)}));
}

TEST_F(CutFlowTest, ADesignBeyondTheMatIsNeverCutInPartButOffersTiling)
{
    // 18 inches on the 12 inch mat: an untiled cut would cut the first 12 and drop the rest.
    AddRect(1.0, 1.0, 19.0, 2.0, 0x0000FF);
    for (const CZM_CutSettingsResult answer : {CZM_CutSettingsResult::Cut, CZM_CutSettingsResult::Save}) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.ok());
        ConnectTo(pty);
        TempDir dir;
        host.saveTo = dir.path() / "sign.plt";
        host.events.clear();
        host.jobsRun = 0;
        document.GetCurrentPage()->GetTilingData().SetCutInTiles(false);
        flow.SetTiles({});

        // Cancel: back to the cut settings, nothing sent or saved.
        host.oversizeAnswer = CZM_OversizeAnswer::Cancel;
        host.settingsAnswers = {answer};
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "too big", "settings"}));
        EXPECT_EQ(host.jobsRun, 0);
        EXPECT_EQ(pty.Receive(1, 300), "");
        EXPECT_FALSE(std::filesystem::exists(*host.saveTo));

        // Use Tiling: the cut settings come back with the page's tiles on, and the tiles are cut
        // whole, the page keeping its choice for the next cut.
        host.oversizeAnswer = CZM_OversizeAnswer::UseTiles;
        host.settingsAnswers = {answer, CZM_CutSettingsResult::Save};
        host.events.clear();
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        EXPECT_EQ(host.events,
                  (std::vector<std::string> {"settings", "too big", "settings", "color 1/2", "color 2/2"}));
        EXPECT_TRUE(document.GetCurrentPage()->GetTilingData().GetCutInTiles());
        EXPECT_EQ(host.jobsRun, 2);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "sign-2.plt"));
    }
}

TEST_F(CutFlowTest, OnlyWhatIsCutCountsAsBeyondTheMat)
{
    // Red lies on the mat; blue reaches beyond it, in part or wholly. Unticked in the Cut window,
    // blue is not cut, so nothing is lost: the cut goes ahead. A colour that lies wholly beyond
    // the mat has no line in the Cut window to untick, and counts.
    struct Case {
        double blueLeft;  // inches; the mat is 12 wide
        bool blueOnMatToo;  // a second blue object on the mat gives blue its line
        bool untickBlue;
        bool tooBig;
    };
    const Case cases[] = {
        {11.0, false, false, true}, {11.0, false, true, false}, {14.0, true, false, true},
        {14.0, true, true, false},  {14.0, false, false, true},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument paper;
        ASSERT_TRUE(paper.AppendPage(paper.CreatePage()));
        paper.SetCurrentPageIndex(0);
        host.document = &paper;
        const auto add = [&paper](double left, std::uint32_t fill) {
            auto rect = MakeRect(left * kInch, 1.0 * kInch, (left + 2.0) * kInch, 2.0 * kInch);
            rect->SetFillType(CZM_FillType::Color);
            rect->SetFillColor(fill);
            ASSERT_TRUE(paper.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        };
        constexpr std::uint32_t kBlue = 0xFF0000;
        add(1.0, 0x0000FF);
        add(c.blueLeft, kBlue);
        if (c.blueOnMatToo)
            add(5.0, kBlue);
        TempDir dir;
        host.saveTo = dir.path() / "red.plt";
        host.settingsAnswers = {CZM_CutSettingsResult::Save};
        host.events.clear();
        host.jobsRun = 0;
        host.duringDialog = [&c](CZM_TalvoCutUI& running) {
            CZM_TalvoCutByColor::CUT_COLOR_GROUPS& groups = running.GetCutJob().GetColorGroups();
            for (int i = 0; i < groups.GetGroupCount(); ++i) {
                if (groups.GetGroup(i)->color == kBlue)
                    groups.GetGroup(i)->checked = !c.untickBlue;
            }
        };
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        const bool refused
            = std::find(host.events.begin(), host.events.end(), "too big") != host.events.end();
        EXPECT_EQ(refused, c.tooBig) << c.blueLeft << " " << c.blueOnMatToo << " " << c.untickBlue;
        EXPECT_EQ(host.jobsRun, c.tooBig ? 0 : 1);
    }
}

TEST_F(CutFlowTest, CurvesThatBulgeToTheMatsEdgeAreCutWhole)
{
    // A drawing put at the mat's top-left corner, as Position 0, 0 puts it: its top and left
    // sides are curves whose control points lie beyond the mat while the curves keep on it.
    auto lens = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = lens->GetPathList();
    const auto at = [](double inches) { return inches * kInch; };
    paths.MoveTo(at(0.2), at(0.5), CZM_PathEnd::AsIs);
    paths.CurveTo(at(0.3), at(-0.1), at(0.7), at(-0.1), at(0.8), at(0.5));
    paths.LineTo(at(0.8), at(1.0));
    paths.LineTo(at(0.2), at(1.0));
    paths.CurveTo(at(-0.05), at(0.9), at(-0.05), at(0.6), at(0.2), at(0.5));
    paths.EndPath(CZM_PathEnd::Close);
    paths.RecomputeBounds();
    paths.UnionBoundsAndNotify();
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(lens), CZM_LayerFlags::None, nullptr));
    CZM_Bounds box;
    CZM_TalvoObject* drawing = document.GetCurrentPage()->GetRoot().Children().front().get();
    ASSERT_TRUE(CZM_TalvoObject::GetUnionBounds(std::span(&drawing, 1), box));
    ASSERT_GE(box.left, 0.0);
    ASSERT_GE(box.top, 0.0);

    TempDir dir;
    host.saveTo = dir.path() / "lens.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings"}));
    EXPECT_EQ(host.jobsRun, 1);
    EXPECT_EQ(Count(ReadFileBytes(*host.saveTo), "!PG;"), 1);
}

TEST_F(CutFlowTest, ThePagesOwnTilesAreFittedAndCut)
{
    AddRect(1.0, 1.0, 7.0, 2.0, 0x0000FF);
    CZM_TalvoTilingData& tiling = document.GetCurrentPage()->GetTilingData();
    tiling.SetMargin(0.0);
    ASSERT_TRUE(tiling.FitToPage(document.GetCurrentPage(), document));
    ASSERT_TRUE(tiling.SetColumnCount(3));
    TempDir dir;
    host.saveTo = dir.path() / "page tiles.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    host.duringDialog = [](CZM_TalvoCutUI& running) { running.UsePageTiles(); };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.jobsRun, 3);
    for (const char* name : {"page tiles-1.plt", "page tiles-2.plt", "page tiles-3.plt"})
        EXPECT_EQ(Count(ReadFileBytes(dir.path() / name), "!PG;"), 1) << name;
}

TEST_F(CutFlowTest, CopiesLandAtTheStatedPitchInEitherOrientation)
{
    // A design 1 x 0.5 inch; 3 copies along A with 0.5 inch between them, 2 along B with 0.25.
    for (const CZM_MatOrientation orientation :
         {CZM_MatOrientation::Vertical, CZM_MatOrientation::Horizontal}) {
        CZM_TalvoDocument paper;
        ASSERT_TRUE(paper.AppendPage(paper.CreatePage()));
        paper.SetCurrentPageIndex(0);
        paper.SetMatOrientation(orientation, false);
        auto rect = MakeRect(1.0 * kInch, 1.0 * kInch, 2.0 * kInch, 1.5 * kInch);
        ASSERT_TRUE(paper.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        host.document = &paper;
        TempDir dir;
        host.saveTo = dir.path() / "copies.plt";
        host.settingsAnswers = {CZM_CutSettingsResult::Save};
        bool swapped = false;
        host.duringDialog = [&swapped](CZM_TalvoCutUI& running) {
            CZM_TalvoCutJob& job = running.GetCutJob();
            swapped = job.GetSwapped();
            job.SetCopiesEnabled(true);
            EXPECT_TRUE(job.SetColumns(3));
            EXPECT_TRUE(job.SetRows(2));
            EXPECT_TRUE(job.SetCopyGapA(0.5));
            EXPECT_TRUE(job.SetCopyGapB(0.25));
        };
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));

        // The starts of the copies: every pen-up but the final return.
        std::set<long> xs;
        std::set<long> ys;
        const std::string bytes = ReadFileBytes(*host.saveTo);
        for (std::size_t at = bytes.find("PU"); at != std::string::npos; at = bytes.find("PU", at + 2)) {
            long x = 0;
            long y = 0;
            if (std::sscanf(bytes.c_str() + at, "PU%ld,%ld", &x, &y) == 2 && (x != 0 || y != 0)) {
                xs.insert(x);
                ys.insert(y);
            }
        }
        const std::set<long>& along3 = xs.size() == 3 ? xs : ys;
        const std::set<long>& along2 = xs.size() == 3 ? ys : xs;
        ASSERT_EQ(along3.size(), 3u) << bytes;
        ASSERT_EQ(along2.size(), 2u) << bytes;
        const double steps = cutter.GetSettings()->resolutionX;
        const double extentA = swapped ? 0.5 : 1.0;
        const double extentB = swapped ? 1.0 : 0.5;
        EXPECT_NEAR(*std::next(along3.begin()) - *along3.begin(), (extentA + 0.5) * steps, 2.0);
        EXPECT_NEAR(*along2.rbegin() - *along2.begin(), (extentB + 0.25) * steps, 2.0);
    }
    host.document = &document;
}

TEST_F(CutFlowTest, MirroringFlipsTheDesignAboutOneAxisAndKeepsItsSize)
{
    // A right triangle: mirrored, its points are the original's reflected in one axis.
    auto triangle = marlo::test::MakePolygon(
        {{1.0 * kInch, 1.0 * kInch}, {2.0 * kInch, 1.0 * kInch}, {1.0 * kInch, 1.5 * kInch}});
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));
    const auto points = [this](bool vertical, bool horizontal) {
        TempDir dir;
        host.saveTo = dir.path() / "mirror.plt";
        host.settingsAnswers = {CZM_CutSettingsResult::Save};
        host.duringDialog = [=](CZM_TalvoCutUI& running) {
            running.GetCutJob().SetViewFlag1(vertical);
            running.GetCutJob().SetViewFlag2(horizontal);
        };
        EXPECT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        std::set<std::pair<long, long>> out;
        const std::string bytes = ReadFileBytes(*host.saveTo);
        for (std::size_t at = bytes.find_first_of("UD"); at != std::string::npos;
             at = bytes.find_first_of("UD", at + 1)) {
            long x = 0;
            long y = 0;
            if (std::sscanf(bytes.c_str() + at + 1, "%ld,%ld", &x, &y) == 2 && (x != 0 || y != 0))
                out.insert({x, y});
        }
        return out;
    };
    const auto plain = points(false, false);
    ASSERT_GE(plain.size(), 3u);
    for (const auto& [vertical, horizontal] : {std::pair {true, false}, std::pair {false, true}}) {
        const auto mirrored = points(vertical, horizontal);
        ASSERT_EQ(mirrored.size(), plain.size());
        EXPECT_NE(mirrored, plain);
        // Reflected in x or in y (within a step of rounding): x' = c - x maps the least x of one
        // onto the greatest of the other.
        const auto reflects = [&](bool inX) {
            const auto coordinate
                = [inX](const std::pair<long, long>& p) { return inX ? p.first : p.second; };
            long minPlain = coordinate(*plain.begin());
            long maxMirrored = coordinate(*mirrored.begin());
            for (const auto& p : plain)
                minPlain = std::min(minPlain, coordinate(p));
            for (const auto& p : mirrored)
                maxMirrored = std::max(maxMirrored, coordinate(p));
            const long c = minPlain + maxMirrored;
            for (const auto& [x, y] : mirrored) {
                const std::pair<long, long> back = inX ? std::pair {c - x, y} : std::pair {x, c - y};
                const bool found = std::any_of(plain.begin(), plain.end(), [&](const auto& p) {
                    return std::abs(p.first - back.first) <= 1 && std::abs(p.second - back.second) <= 1;
                });
                if (!found)
                    return false;
            }
            return true;
        };
        const bool any = reflects(true) || reflects(false);
        EXPECT_TRUE(any) << vertical << horizontal;
    }
}

/// The size hp2xx draws a saved cut at, inches, the larger side first.
std::pair<double, double> DrawnSize(const std::filesystem::path& plt)
{
    std::string size;
    const int status = RunProgram({"/usr/bin/python3",
                                   marlo::test::SourcePath("tests/cutting/flow/data/plt_size.py").string(),
                                   plt.string(), (plt.parent_path() / "drawn.png").string()},
                                  &size);
    EXPECT_EQ(status, 0) << size;
    double a = 0.0;
    double b = 0.0;
    EXPECT_EQ(std::sscanf(size.c_str(), "%lf %lf", &a, &b), 2) << size;
    return {std::max(a, b), std::min(a, b)};
}

TEST_F(CutFlowTest, TheSavedCutDrawsAtTrueSizeAndItsCopiesAtTheirPitch)
{
    if (!marlo::test::HasProgram("hp2xx"))
        GTEST_SKIP() << "hp2xx is not installed";
    AddRect(1.0, 1.0, 3.0, 2.0, 0x0000FF);  // 2 x 1 inches
    cutter.GetSettings()->GetToolData(0).bladeOffset = 0.0;
    cutter.GetSettings()->GetToolData(0).overcut = 0.0;
    TempDir dir;
    host.saveTo = dir.path() / "true size.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    // hp2xx reads plotter units of 1/1016 inch; this model steps 1000 or 1016 to the inch.
    const double scale = cutter.GetSettings()->resolutionX / 1016.0;
    const auto [longSide, shortSide] = DrawnSize(*host.saveTo);
    EXPECT_NEAR(longSide, 2.0 * scale, 0.02);
    EXPECT_NEAR(shortSide, 1.0 * scale, 0.02);
    // And in its place: the moves span exactly the design's corners as the cutter maps them.
    {
        const std::string bytes = ReadFileBytes(*host.saveTo);
        CZM_Bounds drawn {1e9, 1e9, -1e9, -1e9};
        for (std::size_t at = bytes.find_first_of("UD"); at != std::string::npos;
             at = bytes.find_first_of("UD", at + 1)) {
            long x = 0;
            long y = 0;
            if (std::sscanf(bytes.c_str() + at + 1, "%ld,%ld", &x, &y) == 2 && (x != 0 || y != 0))
                drawn.Grow({static_cast<double>(x), static_cast<double>(y)});
        }
        CZM_Bounds expected {1e9, 1e9, -1e9, -1e9};
        for (const CZM_PointD corner :
             {CZM_PointD {96, 96}, CZM_PointD {288, 96}, CZM_PointD {288, 192}, CZM_PointD {96, 192}})
            expected.Grow(cutter.ToDevicePoint(corner));
        EXPECT_NEAR(drawn.left, expected.left, 2.0);
        EXPECT_NEAR(drawn.top, expected.top, 2.0);
        EXPECT_NEAR(drawn.right, expected.right, 2.0);
        EXPECT_NEAR(drawn.bottom, expected.bottom, 2.0);
    }

    // Three copies along the long side, half an inch apart: 3 x 2 + 2 x 0.5 inches.
    host.saveTo = dir.path() / "copies.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    host.duringDialog = [](CZM_TalvoCutUI& running) {
        CZM_TalvoCutJob& job = running.GetCutJob();
        job.SetCopiesEnabled(true);
        const bool alongA = !job.GetSwapped();  // side A runs along the design's width
        EXPECT_TRUE(alongA ? job.SetColumns(3) : job.SetRows(3));
        EXPECT_TRUE(alongA ? job.SetCopyGapA(0.5) : job.SetCopyGapB(0.5));
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    const auto [gridLong, gridShort] = DrawnSize(*host.saveTo);
    EXPECT_NEAR(gridLong, 7.0 * scale, 0.02);
    EXPECT_NEAR(gridShort, 1.0 * scale, 0.02);
}

TEST_F(CutFlowTest, ACutSentToThePortReportsThatItWasSent)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    const std::string bytes = pty.Receive(1 << 16, 300);
    EXPECT_EQ(bytes.rfind("IN;", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("!PG;"), std::string::npos);
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutDataSent)});
    EXPECT_EQ(host.events, std::vector<std::string> {"settings"});
}

TEST_F(CutFlowTest, ACentredCutIsSentOnlyWhenTheUserGoesOnAfterBeingToldWhereItLands)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    cutter.GetSettings()->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Center;

    // Declined: back to the cut settings (closed there), and nothing reaches the cutter.
    host.centredAnswer = false;
    host.settingsAnswers = {CZM_CutSettingsResult::Cut, CZM_CutSettingsResult::Cancel};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "centred", "settings"}));
    EXPECT_EQ(host.jobsRun, 0);

    // Gone on with: the design's centre is cut at the origin, half of it at negative steps.
    host.events.clear();
    host.centredAnswer = true;
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "centred"}));
    EXPECT_EQ(host.jobsRun, 1);
    const std::string bytes = pty.Receive(1 << 16, 300);
    EXPECT_NE(bytes.find("D-"), std::string::npos) << bytes;

    // Saved to a file, nothing is cut yet: nothing is asked.
    TempDir dir;
    host.events.clear();
    host.saveTo = dir.path() / "centred.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, std::vector<std::string> {"settings"});
    EXPECT_TRUE(std::filesystem::exists(*host.saveTo));
}

TEST_F(CutFlowTest, OutcomesAreReportedTruthfully)
{
    struct Case {
        const char* name;
        bool cancel;
        bool start;
        const char* file;
        int message;
    };
    const Case cases[] = {
        {"cancelled", true, true, "out.plt", IdNumber(strings::CutCancelled)},
        {"worker never started", false, false, "out.plt", IdNumber(strings::CutErrorFailed)},
        // The folder went while the settings were open: the file, not a cutter, failed.
        {"file not written", false, true, "gone/out.plt", IdNumber(strings::CutSaveFailed)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
        host.messages.clear();
        host.saveTo = dir.path() / c.file;
        host.settingsAnswers = {CZM_CutSettingsResult::Save};
        host.cancelProgress = c.cancel;
        host.startWorkers = c.start;
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
        EXPECT_EQ(host.messages, std::vector<int> {c.message}) << c.name;
    }
}

TEST_F(CutFlowTest, ACancelAfterTheLinkWasLostSaysTheBladeMayBeDown)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    // More than the terminal's buffers hold, so the link is pulled while the cut is still on its
    // way, never after the last byte has gone.
    for (int i = 0; i < 4000; ++i) {
        AddRect(0.5 + 0.05 * (i % 40), 0.5 + 0.05 * (i / 40), 0.52 + 0.05 * (i % 40), 0.52 + 0.05 * (i / 40),
                0x0000FF);
    }
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.duringJob = [&pty] {
        (void)pty.Receive(1, 10000);  // the cut is on its way
        pty.CloseLeader();  // the cable is pulled
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledBladeDown)});
}

TEST_F(CutFlowTest, AnUnreachableCutterIsReportedAndTheNextCutWorks)
{
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    ConnectToSerialPort("/nonexistent/tty");
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutterNotFound)});
    EXPECT_EQ(host.endCuts, 1);

    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_NE(pty.Receive(1 << 16, 300).find("!PG;"), std::string::npos);
}

TEST_F(CutFlowTest, ACutToAPortThatIsAFileAFolderOrNoPathNamesThePortTyped)
{
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    TempDir dir;
    const std::string file = (dir.path() / "ttyUSB0").string();
    std::FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // A cutter on USB is opened through the serial device of its bridge, as one on a serial port.
    for (const ConnectionKind kind : {ConnectionKind::Serial, ConnectionKind::Usb}) {
        for (const std::string& port : {file, dir.path().string(), std::string("COM3")}) {
            cutter.GetSettings()->lastConnection = kind;
            cutter.GetSettings()->GetPortRecord(kind) = CZM_TalvoDevicePort(kind, 1, port, "");
            host.messages.clear();
            host.queueMessages.clear();
            host.settingsAnswers = {CZM_CutSettingsResult::Cut};
            ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
            EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::PortNotADevice)}) << port;
            EXPECT_EQ(host.queueMessages, std::vector<std::string> {port});
            EXPECT_EQ(cutter.GetSettings()->GetPortRecord(kind).path, port)
                << "the port stays as typed, to be corrected";
        }
    }
    // A device path that leads nowhere may be a cutter switched off or unplugged.
    ConnectToSerialPort((dir.path() / "gone").string());
    host.messages.clear();
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutterNotFound)});
}

TEST_F(CutFlowTest, ACancelWhileTheCutterIsBeingReachedSaysThatNothingWasSent)
{
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    ConnectToSerialPort("/nonexistent/tty");
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.cancelProgress = true;
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledBeforeSending)});
}

TEST_F(CutFlowTest, ACancelBeforeTheFirstByteToAReachedCutterSaysThatNothingWasSent)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.cancelProgress = true;
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(pty.Receive(1, 300), "");
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledNothingSent)});
}

/// A cut through the queues of the private print system.
class QueuedCutTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        system_.emplace();
        if (!system_->Running())
            GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
        AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    }
    void TearDown() override
    {
        system_.reset();
        CutFlowTest::TearDown();
    }

    /// Cuts on the queue; `duringJob`, when given, runs while the job does, and the user then
    /// cancels.
    void CutOn(const std::string& queue, std::function<void()> duringJob = {})
    {
        ConnectToQueue(queue);
        host.messages.clear();
        host.queueMessages.clear();
        host.progress.status = 0;
        host.settingsAnswers = {CZM_CutSettingsResult::Cut};
        host.duringJob = std::move(duringJob);
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    }

    /// A job queued on the queue ahead of the cut, under way there once this returns; 0 when the
    /// queue refused it.
    static int QueueAnotherJob(const std::string& queue, const std::filesystem::path& folder)
    {
        const std::filesystem::path other = folder / "other.txt";
        if (!marlo::test::WriteFileBytes(other, "IN;"))
            return 0;
        const int job = HandRawPrintJob(queue, other, "another job", {}).job;
        if (job != 0) {
            EXPECT_TRUE(Eventually([&] { return GetPrintJobStatus(queue, job).started; }));
        }
        return job;
    }

    /// Where the queue sends its jobs ("" when the print system would not say).
    static std::string DeviceOfQueue(const char* queue)
    {
        std::string device;
        if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr)) {
            if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options))
                device = uri;
            cupsFreeDests(1, dest);
        }
        return device;
    }

    /// Has the queue at `device`, on another print server, take jobs or turn them away.
    static bool SetAccepting(const std::string& device, bool accepting)
    {
        char scheme[32], user[64], host[256], resource[256];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_ALL, device.c_str(), scheme, sizeof scheme, user, sizeof user,
                            host, sizeof host, &port, resource, sizeof resource)
            < HTTP_URI_STATUS_OK)
            return false;
        http_t* http
            = httpConnect2(host, port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        if (http == nullptr)
            return false;
        ipp_t* request = ippNewRequest(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS);
        (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, device.c_str());
        (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                           cupsUser());
        ippDelete(cupsDoRequest(http, request, "/admin/"));
        const bool done = cupsLastError() == IPP_STATUS_OK;
        httpClose(http);
        return done;
    }

    /// Waits (up to a minute: a loaded machine delays the print system) until `done` answers true.
    static bool Eventually(const std::function<bool()>& done)
    {
        for (int i = 0; i < 600; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::optional<marlo::test::PrivatePrintSystem> system_;
};

TEST_F(QueuedCutTest, ACutCountsAsSentOnlyOnceItsQueueHasSentIt)
{
    const std::filesystem::path out = marlo::test::PrivatePrintSystem::Services() / "out";
    for (const char* cutter : {"Cutter1.prn", "Far_Cutter.prn"})
        std::filesystem::remove(out / cutter);
    struct Case {
        const char* queue;
        int message;
        const char* told;  // what the queue said, in part
    };
    // Stopping_Cutter as the print system starts it: no jobs, and taking them.
    EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, "Stopping_Cutter", CUPS_JOBID_ALL, 1), IPP_STATUS_OK);
    ipp_t* resume = ippNewRequest(IPP_OP_RESUME_PRINTER);
    (void)ippAddString(resume, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       "ipp://localhost/printers/Stopping_Cutter");
    (void)ippAddString(resume, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, resume, "/admin/"));
    EXPECT_EQ(cupsLastError(), IPP_STATUS_OK) << cupsLastErrorString();
    const Case cases[] = {
        {"Cutter1", IdNumber(strings::CutDataSent), nullptr},
        {"Closed_Cutter", IdNumber(strings::CutQueueRefused), "not accepting"},
        {"Jammed_Cutter", IdNumber(strings::CutQueueAborted), "Paper jam in tray 1"},
        // The queue stops at the job it has begun, to send it again from its start once it is
        // started, then a job waits on the stopped queue.
        {"Stopping_Cutter", IdNumber(strings::CutQueueStoppedWhileSending), ""},
        {"Stopping_Cutter", IdNumber(strings::CutQueueStopped), ""},
        // A queue whose cutter is another computer's queue waits for that queue: the cut is sent
        // once the far queue has sent it.
        {"Remote_Cutter", IdNumber(strings::CutDataSent), nullptr},
        // The far queue gives the cut up: its own reason comes back, not only that it ended.
        {"Remote_Jammed_Cutter", IdNumber(strings::CutQueueAborted), "Paper jam in tray 1"},
        {"Held_Cutter", IdNumber(strings::CutQueueHeld), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        CutOn(c.queue);
        EXPECT_EQ(host.messages, std::vector<int> {c.message});
        if (c.told == nullptr) {
            EXPECT_TRUE(host.queueMessages.empty());
            continue;
        }
        ASSERT_EQ(host.queueMessages.size(), 1u);
        const std::string& told = host.queueMessages.front();
        EXPECT_EQ(told.rfind(std::string(c.queue) + ": ", 0), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
    // The queue had sent the whole cut when the cut counted as sent.
    for (const char* cutter : {"Cutter1.prn", "Far_Cutter.prn"})
        EXPECT_NE(ReadFileBytes(out / cutter).find("!PG;"), std::string::npos) << cutter;
}

TEST_F(QueuedCutTest, ACutForAPrintServerThatCannotBeReachedIsToldSoAndSendsNothing)
{
    int port = 0;
    {
        const marlo::test::LoopbackListener free;  // nothing listens on its port once it closes
        ASSERT_TRUE(free.ok());
        port = free.port();
    }
    // The job's thread asks the server the environment names.
    const marlo::test::ScopedVariable server("CUPS_SERVER", "127.0.0.1:" + std::to_string(port));
    CutOn("Cutter1");
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutQueueNotHandedOver)});
    EXPECT_EQ(host.queueMessages, std::vector<std::string> {"Cutter1: "});
}

TEST_F(QueuedCutTest, CancelCancelsTheJobOnTheQueueAndSaysWhetherTheCutterHadAnyOfIt)
{
    // Another job keeps the queue at work, so that the cut waits its turn.
    TempDir dir;
    const int busy = QueueAnotherJob("Slow_Cutter", dir.path());
    ASSERT_NE(busy, 0);
    int waiting = 0;
    CutOn("Slow_Cutter", [&] {
        EXPECT_TRUE(
            Eventually([&] { return host.progress.status == IdNumber(strings::CutWaitingForQueue); }));
        waiting = NewestPrintJob("Slow_Cutter");
    });
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutTakenOffQueue)});
    ASSERT_NE(waiting, busy);
    EXPECT_EQ(GetPrintJobStatus("Slow_Cutter", waiting).state, PrintJobState::Canceled);

    // Cancelled while it is spooled, the cut never reaches the queue.
    const int before = NewestPrintJob("Slow_Cutter");
    host.progress.cancelAt = 1;
    CutOn("Slow_Cutter");
    host.progress.cancelAt = 0;
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledNothingSent)});
    EXPECT_EQ(NewestPrintJob("Slow_Cutter"), before);

    // Once the queue is at the cut, part of it may have reached the cutter.
    ASSERT_TRUE(CancelPrintJob(busy));
    int sending = 0;
    CutOn("Slow_Cutter", [&] {
        EXPECT_TRUE(Eventually([&] {
            sending = NewestPrintJob("Slow_Cutter");
            return sending != waiting && GetPrintJobStatus("Slow_Cutter", sending).started;
        }));
    });
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledOnQueue)});
    EXPECT_EQ(GetPrintJobStatus("Slow_Cutter", sending).state, PrintJobState::Canceled);
}

TEST_F(QueuedCutTest, CancelEndsACutWhosePrintServerStopsAnsweringWhileItIsHandedOver)
{
    // The print server makes the job and then answers nothing more on that connection: the cut is
    // ended there on a new one, or, when the whole server has stopped, told as possibly still there.
    const std::string real = std::getenv("CUPS_SERVER");
    const auto port = static_cast<std::uint16_t>(std::atoi(real.c_str() + real.rfind(':') + 1));
    struct Case {
        bool wholeServer;
        int message;
    };
    for (const Case& c : {Case {false, IdNumber(strings::CutTakenOffQueue)},
                          Case {true, IdNumber(strings::CutHandoverCancelledMayRemain)}}) {
        SCOPED_TRACE(c.wholeServer ? "the whole server stops" : "one connection stops");
        const marlo::test::HangingPrintServer hanging(port, c.wholeServer);
        ASSERT_TRUE(hanging.ok());
        const int before = NewestPrintJob("Hanging_Cutter");
        std::chrono::steady_clock::time_point cancelled;
        {
            // The job's thread asks the server the environment names.
            const marlo::test::ScopedVariable server("CUPS_SERVER",
                                                     "127.0.0.1:" + std::to_string(hanging.port()));
            CutOn("Hanging_Cutter", [&] {
                EXPECT_TRUE(Eventually([&] { return hanging.Hung(); }));
                std::this_thread::sleep_for(std::chrono::seconds(1));  // the handover waits on the server
                cancelled = std::chrono::steady_clock::now();
            });
        }
        const auto ended = std::chrono::steady_clock::now() - cancelled;
        EXPECT_EQ(host.messages, std::vector<int> {c.message});
        EXPECT_EQ(host.progress.status, IdNumber(strings::CutCancellingOnQueue));
        // Cancel is seen within a second; a server that does not answer is given three to end the job.
        EXPECT_LT(ended, c.wholeServer ? std::chrono::seconds(5) : std::chrono::seconds(2));
        const int cut = PrintJobAfter("Hanging_Cutter", before, "Marlo cut job");
        ASSERT_NE(cut, 0);
        // Ended there, or still waiting there for the rest of it.
        const PrintJobState left = GetPrintJobStatus("Hanging_Cutter", cut).state;
        if (!c.wholeServer) {
            EXPECT_EQ(left, PrintJobState::Canceled);
            continue;
        }
        EXPECT_TRUE(left == PrintJobState::Pending || left == PrintJobState::Held) << static_cast<int>(left);
        EXPECT_EQ(host.queueMessages, std::vector<std::string> {"Hanging_Cutter: "});
        EXPECT_TRUE(CancelPrintJob(cut));
    }

    // A server that takes the connection and never answers at all makes no job.
    const marlo::test::LoopbackListener mute;
    ASSERT_TRUE(mute.ok());
    std::chrono::steady_clock::time_point cancelled;
    {
        const marlo::test::ScopedVariable server("CUPS_SERVER", "127.0.0.1:" + std::to_string(mute.port()));
        CutOn("Hanging_Cutter", [&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            cancelled = std::chrono::steady_clock::now();
        });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(2));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutTakenOffQueue)});
}

TEST_F(QueuedCutTest, AQueueWhosePrinterHasGoneSaysSoAndCancelTakesTheCutOffIt)
{
    // The queue hands its jobs to another computer's print server, which no longer answers: the
    // job never leaves this computer.
    int cut = 0;
    CutOn("Gone_Cutter", [&] {
        EXPECT_TRUE(
            Eventually([&] { return host.progress.status == IdNumber(strings::CutQueueWaitingForCutter); }));
        const std::vector<std::string> values = host.progress.Values();
        cut = NewestPrintJob("Gone_Cutter");
        const PrintJobStatus status = GetPrintJobStatus("Gone_Cutter", cut);
        EXPECT_TRUE(status.waitingForPrinter);
        ASSERT_FALSE(status.message.empty());
        // What the print server says, set within the sentence.
        EXPECT_EQ(values, (std::vector<std::string> {"Gone_Cutter", PrintSystemClause(status.message)}));
    });
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutTakenOffQueue)});
    EXPECT_EQ(GetPrintJobStatus("Gone_Cutter", cut).state, PrintJobState::Canceled);
}

TEST_F(QueuedCutTest, ACutCancelledWhileItsQueueHandsItToAnotherComputerMayStillBeCutThere)
{
    // The other computer's print server takes the connection and has not answered yet, as one that
    // has just taken the job before its queue here can say so.
    const std::string device = DeviceOfQueue("Silent_Cutter");
    const std::size_t colon = device.rfind(':');
    ASSERT_NE(colon, std::string::npos) << device;
    const marlo::test::LoopbackListener far(
        static_cast<std::uint16_t>(std::atoi(device.c_str() + colon + 1)));
    ASSERT_TRUE(far.ok()) << device;
    const int before = NewestPrintJob("Silent_Cutter");
    int cut = 0;
    CutOn("Silent_Cutter", [&] {
        std::string said;
        EXPECT_TRUE(Eventually([&] {
            cut = NewestPrintJob("Silent_Cutter");
            const PrintJobStatus status = GetPrintJobStatus("Silent_Cutter", cut);
            said = status.message;
            return cut > before && status.handingOver && !said.empty();
        }));
        // The queue has connected to that server and says so: it is not waiting for its cutter.
        // The window looks at the queue four times a second.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(host.progress.status, IdNumber(strings::CutQueueHandingOverSays));
        EXPECT_EQ(host.progress.Values(),
                  (std::vector<std::string> {"Silent_Cutter", PrintSystemClause(said)}));
    });
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutTakenOffQueueMayHaveLeft)});
    EXPECT_EQ(host.queueMessages, std::vector<std::string> {"Silent_Cutter: "});
    // While that server was asked, the window said so.
    EXPECT_EQ(host.progress.status, IdNumber(strings::CutCancellingOnFarQueue));
    EXPECT_EQ(GetPrintJobStatus("Silent_Cutter", cut).state, PrintJobState::Canceled);
}

TEST_F(QueuedCutTest, ACutCancelledAfterItsQueueHandedItToAnotherComputerIsCancelledThereToo)
{
    // Another job keeps the other computer's queue at work, so that the cut waits there, handed on.
    TempDir dir;
    const int busy = QueueAnotherJob("Far_Busy_Cutter", dir.path());
    ASSERT_NE(busy, 0);
    CutOn("Remote_Busy_Cutter", [&] {
        EXPECT_TRUE(Eventually([&] {
            const int cut = NewestPrintJob("Remote_Busy_Cutter");
            return cut != 0 && GetPrintJobStatus("Remote_Busy_Cutter", cut).started;
        }));
    });
    const int far = NewestPrintJob("Far_Busy_Cutter");
    EXPECT_TRUE(CancelPrintJob(busy));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledOnFarQueue)});
    ASSERT_NE(far, busy);
    EXPECT_EQ(GetPrintJobStatus("Far_Busy_Cutter", far).state, PrintJobState::Canceled);
}

TEST_F(QueuedCutTest, ACutTheOtherComputerHoldsIsFollowedThereUntilItIsReleasedOrCancelled)
{
    // The queue here is done with the cut once the other computer's queue holds it.
    const std::filesystem::path out
        = marlo::test::PrivatePrintSystem::Services() / "out" / "Far_Held_Cutter.prn";
    std::filesystem::remove(out);
    int far = 0;
    const auto held = [&] {
        EXPECT_TRUE(Eventually([&] { return host.progress.status == IdNumber(strings::CutFarQueueHeld); }));
        EXPECT_EQ(host.progress.Values(), std::vector<std::string> {"Remote_Held_Cutter"});
        far = NewestPrintJob("Far_Held_Cutter");
        EXPECT_EQ(GetPrintJobStatus("Far_Held_Cutter", far).state, PrintJobState::Held);
    };
    CutOn("Remote_Held_Cutter", held);
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledOnFarQueue)});
    EXPECT_EQ(GetPrintJobStatus("Far_Held_Cutter", far).state, PrintJobState::Canceled);

    // Released there, it is cut, and only then counts as sent.
    host.cancelAfterDuringJob = false;
    CutOn("Remote_Held_Cutter", [&] {
        held();
        EXPECT_FALSE(std::filesystem::exists(out));
        ipp_t* release = ippNewRequest(IPP_OP_RELEASE_JOB);
        (void)ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                           ("ipp://localhost/jobs/" + std::to_string(far)).c_str());
        (void)ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                           cupsUser());
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, release, "/jobs"));
        EXPECT_EQ(cupsLastError(), IPP_STATUS_OK) << cupsLastErrorString();
    });
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutDataSent)});
    EXPECT_NE(ReadFileBytes(out).find("!PG;"), std::string::npos);
}

TEST_F(QueuedCutTest, ACutWaitingOnTheOtherComputerAfterItsQueueIsDoneIsFollowedThere)
{
    // Another job keeps the other computer's queue at work; the queue here is done with the cut
    // once that computer has it.
    TempDir dir;
    const int busy = QueueAnotherJob("Far_Slow_Cutter", dir.path());
    ASSERT_NE(busy, 0);
    int cut = 0;
    CutOn("Unwaiting_Cutter", [&] {
        EXPECT_TRUE(
            Eventually([&] { return host.progress.status == IdNumber(strings::CutFarQueueWaiting); }));
        cut = NewestPrintJob("Unwaiting_Cutter");
        EXPECT_EQ(GetPrintJobStatus("Unwaiting_Cutter", cut).state, PrintJobState::Completed);
    });
    const int far = NewestPrintJob("Far_Slow_Cutter");
    EXPECT_TRUE(CancelPrintJob(busy));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutCancelledOnFarQueue)});
    ASSERT_NE(far, busy);
    EXPECT_EQ(GetPrintJobStatus("Far_Slow_Cutter", far).state, PrintJobState::Canceled);
}

TEST_F(QueuedCutTest, ACutCancelledOnItsWayToAComputerThatKeepsNoJobHistoryMayHaveBeenCutThere)
{
    // That computer forgets each cut once it has cut it, and the queue here says so once it has
    // seen it forget one: a cut missing from that computer's list may have been cut there.
    const std::filesystem::path out
        = marlo::test::PrivatePrintSystem::Services() / "out" / "Forgetful_Cutter.prn";
    std::filesystem::remove(out);
    CutOn("Remote_Forgetful_Cutter");
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutDataSent)});
    EXPECT_NE(ReadFileBytes(out).find("!PG;"), std::string::npos);

    // That computer's queue turns cuts away now: the queue here keeps handing the next one over.
    const std::string device = DeviceOfQueue("Remote_Forgetful_Cutter");
    ASSERT_TRUE(SetAccepting(device, false)) << device;
    const int before = NewestPrintJob("Remote_Forgetful_Cutter");
    CutOn("Remote_Forgetful_Cutter", [&] {
        EXPECT_TRUE(Eventually([&] {
            const int cut = NewestPrintJob("Remote_Forgetful_Cutter");
            const PrintJobStatus status = GetPrintJobStatus("Remote_Forgetful_Cutter", cut);
            return cut > before && status.handingOver && !status.message.empty();
        }));
    });
    EXPECT_TRUE(SetAccepting(device, true));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutTakenOffQueueMayHaveLeft)});
}

TEST_F(QueuedCutTest, AJobThePrintServerDropsFromItsListIsToldAsEndedHowNobodyKnows)
{
    // A print server that keeps no job history forgets each job as it ends; a job purged from the
    // queue goes the same way.
    TempDir dir;
    const int busy = QueueAnotherJob("Busy_Cutter", dir.path());
    ASSERT_NE(busy, 0);
    host.cancelAfterDuringJob = false;
    CutOn("Busy_Cutter", [&] {
        EXPECT_TRUE(
            Eventually([&] { return host.progress.status == IdNumber(strings::CutWaitingForQueue); }));
        const int cut = NewestPrintJob("Busy_Cutter");
        ASSERT_NE(cut, busy);
        EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, cut, 1), IPP_STATUS_OK);
    });
    EXPECT_TRUE(CancelPrintJob(busy));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutQueueForgotten)});
    EXPECT_EQ(host.queueMessages, std::vector<std::string> {"Busy_Cutter: "});
}

TEST_F(QueuedCutTest, AJobWithoutAWindowGivesTheQueueAMomentAndLeavesItsJobThere)
{
    struct Case {
        const char* queue;
        bool sent;
    };
    for (const Case c : {Case {"Closed_Cutter", false}, Case {"Unwatched_Cutter", true}}) {
        SCOPED_TRACE(c.queue);
        ConnectToQueue(c.queue);
        const std::unique_ptr<CZM_TalvoDevice> device = cutter.CreateDevice();
        ASSERT_NE(device, nullptr);
        device->SetSleeper([](int) {});
        const int before = NewestPrintJob(c.queue);
        const auto started = std::chrono::steady_clock::now();
        const CZM_TalvoProgress cancel;  // a Cancel with no window to follow the queue in
        EXPECT_EQ(SendTestCut(*device, cutter, document, &cancel), c.sent);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20))
            << "the queue was waited for";
        const int job = NewestPrintJob(c.queue);
        if (!c.sent) {
            ASSERT_TRUE(device->GetQueuedCutEnd().has_value());
            EXPECT_EQ(device->GetQueuedCutEnd()->outcome, PrintJobOutcome::Refused);
            EXPECT_EQ(job, before);
            continue;
        }
        // The queue is still at the job, which nobody cancelled.
        ASSERT_NE(job, before);
        const PrintJobState state = GetPrintJobStatus(c.queue, job).state;
        EXPECT_TRUE(state == PrintJobState::Pending || state == PrintJobState::Processing)
            << static_cast<int>(state);
        EXPECT_TRUE(CancelPrintJob(job));
    }

    // A print server that takes the job's connection and never answers holds the test until the
    // user cancels it, then not a moment longer.
    const marlo::test::LoopbackListener mute;
    ASSERT_TRUE(mute.ok());
    const std::string real = std::getenv("CUPS_SERVER");
    cupsSetServer(("127.0.0.1:" + std::to_string(mute.port())).c_str());
    const std::unique_ptr<CZM_TalvoDevice> device = cutter.CreateDevice();
    ASSERT_NE(device, nullptr);
    device->SetSleeper([](int) {});
    CZM_TalvoProgress cancel;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.SetCancelled(true);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendTestCut(*device, cutter, document, &cancel));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    cupsSetServer(real.c_str());
}

TEST_F(CutFlowTest, NothingToCutKeepsTheSettingsDialogAndCutsNothing)
{
    // An empty page, then every tile switched off.
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutNothingToCut)});
    EXPECT_EQ(host.jobsRun, 0);
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "settings"}));

    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    flow.SetTiles({{{0, 0, 400, 400}, false}});
    host.messages.clear();
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.messages, std::vector<int> {IdNumber(strings::CutNothingToCut)});
    EXPECT_EQ(host.jobsRun, 0);
}

TEST_F(CutFlowTest, APenHolderPromptsForEachPenAndSkipAllSkipsTheRest)
{
    CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
    tool.holder = HolderKind::Pen;
    AddPenRect(1.0, 7);
    AddPenRect(2.0, 3);
    AddRect(4.0, 4.0, 5.0, 5.0, 0x0000FF);  // a cut line: dropped, a pen cannot cut
    TempDir dir;
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.cancelProgress = false;
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    host.penAnswers = {CZM_PenPromptResult::Insert, CZM_PenPromptResult::Insert};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "pen 3", "pen 7"}));
    EXPECT_EQ(host.jobsRun, 2);

    host.events.clear();
    host.jobsRun = 0;
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.penAnswers = {CZM_PenPromptResult::SkipAllPens};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "pen 3"}));
    EXPECT_EQ(host.jobsRun, 0);
}

TEST_F(CutFlowTest, PenWorkComesFirstAndTheBladePromptBringsTheToolValuesBack)
{
    CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
    tool.holder = HolderKind::Auto;
    tool.speed = 7;
    AddPenRect(1.0, 3);
    AddRect(4.0, 4.0, 5.0, 5.0, 0x0000FF);
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.onPen = [&tool] { tool.speed = 2; };  // the user slows down for the pen
    int speedAtBlade = 0;
    host.onBlade = [&] { speedAtBlade = tool.speed; };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "pen 3", "blade"}));
    EXPECT_EQ(speedAtBlade, 7);
    EXPECT_EQ(host.jobsRun, 2);
    EXPECT_EQ(tool.speed, 7) << "the values of the start of the cut stay after it";

    // Cancelling the blade prompt ends the cut before the blade work.
    host.events.clear();
    host.jobsRun = 0;
    host.settingsAnswers = {CZM_CutSettingsResult::Cut};
    host.bladeAnswer = false;
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "pen 3", "blade"}));
    EXPECT_EQ(host.jobsRun, 1);
    EXPECT_EQ(host.endCuts, 2);
}

TEST_F(CutFlowTest, ABladeCutterDropsDrawingsAndAStopInTheColourDialogEndsTheCut)
{
    AddPenRect(1.0, 3);  // drawn: a blade-only cutter leaves it out
    AddRect(3.0, 1.0, 4.0, 2.0, 0x0000FF);
    AddRect(5.0, 1.0, 6.0, 2.0, 0xFF0000);
    TempDir dir;
    host.saveTo = dir.path() / "colours.plt";
    host.settingsAnswers = {CZM_CutSettingsResult::Save};
    host.colorAnswer = CZM_ColorJobResult::Stop;
    host.duringDialog = [](CZM_TalvoCutUI& running) {
        EXPECT_TRUE(running.GetCutJob().MakeColorSubJobs(CZM_ColorJobMode::OnePerColor));
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "color 1/2"}));
    EXPECT_EQ(host.jobsRun, 0);
    EXPECT_EQ(host.endCuts, 1);
}

TEST_F(CutFlowTest, AFlowRefusesASecondEntryWhileItRuns)
{
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    bool inner = true;
    host.duringDialog = [&](CZM_TalvoCutUI& running) { inner = running.Cut(&cutter, CZM_CutCommand::Cut); };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_FALSE(inner);
    EXPECT_EQ(host.endCuts, 1);
}

TEST_F(CutFlowTest, TheCutterSettingsCommandShowsOnlyThatDialog)
{
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::CutterSettingsOnly));
    EXPECT_EQ(host.events, std::vector<std::string> {"side"});
    EXPECT_EQ(host.endCuts, 1);
    host.events.clear();
    host.settingsAnswers = {CZM_CutSettingsResult::CutterSettings};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "side", "settings"}));
}

TEST_F(CutFlowTest, PrintAndCutPlacesByTheMarksAndCutsWithoutPrompts)
{
    ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
    AddRect(2.0, 2.0, 3.0, 3.0, 0x0000FF);
    AddRect(4.0, 2.0, 5.0, 3.0, 0xFF0000);
    TempDir dir;
    host.saveTo = dir.path() / "printcut.plt";
    host.printCutAnswers = {CZM_PrintCutResult::Next};
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::PrintAndCut));
    EXPECT_EQ(host.events, std::vector<std::string> {"printcut"});
    EXPECT_EQ(host.jobsRun, 1) << "the checked colours are cut as one job";
    EXPECT_NE(ReadFileBytes(*host.saveTo).find("!PG;"), std::string::npos);
    EXPECT_EQ(host.endCuts, 1);

    // From the cut settings: print and cut, then calibration edit and back to print and cut.
    host.events.clear();
    host.settingsAnswers = {CZM_CutSettingsResult::PrintAndCut};
    host.printCutAnswers = {CZM_PrintCutResult::Calibrate, CZM_PrintCutResult::Cancel};
    host.calibrateAnswer = CZM_CalibrateResult::Edit;
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events,
              (std::vector<std::string> {"settings", "printcut", "calibrate", "calibrate edit", "printcut"}));
    EXPECT_EQ(host.endCuts, 2) << "a cancelled print and cut still ends the cut";
}

TEST_F(CutFlowTest, PrintAndCutIsNeverTiledSoItsWindowsSeeWhatACutWouldLose)
{
    ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
    AddRect(1.0, 1.0, 19.0, 2.0, 0x0000FF);  // 18 inches on the 12 inch mat
    const int k = static_cast<int>(kInch);
    host.settingsAnswers = {CZM_CutSettingsResult::PrintAndCut};
    host.duringDialog = [k](CZM_TalvoCutUI& running) {
        running.SetTiles({{{0, 0, 10 * k, 6 * k}, true}, {{10 * k, 0, 20 * k, 6 * k}, true}});
    };
    bool lossSeen = false;
    host.duringPrintCut
        = [&lossSeen](CZM_TalvoCutUI& running) { lossSeen = running.GetCutJob().CropsWhatItCuts(); };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.events, (std::vector<std::string> {"settings", "printcut"}));
    EXPECT_TRUE(lossSeen);
}

TEST_F(CutFlowTest, ThePrintAndCutChoiceOfTheSettingsPicksTheMarksLayout)
{
    ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
    AddRect(2.0, 2.0, 3.0, 3.0, 0x0000FF);
    CZM_TalvoRegMarksBase* marks = cutter.GetRegMarks();
    ASSERT_NE(marks, nullptr);
    // 1 and 2 choose the second mark's corner; 0 keeps the layout the marks have.
    for (const auto& [choice, layout] : {std::pair {2, 2}, std::pair {0, 2}, std::pair {1, 1}}) {
        cutter.GetSettings()->printAndCutMarks = choice;
        host.printCutAnswers = {CZM_PrintCutResult::Cancel};
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::PrintAndCut));
        EXPECT_EQ(marks->GetLayout(), layout) << "choice " << choice;
    }
}

TEST_F(CutFlowTest, CalibrationFromTheMenuEndsAfterItsDialog)
{
    ASSERT_TRUE(cutter.SelectModelByName("Lunor L3-24"));
    ASSERT_TRUE(flow.Calibrate(&cutter));
    EXPECT_EQ(host.events, std::vector<std::string> {"calibrate"});
    EXPECT_EQ(host.endCuts, 1);

    // Calibration edited, then on to print and cut: the page's design is cut.
    host.events.clear();
    AddRect(2.0, 2.0, 3.0, 3.0, 0x0000FF);
    TempDir dir;
    host.saveTo = dir.path() / "after calibration.plt";
    host.calibrateAnswer = CZM_CalibrateResult::Edit;
    host.printCutAnswers = {CZM_PrintCutResult::Next};
    ASSERT_TRUE(flow.Calibrate(&cutter));
    EXPECT_EQ(host.events, (std::vector<std::string> {"calibrate", "calibrate edit", "printcut"}));
    EXPECT_EQ(host.jobsRun, 1);
    EXPECT_NE(ReadFileBytes(*host.saveTo).find("!PG;"), std::string::npos);

    // A cutter that scans its marks has no calibration of its own.
    host.events.clear();
    ASSERT_TRUE(cutter.SelectModelByName("Pradi P6-48"));
    ASSERT_TRUE(flow.Calibrate(&cutter));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(CutFlowTest, AVerticalMatTurnsTheCutArea)
{
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    CZM_CutArea seen;
    host.duringDialog = [&](CZM_TalvoCutUI& running) { seen = running.GetCutArea(); };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(seen.left, document.GetCutAreaTop());
    EXPECT_EQ(seen.right, document.GetCutAreaBottom());
    EXPECT_EQ(seen.top, document.GetCutAreaLeft());
    EXPECT_EQ(seen.bottom, document.GetCutAreaRight());
    EXPECT_EQ(GetOutputPlacement().rotated, 90);
}

TEST_F(CutFlowTest, ARemoteJobIsRefusedWhileACutRunsAndItsFailureIsReported)
{
    host.duringDialog = [&](CZM_TalvoCutUI& running) {
        EXPECT_EQ(running.CutRemoteJob(&cutter, "", {"IN;"}), CZM_TalvoCutUI::RemoteJobOutcome::Refused);
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(host.endCuts, 1);

    // No cutter is connected: the job fails, and says so unless the user was told already.
    host.messages.clear();
    EXPECT_EQ(flow.CutRemoteJob(&cutter, "", {"IN;PA;", "PU0,0;PD100,0;!PG;"}),
              CZM_TalvoCutUI::RemoteJobOutcome::CutterNotFound);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0], IdNumber(strings::CutDataSent));
    EXPECT_EQ(host.endCuts, 2);
    EXPECT_FALSE(flow.IsBusy());

    host.messages.clear();
    EXPECT_EQ(flow.CutRemoteJob(&cutter, "", {"IN;"}, false),
              CZM_TalvoCutUI::RemoteJobOutcome::CutterNotFound);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.endCuts, 3);
    EXPECT_FALSE(flow.IsBusy());
}

TEST_F(CutFlowTest, ARemoteJobRunsOnTheModelItNamesAndLeavesTheUsersModel)
{
    ASSERT_NE(CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList), nullptr);
    ASSERT_TRUE(FindCutterGroup(CZM_TalvoCutterGroup::kCutterList)->AddCutter(&cutter));
    const std::string users = cutter.GetModelName();
    std::vector<std::unique_ptr<CZM_TalvoLocalNetworkCommand>> jobs;
    CZM_TalvoLocalNetworkReceiver receiver;
    receiver.SetCallback(
        [&](std::unique_ptr<CZM_TalvoLocalNetworkCommand> command) { jobs.push_back(std::move(command)); });
    const auto send = [&](std::string_view model) {
        receiver.Feed(FormatLocalNetworkMessage("cutjob",
                                                "<xml><talvo_cut_session><cutter company=\"ostral\" model=\""
                                                    + std::string(model)
                                                    + "\" /><data c=\"SU47\" /></talvo_cut_session></xml>"));
    };
    const auto run = [&](std::size_t index) {
        const auto& job = dynamic_cast<const CZM_TalvoLocalNetworkCommand_CutJob&>(*jobs.at(index));
        std::vector<std::string> blocks;
        for (const auto& block : job.GetBlocks())
            blocks.emplace_back(block.begin(), block.end());
        return flow.CutRemoteJob(job.GetCutter(), job.GetModelName(), std::move(blocks))
            != CZM_TalvoCutUI::RemoteJobOutcome::Refused;
    };
    std::vector<std::string> sentOn;
    host.beforeJob = [&] { sentOn.push_back(cutter.GetModelName()); };

    // Two jobs that arrived before either ran: each is sent on its own model, and the user's
    // model is current while they wait and after each.
    send("Kestra K-24");
    send("Lunor L3-14");
    EXPECT_EQ(cutter.GetModelName(), users);
    ASSERT_TRUE(run(0));
    EXPECT_EQ(cutter.GetModelName(), users);
    ASSERT_TRUE(run(1));
    EXPECT_EQ(cutter.GetModelName(), users);
    EXPECT_EQ(sentOn, (std::vector<std::string> {"Kestra K-24", "Lunor L3-14"}));

    // One refused because the user's cut runs does not touch the model that cut is set up on.
    send("Pradi P6-28");
    std::string duringCut;
    host.duringDialog = [&](CZM_TalvoCutUI&) {
        cutter.SetModelIndex(3);
        EXPECT_FALSE(run(2));
        duringCut = cutter.GetModelName();
    };
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    EXPECT_EQ(duringCut, "Kestra K-24");
    EXPECT_EQ(cutter.GetModelName(), "Kestra K-24");
    DeleteCutterGroups();
}

TEST_F(CutFlowTest, ALaserPassFromTheMenuTracesTheDesignAndAnOriginCutIsSetUpAfterIt)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    ConnectTo(pty);
    AddRect(1.0, 1.0, 2.0, 2.0, 0x0000FF);
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::LaserPass));
    EXPECT_TRUE(host.events.empty()) << "no dialog before the pass";
    EXPECT_EQ(host.jobsRun, 1);
    EXPECT_NE(pty.Receive(1 << 16, 300).find("!PG;"), std::string::npos);

    // With the design placed at the origin, the pass shows where it will land; the real cut is
    // set up again after it.
    host.events.clear();
    cutter.GetSettings()->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin;
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::LaserPass));
    EXPECT_EQ(host.events, std::vector<std::string> {"settings"});
    cutter.GetSettings()->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg;
}

TEST(CutErrorText, EveryFailureHasAMessage)
{
    EXPECT_EQ(CutErrorText(DeviceError::NothingToCut), strings::CutErrorNothingToCut);
    EXPECT_EQ(CutErrorText(DeviceError::OpenFailed), strings::CutterNotFound);
    EXPECT_EQ(CutErrorText(DeviceError::WriteFailed), strings::CutErrorFailed);
    EXPECT_EQ(CutErrorText(DeviceError::None), strings::CutErrorFailed);
}

}  // namespace
