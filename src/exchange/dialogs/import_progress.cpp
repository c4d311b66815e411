/*
 * Runs a read through std::async and waits for it, opening a progress window only if the quiet
 * time passes first. Read and ReadPages build on Run and lend the importer a pointer to limit_ for
 * the length of the read. A Cancel in the window is copied into cancel_, which the limit and the
 * page loop look at. Nothing here resets that flag, so a cancelled object refuses further reads.
 */
#include "exchange/dialogs/import_progress.h"

#include "exchange/object_importer.h"
#include "string_ids/import_progress.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <algorithm>
#include <future>
#include <string>

// limit_ is given the address of cancel_, so cancel_ must stay declared before it.
CZM_ImportProgress::CZM_ImportProgress(QWidget* parent)
    : parent_(parent)
    , limit_(CZM_WorkLimit::kImportAllowance, &cancel_)
{ }

bool CZM_ImportProgress::Run(const std::function<void()>& read)
{
    if (Cancelled())
        return false;
    std::future<void> pending = std::async(std::launch::async, read);
    if (pending.wait_for(quietTime_) != std::future_status::ready) {
        CZM_TalvoProgressDialog progress([this, &pending](CZM_TalvoProgress& reporter) {
            // A reader cannot tell how far it is through one file: the bar then shows it busy.
            if (pageCount_ == 0)
                reporter.SetStatusTextById(strings::ImportInProgress);
            reporter.SetRange(0, pageCount_);
            // -1 matches no count, so the first pass writes the position and text even with no
            // page done.
            int shown = -1;
            do {
                // Cancelling does not leave the loop, which goes on until the worker has ended.
                if (reporter.Cancelled())
                    Cancel();
                if (const int done = pagesDone_; pageCount_ > 0 && done != shown) {
                    shown = done;
                    reporter.SetPosition(done);
                    // The text names the page being read: with 2 of 5 done it gets 3 and 5, and
                    // min keeps it at 5 once all are done.
                    reporter.SetStatusText(CZM_String(FillFormat(
                        std::string_view(CZM_String(strings::ImportPagesInProgress)),
                        {std::to_string(std::min(done + 1, pageCount_)), std::to_string(pageCount_)})));
                }
            } while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
        });
        progress.SetPollInterval(50);
        // Cancel is there from the moment the window shows; a reader cannot pause.
        progress.CZM_TalvoProgress::EnableCancel(true);
        progress.HidePause();
        (void)progress.Run(parent_);
    }
    // Rethrows on the caller's thread whatever the read threw. The worker is finished here, so
    // what it wrote can be used.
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
    if (!finished)
        root.reset();
    return root;
}

bool CZM_ImportProgress::ReadPages(CZM_TalvoObjectImporter& importer, int count,
                                   const std::function<bool(int page)>& read)
{
    pageCount_ = count;
    pagesDone_ = 0;
    importer.SetWorkLimit(&limit_);
    const bool finished = Run([this, count, &read] {
        for (int page = 0; page < count && !Cancelled(); ++page) {
            // Assigned in place, because the importer holds a pointer to this very object and so
            // sees the new allowance.
            limit_ = CZM_WorkLimit(CZM_WorkLimit::kImportAllowance, &cancel_);
            // A page that answers false ends the loop but is no cancel: Run still returns true,
            // and pagesDone_ leaves that page out.
            if (!read(page))
                return;
            ++pagesDone_;
        }
    });
    importer.SetWorkLimit(nullptr);
    pageCount_ = 0;
    return finished;
}
