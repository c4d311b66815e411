// How a user meets the framework's own windows, for the window gallery.
#include "ui/dialogs/please_wait_dialog.h"
#include "ui/dialogs/talvo_progress_dialog.h"
#include "ui/dialogs/talvo_rename_dialog.h"
#include "ui/testing/window_gallery.h"

#include <chrono>
#include <thread>

#include "string_ids/framework.h"
#include "string_ids/panels.h"

// Registers how three of the framework's own windows are opened for the gallery: a progress
// dialog, a wait window and a rename dialog. Each opener fills its window with sample content and
// then blocks, or keeps its work running, so that the window stays up until something closes it.
// Registration only stores the openers; they run later, when the gallery reaches the window of
// that name.
void RegisterFrameworkGalleryWindows()
{
    // The initializer of a local static runs once, so further calls of this function register
    // nothing again.
    static const bool registered = [] {
        RegisterGalleryWindow({CZM_TalvoProgressDialog::kWindowName, [] {
                                   // A cut halfway through: the user sees the phase, the bar and Cancel.
                                   CZM_TalvoProgressDialog dialog([](CZM_TalvoProgress& progress) {
                                       progress.EnableCancel(true);
                                       progress.EnablePause(true);
                                       progress.SetStatusText(CZM_String("Cutting page 1 of 2"));
                                       progress.SetRange(0, 100);
                                       // With the range 0 to 100, position 45 stands a little
                                       // before the middle and does not move while the loop below
                                       // runs.
                                       progress.SetPosition(45);
                                       // The work has no end of its own: it returns once
                                       // Cancelled() turns true, which holds the dialog in this
                                       // state for the picture.
                                       while (!progress.Cancelled()) {
                                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       }
                                   });
                                   dialog.Run();
                               }});
        RegisterGalleryWindow({CZM_PleaseWaitDialog::kWindowName, [] {
                                   CZM_ProgressHUD hud;
                                   ProgressHudParams params;
                                   InitProgressHudParams(params);
                                   hud.Show(params, [](CZM_ProgressHUD& shown) {
                                       shown.EnableCancel(true);
                                       // Keeps the work going as long as the window shows; without
                                       // the loop the callback would return at once and leave
                                       // nothing to keep the window up.
                                       while (shown.IsShown()) {
                                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       }
                                   });
                               }});
        RegisterGalleryWindow({std::string(CZM_TalvoRenameDialog::kWindowName), [] {
                                   // Naming a new pen set.
                                   CZM_TalvoRenameDialogParams params;
                                   // The title and label are given by string id, while the name
                                   // being edited is sample text.
                                   params.titleId = strings::RenameWindowTitle;
                                   params.labelId = strings::RenameNameLabel;
                                   params.text = CZM_String("My pens");
                                   CZM_TalvoRenameDialog dialog(params);
                                   dialog.Run(nullptr);
                               }});
        return true;
    }();
    (void)registered;
}
