// The one place that builds the object dialogs the workspace's commands open. Each factory hands
// the caller a new dialog, which the caller owns, runs modally with ShowDialog and lets go of.
// A dialog that works on the current page's selection is built only while a document with a
// current page is open: without one its factory returns null and builds nothing. The move, scale,
// rotate and duplicate dialogs read the document themselves and are always built.
#pragma once

#include <functional>
#include <memory>

class CZM_CanvasOverlay;
class CZM_Preferences;
class CZM_TalvoCutterManagerDialog;
class CZM_TalvoExportImageOptionsDialog;
struct CZM_TalvoPenColor;
class CZM_TalvoPenColorDialog;
class CZM_TalvoImageExportSettings;
class CZM_TalvoDuplicateDialog;
class CZM_TalvoLatticeDialog;
class CZM_TalvoObjectMoveDialog;
class CZM_TalvoObjectRotateDialog;
class CZM_TalvoObjectScaleDialog;
class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishDialog;
class CZM_TalvoRhinestoneDialog;
class CZM_TalvoShadowLayerDialog;
class CZM_TalvoSimplifyDialog;
class CZM_TalvoTraceDialog;
struct CZM_TraceSettingsStore;
class CZM_TalvoWorkspaceUI;

[[nodiscard]] std::unique_ptr<CZM_TalvoObjectMoveDialog> NewObjectMoveDialog(CZM_TalvoWorkspaceUI& workspace);
[[nodiscard]] std::unique_ptr<CZM_TalvoObjectScaleDialog>
NewObjectScaleDialog(CZM_TalvoWorkspaceUI& workspace);
[[nodiscard]] std::unique_ptr<CZM_TalvoObjectRotateDialog>
NewObjectRotateDialog(CZM_TalvoWorkspaceUI& workspace);
/// The overlay (may be null, not owned) shows the copies on the canvas while the dialog is open.
[[nodiscard]] std::unique_ptr<CZM_TalvoDuplicateDialog> NewDuplicateDialog(CZM_TalvoWorkspaceUI& workspace,
                                                                           CZM_CanvasOverlay* overlay);
/// The overlay (may be null, not owned) shows the shadow on the canvas while the dialog is open.
[[nodiscard]] std::unique_ptr<CZM_TalvoShadowLayerDialog>
NewShadowLayerDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay);
[[nodiscard]] std::unique_ptr<CZM_TalvoLatticeDialog> NewLatticeDialog(CZM_TalvoWorkspaceUI& workspace);
[[nodiscard]] std::unique_ptr<CZM_TalvoRhinestoneDialog> NewRhinestoneDialog(CZM_TalvoWorkspaceUI& workspace);
[[nodiscard]] std::unique_ptr<CZM_TalvoSimplifyDialog> NewSimplifyDialog(CZM_TalvoWorkspaceUI& workspace);
/// The older trace dialog over the settings store (not owned); it picks its picture itself.
[[nodiscard]] std::unique_ptr<CZM_TalvoTraceDialog> NewTraceDialog(CZM_TalvoWorkspaceUI& workspace,
                                                                   CZM_TraceSettingsStore& settings);
/// The publish editor, a modeless window the caller keeps for the whole session and shows with
/// Present. The account (may be null, not owned, must outlive the editor) enables export, upload
/// and sign-in.
[[nodiscard]] std::unique_ptr<CZM_TalvoPublishDialog> NewPublishEditor(CZM_TalvoWorkspaceUI& workspace,
                                                                       CZM_TalvoOnlineAccount* account);

/// The image export options over the settings (not owned, must outlive the dialog).
[[nodiscard]] std::unique_ptr<CZM_TalvoExportImageOptionsDialog>
NewExportImageOptionsDialog(CZM_TalvoImageExportSettings& settings);
/// The pen colour chooser of the program's pen sets (group 0) with the selection's pen (may be
/// null); null when the pen sets were not loaded. A pen chosen goes to the selected objects.
[[nodiscard]] std::unique_ptr<CZM_TalvoPenColorDialog> NewPenColorDialog(CZM_TalvoWorkspaceUI& workspace,
                                                                         const CZM_TalvoPenColor* current);
/// The cutter manager over the preferences' cutter list; `listChanged` runs after each change.
[[nodiscard]] std::unique_ptr<CZM_TalvoCutterManagerDialog>
NewCutterManagerDialog(CZM_Preferences& preferences, std::function<void()> listChanged);

/// Runs the dialog modally over the main window and destroys it; a null dialog is ignored. The
/// dialogs act on the document themselves, so the answer is not looked at.
template <typename Dialog> void ShowDialog(std::unique_ptr<Dialog> dialog)
{
    if (dialog != nullptr) {
        (void)dialog->Run();
    }
}
