/*
 * Runs a reader on a worker thread while the caller waits, opening a progress window only when the
 * read outlasts the quiet time. Read lends the importer the work limit for that one run and gives
 * null once cancelled.
 */
#include "app/workspace/commands/import_progress.h"

#include "exchange/object_importer.h"
#include "string_ids/import_progress.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <future>

CZM_ImportProgress::CZM_ImportProgress(QWidget* parent)
    : parent_(parent)
    , limit_(CZM_WorkLimit::kImportAllowance, &cancel_)
{ }

bool CZM_ImportProgress::Run(const std::function<void()>& read)
{
    if (Cancelled())
        return false;
    // A deferred task would never report ready, so the polling loop below would not end.
    std::future<void> pending = std::async(std::launch::async, read);
    if (pending.wait_for(kImportQuietTime) != std::future_status::ready) {
        CZM_TalvoProgressDialog progress([this, &pending](CZM_TalvoProgress& reporter) {
            reporter.SetStatusTextById(strings::ImportInProgress);
            reporter.SetRange(0, 0);  // a reader cannot tell how far it is: the bar shows it busy
            // Cancelling does not leave the loop: the worker still uses the caller's locals until
            // it returns.
            while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
                if (reporter.Cancelled())
                    Cancel();
            }
        });
        progress.SetPollInterval(50);
        // Cancel is there from the moment the window shows; a reader cannot pause.
        progress.CZM_TalvoProgress::EnableCancel(true);
        progress.HidePause();
        (void)progress.Run(parent_);
    }
    // Rethrows on the caller's thread whatever the reader threw.
    pending.get();
    return !Cancelled();
}

std::unique_ptr<CZM_TalvoObject>
CZM_ImportProgress::Read(CZM_TalvoObjectImporter& importer,
                         const std::function<std::unique_ptr<CZM_TalvoObject>()>& read)
{
    std::unique_ptr<CZM_TalvoObject> root;
    importer.SetWorkLimit(&limit_);
    const bool finished = Run([&root, &read] { root = read(); });
    importer.SetWorkLimit(nullptr);
    // A reader may still deliver an object after Cancel; it is dropped.
    if (!finished)
        root.reset();
    return root;
}
