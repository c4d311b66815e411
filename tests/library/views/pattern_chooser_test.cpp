// The pattern-fill chooser and its views against a real document and pattern library: what it
// shows on opening, Preview, Cancel and OK as one undo step, the document's unit, refused input
// and the user's own pictures.
#include "library/views/pattern_chooser_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "library/entries/design_entries.h"
#include "library/library_fixture.h"
#include "library/managers/other_managers.h"
#include "library/views/pattern_library.h"
#include "library/views/pattern_views.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/style_record.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_sources.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Codes by which the tests reach the chooser's controls through the dialog driver. Some tests
// spell a code as text and convert it with FourCharCodeFromText, which has to give the same
// number: the first test fills its map by text and reads it back with these constants, and a
// mismatch would read as an empty string.
constexpr std::uint32_t kPreview = FourCharCode("bPrv");
constexpr std::uint32_t kOffsetMode = FourCharCode("mOff");
constexpr std::uint32_t kOffset = FourCharCode("eOff");
constexpr std::uint32_t kWidth = FourCharCode("eSzw");
constexpr std::uint32_t kHeight = FourCharCode("eSzh");
constexpr std::uint32_t kOriginX = FourCharCode("eOrx");
constexpr std::uint32_t kRotation = FourCharCode("eRot");
constexpr std::uint32_t kName = FourCharCode("sNam");
constexpr std::uint32_t kWidthUnit = FourCharCode("sSzw");
constexpr std::uint32_t kMirrorH = FourCharCode("cMir");

// Saves a design whose title is what BuiltIn() later searches for. ASSERT_TRUE returns from this
// helper only, so after a failed save the fixture's constructor goes on and the test is marked as
// failed.
void WritePatternDesign(const fs::path& path, const std::string& title)
{
    CZM_TalvoDigiPattern pattern;
    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle(title);
    pattern.SetHeaderTag(std::move(header));
    auto picture = std::make_unique<CZM_TalvoDigiFile_TagContentPattern>();
    // Three bytes for each of 8 by 8 pixels, 192 in all, to match the 24 bits passed to the
    // encoder. The width of 8 comes back in the swatch text "dots.talvopat 8".
    const std::vector<std::uint8_t> pixels(8 * 8 * 3, 90);
    picture->SetPicture(CZM_DesignPictureKind::Png, EncodePngData(8, 8, 24, pixels));
    pattern.SetContentPatternTag(std::move(picture));
    ASSERT_TRUE(pattern.Save(path));
}

void WritePicture(const fs::path& path, int width, int height)
{
    // Three bytes a pixel: a 12 by 6 picture takes 216.
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 40);
    ASSERT_TRUE(SavePngFile(width, height, 24, pixels, path));
}

// Gives each test two built-in designs on disk, an opened pattern manager and library, and one
// selected rectangle with a plain color fill. A test passes Run() a script that works the open
// chooser, then reads the result from the shape through FillType() and Pattern().
class PatternChooser : public marlo::test::LibraryTest {
protected:
    PatternChooser()
    {
        // OK stores the accepted pattern in this record, which lives outside the fixture, so it is
        // reset to keep one test's pattern from reaching the next.
        CurrentStyleRecord().Reset();
        // Both designs are written before the manager opens, and they are the two items the first
        // test counts in the grid.
        WritePatternDesign(Content("Patterns") / "dots.talvopat", "Dots");
        WritePatternDesign(Content("Patterns") / "waves.talvopat", "Waves");
        manager_ = std::make_unique<CZM_TalvoMyLibraryManager_Patterns>(services_);
        EXPECT_TRUE(manager_->Open());
        library_ = std::make_unique<CZM_TalvoPatternLibrary>(
            *manager_, &designs_, User(CZM_AppFolders::Folder::User) / "My Pattern Pictures",
            User(CZM_AppFolders::Folder::Data), databases_->GetContentFolders());
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 192, 96});
        // Taken before the move below empties `shape`. The workspace owns the object from then on,
        // and this pointer only watches it.
        shape_ = shape.get();
        // Placed without undo, so the tests that count undo steps see only what the chooser adds.
        EXPECT_TRUE(workspace_.PlaceObject(std::move(shape), CZM_PlaceFlags::NoUndo, 0, 0));
        // Cleared first so that the selection handed to the chooser holds this shape alone.
        Selection().Clear();
        Selection().Add(shape_, false, false);
        // The starting point the tests compare with: a fill that is still Color shows that nothing
        // was applied, or that a preview was taken back.
        shape_->SetFillColor(0x0000FF);
    }

    CZM_TalvoSelection& Selection() { return workspace_.GetCurrentPage()->GetSelection(); }
    CZM_FillType FillType() const
    {
        // Starts as None, which is neither of the two types the tests expect, so a read that sets
        // nothing cannot pass for a result.
        CZM_FillType type = CZM_FillType::None;
        (void)shape_->GetFillType(type);
        return type;
    }
    // Asks the shape anew on each call, so it follows previews, Cancel and Undo. Null means the
    // shape gives no pattern fill, and tests that go on to use the pointer assert on it first.
    const CZM_TalvoPatternFill* Pattern() const
    {
        const CZM_TalvoPatternFill* fill = nullptr;
        (void)shape_->GetPatternFill(fill);
        return fill;
    }
    /// The built-in pattern with the title.
    CZM_TalvoFileEntry* BuiltIn(std::string_view title) const
    {
        for (CZM_TalvoFileEntry* entry : manager_->GetBuiltInFolder()->GetFiles()) {
            if (entry->GetTitle() == title)
                return entry;
        }
        // Records a failure without stopping the test; the caller goes on with null.
        ADD_FAILURE() << "no pattern " << title;
        return nullptr;
    }

    /// Runs the chooser with the script; its answer.
    std::int32_t Run(const std::function<void(CZM_TalvoMyPatternsDialog&, CZM_DialogDriver&)>& script,
                     CZM_TalvoPatternChooserCaller caller = {})
    {
        CZM_TalvoMyPatternsDialog dialog(workspace_, &Selection(), *library_, nullptr, std::move(caller));
        // Must be set before dialog.Run(), which returns only once the dialog has closed. The
        // script runs inside that call, so it may capture the caller's locals by reference, and it
        // has to end by clicking Cancel or an OK that is accepted.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(dialog, d); });
        return dialog.Run();
    }

    // Makes a handler for an alert that opens while a script is running. It adds one string per
    // alert to the vector, which must outlive the handler, and then clicks OK, because the click
    // or call that raised the alert cannot return while the alert is open.
    static std::function<void(CZM_DialogDriver&)> Collect(std::vector<std::string>& alerts)
    {
        return [&alerts](CZM_DialogDriver& alert) {
            std::string text;
            // The text of all labels is joined, so a search for the message works whichever label
            // carries it.
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alerts.push_back(text);
            alert.Click(CommonCommand::Ok);
        };
    }

    CZM_FakeWorkspace workspace_;
    CZM_DesignFilePatternSource designs_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_Patterns> manager_;
    std::unique_ptr<CZM_TalvoPatternLibrary> library_;
    CZM_TalvoObject* shape_ = nullptr;
};

TEST_F(PatternChooser, OpensOnTheDefaultsWithTheLibraryShownAndNothingChosen)
{
    std::map<std::uint32_t, std::string> shown;
    // This and the values below start as the opposite of what is expected, so the test fails if
    // the script never runs or finds no current view.
    bool offsetVisible = true;
    bool mirrored = true;
    auto current = CZM_TalvoMyPatternsViewUI::Kind::Base;
    const CZM_TalvoFileEntry* chosen = BuiltIn("Dots");
    int gridFiles = 0;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        for (const char* field : {"eOrx", "eOry", "eSzw", "eSzh", "eRot", "eSkw", "mOff", "sNam"})
            shown[FourCharCodeFromText(field)] = d.Text(FourCharCodeFromText(field));
        // Read while the dialog is open: the dialog is gone when Run() returns, and a Qt widget
        // counts as visible only while its parents are shown.
        offsetVisible = d.Find(kOffset)->isVisible();
        mirrored = d.IsChecked(kMirrorH);
        if (const CZM_TalvoMyPatternsViewUI* view = dialog.GetCurrentView())
            current = view->GetKind();
        chosen = dialog.GetChosenEntry();
        gridFiles = static_cast<CZM_TalvoMyPatternsView_MyLibrary*>(dialog.GetLibraryView())
                        ->GetThumbView()
                        .GetItemCount();
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(shown[kOriginX], "0.00");
    EXPECT_EQ(shown[FourCharCodeFromText("eOry")], "0.00");
    EXPECT_EQ(shown[kWidth], "1.00");
    EXPECT_EQ(shown[kHeight], "1.00");
    EXPECT_EQ(shown[kRotation], "0.00");
    EXPECT_EQ(shown[FourCharCodeFromText("eSkw")], "0.00");
    EXPECT_EQ(shown[kOffsetMode], "None");
    EXPECT_EQ(shown[kName], "");
    EXPECT_FALSE(offsetVisible);
    EXPECT_FALSE(mirrored);
    EXPECT_EQ(current, CZM_TalvoMyPatternsViewUI::Kind::MyLibrary);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(gridFiles, 2);
}

TEST_F(PatternChooser, PickingShowsThePatternButChangesNoObject)
{
    std::string name;
    // Taken from the manager instead of written out, so the test does not depend on which design
    // is listed second. The check below that the chosen entry is grid item 1 ties the two orders
    // together.
    const std::string grid1Title = manager_->GetBuiltInFolder()->GetFiles().at(1)->GetTitle();
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        auto* view = static_cast<CZM_TalvoMyPatternsView_MyLibrary*>(dialog.GetLibraryView());
        CZM_TalvoControlMyPatternsThumbnails& grid = view->GetThumbView();
        EXPECT_TRUE(grid.OnClick(150, 50));  // the second cell
        name = d.Text(kName);
        EXPECT_EQ(dialog.GetChosenEntry(), grid.GetItem(1));
        // One click has to agree in three places: the name field, the dialog's chosen entry and
        // the grid's highlight.
        EXPECT_EQ(grid.GetHighlighted(), dialog.GetChosenEntry());
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(name, grid1Title);
    // Choosing alone leaves the shape as it was; it changes only on Preview or OK.
    EXPECT_EQ(FillType(), CZM_FillType::Color);
}

TEST_F(PatternChooser, PreviewThenCancelRestoresTheObjects)
{
    bool previewed = false;
    const std::int32_t answer = Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        dialog.SelectPattern(BuiltIn("Dots"));
        d.Click(kPreview);
        // Checked inside the script, because Cancel takes the preview back before Run() returns.
        previewed = FillType() == CZM_FillType::Pattern && Pattern() != nullptr;
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(answer, DialogResult::Cancel);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(FillType(), CZM_FillType::Color);
    EXPECT_EQ(Pattern(), nullptr);
    // The preview did change the shape, yet once it is cancelled no undo step may remain.
    EXPECT_EQ(workspace_.undoStepsAdded, 0);
}

TEST_F(PatternChooser, PreviewsAndOkAreOneUndoStep)
{
    // Gets one text for each call of showChosen, so its length shows how often the caller was told
    // of a pattern.
    std::vector<std::string> swatches;
    CZM_TalvoPatternChooserCaller caller;
    caller.showChosen = [&](const CZM_TalvoPatternFill& fill, const CZM_Image& picture) {
        swatches.push_back(fill.GetSourcePath().GetFsPath().filename().string() + " "
                           + std::to_string(picture.GetWidth()));
    };
    const std::int32_t answer = Run(
        [&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
            dialog.SelectPattern(BuiltIn("Dots"));
            d.Click(kPreview);
            // The width is changed between the two previews and the mirror box after the last one,
            // so the mirrored result can only have come from OK.
            d.Type(kWidth, "2");
            d.Click(kPreview);
            d.Click(kMirrorH);
            d.Click(CommonCommand::Ok);
        },
        caller);
    EXPECT_EQ(answer, DialogResult::Ok);
    ASSERT_NE(Pattern(), nullptr);
    EXPECT_EQ(Pattern()->GetWidth(), 2.0);
    EXPECT_TRUE(Pattern()->GetMirrorH());
    EXPECT_EQ(Pattern()->GetSourceType(), CZM_PatternSource::DesignFile);
    EXPECT_EQ(workspace_.undoStepsAdded, 1);
    // A single entry after two previews and OK: the caller hears of the accepted pattern, not of
    // the previews. The 8 is the width of the picture from WritePatternDesign.
    EXPECT_EQ(swatches, std::vector<std::string> {"dots.talvopat 8"});
    // The accepted pattern also becomes the current style, with the typed width of 2 and not the
    // default of 1.
    ASSERT_NE(CurrentStyleRecord().GetPatternFill(), nullptr);
    EXPECT_EQ(CurrentStyleRecord().GetPatternFill()->GetWidth(), 2.0);

    // One Undo must reach back past both previews to the color fill, so the step has to hold the
    // state from before the first preview.
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(FillType(), CZM_FillType::Color);
    EXPECT_EQ(Pattern(), nullptr);
}

TEST_F(PatternChooser, OkWithoutAPatternKeepsTheChooserOpen)
{
    bool stillRunning = false;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        // OK and Preview are both tried with nothing chosen. The dialog must still be running
        // after the two clicks, and it is the Cancel below that ends Run().
        d.Click(CommonCommand::Ok);
        d.Click(kPreview);
        stillRunning = dialog.IsRunning();
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(FillType(), CZM_FillType::Color);
}

TEST_F(PatternChooser, APictureThatCannotBeReadIsRefusedAndNothingIsApplied)
{
    const fs::path picture = temp_.path() / "gone.png";
    WritePicture(picture, 10, 10);
    std::vector<std::string> alerts;
    bool stillRunning = false;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoFileEntry* entry = dialog.GetImageView()->CreatePatternEntry(picture);
        ASSERT_NE(entry, nullptr);
        // Deletes the file the entry points at, which is the copy in the user's picture folder and
        // not `picture` itself. The entry stays chosen, so OK meets a pattern whose file is gone.
        fs::remove(entry->GetPath());
        // Set before the click, since the alert opens and is answered while Click() is still
        // running.
        CZM_DialogDriver::WhenModalOpens(Collect(alerts));
        d.Click(CommonCommand::Ok);
        stillRunning = dialog.IsRunning();
        d.Click(CommonCommand::Cancel);
    });
    // An ASSERT, because the next line reads the first element and an empty vector has none.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("cannot be read"), std::string::npos);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(FillType(), CZM_FillType::Color);
    EXPECT_EQ(Pattern(), nullptr);
}

TEST_F(PatternChooser, SizesShowAndReadInTheDocumentsUnit)
{
    // Set before the chooser opens, so that the fields are filled in millimetres from the start.
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    std::string width;
    std::string unit;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        width = d.Text(kWidth);
        unit = d.Text(kWidthUnit);
        dialog.SelectPattern(BuiltIn("Dots"));
        d.Type(kWidth, "50.8");
        d.Type(kOriginX, "12.7");
        d.Type(kHeight, "");  // an empty field keeps its own value
        // More than a full turn; the value is stored as typed and comes back as 400, not 40.
        d.Type(kRotation, "400");
        d.Click(CommonCommand::Ok);
    });
    // The default width of 1 is shown as 25.40, since the pattern keeps its sizes in inches
    // whatever unit the fields use.
    EXPECT_EQ(width, "25.40");
    EXPECT_EQ(unit, "mm");
    ASSERT_NE(Pattern(), nullptr);
    // 50.8 / 25.4 = 2, and in the same way the origin typed as 12.7 becomes 0.5.
    EXPECT_DOUBLE_EQ(Pattern()->GetWidth(), 2.0);
    EXPECT_DOUBLE_EQ(Pattern()->GetOriginX(), 0.5);
    // The field was emptied, so the height stays at its default of 1 and is neither set to zero
    // nor refused.
    EXPECT_DOUBLE_EQ(Pattern()->GetHeight(), 1.0);
    EXPECT_DOUBLE_EQ(Pattern()->GetRotation(), 400.0);
}

TEST_F(PatternChooser, AFieldWithoutANumberIsRefused)
{
    std::vector<std::string> alerts;
    bool stillRunning = false;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        dialog.SelectPattern(BuiltIn("Dots"));
        // A lone decimal point is text without a number. Unlike an empty field, which keeps its
        // old value, it makes OK raise one alert and leave the chooser open.
        d.Type(kWidth, ".");
        CZM_DialogDriver::WhenModalOpens(Collect(alerts));
        d.Click(CommonCommand::Ok);
        stillRunning = dialog.IsRunning();
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(Pattern(), nullptr);
}

TEST_F(PatternChooser, TheOffsetAmountShowsOnlyWithAnOffsetAndNoneKeepsIt)
{
    // Carries only an offset kind and amount, so the chooser opens with the offset field in use,
    // unlike the defaults in the first test.
    CZM_TalvoPatternFill start;
    start.SetOffsetType(CZM_PatternOffset::Row);
    start.SetOffset(0.25);
    shape_->SetFillType(CZM_FillType::Pattern);
    (void)shape_->SetPatternFill(&start);
    std::vector<bool> visible;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        visible.push_back(d.Find(kOffset)->isVisible());
        // Index 0 is None, as the offset type read back at the end confirms. Index 2, chosen
        // below, is a setting that brings the amount field back.
        d.Choose(kOffsetMode, 0);
        visible.push_back(d.Find(kOffset)->isVisible());
        d.Choose(kOffsetMode, 2);
        visible.push_back(d.Find(kOffset)->isVisible());
        d.Choose(kOffsetMode, 0);
        // Selecting a pattern replaces the picture but leaves the offset settings alone, so the
        // amount from `start` is still there when OK is clicked.
        dialog.SelectPattern(BuiltIn("Waves"));
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(visible, (std::vector<bool> {true, false, true}));
    ASSERT_NE(Pattern(), nullptr);
    EXPECT_EQ(Pattern()->GetOffsetType(), CZM_PatternOffset::None);
    // Hiding the amount does not clear it: the fill keeps 0.25 although its offset type is None.
    EXPECT_DOUBLE_EQ(Pattern()->GetOffset(), 0.25);
}

TEST_F(PatternChooser, AnAddedPictureIsKeptInTheUsersFolderAndChosen)
{
    const fs::path picture = temp_.path() / "stars.png";
    WritePicture(picture, 12, 6);
    // Named like a picture but filled with text, so the refusal has to come from its contents and
    // not from its extension.
    const fs::path text = temp_.path() / "notes.png";
    ASSERT_TRUE(marlo::test::WriteFileBytes(text, "not a picture"));
    std::vector<std::string> alerts;
    std::string name;
    // -1 means the script never got this far; 0 and 1 tell whether the picture view is the current
    // one.
    int current = -1;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        // The handler serves the refused file. The count of one alert after the run also shows
        // that the real picture was taken without a message.
        CZM_DialogDriver::WhenModalOpens(Collect(alerts));
        EXPECT_EQ(dialog.GetImageView()->CreatePatternEntry(text), nullptr);
        CZM_TalvoFileEntry* entry = dialog.GetImageView()->CreatePatternEntry(picture);
        ASSERT_NE(entry, nullptr);
        // Adding a picture also chooses it and brings its view to the front, with no separate
        // SelectPattern call.
        EXPECT_EQ(dialog.GetChosenEntry(), entry);
        current = dialog.GetCurrentView() == dialog.GetImageView() ? 1 : 0;
        name = d.Text(kName);
        d.Click(CommonCommand::Ok);
    });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("cannot be read as a picture"), std::string::npos);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(name, "stars");
    // The fill must name this copy in the user's folder and not the file the picture was added
    // from.
    const fs::path kept = library_->GetPictureFolderPath() / "stars.png";
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_NE(Pattern(), nullptr);
    EXPECT_EQ(Pattern()->GetSourceType(), CZM_PatternSource::File);
    EXPECT_EQ(Pattern()->GetSourcePath().GetFsPath(), kept);

    // At the next opening the picture is listed, and the object's pattern is found among them.
    int shownView = -1;
    const CZM_TalvoFileEntry* found = nullptr;
    // Run() builds a new dialog over the same library and selection. The script chooses nothing,
    // so the view and the entry follow from the fill the shape already has.
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        shownView = dialog.GetCurrentView() == dialog.GetImageView() ? 1 : 0;
        found = dialog.GetChosenEntry();
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(shownView, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetPath(), kept);
}

TEST_F(PatternChooser, PicturesDroppedOnTheChooserBecomePatternsAndOtherFilesAreLeft)
{
    const fs::path picture = temp_.path() / "drop.png";
    WritePicture(picture, 6, 6);
    const fs::path other = temp_.path() / "notes.txt";
    ASSERT_TRUE(marlo::test::WriteFileBytes(other, "text"));
    std::size_t listed = 0;
    std::string chosen;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        // The text file is dropped first and the picture second, so one listed file means that the
        // first was passed over and did not hinder the next.
        dialog.OnDropFile(other, 0, 0);
        dialog.OnDropFile(picture, 0, 0);
        listed = library_->PictureFolder().GetFiles().size();
        chosen = dialog.GetChosenEntry() != nullptr ? dialog.GetChosenEntry()->GetPath().filename().string()
                                                    : "";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(chosen, "drop.png");
    // A drop chooses the picture in the dialog but does not apply it to the shape.
    EXPECT_EQ(FillType(), CZM_FillType::Color);
}

TEST_F(PatternChooser, APatternFromAFileElsewhereAppearsAmongThePictures)
{
    const fs::path picture = temp_.path() / "elsewhere.png";
    WritePicture(picture, 5, 5);
    CZM_TalvoPatternFill start;
    // The picture is imported while its file still exists; the fill then carries what the chooser
    // needs after the file is removed below.
    ASSERT_TRUE(start.ImportFile(CZM_FilePath(picture.string()), nullptr));
    start.SetSourceType(CZM_PatternSource::File);
    shape_->SetFillType(CZM_FillType::Pattern);
    (void)shape_->SetPatternFill(&start);
    // Removed before the chooser opens, so the picture shown cannot come from reading this file
    // again. The name "elsewhere" has to come from the path kept in the fill.
    fs::remove(picture);
    int shownView = -1;
    std::string name;
    Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
        shownView = dialog.GetCurrentView() == dialog.GetImageView() ? 1 : 0;
        name = d.Text(kName);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(shownView, 1);
    EXPECT_EQ(name, "elsewhere");
}

}  // namespace

namespace {

// Each field and box of the chooser, typed or clicked before OK, sets its own value of the pattern
// the selected shape gets.
TEST_F(PatternChooser, EachFieldAndBoxSetsItsOwnValueOfThePattern)
{
    using Fill = CZM_TalvoPatternFill;
    // One row for each control. The getter turns its value into a double, with 1 for a set mirror
    // flag, so that numbers and boxes share one comparison.
    struct Case {
        const char* control;
        const char* typed;  // null: a click
        std::function<double(const Fill&)> value;
        double expected;
    };
    // The document's unit is left alone here, so sizes are stored exactly as typed, where the
    // millimetre test has to convert them.
    const Case cases[] = {
        {"eOrx", "0.5", [](const Fill& f) { return f.GetOriginX(); }, 0.5},
        {"eOry", "0.75", [](const Fill& f) { return f.GetOriginY(); }, 0.75},
        {"eSzh", "1.5", [](const Fill& f) { return f.GetHeight(); }, 1.5},
        {"eRot", "30", [](const Fill& f) { return f.GetRotation(); }, 30.0},
        {"eSkw", "345", [](const Fill& f) { return f.GetSkew(); }, 345.0},
        {"cMrv", nullptr, [](const Fill& f) { return f.GetMirrorV() ? 1.0 : 0.0; }, 1.0},
    };
    for (const Case& c : cases) {
        // Each round starts from a color fill, as the fixture does, instead of from the pattern
        // the previous round applied.
        shape_->SetFillType(CZM_FillType::Color);
        EXPECT_EQ(Run([&](CZM_TalvoMyPatternsDialog& dialog, CZM_DialogDriver& d) {
                      dialog.SelectPattern(BuiltIn("Dots"));
                      if (c.typed != nullptr) {
                          EXPECT_TRUE(d.Type(FourCharCodeFromText(c.control), c.typed)) << c.control;
                      } else {
                          // A single click has to leave the flag set, which also relies on the box
                          // being clear when the chooser opens.
                          EXPECT_TRUE(d.Click(FourCharCodeFromText(c.control))) << c.control;
                      }
                      d.Click(CommonCommand::Ok);
                  }),
                  DialogResult::Ok)
            << c.control;
        // Ends the test at the first control that leaves no pattern, because the next line
        // dereferences it; the control's code in the message tells which row failed.
        ASSERT_NE(Pattern(), nullptr) << c.control;
        EXPECT_DOUBLE_EQ(c.value(*Pattern()), c.expected) << c.control;
    }
}

}  // namespace
