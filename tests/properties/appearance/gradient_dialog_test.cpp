/*
 * Drives the gradient dialog through its modal loop and checks the working gradient, the selected
 * shapes, the style record, the undo history and the preset files. A script is armed first and
 * then the call that opens the window is made, because that call returns only once the script has
 * closed the window. The preset list and the style record are shared by the whole program, so the
 * fixture resets both before each test. Values needed after the dialog closes are carried out of
 * the script in captured locals.
 */
#include "properties/appearance/talvo_gradient_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/appearance/talvo_gradient_preset_list.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint32_t kKind = FourCharCode("mTyp");
constexpr std::uint32_t kReverse = FourCharCode("bRev");
constexpr std::uint32_t kSavePreset = FourCharCode("bAdd");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
// Colours are packed as 0xAABBGGRR, so the lowest byte is red: 0xFF0000FF is opaque red and
// 0xFFFF0000 opaque blue.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;

// The fill type is set to Gradient but no gradient is given, so GetFillGradient() stays null until
// the dialog lays one on. The tests use that null to tell an untouched shape from a changed one.
std::unique_ptr<CZM_TalvoObjectShape> Square(double left)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddRectangle(CZM_Bounds {left, 0, left + 96, 96});
    shape->SetFillType(CZM_FillType::Gradient);
    return shape;
}

// Keeps the stops in stored order, so one comparison checks both positions and order. Exact float
// comparison works for the values used here, since 0.25 and 0.75 have exact binary forms.
std::vector<float> Offsets(const CZM_TalvoGradient& gradient)
{
    std::vector<float> offsets;
    for (const CZM_GradientStop& stop : gradient.GetStops()) {
        offsets.push_back(stop.offset);
    }
    return offsets;
}

/// Answers the next rename dialog with the name and OK.
void AnswerName(const std::string& name)
{
    // The name is captured by value because the script runs after this function has returned.
    CZM_DialogDriver::WhenModalOpens([name](CZM_DialogDriver& d) {
        auto* field = d.Window()->findChild<QLineEdit*>();
        // A fatal assertion leaves only this lambda: it keeps the null field from being used, but
        // the test body goes on.
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(name));
        d.Click(CommonCommand::Ok);
    });
}

// Two gradient-filled squares, both selected on the current page, and a temporary preset folder.
// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// by the next.
class GradientDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Presets left by an earlier test would shift the positions the tests rely on, such as
        // GetAt(2) for the first user preset.
        GradientPresets().Reset();
        CurrentStyleRecord().Reset();
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        for (double left : {0.0, 200.0}) {
            auto square = Square(left);
            // The raw pointer is taken before the move, which leaves `square` null.
            shapes.push_back(square.get());
            // NoUndo keeps the history empty, so a later CanUndo() or step count speaks for the
            // dialog alone.
            ASSERT_TRUE(workspace.PlaceObject(std::move(square), CZM_PlaceFlags::NoUndo, 0, 0));
        }
        page.GetSelection().Clear();
        for (CZM_TalvoObject* shape : shapes) {
            page.GetSelection().Add(shape, false, false);
        }
    }

    // Returns the dialog's result code. The folder is set before the dialog opens, so presets are
    // saved to the temporary folder and not to a user's own.
    std::int32_t Run(CZM_TalvoGradientDialog& dialog, const std::function<void(CZM_DialogDriver&)>& script)
    {
        dialog.SetPresetFolder(folder.path());
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.DoModal(CZM_TalvoGradientDialog::kWindowName, nullptr,
                              CZM_TalvoGradientDialog::kDialogNumber);
    }

    CZM_FakeWorkspace workspace;
    marlo::test::TempDir folder;
    // Not owning: the shapes were handed over to PlaceObject.
    std::vector<CZM_TalvoObject*> shapes;
};

}  // namespace

TEST_F(GradientDialogTest, TheSliderAddsPicksDragsAndRemovesStops)
{
    CZM_TalvoGradient start;
    start.SetTwoStops(kRed, 1.0f, kBlue, 1.0f);
    CZM_TalvoGradientDialog dialog(workspace, &start, nullptr);
    Run(dialog, [&](CZM_DialogDriver& d) {
        CZM_TalvoControlFillGradientSlider& slider = dialog.SettingsPane().Slider();
        CZM_TalvoControlFillGradient& bar = dialog.SettingsPane().Bar();
        CZM_TalvoGradient& working = dialog.WorkingGradient();

        // Between the markers: a new stop, coloured between its neighbours, becomes current.
        const int middle = slider.MarkerX(0.5f);
        // The track has no marker at 0.5 yet, so the press adds a stop there. It lands at index 1,
        // between the two starting stops.
        slider.OnPress(middle, 2, true);
        slider.OnRelease(middle, 2);
        ASSERT_EQ(working.GetStops().size(), 3u);
        EXPECT_EQ(bar.GetCurrentStop(), 1);
        // Halfway between red and blue, each of the two channels is near 0x80. The bound of 0x40
        // leaves room for rounding and for the step from pixel to offset.
        const std::uint32_t mixed = working.GetStops()[1].color;
        EXPECT_GT(mixed & 0xFF, 0x40u);
        EXPECT_GT((mixed >> 16) & 0xFF, 0x40u);

        // Within 4 pixels picks; less than 3 pixels of movement keeps the offset.
        slider.OnPress(slider.MarkerX(1.0f) - 3, 2, true);
        EXPECT_EQ(bar.GetCurrentStop(), 2);
        // The pointer goes from 3 to 1 pixels left of the marker, a move of 2. Were it taken as a
        // drag, the offset would no longer be exactly 1.
        slider.OnDrag(slider.MarkerX(1.0f) - 1, 2);
        EXPECT_EQ(working.GetStops()[2].offset, 1.0f);
        // Past the track's start the offset pins at 0; the stop keeps its place in the order.
        slider.OnDrag(-50, 2);
        // The stop is still read at index 2, although the one at index 1 now has the larger
        // offset, about 0.5. Sorting during the drag would change which stop the index names.
        EXPECT_EQ(working.GetStops()[2].offset, 0.0f);
        slider.OnRelease(-50, 2);

        // Dragged below the slider it disappears and the stop before it becomes current.
        slider.OnPress(slider.MarkerX(0.5f), 2, true);
        slider.OnDrag(slider.MarkerX(0.8f), slider.SurfaceHeight() + 10);
        // The flag is read before the release, since the release ends the drag and takes the stop
        // away.
        EXPECT_TRUE(slider.IsDraggingOut());
        slider.OnRelease(slider.MarkerX(0.8f), slider.SurfaceHeight() + 10);
        EXPECT_EQ(working.GetStops().size(), 2u);
        EXPECT_EQ(bar.GetCurrentStop(), 0);

        // With two stops left the dragged stop stays and the first becomes current.
        slider.OnPress(slider.MarkerX(0.0f), 2, true);
        slider.OnDrag(slider.MarkerX(0.5f), slider.SurfaceHeight() + 10);
        slider.OnRelease(slider.MarkerX(0.5f), slider.SurfaceHeight() + 10);
        EXPECT_EQ(working.GetStops().size(), 2u);
        EXPECT_EQ(bar.GetCurrentStop(), 0);
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(GradientDialogTest, ReverseMirrorsAndRadialChangesOnlyTheMainPreview)
{
    CZM_TalvoGradient start;
    start.SetTwoStops(kRed, 1.0f, kBlue, 1.0f);
    // A stop off centre makes the mirroring visible: with stops at 0, 0.5 and 1 the offsets would
    // read the same after a reverse.
    start.SetStop(0.25f, 0xFF00FF00, 1.0f);
    CZM_TalvoGradientDialog dialog(workspace, &start, nullptr);
    Run(dialog, [&](CZM_DialogDriver& d) {
        d.Click(kReverse);
        // Each offset becomes 1 minus itself and the order is turned round: 0, 0.25, 1 gives 0,
        // 0.75, 1.
        EXPECT_EQ(Offsets(dialog.WorkingGradient()), (std::vector<float> {0.0f, 0.75f, 1.0f}));
        // Blue was the last stop, so finding it first shows that the colours move along with the
        // offsets.
        EXPECT_EQ(dialog.WorkingGradient().GetStops().front().color, kBlue);
        d.Choose(kKind, 1);
        EXPECT_EQ(dialog.WorkingGradient().GetType(), CZM_GradientType::Radial);
        d.Click(CommonCommand::Cancel);
    });
    // Cancel: the page, the history and the current style stay as they were.
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
    // Radial was chosen in the dialog before Cancel, so Linear here means the choice did not reach
    // the record.
    EXPECT_EQ(CurrentStyleRecord().GetGradient().GetType(), CZM_GradientType::Linear);
    for (CZM_TalvoObject* shape : shapes) {
        EXPECT_EQ(shape->GetFillGradient(), nullptr);
    }
}

TEST_F(GradientDialogTest, OkLaysTheGradientOverTheSelectionAsOneUndoStep)
{
    CZM_TalvoGradient start;
    start.SetTwoStops(kRed, 1.0f, kBlue, 1.0f);
    CZM_TalvoGradientDialog dialog(workspace, &start, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&](CZM_DialogDriver& d) {
                      // The starting gradient is linear, so a radial fill on the shapes can only
                      // come from the edited working copy.
                      d.Choose(kKind, 1);
                      d.Click(CommonCommand::Ok);
                  }),
              DialogResult::Ok);
    for (CZM_TalvoObject* shape : shapes) {
        ASSERT_NE(shape->GetFillGradient(), nullptr);
        EXPECT_EQ(shape->GetFillGradient()->GetType(), CZM_GradientType::Radial);
    }
    EXPECT_EQ(CurrentStyleRecord().GetGradient().GetType(), CZM_GradientType::Radial);
    // Two shapes change in one step. With a step for each, the single Undo below would leave one
    // of them with its gradient.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    for (CZM_TalvoObject* shape : shapes) {
        EXPECT_EQ(shape->GetFillGradient(), nullptr);
    }
}

TEST_F(GradientDialogTest, SavedPresetsAreOwnFilesWithFreshIdsAndRemoveDeletesThem)
{
    CZM_TalvoGradientPresetList& presets = GradientPresets();
    CZM_TalvoGradientDialog dialog(workspace, nullptr, nullptr);
    Run(dialog, [&](CZM_DialogDriver& d) {
        // Start from the built-in "BW Radial": the saved copy must be a user preset of its own.
        dialog.LoadPreset(presets.GetAt(1));
        EXPECT_FALSE(dialog.PresetsPane().RemoveButton().IsEnabled());
        // Armed before the click, because the click opens the rename dialog and waits there for
        // the answer.
        AnswerName("my.blue");
        d.Click(kSavePreset);
        AnswerName("my.red");
        d.Click(kSavePreset);
        // Cancel drops the edited gradient, but presets already saved stay in the list and on
        // disk, as the checks below show.
        d.Click(CommonCommand::Cancel);
    });
    // Two built-ins and two saved presets make 4, with the saved ones at indexes 2 and 3 in the
    // order they were named. The assertion is fatal because GetAt() gives null past the end.
    ASSERT_EQ(presets.GetCount(), 4);
    CZM_TalvoGradient* blue = presets.GetAt(2);
    EXPECT_EQ(std::string_view(blue->GetName()), "my.blue");
    EXPECT_FALSE(blue->IsBuiltIn());
    EXPECT_NE(blue->GetSerial(), presets.GetAt(1)->GetSerial());
    EXPECT_EQ(blue->GetType(), CZM_GradientType::Radial);
    // The extension is added to the whole name. Replacing the part after the dot would turn both
    // \"my.blue\" and \"my.red\" into \"my.grad\".
    EXPECT_EQ(blue->GetFile(), folder.path() / "my.blue.grad");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "my.red.grad"));

    // A restart finds both.
    CZM_TalvoGradientPresetList reloaded(5);
    reloaded.Reset();
    EXPECT_EQ(reloaded.LoadFolder(folder.path()), 2);

    CZM_TalvoGradientDialog again(workspace, nullptr, nullptr);
    Run(again, [&](CZM_DialogDriver& d) {
        CZM_TalvoControlGradientPresets& list = again.PresetsPane().List();
        // Row 2 starts at 2 * kRowHeight, so 5 pixels further down is inside the row of the first
        // user preset.
        ASSERT_TRUE(list.SelectAtPointer(5, 2 * CZM_TalvoControlGradientPresets::kRowHeight + 5));
        EXPECT_EQ(list.GetSelected(), blue);
        EXPECT_TRUE(again.PresetsPane().RemoveButton().IsEnabled());
        // Removing takes effect at once, and the Cancel after it does not bring the preset back.
        // `blue` must not be read from here on, as the list owns its presets.
        again.PresetsPane().OnCommand(kRemove);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(presets.GetCount(), 3);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "my.blue.grad"));
    EXPECT_EQ(CZM_TalvoControlGradientPresets::VisibleRows(100), 2);
    EXPECT_EQ(CZM_TalvoControlGradientPresets::VisibleRows(96), 3);
}

// Another running copy saved a preset of the same name after this one read the folder: its file
// is kept as it is and its preset joins the list here.
TEST_F(GradientDialogTest, APresetAnotherCopySavedIsNeverWrittenOver)
{
    CZM_TalvoGradientPresetList& presets = GradientPresets();
    CZM_TalvoGradient theirs(false);
    theirs.SetName(CZM_String("Dusk"));
    // Written straight to the folder, so the preset list of this process does not know the name
    // when the dialog opens.
    ASSERT_TRUE(theirs.SaveFile(folder.path() / "Dusk.grad"));
    const std::string bytes = marlo::test::ReadFileBytes(folder.path() / "Dusk.grad");
    CZM_TalvoGradientDialog dialog(workspace, nullptr, nullptr);
    Run(dialog, [&](CZM_DialogDriver& d) {
        dialog.LoadPreset(presets.GetAt(1));
        bool told = false;
        // The scripts nest in the order the windows open: the one for the message is armed inside
        // the rename script, just before the OK that brings the message up. Capturing by reference
        // works because the click on kSavePreset does not return until both windows are done.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& rename) {
            rename.Window()->findChild<QLineEdit*>()->setText("Dusk");
            CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
                told = true;
                box.PressKey(Qt::Key_Return);
            });
            rename.Click(CommonCommand::Ok);
        });
        d.Click(kSavePreset);
        EXPECT_TRUE(told) << "the name is said to be taken";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(marlo::test::ReadFileBytes(folder.path() / "Dusk.grad"), bytes);
    ASSERT_EQ(presets.GetCount(), 3);
    EXPECT_EQ(std::string_view(presets.GetAt(2)->GetName()), "Dusk");
    // The type is compared with the gradient from the file, since the one being saved was loaded
    // from the built-in at index 1.
    EXPECT_EQ(presets.GetAt(2)->GetType(), theirs.GetType());
}

TEST_F(GradientDialogTest, PresetNamesAreCheckedBeforeAnythingIsSaved)
{
    CZM_TalvoGradientPresetList& presets = GradientPresets();
    auto sunset = std::make_unique<CZM_TalvoGradient>();
    sunset->SetName(CZM_String("Sunset"));
    presets.Add(std::move(sunset));
    struct Case {
        const char* name;
        bool accepted;
    };
    // An empty name is refused, \"sunset\" clashes with \"Sunset\" whatever the case, and \"../x\"
    // would lead out of the folder. The name of a built-in is accepted.
    for (const Case& c : {Case {"", false}, Case {"sunset", false}, Case {"../x", false},
                          Case {"BW Linear", true}, Case {"Dawn", true}}) {
        // Only a refused name shows a message; a script armed for an accepted one would answer
        // the next window that some later test opens.
        if (!c.accepted)
            CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& box) { box.PressKey(Qt::Key_Return); });
        EXPECT_EQ(CZM_TalvoGradientDialog::ValidatePresetName(c.name, 1, nullptr, &presets), c.accepted)
            << c.name;
        // Handles what is still queued before the next case arms its own script.
        QApplication::processEvents();
    }
    // With 3 in place of 1 as the second argument the empty name passes. No script is armed, as no
    // message is expected.
    EXPECT_TRUE(CZM_TalvoGradientDialog::ValidatePresetName("", 3, nullptr, &presets));
}

namespace {

// The stop picked on the slider: the position field shows where it stands and takes no typing,
// and the colour button's picker gives it the colour chosen, which OK lays on the selection.
TEST_F(GradientDialogTest, ThePickedStopShowsItsPositionAndTakesThePickersColour)
{
    CZM_TalvoGradient start;
    start.SetTwoStops(kRed, 1.0f, kBlue, 1.0f);
    start.SetStop(0.25f, 0xFF00FF00, 1.0f);
    CZM_TalvoGradientDialog dialog(workspace, &start, nullptr);
    const std::uint32_t position = FourCharCode("ePos");
    std::string shown;
    std::string afterTyping;
    EXPECT_EQ(Run(dialog,
                  [&](CZM_DialogDriver& d) {
                      CZM_TalvoControlFillGradientSlider& slider = dialog.SettingsPane().Slider();
                      // The press is right on the marker at 0.25, so it picks that stop and adds
                      // none.
                      slider.OnPress(slider.MarkerX(0.25f), 2, true);
                      slider.OnRelease(slider.MarkerX(0.25f), 2);
                      shown = d.Text(position);
                      (void)d.Type(position, "60");
                      (void)d.PressKey(Qt::Key_Tab);
                      // Still 25 after typing 60 and leaving the field. The offsets checked at the
                      // end show that the stop did not move either.
                      afterTyping = d.Text(position);
                      // Armed before the colour button is clicked, as the picker is modal too.
                      CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& picker) {
                          auto* chooser = qobject_cast<QColorDialog*>(picker.Window());
                          ASSERT_NE(chooser, nullptr);
                          chooser->setCurrentColor(QColor(255, 255, 0));
                          chooser->accept();
                      });
                      EXPECT_TRUE(d.Click(FourCharCode("bCol")));
                      d.Click(CommonCommand::Ok);
                  }),
              DialogResult::Ok);
    EXPECT_EQ(shown, "25");
    EXPECT_EQ(afterTyping, "25");
    for (CZM_TalvoObject* shape : shapes) {
        const CZM_TalvoGradient* laid = shape->GetFillGradient();
        ASSERT_NE(laid, nullptr);
        EXPECT_EQ(Offsets(*laid), (std::vector<float> {0.0f, 0.25f, 1.0f}));
        // QColor(255, 255, 0) packs as alpha FF, blue 00, green FF, red FF, which gives
        // 0xFF00FFFF.
        EXPECT_EQ(laid->GetStops()[1].color, 0xFF00FFFFu) << "yellow, as 0xAABBGGRR";
        EXPECT_EQ(laid->GetStops()[0].color, kRed);
    }
}

}  // namespace
