/*
 * Writes small PDF files to a temporary folder, opens the import dialog on them and checks what
 * lands on the page of a fake workspace. Each script gets both the driver, for clicks and texts,
 * and the dialog itself, for choosing pages and reading thumbnails. Page choices are zero-based,
 * while messages to the user count from 1. Placed artwork is measured against the number of
 * children the page root had at the start.
 */
#include "exchange/dialogs/talvo_import_pdf_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/pdf/pdf_test_file.h"
#include "objects/groups/object_root.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr std::uint32_t kIntro = FourCharCode("tPdi");
constexpr std::uint32_t kNote = FourCharCode("tPdn");

class ImportPdfDialogTest : public ::testing::Test {
protected:
    // The three pages cover the cases the tests choose from: a 72-point square, which is 1 inch, a
    // bar 144 points or 2 inches wide, and a page with nothing but text. The file must exist
    // before a dialog is built on its path.
    void SetUp() override
    {
        marlo::test::TestPdf pdf;
        pdf.AddPage("0 0 72 72 re f", "<< >>", "/MediaBox [0 0 612 792]");
        pdf.AddPage("0 0 144 72 re f", "<< >>", "/MediaBox [0 0 792 612]");
        pdf.AddPage("BT /F1 12 Tf (Only words) Tj ET", "<< >>", "/MediaBox [0 0 200 200]");
        ASSERT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    }

    // The page count of 3 is passed in by hand and has to match the file SetUp writes. Tests that
    // write another file build their own dialog with its count.
    std::int32_t Run(const std::function<void(CZM_DialogDriver&, CZM_TalvoImportPdfDialog&)>& script)
    {
        CZM_TalvoImportPdfDialog dialog(workspace, path, std::make_unique<CZM_TalvoObjectImporterPdf>(), 3);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run(nullptr);
    }

    int PlacedCount() const { return workspace.GetCurrentPage()->GetRoot().GetChildCount() - layersBefore; }

    marlo::test::TempDir dir;
    std::filesystem::path path = dir / "project.pdf";
    CZM_FakeWorkspace workspace;
    // Members are initialised in the order declared, so the workspace must stand above this count,
    // just as the folder stands above the path.
    int layersBefore = workspace.GetCurrentPage()->GetRoot().GetChildCount();
};

}  // namespace

TEST_F(ImportPdfDialogTest, ListsThePagesWithTheirSizesAndStartsOnTheFirst)
{
    std::vector<int> chosen;
    std::string intro;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoImportPdfDialog& dialog) {
                  chosen = dialog.GetChosenPages();
                  intro = d.Text(kIntro);
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_EQ(chosen, std::vector<int> {0});
    EXPECT_NE(intro.find("project.pdf"), std::string::npos);
    EXPECT_NE(intro.find('3'), std::string::npos);
    EXPECT_EQ(PlacedCount(), 0);
}

TEST_F(ImportPdfDialogTest, ImportPlacesEachChosenPageAtItsTrueSizeSideBySide)
{
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoImportPdfDialog& dialog) {
                  const int pages[] = {0, 1};
                  dialog.ChoosePages(pages);
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    ASSERT_EQ(PlacedCount(), 2);
    const CZM_TalvoObjectRoot& root = workspace.GetCurrentPage()->GetRoot();
    // New pages are added at the end of the root, so they are found by counting back from the last
    // child.
    const CZM_TalvoObject* first = root.GetChild(root.GetChildCount() - 2);
    const CZM_TalvoObject* second = root.GetChild(root.GetChildCount() - 1);
    // Sizes follow the artwork and not the sheet: 72 points give 1 inch and 144 points give 2. The
    // small tolerance allows for rounding.
    EXPECT_NEAR(first->GetTightBox().Width(), CZM_TalvoObject::kUnitsPerInch, 1e-6);
    EXPECT_NEAR(second->GetTightBox().Width(), 2 * CZM_TalvoObject::kUnitsPerInch, 1e-6);
    EXPECT_GE(second->GetTightBox().left, first->GetTightBox().right - 1e-6);
    // The pages came in as one step, and Undo takes them all away.
    ASSERT_EQ(workspace.GetUndoManager()->GetPosition(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(PlacedCount(), 0);
}

TEST_F(ImportPdfDialogTest, APageThatCannotBeReadIsNamedAndNoPageIsPlaced)
{
    // Page 3 holds only text in a font that is not there; it is chosen with a page that reads.
    std::string message;
    bool stillOpen = false;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoImportPdfDialog& dialog) {
                  // Index 2 is the page the message calls page 3.
                  const int pages[] = {0, 2};
                  dialog.ChoosePages(pages);
                  // The alert opens inside the click on OK, so its script has to be registered
                  // before that click. If the window is not a message box the text stays empty and
                  // the later checks fail.
                  CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& alert) {
                      if (const auto* box = qobject_cast<QMessageBox*>(alert.Window()))
                          message = (box->text() + ' ' + box->informativeText()).toStdString();
                      alert.Click(CommonCommand::Ok);
                  });
                  d.Click(CommonCommand::Ok);
                  // Read once the alert is closed and before Cancel, the only moment that shows
                  // whether the chooser itself stayed open.
                  stillOpen = d.Window() != nullptr && d.Window()->isVisible();
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_NE(message.find("page 3 of \"project.pdf\""), std::string::npos) << message;
    EXPECT_NE(message.find("text"), std::string::npos) << "says why: " << message;
    EXPECT_TRUE(stillOpen) << "the chooser stays for another choice";
    // Page 1 could be read, yet it is not placed either: the choice goes in whole or not at all,
    // and no undo step is left behind.
    EXPECT_EQ(PlacedCount(), 0);
    EXPECT_EQ(workspace.GetUndoManager()->GetPosition(), 0);
}

TEST_F(ImportPdfDialogTest, APageOfOnlyTextSaysWhyAndPlacesNothing)
{
    std::string note;
    bool enabled = false;
    EXPECT_EQ(Run([&](CZM_DialogDriver& d, CZM_TalvoImportPdfDialog& dialog) {
                  const int pages[] = {2};
                  dialog.ChoosePages(pages);
                  note = d.Text(kNote);
                  enabled = d.IsEnabled(CommonCommand::Ok);
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
    EXPECT_FALSE(note.empty());
    // OK stays enabled for a text-only page; the note is what tells the user.
    EXPECT_TRUE(enabled);
    EXPECT_EQ(PlacedCount(), 0);
}

TEST_F(ImportPdfDialogTest, EveryPageHasAPictureOfItsArtwork)
{
    // Page 2 is a landscape sheet with a black bar over its left half: its picture is dark on the
    // left of the sheet and white on the right; the empty page's picture is a plain sheet.
    marlo::test::TestPdf pdf;
    // Replaces the file from SetUp before the dialog is built. The bar covers 396 of the sheet's
    // 792 points.
    pdf.AddPage("0 0 396 612 re f", "<< >>", "/MediaBox [0 0 792 612]");
    pdf.AddPage("", "<< >>", "/MediaBox [0 0 612 792]");
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    QImage bar;
    QImage blank;
    CZM_TalvoImportPdfDialog dialog(workspace, path, std::make_unique<CZM_TalvoObjectImporterPdf>(), 2);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        bar = dialog.GetPageList().Thumbnail(0);
        blank = dialog.GetPageList().Thumbnail(1);
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run(nullptr);
    ASSERT_FALSE(bar.isNull());
    const int mid = bar.height() / 2;
    // Samples at one third and two thirds of the width, points 264 and 528 of 792, lie well clear
    // of the bar's edge at 396. The grey limits leave room for blending when the page is scaled
    // down.
    EXPECT_LT(qGray(bar.pixel(bar.width() / 3, mid)), 40);
    EXPECT_GT(qGray(bar.pixel(bar.width() * 2 / 3, mid)), 240);
    EXPECT_GT(qGray(blank.pixel(blank.width() / 2, blank.height() / 2)), 240);
}

TEST_F(ImportPdfDialogTest, ALongFileReadsOnlyThePagesItShows)
{
    marlo::test::TestPdf pdf;
    constexpr int kPages = 50;
    for (int page = 0; page < kPages; ++page)
        pdf.AddPage("0 0 72 72 re f", "<< >>", "/MediaBox [0 0 612 792]");
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    std::size_t drawn = 0;
    CZM_TalvoImportPdfDialog dialog(workspace, path, std::make_unique<CZM_TalvoObjectImporterPdf>(), kPages);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        (void)d.Window()->grab();  // paints the window as the screen shows it
        // Counted after the window has been painted, since it is the rows in view that ask for
        // pictures. The limit of 20 is loose, but far below the 50 pages.
        drawn = dialog.GetPageList().ThumbnailCount();
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run(nullptr);
    EXPECT_GT(drawn, 0u) << "the rows in view show their pages";
    EXPECT_LT(drawn, 20u) << "only the rows in view are drawn";
}
