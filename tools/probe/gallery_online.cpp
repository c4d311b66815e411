// How a user meets the windows of the online account, for the window gallery: the sign-in window
// as it opens, a publishing run's progress, and the replace pass over two titles the store has.
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "online/account.h"
#include "online/dialogs/publish_login_dialog.h"
#include "online/dialogs/publish_progress_dialog.h"
#include "online/dialogs/publish_replace_dialog.h"
#include "online/publish/publish_set.h"
#include "string_ids/publish_runs.h"
#include "ui/testing/window_gallery.h"

#include <chrono>
#include <thread>

namespace {

// Registers three openers for the account windows, each building what its dialog needs when it is
// called. The sign-in window gets an account, and the replace window a set of three small titled
// shapes. The progress window is driven by a worker thread that holds at 40 of 100 until the
// dialog is cancelled, and the opener joins that thread before its locals go away.
const bool registered = [] {
    RegisterGalleryWindow({"IDD_PUBLISH_LOGIN", [] {
                               CZM_TalvoOnlineAccount account(ThePreferences(), "https://store.example.com");
                               CZM_TalvoPublishLoginDialog dialog(account);
                               (void)dialog.Run(nullptr);
                           }});
    RegisterGalleryWindow({"IDD_PUBLISH_PROGRESS", [] {
                               // A run part-way through its upload, which stops when asked to.
                               CZM_TalvoPublishProgressDialog* shown = nullptr;
                               // Declared outside the callback so that the opener can join the
                               // thread once the dialog has returned.
                               std::thread run;
                               CZM_TalvoPublishProgressDialog dialog([&shown, &run] {
                                   // The worker reads `shown` through a reference to the opener's
                                   // local, so the pointer must be set before the callback runs
                                   // and the local must outlive the thread.
                                   run = std::thread([&shown] {
                                       shown->SetCancelEnabled(true);
                                       shown->SetStatusTextById(strings::PublishUploading);
                                       shown->SetRange(0, 100);
                                       shown->SetPosition(40);
                                       // Looks for a cancel every 10 ms. Nothing else ends this
                                       // loop, so the run lasts until the user cancels.
                                       while (!shown->IsCancelled()) {
                                           std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                       }
                                       shown->SetFinished(true);
                                   });
                               });
                               // Set after construction, when the dialog's address exists, and
                               // before Run(), as the worker uses the pointer without testing it.
                               shown = &dialog;
                               dialog.SetPollInterval(50);
                               (void)dialog.Run();
                               // The worker calls into the dialog, so it has to end before the
                               // dialog is destroyed. Destroying a std::thread that is still
                               // joinable would also end the program.
                               run.join();
                           }});
    RegisterGalleryWindow({"IDD_PUBLISH_REPLACE", [] {
                               CZM_TalvoPublishSet set;
                               for (const char* title : {"Spring Wreath", "Rose", "Monogram Frame"}) {
                                   auto shape = std::make_unique<CZM_TalvoObjectShape>();
                                   CZM_TalvoPathList& paths = shape->GetPathList();
                                   paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
                                   paths.LineTo(96.0, 0.0);
                                   paths.LineTo(96.0, 96.0);
                                   paths.EndPath(CZM_PathEnd::Close);
                                   // Refreshes the geometry once the path is complete and before
                                   // the set takes the shape over.
                                   shape->RefreshGeometry(CZM_TransformFlags::None);
                                   // The set may return null, in which case there is no item to
                                   // title.
                                   if (CZM_TalvoPublishItem* item = set.AddObject(std::move(shape))) {
                                       item->SetTitle(CZM_String(title));
                                   }
                               }
                               // The indices count from 0 in the order of the loop, so {0, 2}
                               // picks "Spring Wreath" and "Monogram Frame" and passes over
                               // "Rose".
                               CZM_TalvoPublishReplaceDialog dialog(set, nullptr, std::vector<int> {0, 2});
                               (void)dialog.Run(nullptr);
                           }});
    return true;
}();

}  // namespace
