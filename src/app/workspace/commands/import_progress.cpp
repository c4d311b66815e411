#include "app/workspace/commands/import_progress.h"

#include "exchange/object_importer.h"
#include "foundation/progress/talvo_progress.h"
#include "foundation/progress/work_limit.h"
#include "string_ids/import_progress.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <future>

std::unique_ptr<CZM_TalvoObject>
ReadWithProgress(CZM_TalvoObjectImporter& importer, QWidget* parent,
                 const std::function<std::unique_ptr<CZM_TalvoObject>()>& read, bool* cancelled)
{
    // The reader sees Cancel through this record, which outlives the window.
    CZM_TalvoProgress cancel;
    const CZM_WorkLimit limit(CZM_WorkLimit::kImportAllowance, &cancel);
    importer.SetWorkLimit(&limit);
    std::future<std::unique_ptr<CZM_TalvoObject>> pending = std::async(std::launch::async, read);
    if (pending.wait_for(kImportQuietTime) != std::future_status::ready) {
        CZM_TalvoProgressDialog progress([&pending, &cancel](CZM_TalvoProgress& reporter) {
            reporter.SetStatusTextById(strings::ImportInProgress);
            reporter.SetRange(0, 0);  // a reader cannot tell how far it is: the bar shows it busy
            while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
                if (reporter.Cancelled())
                    cancel.SetCancelled(true);
            }
        });
        progress.SetPollInterval(50);
        // Cancel is there from the moment the window shows; a reader cannot pause.
        progress.CZM_TalvoProgress::EnableCancel(true);
        progress.HidePause();
        (void)progress.Run(parent);
    }
    std::unique_ptr<CZM_TalvoObject> root = pending.get();
    importer.SetWorkLimit(nullptr);
    if (cancelled != nullptr)
        *cancelled = cancel.Cancelled();
    return root;
}
