// Several pages of a PDF dropped on the real main window: the chosen pages arrive as one step,
// and a Cancel while they are read leaves the document as it was.
#include "document/page.h"
#include "exchange/dialogs/import_progress.h"
#include "exchange/pdf/pdf_test_file.h"
#include "main_window_fixture.h"
#include "objects/groups/object_root.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <chrono>
#include <string>

namespace {

constexpr std::uint32_t kPageList = FourCharCode("lPdp");
constexpr std::uint32_t kProgressStatus = FourCharCode("sSta");

/// A PDF of `pages` letter pages, each a row upon row of `squares` squares of one point.
std::filesystem::path WriteSquaresPdf(const std::filesystem::path& path, int pages, int squares)
{
    std::string content;
    for (int i = 0; i < squares; ++i)
        content
            += std::to_string(10 + 2 * (i % 250)) + ' ' + std::to_string(10 + 2 * (i / 250)) + " 1 1 re f\n";
    marlo::test::TestPdf pdf;
    for (int page = 0; page < pages; ++page)
        pdf.AddPage(content, "<< >>", "/MediaBox [0 0 612 792]");
    EXPECT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    return path;
}

class PdfPagesImport : public marlo::test::WindowFixture, public ::testing::Test {
protected:
    int Layers() const { return window.GetCurrentPage()->GetRoot().GetChildCount(); }
    int UndoSteps() const { return window.GetUndoManager()->GetPosition(); }

    /// Chooses every page in the chooser's list as the keyboard does.
    static void ChooseAllPages(CZM_DialogDriver& chooser)
    {
        ASSERT_NE(chooser.Find(kPageList), nullptr);
        chooser.Find(kPageList)->setFocus();
        chooser.PressKey(Qt::Key_A, Qt::ControlModifier);
    }
};

}  // namespace

TEST_F(PdfPagesImport, EveryChosenPageArrivesAndOneUndoTakesThemAway)
{
    const std::filesystem::path path = WriteSquaresPdf(temp / "cards.pdf", 4, 16);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& chooser) {
        ChooseAllPages(chooser);
        chooser.Click(CommonCommand::Ok);
    });
    window.OnDropFile(path, 0, 0);
    EXPECT_EQ(Layers(), 4);
    ASSERT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(window.GetUndoManager()->Undo());
    EXPECT_EQ(Layers(), 0);
}

TEST_F(PdfPagesImport, ACancelWhileThePagesAreReadLeavesTheDocumentAsItWas)
{
    // The progress window opens as the reading starts, however quick the machine; the pages are
    // many, so that the Cancel a moment later comes while they are read.
    CZM_ImportProgress::SetQuietTime(std::chrono::milliseconds(0));
    struct QuietTimeBack {
        ~QuietTimeBack() { CZM_ImportProgress::SetQuietTime(kImportQuietTime); }
    } quietTimeBack;
    constexpr int kPages = 40;
    const std::filesystem::path path = WriteSquaresPdf(temp / "sheets.pdf", kPages, 20000);
    bool progressShown = false;
    std::string status;
    bool chooserStays = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& chooser) {
        ChooseAllPages(chooser);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& progress) {
            progressShown = progress.Window() != chooser.Window();
            (void)QTest::qWaitFor([&] { return !progress.Text(kProgressStatus).empty(); });
            status = progress.Text(kProgressStatus);
            progress.Click(CommonCommand::Cancel);
        });
        chooser.Click(CommonCommand::Ok);
        chooserStays = chooser.Window() != nullptr && chooser.Window()->isVisible();
        chooser.Click(CommonCommand::Cancel);
    });
    window.OnDropFile(path, 0, 0);
    EXPECT_TRUE(progressShown);
    EXPECT_NE(status.find("of " + std::to_string(kPages)), std::string::npos) << status;
    EXPECT_TRUE(chooserStays) << "the chooser stays for another choice";
    EXPECT_EQ(Layers(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}
