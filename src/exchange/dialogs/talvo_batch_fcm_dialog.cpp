/*
 * Runs the batch conversion window: what is dropped on it is converted to FCM, item by item, into
 * the chosen folder. A drop passes from OnDropFile to Convert, which collects the inputs, converts
 * them and reports as it goes. The counts and written_ carry on from drop to drop, while the
 * progress bar starts afresh each time. The check boxes are read during a conversion, so a click
 * on them needs no work in OnCommand.
 */
#include "exchange/dialogs/talvo_batch_fcm_dialog.h"

#include "exchange/cad/fcm_batch.h"
#include "foundation/files/file_path.h"
#include "string_ids/cad_exchange.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/file_dialog.h"

#include <QCoreApplication>

#include <string>

namespace {

// AttachControl ties each of these to a member, and OnCommand compares incoming commands with the
// same values.
constexpr std::uint32_t kSubfolders = FourCharCode("cSub");
constexpr std::uint32_t kChoose = FourCharCode("bOut");
constexpr std::uint32_t kOutput = FourCharCode("sOut");
constexpr std::uint32_t kKeepFolders = FourCharCode("cStr");
constexpr std::uint32_t kCount = FourCharCode("sNum");
constexpr std::uint32_t kStatus = FourCharCode("sSta");
constexpr std::uint32_t kProgress = FourCharCode("pbEx");

// The check boxes as the user last left them, for this run of the program.
bool rememberedSubfolders = false;
bool rememberedKeepFolders = false;

std::filesystem::path Desktop()
{
    CZM_FilePath desktop;
    (void)desktop.SetToDesktop();
    return desktop.GetFsPath();
}

}  // namespace

std::int32_t CZM_TalvoBatchFcmDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoBatchFcmDialog::InitControls()
{
    AttachControl(kSubfolders, subfolders_);
    AttachControl(kChoose, choose_);
    AttachControl(kOutput, outputPath_);
    AttachControl(kKeepFolders, keepFolders_);
    AttachControl(kCount, count_);
    AttachControl(kStatus, status_);
    AttachControl(kProgress, progress_);
    return true;
}

// The count, status and progress bar stay hidden until Convert has something to report.
bool CZM_TalvoBatchFcmDialog::InitValues()
{
    (void)outputPath_.SetText("", false);
    (void)count_.SetText("", false);
    (void)status_.SetText("", false);
    (void)count_.Show(false);
    (void)status_.Show(false);
    (void)progress_.Show(false);
    return true;
}

bool CZM_TalvoBatchFcmDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    EnableDragAndDrop(true);
    // Follows InitControls, since the boxes must be attached before they are set.
    subfolders_.SetCheck(rememberedSubfolders ? 1 : 0, false);
    keepFolders_.SetCheck(rememberedKeepFolders ? 1 : 0, false);
    outputFolder_ = Desktop();
    (void)outputPath_.SetText(outputFolder_.string(), false);
    return true;
}

bool CZM_TalvoBatchFcmDialog::SetOutputFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // An empty path, a missing folder or a plain file is refused and the previous folder stays.
    // With the error_code overload a failed lookup counts as no folder instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return false;
    outputFolder_ = folder;
    (void)outputPath_.SetText(folder.string(), true);
    return true;
}

void CZM_TalvoBatchFcmDialog::ChooseOutputFolder()
{
    CZM_FileDialogOptions options;
    options.title = CZM_String(strings::BatchFcmChooseTitle);
    options.message = CZM_String(strings::BatchFcmChooseTitle);
    options.startFolder = CZM_FilePath(outputFolder_.empty() ? Desktop() : outputFolder_);
    CZM_FileDialog chooser;
    chooser.InitChooseFolder();
    CZM_FileDialogReply reply;
    // Leaving the chooser without a choice keeps the current folder; a chosen one still passes
    // SetOutputFolder's check.
    if (chooser.Run(options, reply, GetWindowRef()))
        (void)SetOutputFolder(reply.firstPath.GetFsPath());
}

void CZM_TalvoBatchFcmDialog::OnDropFile(const std::filesystem::path& file, int, int)
{
    // A view of the one path, not a copy, so it is good only during this call.
    Convert(std::span(&file, 1));
}

void CZM_TalvoBatchFcmDialog::Convert(std::span<const std::filesystem::path> dropped)
{
    // The list is fixed before the first conversion, so a change to the subfolder box during the
    // run counts from the next drop.
    const std::vector<CZM_FcmBatchItem> items = CollectFcmBatchInputs(dropped, subfolders_.IsChecked());
    (void)status_.Show(true);
    if (items.empty()) {
        (void)status_.SetTextById(strings::BatchFcmNothing, true);
        return;
    }
    (void)status_.SetText("", true);
    (void)progress_.Show(true);
    (void)count_.Show(true);
    (void)progress_.SetRange(0, static_cast<int>(items.size()), true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string error;
        // Counted before the attempt, so failures are included. After three files with one failure
        // the label gets 2 and 3; a further drop of two good files brings it to 4 and 5, while the
        // bar runs from 1 to 2.
        ++tried_;
        // A failure does not stop the loop. Its message stays through later successes until
        // another failure or the next drop replaces it.
        if (ConvertToFcm(items[i], outputFolder_, keepFolders_.IsChecked(), written_, error))
            ++converted_;
        else
            (void)status_.SetTextFormat(true, CZM_String(strings::BatchFcmFailed),
                                        {items[i].input.filename().string(), error});
        (void)progress_.SetPos(static_cast<int>(i) + 1, true);
        (void)count_.SetTextFormat(true, CZM_String(strings::BatchFcmCount),
                                   {std::to_string(converted_), std::to_string(tried_)});
        // The loop runs on the window's own thread, so events are handled here to let the bar and
        // labels repaint between files. The output folder and the keep-folders box are read for
        // each item, so a change made meanwhile applies from the next file.
        QCoreApplication::processEvents();
    }
}

bool CZM_TalvoBatchFcmDialog::OnCommand(std::uint32_t command)
{
    if (command == kChoose) {
        ChooseOutputFolder();
        return true;
    }
    if (command == kSubfolders || command == kKeepFolders)
        return true;
    if (command == CommonCommand::Cancel) {
        // Stored when the window is cancelled, for OnInitDialog to restore the next time it opens.
        rememberedSubfolders = subfolders_.IsChecked();
        rememberedKeepFolders = keepFolders_.IsChecked();
        EndDialog(DialogResult::Cancel);
        return true;
    }
    return false;
}
