/*
 * Puts the questions, notices and file choosers of a document session over one window and turns
 * raw button results into the answers its callers use. Plain questions go through Ask, while the
 * two with their own button labels build their box themselves. Either way a callback writes the
 * pressed button into a local variable that already holds the cautious answer, so a box that
 * reports nothing changes nothing. Messages with names in them pass through ShowWithNames, and
 * ready-made texts go straight to the message box functions. The choosers give an empty optional
 * when no file was picked. The window pointer is the only state.
 */
#include "app/workspace/document_window_dialogs.h"

#include "app/workspace/file_choosers.h"
#include "foundation/strings/readable_name.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"

#include <QApplication>
#include <QCursor>

namespace {

/// Shows the box with the message filled in. The arguments are names of files, folders, pages and
/// hosts, and numbers: a name that holds a line break or another control character shows it as
/// its symbol, so it reads as one name.
bool ShowWithNames(std::unique_ptr<CZM_MessageBox> box, StringId title, StringId message,
                   std::initializer_list<std::string_view> arguments)
{
    std::vector<std::string> names;
    names.reserve(arguments.size());
    for (const std::string_view argument : arguments)
        names.push_back(ReadableName(argument));
    // The views point into `names`, so they are taken only once it is full: growth after that
    // could move the strings and leave the views dangling. `names` must also live until FillFormat
    // has read them.
    const std::vector<std::string_view> shown(names.begin(), names.end());
    // The box is handed over here, so callers set labels and callback beforehand. They ignore the
    // returned value and read the answer through their callback instead.
    return CZM_MessageBox::Show(std::move(box), UiText(title), FillFormat(UiText(message), shown));
}

}  // namespace

// The pointer is kept as it is, so the window has to outlive this object. BringToFrontForPrompt
// tests it for null; the other methods pass it on untested.
CZM_DocumentWindowDialogs::CZM_DocumentWindowDialogs(QWidget* window)
    : window_(window)
{ }

void CZM_DocumentWindowDialogs::BringToFrontForPrompt()
{
    if (window_) {
        // Raising changes only the stacking order; activating asks for the keyboard focus as well,
        // so that key presses reach the prompt.
        window_->raise();
        window_->activateWindow();
    }
}

CZM_SaveChangesAnswer CZM_DocumentWindowDialogs::AskToSaveChanges()
{
    // The question is a sheet of the main window: the window comes up from behind the library
    // window or another program first.
    BringToFrontForPrompt();
    // Ok stands for Save and No for Don't Save. Cancel is passed as the fallback, so a sheet that
    // closes without an answer neither saves nor discards the work.
    const std::int32_t answer
        = Ask(MessageBoxFlag::SaveCancelDontSave | MessageBoxFlag::CautionIcon | MessageBoxFlag::Sheet,
              strings::SaveChangesTitle, strings::SaveChangesMessage, {}, DialogResult::Cancel);
    if (answer == DialogResult::Ok)
        return CZM_SaveChangesAnswer::Save;
    if (answer == DialogResult::No)
        return CZM_SaveChangesAnswer::DontSave;
    // Every result other than Ok and No ends here, so an unexpected code cannot discard changes.
    return CZM_SaveChangesAnswer::Cancel;
}

CZM_ChangedFileAnswer CZM_DocumentWindowDialogs::AskToReplaceChangedFile(std::string_view fileName)
{
    BringToFrontForPrompt();
    // Stays Cancel unless the callback runs, so the changed file is never replaced without a
    // button press.
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(
        window_, MessageBoxFlag::YesNoCancel | MessageBoxFlag::CautionIcon | MessageBoxFlag::DefaultCancel);
    // Ask has no way to relabel buttons, so this box is built by hand. New labels leave the result
    // codes alone: the default button still reports Ok, read below as Replace, and the other
    // button reports No, read as SaveAs.
    box->SetDefaultText(std::string_view(CZM_String(strings::ProjectChangedOverwrite)));
    box->SetOtherText(std::string_view(CZM_String(strings::ProjectChangedSaveAs)));
    box->SetCancelText(std::string_view(CZM_String(strings::AlertButtonCancel)));
    // The lambda captures nothing and gets the address of `answer` as an untyped pointer, so the
    // cast must name the exact type of that variable. `answer` lives on this stack frame, so the
    // box has to be finished with it when Show returns.
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)ShowWithNames(std::move(box), strings::ProjectChangedTitle, strings::ProjectChangedMessage,
                        {fileName});
    if (answer == DialogResult::Ok)
        return CZM_ChangedFileAnswer::Replace;
    if (answer == DialogResult::No)
        return CZM_ChangedFileAnswer::SaveAs;
    return CZM_ChangedFileAnswer::Cancel;
}

bool CZM_DocumentWindowDialogs::AskToRetrySaveBusyElsewhere(std::string_view fileName)
{
    BringToFrontForPrompt();
    // Cancel to begin with: without a press of the retry button the method returns false, which
    // ends a caller's retry loop.
    std::int32_t answer = DialogResult::Cancel;
    auto box
        = std::make_unique<CZM_MessageBox>(window_, MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
    box->SetDefaultText(std::string_view(CZM_String(strings::ProjectSaveBusyRetry)));
    box->SetCancelText(std::string_view(CZM_String(strings::AlertButtonCancel)));
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)ShowWithNames(std::move(box), strings::ProjectSaveBusyTitle, strings::ProjectSaveBusyMessage,
                        {fileName});
    return answer == DialogResult::Ok;
}

void CZM_DocumentWindowDialogs::ShowError(StringId title, StringId message,
                                          std::initializer_list<std::string_view> arguments)
{
    (void)ShowWithNames(
        std::make_unique<CZM_MessageBox>(window_, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon), title,
        message, arguments);
}

bool CZM_DocumentWindowDialogs::AskToRecoverWork()
{
    // The Yes button reports Ok, hence the comparison. Closing the box counts as No, so work is
    // recovered only on an explicit Yes.
    return Ask(MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon | MessageBoxFlag::DefaultFirst,
               strings::RecoverWorkTitle, strings::RecoverWorkMessage, {}, DialogResult::No)
        == DialogResult::Ok;
}

bool CZM_DocumentWindowDialogs::AskToForgetMissingRecent(std::string_view fileName)
{
    // Kept unless the user says otherwise: the disk that holds it may only be unplugged.
    return Ask(MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon | MessageBoxFlag::DefaultSecond,
               strings::RecentMissingTitle, strings::RecentMissingMessage, {fileName}, DialogResult::No)
        == DialogResult::Ok;
}

void CZM_DocumentWindowDialogs::ShowNote(StringId title, StringId message,
                                         std::initializer_list<std::string_view> arguments)
{
    // A box with one button has nothing to decide, so no callback is set and the result is
    // dropped.
    auto box = std::make_unique<CZM_MessageBox>(
        window_, MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon | MessageBoxFlag::Sheet);
    (void)ShowWithNames(std::move(box), title, message, arguments);
}

// `message` is finished text: neither ReadableName nor FillFormat is applied here, so the caller
// fills in any names beforehand.
void CZM_DocumentWindowDialogs::ShowErrorText(StringId title, std::string_view message)
{
    (void)MessageBoxText(window_, std::string_view(CZM_String(title)), message);
}

void CZM_DocumentWindowDialogs::ShowWarningText(StringId title, std::string_view message)
{
    (void)MessageBoxCautionText(window_, std::string_view(CZM_String(title)), message);
}

std::optional<std::filesystem::path>
CZM_DocumentWindowDialogs::ChooseFileToOpen(const CZM_FileDialogOptions& options)
{
    const auto chosen = CZM_FileChoosers::RunOpen(options, window_);
    // A cancelled chooser and an empty list both become an empty optional, which also keeps
    // front() off an empty vector. If the options let the user pick several files, only the first
    // is used.
    if (!chosen || chosen->empty())
        return std::nullopt;
    return chosen->front();
}

std::optional<std::filesystem::path>
CZM_DocumentWindowDialogs::ChooseExportFile(const std::filesystem::path& startFolder,
                                            std::string_view proposedName)
{
    CZM_ExportFileDialog dialog;
    CZM_FileDialogReply reply;
    // The reply is looked at only after Run succeeds, and its path only when hasResult is set.
    if (!dialog.Run(reply, window_, CZM_FilePath(startFolder), proposedName,
                    CZM_String(strings::ExportChooserTitle))
        || !reply.hasResult)
        return std::nullopt;
    return reply.firstPath.GetFsPath();
}

std::optional<std::filesystem::path> CZM_DocumentWindowDialogs::ChooseProjectToOpen()
{
    return ChooseFileToOpen(CZM_FileChoosers::ProjectOpenOptions());
}

std::optional<std::filesystem::path>
CZM_DocumentWindowDialogs::ChooseProjectSavePath(std::string_view proposedName,
                                                 const std::filesystem::path& startFolder)
{
    // An empty start folder means the usual projects folder. Either one may not exist yet, which
    // ProjectSaveOptions deals with by climbing to a parent that does.
    const CZM_FilePath folder
        = startFolder.empty() ? CZM_FileChoosers::ProjectsFolder() : CZM_FilePath(startFolder);
    return CZM_FileChoosers::RunSave(CZM_FileChoosers::ProjectSaveOptions(proposedName, folder), window_);
}

void CZM_DocumentWindowDialogs::SetBusy(bool busy)
{
    // Qt keeps override cursors on a stack, so each SetBusy(true) needs its own SetBusy(false).
    // After two calls with true and one with false the wait cursor is still showing.
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

bool CZM_DocumentWindowDialogs::AskToTurnObjectsWithMat()
{
    // Closing the box gives No, so the objects turn with the mat only on an explicit Yes.
    return Ask(MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon | MessageBoxFlag::DefaultFirst,
               strings::TurnObjectsTitle, strings::TurnObjectsMessage, {}, DialogResult::No)
        == DialogResult::Ok;
}

bool CZM_DocumentWindowDialogs::AskToDeletePage(std::string_view pageName)
{
    // This box has OK and Cancel buttons, so the fallback is Cancel rather than No; either would
    // compare unequal to Ok and keep the page.
    return Ask(MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon, strings::DeletePageTitle,
               strings::DeletePageMessage, {pageName}, DialogResult::Cancel)
        == DialogResult::Ok;
}

std::int32_t CZM_DocumentWindowDialogs::Ask(std::uint32_t flags, StringId title, StringId message,
                                            std::initializer_list<std::string_view> arguments,
                                            std::int32_t unanswered)
{
    // The callback overwrites this value when a button is reported. For example, AskToDeletePage
    // passes Cancel: if the callback never runs, Cancel comes back and the page stays.
    std::int32_t answer = unanswered;
    auto box = std::make_unique<CZM_MessageBox>(window_, flags);
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)ShowWithNames(std::move(box), title, message, arguments);
    return answer;
}
