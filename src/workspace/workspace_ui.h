// CZM_TalvoWorkspaceUI: the main window as the rest of the program sees it. It is a dialog (menu
// commands arrive through CZM_Dialog::OnCommand and CZM_Dialog::SendCommand) made of small roles:
// the document host, the view host and the text host. The window of the application implements it; everything
// below the application (canvas, tools, panels, dialogs, the cut flow) holds only this interface,
// and tests implement it with a fake.
#pragma once

#include "ui/dialogs/dialog.h"
#include "workspace/document_host.h"
#include "workspace/text_host.h"
#include "workspace/view_host.h"

class CZM_TalvoObject;
class CZM_TalvoUndoRecorder;

/// How the eyedropper hands an object to the window: preview its paint in the properties panel,
/// or apply it to the selection.
enum class CZM_PickMode : int { Apply = 1, Preview = 2 };

class CZM_TalvoWorkspaceUI : public CZM_Dialog,
                             public CZM_DocumentHost,
                             public CZM_ViewHost,
                             public CZM_TextHost {
public:
    CZM_TalvoWorkspaceUI() = default;
    ~CZM_TalvoWorkspaceUI() override = default;

    CZM_Dialog& GetMainDialog() override { return *this; }

    /// The eyedropper's object (x, y: where it was picked, inches). Preview shows the object's fill
    /// in the properties panel, or the selection's own again without an object; Apply gives the
    /// selected objects the object's fill, recorded into `undo` when given. False when there was
    /// nothing to apply.
    virtual bool PickFillFromObject(CZM_TalvoObject* object, double x, double y, CZM_PickMode mode,
                                    CZM_TalvoUndoRecorder* undo)
        = 0;
    /// The same for the stroke.
    virtual bool PickStrokeFromObject(CZM_TalvoObject* object, CZM_PickMode mode, CZM_TalvoUndoRecorder* undo)
        = 0;
    /// Every pane of the design library window reloads, as after a sign-in to the design store;
    /// a window without a library does nothing.
    virtual void RefreshLibraryViews() { }
};
