/*
 * Runs the dialog that adds, links or renames a library folder. OnInitDialog ties the controls to
 * their fields and sets them for the mode, and OnCommand reacts to the buttons. Browsing only
 * remembers a target; nothing changes in the library until OK calls Apply, which hands the work to
 * the edits object and keeps its result for the caller.
 */
#include "library/views/add_folder_dialog.h"

#include "foundation/strings/string.h"
#include "library/entries/folder_entries.h"
#include "string_ids/library.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr StringId kAlertTitle {10000};

}  // namespace

// Both references are kept, so the edits object and the folder must outlive the dialog.
CZM_TalvoMyLibraryAddFolderDialog::CZM_TalvoMyLibraryAddFolderDialog(CZM_TalvoLibraryEdits& edits,
                                                                     CZM_TalvoFileEntry& folder, bool rename)
    : edits_(edits)
    , folder_(folder)
    , rename_(rename)
{ }

std::int32_t CZM_TalvoMyLibraryAddFolderDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoMyLibraryAddFolderDialog::OnInitDialog()
{
    // The controls are attached first, since the calls below work through these fields.
    AttachControl(kName, nameField_);
    AttachControl(kLink, linkBox_);
    AttachControl(kBrowse, browseButton_);
    AttachControl(kLinkPath, linkPathText_);
    SetTitleById(rename_ ? strings::LibraryRenameFolderTitle : strings::LibraryAddFolderTitle);
    (void)nameField_.SetText(rename_ ? std::string_view(folder_.GetName()) : std::string_view {}, false);
    (void)linkPathText_.SetTextById(strings::LibraryNoLinkChosen, false);
    (void)browseButton_.Enable(false);
    // A folder is renamed as it is; only a new entry can be a link.
    (void)linkBox_.Enable(!rename_);
    return true;
}

bool CZM_TalvoMyLibraryAddFolderDialog::OnCommand(std::uint32_t command)
{
    if (command == kBrowse) {
        ChooseLinkFolder();
        return true;
    }
    // Unticking the box keeps the chosen target; Apply goes by the box, not by whether a target is
    // set.
    if (command == kLink) {
        (void)browseButton_.Enable(linkBox_.IsChecked());
        return true;
    }
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // A failed change leaves the dialog open with its fields as typed, so the user can correct
        // them.
        if (Apply())
            EndDialog(DialogResult::Ok);
        return true;
    }
    return false;
}

void CZM_TalvoMyLibraryAddFolderDialog::ChooseLinkFolder()
{
    std::filesystem::path chosen;
    bool picked = false;
    // A chooser that was set replaces the system dialog entirely, so the choice can be made
    // without showing one.
    if (chooser_) {
        picked = chooser_(chosen);
    } else {
        CZM_FileDialog dialog;
        dialog.InitChooseFolder();
        CZM_FileDialogOptions options;
        options.title = CZM_String(strings::LibraryChooseLinkTitle);
        CZM_FileDialogReply reply;
        picked = dialog.Run(options, reply, GetWindowRef()) && reply.hasResult;
        if (picked)
            chosen = reply.firstPath.GetFsPath();
    }
    // A cancelled or empty choice leaves the earlier target and name in place.
    if (!picked || chosen.empty())
        return;
    // The last part of the path becomes the name, replacing what was typed: a target ending in
    // "art/cats" puts "cats" in the field.
    linkTarget_ = NormalLibraryPath(chosen);
    (void)linkPathText_.SetText(linkTarget_.native(), true);
    (void)nameField_.SetText(linkTarget_.filename().native(), true);
}

bool CZM_TalvoMyLibraryAddFolderDialog::Apply()
{
    const std::string name = nameField_.GetFullText();
    // Renaming wins over the box, so a rename can never turn into a link.
    const bool link = !rename_ && linkBox_.IsChecked();
    CZM_LibraryEditResult result;
    if (link)
        result = edits_.AddLink(folder_, name, linkTarget_);
    else if (rename_)
        result = edits_.RenameFolder(folder_, name);
    else
        result = edits_.AddFolder(folder_, name);
    // On failure linked_ and result_ keep their values, so GetResultEntry stays null until a
    // change succeeds.
    if (!result) {
        (void)MessageBoxById(GetWindowRef(), kAlertTitle, result.message);
        return false;
    }
    linked_ = link;
    result_ = result.entry;
    return true;
}
