/*
 * Collects a folder and a typed name in target_ and hands both to the device on OK. The chooser
 * fills in the folder at once, while the name is read from the edit box only when OK is pressed.
 * Validate has to run before ApplyTo, because it is what puts the name into the target. The window
 * closes with OK only when both succeed, so a true from Run means the target was applied.
 */
#include "cutsetup/flow_dialogs/cutter_save_cut_dialog.h"

#include "foundation/files/file_path.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"

#include <QDir>

#include <string>

#include "string_ids/cut_dialog.h"
#include "string_ids/framework.h"

namespace {
constexpr std::uint32_t kFolderText = FourCharCode("sLoc");
}  // namespace

// An empty chooser is replaced with AskForFolder, so chooser_ can be called later without a check.
// The condition is evaluated before the move, so the test still sees the caller's function.
CZM_TalvoCutterSaveCutDialog::CZM_TalvoCutterSaveCutDialog(CZM_TalvoDevice& device,
                                                           FolderChooser chooseFolder)
    : device_(device)
    , chooser_(chooseFolder ? std::move(chooseFolder) : FolderChooser(&AskForFolder))
{ }

CZM_TalvoCutterSaveCutDialog::~CZM_TalvoCutterSaveCutDialog() = default;

bool CZM_TalvoCutterSaveCutDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoCutterSaveCutDialog::InitControls()
{
    // The chain stops at the first control that cannot be attached, and the dialog then fails to
    // open.
    return AttachControl(kChooseFolder, chooseFolder_) && AttachControl(kFolderText, folder_)
        && AttachControl(kName, name_) && AttachControl(kAsMarked, asMarked_);
}

bool CZM_TalvoCutterSaveCutDialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    LoadValues();
    SetFocusControl(kName);
    return true;
}

void CZM_TalvoCutterSaveCutDialog::LoadValues()
{
    (void)name_.ClearText(false);
    // The target may already hold a folder at this point, so the text is taken from it and not
    // assumed to be empty.
    ShowFolder();
}

void CZM_TalvoCutterSaveCutDialog::ShowFolder()
{
    const std::optional<std::filesystem::path>& folder = target_.GetFolder();
    if (folder) {
        (void)folder_.SetText(folder->string(), true);
    } else {
        (void)folder_.SetTextById(strings::CutSaveNoFolderChosen, true);
    }
}

bool CZM_TalvoCutterSaveCutDialog::Validate()
{
    // Spaces around a name are no part of it; a name of spaces is none.
    const std::string typed = name_.GetFullText();
    const std::size_t first = typed.find_first_not_of(' ');
    const std::size_t last = typed.find_last_not_of(' ');
    // For two spaces, "a b" and one more space, first is 2 and last is 4, so three characters from
    // index 2 are kept: "a b". The inner space stays, and only the space character is trimmed, not
    // tabs. The npos test must come first, as the length would be meaningless without a first
    // character.
    target_.SetFileName(first == std::string::npos ? std::string() : typed.substr(first, last - first + 1));
    if (const std::optional<StringId> problem = target_.Validate()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, *problem);
        return false;
    }
    return true;
}

bool CZM_TalvoCutterSaveCutDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case CommonCommand::Ok:
        // A refused name or a failed ApplyTo leaves the dialog open with the entries intact. The
        // command still counts as handled.
        if (Validate() && target_.ApplyTo(device_, asMarked_.IsChecked())) {
            (void)EndDialog(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        (void)EndDialog(DialogResult::Cancel);
        return true;
    case kChooseFolder:
        // A cancelled chooser returns nothing, and the folder picked earlier stays in place.
        if (const std::optional<std::filesystem::path> chosen = chooser_(GetWindowRef())) {
            target_.ChooseFolder(*chosen);
            ShowFolder();
        }
        return true;
    default:
        return false;
    }
}

std::optional<std::filesystem::path> CZM_TalvoCutterSaveCutDialog::AskForFolder(QWidget* parent)
{
    CZM_FileDialogOptions options;
    options.title = CZM_String(strings::CutSaveTitle);
    // Start in the user's own folder, not wherever the program was started from.
    options.startFolder = CZM_FilePath(QDir::homePath().toStdString());
    options.flags |= FileDialogFlag::StartFolder;
    CZM_FileDialog dialog;
    dialog.InitChooseFolder();
    CZM_FileDialogReply reply;
    // A failed run and a reply without a result are both treated as no choice, so firstPath is
    // read only when there is one.
    if (!dialog.Run(options, reply, parent) || !reply.hasResult) {
        return std::nullopt;
    }
    return reply.firstPath.GetFsPath();
}
