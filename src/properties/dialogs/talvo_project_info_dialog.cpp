/*
 * Hosts four panes in a tab control and passes opening and closing on to them. OnInitDialog binds
 * the tabs, creates the panes through InitValues and then fills them; OK stores them and ends the
 * dialog. The notes pane works on the document's project information, while the other three take
 * the document to count what it uses.
 */
#include "properties/dialogs/talvo_project_info_dialog.h"

#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/project_info.h"

namespace {

constexpr std::uint32_t kTabs = FourCharCode("tbPr");
constexpr std::uint32_t kPaneView = FourCharCode("vInf");

}  // namespace

// Both arguments are kept as references, and the panes receive the document in turn, so workspace
// and document must outlive the dialog.
CZM_TalvoProjectInfoDialog::CZM_TalvoProjectInfoDialog(CZM_TalvoWorkspaceUI& workspace,
                                                       CZM_TalvoDocument& document)
    : workspace_(workspace)
    , document_(document)
{ }

CZM_TalvoProjectInfoDialog::~CZM_TalvoProjectInfoDialog() = default;

std::int32_t CZM_TalvoProjectInfoDialog::Run()
{
    return DoModal(kWindowName, workspace_.GetMainDialog().GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoProjectInfoDialog::InitControls()
{
    return AttachControl(kTabs, tabs_);
}

bool CZM_TalvoProjectInfoDialog::OnInitDialog()
{
    // InitValues creates the panes, so a failure has to stop here: FillPanes uses the four
    // pointers without testing them.
    if (!InitControls() || !InitValues())
        return false;
    FillPanes();
    return true;
}

bool CZM_TalvoProjectInfoDialog::CreatePanes()
{
    // All four pane objects exist before the first window is made. They belong to the dialog, and
    // the tab control is given references to them.
    notes_ = std::make_unique<CZM_TalvoProjectInfoPane_Notes>(document_.GetProjectInfo());
    colors_ = std::make_unique<CZM_TalvoProjectInfoPane_Colors>(document_);
    fonts_ = std::make_unique<CZM_TalvoProjectInfoPane_Fonts>(document_);
    rhinestones_ = std::make_unique<CZM_TalvoProjectInfoPane_Rhinestones>(document_);
    using Notes = CZM_TalvoProjectInfoPane_Notes;
    using Colors = CZM_TalvoProjectInfoPane_Colors;
    using Fonts = CZM_TalvoProjectInfoPane_Fonts;
    using Stones = CZM_TalvoProjectInfoPane_Rhinestones;
    // Each pane binds its controls and sets up its list as its view is cut out of its window.
    if (!notes_->CreatePaneInContainer(Notes::kWindowName, kPaneView, nullptr, *this, Notes::kDialogNumber,
                                       false)
        || !colors_->CreatePaneInContainer(Colors::kWindowName, kPaneView, nullptr, *this,
                                           Colors::kDialogNumber, false)
        || !fonts_->CreatePaneInContainer(Fonts::kWindowName, kPaneView, nullptr, *this, Fonts::kDialogNumber,
                                          false)
        || !rhinestones_->CreatePaneInContainer(Stones::kWindowName, kPaneView, nullptr, *this,
                                                Stones::kDialogNumber, false)) {
        // The chain stops at the first pane that cannot be created, and no tab has been added by
        // then.
        return false;
    }
    (void)tabs_.AddTab(*notes_, Notes::kDialogNumber, strings::ProjectInfoNotesTab);
    (void)tabs_.AddTab(*colors_, Colors::kDialogNumber, strings::ProjectInfoColorsTab);
    (void)tabs_.AddTab(*fonts_, Fonts::kDialogNumber, strings::ProjectInfoFontsTab);
    (void)tabs_.AddTab(*rhinestones_, Stones::kDialogNumber, strings::ProjectInfoRhinestonesTab);
    (void)tabs_.SelectTab(0, false);
    return true;
}

void CZM_TalvoProjectInfoDialog::FillPanes()
{
    notes_->Fill();
    colors_->Fill();
    fonts_->Fill();
    rhinestones_->Fill();
}

bool CZM_TalvoProjectInfoDialog::StorePanes()
{
    bool changed = false;
    // The notes pane comes first because it is the one that reports through `changed` whether the
    // project information differs.
    if (!notes_->Store(changed) || !colors_->Store() || !fonts_->Store() || !rhinestones_->Store())
        return false;
    // The notes live only in the project file: a change must be saved like any other.
    if (changed)
        workspace_.SetDocumentModified();
    return true;
}

bool CZM_TalvoProjectInfoDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok) {
        // When a pane refuses to store, the dialog stays open, yet the command still counts as
        // handled.
        if (StorePanes())
            CloseWithResult(DialogResult::Ok);
        return true;
    }
    if (command == CommonCommand::Cancel) {
        // Nothing has to be rolled back, since the panes write their fields only from StorePanes.
        CloseWithResult(DialogResult::Cancel);
        return true;
    }
    return false;
}

void CZM_TalvoProjectInfoDialog::CloseWithResult(std::int32_t result)
{
    EndDialog(result);
}
