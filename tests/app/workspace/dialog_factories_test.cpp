// The workspace's dialog factories: a dialog over the current page's selection is built only while
// a document with a current page is open, the others always; ShowDialog leaves a null dialog alone
// and runs any other modally.
#include "app/workspace/dialog_factories.h"

#include "app/dialogs/talvo_simplify_dialog.h"
#include "imaging/views/trace_dialog_classic.h"
#include "online/dialogs/publish_editor.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "properties/dialogs/talvo_shadow_layer_dialog.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include "objects/object_fixtures.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

/// The window with its last document closed.
class ClosedWorkspace : public CZM_FakeWorkspace {
public:
    // With the document and the page both null, and the rest still the fake's, a factory that
    // looks at either one finds nothing open.
    CZM_TalvoDocument* GetDocument() const override { return nullptr; }
    CZM_TalvoPage* GetCurrentPage() const override { return nullptr; }
};

/// What each factory builds, for the window as given.
struct Built {
    // BuildAll fills these by position, and since all are bool a swapped order would still
    // compile, so the order here and in its return list must stay the same.
    bool lattice, rhinestone, shadow, simplify, duplicate, move, scale, rotate, trace;
};

Built BuildAll(CZM_TalvoWorkspaceUI& workspace)
{
    // A named local, so the settings are still there while NewTraceDialog builds over them; each
    // result below is reduced to whether it was null.
    CZM_TraceSettingsStore traceSettings;
    return {NewLatticeDialog(workspace) != nullptr,
            NewRhinestoneDialog(workspace) != nullptr,
            NewShadowLayerDialog(workspace, nullptr) != nullptr,
            NewSimplifyDialog(workspace) != nullptr,
            NewDuplicateDialog(workspace, nullptr) != nullptr,
            NewObjectMoveDialog(workspace) != nullptr,
            NewObjectScaleDialog(workspace) != nullptr,
            NewObjectRotateDialog(workspace) != nullptr,
            NewTraceDialog(workspace, traceSettings) != nullptr};
}

TEST(DialogFactoriesTest, SelectionDialogsNeedAnOpenPageAndTheOthersAreAlwaysBuilt)
{
    ClosedWorkspace closed;
    const Built without = BuildAll(closed);
    EXPECT_FALSE(without.lattice);
    EXPECT_FALSE(without.rhinestone);
    EXPECT_FALSE(without.shadow);
    EXPECT_FALSE(without.simplify);
    EXPECT_TRUE(without.duplicate) << "the duplicate dialog reads the document itself";
    EXPECT_TRUE(without.move);
    EXPECT_TRUE(without.scale);
    EXPECT_TRUE(without.rotate);
    EXPECT_TRUE(without.trace) << "the trace dialog can open on a picture file";

    // The test itself places and selects nothing before building, so going from a closed to an
    // open workspace is what turns the four refusals into dialogs.
    CZM_FakeWorkspace open;
    const Built with = BuildAll(open);
    EXPECT_TRUE(with.lattice && with.rhinestone && with.shadow && with.simplify && with.duplicate && with.move
                && with.scale && with.rotate && with.trace);
}

TEST(DialogFactoriesTest, ShowDialogRunsABuiltDialogModallyAndLeavesNoneAlone)
{
    ClosedWorkspace closed;
    // The factory gives null for a closed workspace, as the test above shows. No click is arranged
    // for this call, so the check is simply that it returns.
    ShowDialog(NewLatticeDialog(closed));

    CZM_FakeWorkspace workspace;
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    ASSERT_TRUE(
        workspace.PlaceObject(marlo::test::MakeRect(0, 0, kInch, kInch), CZM_PlaceFlags::NoUndo, 0, 0));
    bool shown = false;
    // Armed before ShowDialog, because a modal run returns only once its window closes, so the
    // Cancel click has to come from inside it. The flag turns true only for a window of the move
    // dialog's type: a dialog that never opened and one of another type both fail the check below.
    CZM_DialogDriver::WhenModalOpens([&shown](CZM_DialogDriver& d) {
        shown = dynamic_cast<CZM_TalvoObjectMoveDialog*>(CZM_Dialog::FromRootWidget(d.Window())) != nullptr;
        d.Click(CommonCommand::Cancel);
    });
    ShowDialog(NewObjectMoveDialog(workspace));
    EXPECT_TRUE(shown);
}

}  // namespace

TEST(DialogFactoriesTest, ThePublishEditorIsOneWindowThatComesBackAfterClosing)
{
    CZM_FakeWorkspace workspace;
    std::unique_ptr<CZM_TalvoPublishDialog> editor = NewPublishEditor(workspace, nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Present());
    // Taken at the first showing and compared after the second: Close must hide the window while
    // the editor keeps it, and Present must show that same widget again.
    QWidget* window = editor->GetWindowRef();
    ASSERT_TRUE(editor->Close());
    EXPECT_FALSE(editor->IsVisible());
    ASSERT_TRUE(editor->Present());
    EXPECT_EQ(editor->GetWindowRef(), window);
    EXPECT_TRUE(editor->IsVisible());
}
