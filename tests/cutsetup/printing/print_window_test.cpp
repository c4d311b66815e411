// Printing for print and cut, as the user meets it: the print window with its own tab of choices
// and, when the marks would fall off the sheet, the warning before anything is printed. Each case
// is checked on the printed sheet itself.
#include "cutsetup/printing/print_command.h"

#include "cutsetup/printing/printer.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/transports/print_queue.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/png_image.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutting/transports/loopback_listener.h"
#include "support/private_print_system.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kDpi = 100;
constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kMarks = FourCharCode("cPrR");
constexpr std::uint32_t kSelection = FourCharCode("cPrS");

using Script = std::function<void(CZM_DialogDriver&)>;

const Script kPrint = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Return)); };

CZM_TalvoObject* AddSquare(CZM_FakeWorkspace& window, double left, double top, double side)
{
    auto square
        = marlo::test::MakeRect(left * kInch, top * kInch, (left + side) * kInch, (top + side) * kInch);
    square->SetFillType(CZM_FillType::Color);
    square->SetFillColor(0x0000FF);
    square->SetStrokeType(CZM_StrokeType::None);
    CZM_TalvoObject* added = square.get();
    EXPECT_TRUE(window.GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    return added;
}

/// Whether the sheet is dark within a pixel of the point (inches): a mark's hairline or the art.
bool DarkNear(const CZM_Image& sheet, double x, double y)
{
    const int cx = static_cast<int>(std::lround(x * kDpi));
    const int cy = static_cast<int>(std::lround(y * kDpi));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            std::uint32_t packed = 0;
            if (sheet.GetPixel(cx + dx, cy + dy, packed) && ((packed >> 8) & 0xFF) < 160)
                return true;
        }
    }
    return false;
}

TEST(PrintWindow, TheChoicesAndTheMarksWarningDecideWhatReachesTheSheet)
{
    if (!marlo::test::HasProgram("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    struct Case {
        const char* name;
        bool beyondSheet;  // a second square past the sheet's right edge takes the marks off it
        Script print;  // the print window
        Script warning = {};  // the marks warning, when it should show
        bool printed = true;
        bool marks = true;  // on the sheet
        bool unselected = true;  // the square that is not selected is on the sheet
        bool cutsSelection = false;  // the cut is set to take the selection alone
    };
    const Script untickMarks = [](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.Click(kMarks));
        EXPECT_TRUE(d.PressKey(Qt::Key_Return));
    };
    const Script selectionOnly = [](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.Click(kSelection));
        EXPECT_TRUE(d.PressKey(Qt::Key_Return));
    };
    const Script cancel = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); };
    const Script printAnyway = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); };
    const Script dontPrint = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); };
    const Script closeBox = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); };
    const Case cases[] = {
        {"as offered", false, kPrint},
        {"marks unticked", false, untickMarks, {}, true, false},
        {"selection only", false, selectionOnly, {}, true, true, false},
        {"print window cancelled", false, cancel, {}, false},
        {"marks off the sheet, printed anyway", true, kPrint, printAnyway},
        {"marks off the sheet, cancelled", true, kPrint, dontPrint, false},
        {"marks off the sheet, closed", true, kPrint, closeBox, false},
        {"marks off the sheet but unticked: no warning", true, untickMarks, {}, true, false},
        {"a cut of the selection alone offers to print it alone", false, kPrint, {}, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marlo::test::TempDir dir;
        const std::filesystem::path pdf = dir.path() / "sheet.pdf";
        CZM_FakeWorkspace window;
        CZM_TalvoDocument& document = *window.GetDocument();
        ASSERT_TRUE(document.SetMatSizeInches(12.0, 12.0));
        document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
        CZM_Printer printer;
        printer.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
        printer.GetPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        printer.GetPrinter().setResolution(kDpi);
        printer.GetPrinter().setPageSize(QPageSize(QPageSize::Letter));
        printer.UpdateFromPageFormat();
        CZM_TalvoCutter_Ostral cutter;
        ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
        cutter.GetRegMarks()->SetShow(1);
        cutter.GetSettings()->cutSelectionOnly = c.cutsSelection;
        window.GetCurrentPage()->GetSelection().Add(AddSquare(window, 1.0, 1.0, 1.0), false, true);
        AddSquare(window, c.beyondSheet ? 7.5 : 3.0, 3.0, 1.0);

        std::vector<std::string> windows;
        bool marksOffered = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            windows.push_back(d.Window()->metaObject()->className());
            marksOffered = d.IsChecked(kMarks);
            EXPECT_EQ(d.IsChecked(kSelection), c.cutsSelection);
            if (c.warning) {
                CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& warning) {
                    windows.push_back(warning.Window()->objectName().toStdString());
                    c.warning(warning);
                });
            }
            c.print(d);
        });
        const bool printed = PrintDocument(printer, window, &cutter);
        EXPECT_EQ(printed, c.printed);
        EXPECT_TRUE(marksOffered) << "the cutter's marks are shown, so they are offered";
        const std::vector<std::string> expected = c.warning
            ? std::vector<std::string> {"QPrintDialog", "IDD_WARN_REGMARK_OUT_BOUNDS"}
            : std::vector<std::string> {"QPrintDialog"};
        EXPECT_EQ(windows, expected);
        ASSERT_EQ(std::filesystem::exists(pdf), c.printed);
        if (!c.printed)
            continue;
        EXPECT_EQ(cutter.GetSettings()->cutSelectionOnly, !c.unselected) << "the cut takes what was printed";
        const std::string base = (dir.path() / "sheet").string();
        ASSERT_EQ(marlo::test::RunProgram(
                      {"pdftoppm", "-r", std::to_string(kDpi), "-png", "-singlefile", pdf.string(), base}),
                  0);
        CZM_ImagePng sheet;
        ASSERT_TRUE(sheet.LoadFile(base + ".png"));
        EXPECT_TRUE(DarkNear(sheet, 1.5, 1.5)) << "the selected square";
        if (!c.beyondSheet) {
            EXPECT_EQ(DarkNear(sheet, 3.5, 3.5), c.unselected) << "the other square";
        }
        const auto [left, top, right, bottom] = cutter.GetRegMarks()->GetMarkRect();
        EXPECT_EQ(DarkNear(sheet, left + 0.3, top), c.marks) << "the top-left mark's arm";
        // The marks frame what the sheet shows, and so what the cut will take.
        if (c.marks) {
            EXPECT_DOUBLE_EQ(right, c.beyondSheet ? 8.75 : c.unselected ? 4.25 : 2.25);
            EXPECT_TRUE(DarkNear(sheet, right - 0.3, top)) << "the top-right mark's arm";
        }
    }
}

/// A square on a vertical 12 inch mat, with marks, to be printed on a queue of the private print
/// system.
struct QueuedSquare {
    explicit QueuedSquare(const char* queue)
    {
        EXPECT_TRUE(window.GetDocument()->SetMatSizeInches(12.0, 12.0));
        AddSquare(window, 1.0, 1.0, 1.0);
        EXPECT_TRUE(cutter.SelectModelByName("Kestra K-26"));
        cutter.GetRegMarks()->SetShow(1);
        printer.GetPrinter().setPrinterName(QString::fromLatin1(queue));
        EXPECT_EQ(printer.GetPrinter().printerName().toStdString(), queue);
        printer.GetPrinter().setResolution(kDpi);
        printer.UpdateFromPageFormat();
    }
    bool Print() { return PrintDocument(printer, window, &cutter); }

    CZM_FakeWorkspace window;
    CZM_TalvoCutter_Ostral cutter;
    CZM_Printer printer;
};

TEST(PrintWindow, ASheetCountsAsPrintedOnlyOnceItsQueueHasPrintedIt)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    struct Case {
        const char* queue;
        bool printed;
        std::vector<const char*> told;  // what the message says, in part
    };
    const Case cases[] = {
        {"Sheet_Printer", true, {}},
        {"Paper_Printer", false, {"\"Paper_Printer\" refused the sheet", "document-format"}},
        {"Jammed_Printer", false, {"\"Jammed_Printer\" gave up the sheet", "Paper jam in tray 1"}},
        // The printer stops at the job (on a fresh print system), then a job waits on the stopped queue.
        {"Stopping_Printer", false, {"\"Stopping_Printer\" stopped before it printed the sheet"}},
        {"Stopping_Printer", false, {"\"Stopping_Printer\" stopped before it printed the sheet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        QueuedSquare square(c.queue);
        std::string told;
        bool asked = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            asked = true;
            // Armed only for a message that should come: an unused one would answer a later case's.
            if (!c.printed) {
                marlo::test::AnswerNextMessageBox(true, &told, 60000);
            }
            kPrint(d);
        });
        EXPECT_EQ(square.Print(), c.printed);
        EXPECT_TRUE(asked);
        for (const char* words : c.told)
            EXPECT_NE(told.find(words), std::string::npos) << told;
        EXPECT_EQ(told.empty(), c.printed) << told;
    }
}

TEST(PrintWindow, CancelWhileTheQueueIsAtTheSheetCancelsItsJob)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    // Slow_Printer works at the sheet for a minute. Gone_Printer hands it to another computer's print
    // server, which no longer answers: the queue says why it waits, and keeps trying.
    struct Case {
        const char* queue;
        bool printerGone;
    };
    for (const Case c : {Case {"Slow_Printer", false}, Case {"Gone_Printer", true}}) {
        SCOPED_TRACE(c.queue);
        QueuedSquare square(c.queue);
        const std::string printing = std::string("Printing the sheet on \"") + c.queue + "\"…";
        std::string waiting;
        std::string expected = printing;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            CZM_DialogDriver::WhenModalOpens(
                [&](CZM_DialogDriver& working) {
                    // The wait fills the window in from its own thread.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                    do {
                        QApplication::processEvents(QEventLoop::AllEvents, 10);
                        waiting = working.Text(FourCharCode("sSta"));
                    } while (
                        (!working.IsEnabled(CommonCommand::Cancel) || (c.printerGone && waiting == printing))
                        && std::chrono::steady_clock::now() < until);
                    if (c.printerGone) {
                        // What the print server says, set within the sentence.
                        const PrintJobStatus status = GetPrintJobStatus(c.queue, NewestPrintJob(c.queue));
                        EXPECT_TRUE(status.waitingForPrinter);
                        EXPECT_FALSE(status.message.empty());
                        expected = std::string("The print queue \"") + c.queue
                            + "\" is waiting for its printer: " + PrintSystemClause(status.message)
                            + ". Cancel takes the sheet off the queue.";
                    }
                    EXPECT_TRUE(working.Click(CommonCommand::Cancel));
                },
                60000);
            kPrint(d);
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(square.Print()) << "a cancelled sheet is not printed";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50))
            << "the wait was cut short";
        EXPECT_EQ(waiting, expected);
        EXPECT_EQ(GetPrintJobStatus(c.queue, NewestPrintJob(c.queue)).state, PrintJobState::Canceled);
    }
}

/// Prints the square and presses Cancel in the Working window once `ready` answers true and the
/// window has had time to see it too (it looks at the queue four times a second); `cancelling` then
/// watches the window. The message that follows comes back: its text ("" when none came) and icon.
struct Told {
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
Told PrintThenCancel(QueuedSquare& square, const std::function<bool()>& ready,
                     const std::function<void(CZM_DialogDriver&)>& cancelling)
{
    Told told;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        CZM_DialogDriver::WhenModalOpens(
            [&](CZM_DialogDriver& working) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while ((!ready() || !working.IsEnabled(CommonCommand::Cancel))
                       && std::chrono::steady_clock::now() < until)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                const auto seen = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                while (std::chrono::steady_clock::now() < seen)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                marlo::test::AnswerNextMessageBox(true, &told.text, 60000, &told.icon);
                EXPECT_TRUE(working.Click(CommonCommand::Cancel));
                cancelling(working);
            },
            60000);
        kPrint(d);
    });
    EXPECT_FALSE(square.Print()) << "a cancelled sheet is not printed";
    return told;
}

TEST(PrintWindow, CancelOfASheetAnotherComputerHoldsTakesItOffThere)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    // Remote_Held_Printer hands the sheet to Far_Held_Printer, which holds it until someone releases
    // it there: the queue here is done with the sheet, the other one would print it once released.
    QueuedSquare square("Remote_Held_Printer");
    const std::string cancelling
        = "Cancelling: asking the computer the printer hangs off to take the sheet off its queue too…";
    int far = 0;
    const Told told = PrintThenCancel(
        square,
        [&] {
            far = NewestPrintJob("Far_Held_Printer");
            return GetPrintJobStatus("Far_Held_Printer", far).state == PrintJobState::Held;
        },
        [&](CZM_DialogDriver& working) {
            // The window stays, and says what it waits for, while the other computer is asked.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (working.Text(FourCharCode("sSta")) != cancelling
                   && std::chrono::steady_clock::now() < until)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(working.Text(FourCharCode("sSta")), cancelling);
        });
    EXPECT_EQ(GetPrintJobStatus("Far_Held_Printer", far).state, PrintJobState::Canceled)
        << "the other computer would print it once released";
    EXPECT_EQ(told.text,
              "The sheet was taken off the print queue and off the computer its printer hangs off before "
              "it was printed.");
    EXPECT_EQ(told.icon, QMessageBox::Information) << "it ended as the user asked";
}

TEST(PrintWindow, CancelOfASheetAnotherComputerMayHaveTakenSaysItMayStillPrintThere)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    // Silent_Printer hands the sheet to the print server listening on its device's port: this one
    // takes the connection and never answers, as a server that has just taken the job before the
    // queue here can say so.
    std::string device;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "Silent_Printer", nullptr)) {
        if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options))
            device = uri;
        cupsFreeDests(1, dest);
    }
    const std::size_t colon = device.rfind(':');
    ASSERT_NE(colon, std::string::npos) << device;
    const marlo::test::LoopbackListener far(
        static_cast<std::uint16_t>(std::atoi(device.c_str() + colon + 1)));
    ASSERT_TRUE(far.ok()) << device;
    QueuedSquare square("Silent_Printer");
    const int before = NewestPrintJob("Silent_Printer");
    int sheet = 0;
    const Told told = PrintThenCancel(
        square,
        [&] {
            sheet = NewestPrintJob("Silent_Printer");
            const PrintJobStatus status = GetPrintJobStatus("Silent_Printer", sheet);
            return sheet > before && status.handingOver && !status.message.empty();
        },
        [](CZM_DialogDriver&) {});
    EXPECT_EQ(GetPrintJobStatus("Silent_Printer", sheet).state, PrintJobState::Canceled);
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_EQ(told.text,
              "The sheet was taken off the print queue \"Silent_Printer\", but the queue was already handing "
              "it to the computer its printer hangs off, and it could not be cancelled there: that computer "
              "may still print it. Cancel it there if you do not want it.");
}

TEST(PrintWindow, ASheetThePrintServerNoLongerListsIsToldAsEndedHowNobodyKnows)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    // A print server that keeps no job history forgets each job as it ends; a job purged from the
    // queue goes the same way. Another job keeps the queue busy meanwhile, so the sheet waits.
    const marlo::test::TempDir dir;
    const std::filesystem::path other = dir.path() / "other.txt";
    marlo::test::WriteFileBytes(other, "another job");
    const int busy = HandRawPrintJob("Busy_Printer", other, "another job", {}).job;
    ASSERT_NE(busy, 0);
    QueuedSquare square("Busy_Printer");
    std::string told;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        CZM_DialogDriver::WhenModalOpens(
            [&](CZM_DialogDriver&) {
                const int sheet = NewestPrintJob("Busy_Printer");
                EXPECT_NE(sheet, busy);
                EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, sheet, 1), IPP_STATUS_OK);
                marlo::test::AnswerNextMessageBox(true, &told, 60000);
            },
            60000);
        kPrint(d);
    });
    EXPECT_FALSE(square.Print());
    EXPECT_TRUE(CancelPrintJob(busy));
    EXPECT_NE(
        told.find("\"Busy_Printer\" has finished with the sheet but keeps no record of whether it printed"),
        std::string::npos)
        << told;
}

TEST(PrintWindow, ASheetForAPrintServerThatCannotBeReachedIsToldSo)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    int port = 0;
    {
        const marlo::test::LoopbackListener free;  // nothing listens on its port once it closes
        ASSERT_TRUE(free.ok());
        port = free.port();
    }
    const std::string server = std::getenv("CUPS_SERVER");
    QueuedSquare square("Sheet_Printer");
    std::string told;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The print server goes between the choice of the printer and the print.
        cupsSetServer(("127.0.0.1:" + std::to_string(port)).c_str());
        marlo::test::AnswerNextMessageBox(true, &told, 60000);
        kPrint(d);
    });
    EXPECT_FALSE(square.Print());
    cupsSetServer(server.c_str());
    EXPECT_NE(told.find("The print server of the printer \"Sheet_Printer\" cannot be reached"),
              std::string::npos)
        << told;
}

/// An option of a job as the print system holds it ("" when the job has none).
std::string JobOption(int job, const char* name)
{
    char uri[HTTP_MAX_URI];
    (void)httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                           job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    char text[256] = "";
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO); attribute != nullptr)
        (void)ippAttributeString(attribute, text, sizeof text);
    ippDelete(response);
    return text;
}

TEST(PrintWindow, APrinterSetToPrintAtAnotherSizeIsToldOfBeforeTheSheetIsPrinted)
{
    const marlo::test::PrivatePrintSystem system;
    if (!system.Running())
        GTEST_SKIP() << "the private print system is not running (scripts/test-services start BUILD)";
    struct Case {
        const char* name;
        const char* queue;
        bool twoPagesASheet;  // chosen in the printer's properties
        bool printAtFullSize;  // the answer to the question
        const char* told;  // in part; nothing when nothing is said
        bool printed;
    };
    const Case cases[] = {
        {"two pages a sheet, printed one a sheet", "Sheet_Printer", true, true, "put 2 pages on each sheet",
         true},
        {"two pages a sheet, not printed", "Sheet_Printer", true, false, "put 2 pages on each sheet", false},
        {"a queue that scales to 70 %", "Scaled_Printer", false, true,
         "\"Scaled_Printer\" is set to scale everything it prints to 70\u00a0%", false},
        {"a queue that fits the page to its paper", "Fitting_Printer", false, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueuedSquare square(c.queue);
        const int before = NewestPrintJob(c.queue);
        std::string told;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            if (c.twoPagesASheet) {
                CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& properties) {
                    auto* pages = properties.Window()->findChild<QComboBox*>("pagesPerSheetCombo");
                    ASSERT_NE(pages, nullptr);
                    pages->setCurrentIndex(1);  // 2 (2x1)
                    qobject_cast<QDialog*>(properties.Window())->accept();
                });
                auto* button = d.Window()->findChild<QPushButton*>("properties");
                ASSERT_NE(button, nullptr);
                button->click();
            }
            if (c.told != nullptr) {
                marlo::test::AnswerNextMessageBox(c.printAtFullSize, &told, 60000);
            }
            kPrint(d);
        });
        EXPECT_EQ(square.Print(), c.printed);
        EXPECT_EQ(told.empty(), c.told == nullptr) << told;
        if (c.told != nullptr) {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        }
        const int job = PrintJobAfter(c.queue, before, square.window.GetDocument()->GetTitle().str());
        EXPECT_EQ(job != 0, c.printed) << "nothing goes to the queue unless it is printed";
        if (job != 0 && c.twoPagesASheet) {
            EXPECT_EQ(JobOption(job, "number-up"), "1");
        }
    }
}

}  // namespace
