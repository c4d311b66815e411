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

class CZM_TalvoWorkspaceUI : public CZM_Dialog,
                             public CZM_DocumentHost,
                             public CZM_ViewHost,
                             public CZM_TextHost {
public:
    CZM_TalvoWorkspaceUI() = default;
    ~CZM_TalvoWorkspaceUI() override = default;

    CZM_Dialog& GetMainDialog() override { return *this; }
};
