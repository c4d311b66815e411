// CZM_ImportProgress: runs one reading of a file (a drawing, a picture, a project, or the chosen
// pages of a file one after another) on a worker thread within the import's time allowance. A quick read
// shows nothing; one that is still going after a moment shows the progress window, whose Cancel stops the
// reader at its next step (the readers that can run long look at the limit between their steps) and drops
// whatever the read still gives. The caller's thread waits for the reader either way, so the reader and what
// it reads never outlive the call.
#pragma once

#include "foundation/progress/talvo_progress.h"
#include "foundation/progress/work_limit.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectImporter;
class QWidget;

/// How long a read may run before its progress window opens, unless set otherwise.
inline constexpr std::chrono::milliseconds kImportQuietTime {300};

class CZM_ImportProgress {
public:
    /// The window opens over `parent` (may be null). The allowance counts from here.
    explicit CZM_ImportProgress(QWidget* parent);
    CZM_ImportProgress(const CZM_ImportProgress&) = delete;
    CZM_ImportProgress& operator=(const CZM_ImportProgress&) = delete;

    /// How long the reads that follow may run before their window opens: kImportQuietTime unless
    /// set. Zero opens the window at once, however quick the read; a test that works the window
    /// sets that rather than count on a read that outlasts the quiet time.
    static void SetQuietTime(std::chrono::milliseconds quiet) { quietTime_ = quiet; }

    /// What the window's Cancel does: the read stops at its next step, and a read not yet begun
    /// does not begin.
    void Cancel() { cancel_.SetCancelled(true); }
    [[nodiscard]] bool Cancelled() const { return cancel_.Cancelled(); }

    /// Calls `read` on a worker and waits for it. False when the user cancelled, before or during
    /// the read: what it gave is then to be dropped.
    [[nodiscard]] bool Run(const std::function<void()>& read);
    /// Runs `read` with the importer bounded by the limit; what it returns, or null with the
    /// importer's message when it gave nothing, and null when cancelled.
    std::unique_ptr<CZM_TalvoObject> Read(CZM_TalvoObjectImporter& importer,
                                          const std::function<std::unique_ptr<CZM_TalvoObject>()>& read);
    /// Calls `read` on a worker for each of `count` pages (0 to count - 1) in turn, until one
    /// answers false, with the importer bounded by the limit; each page has the whole allowance.
    /// The window shows the pages done of `count`. False when the user cancelled.
    [[nodiscard]] bool ReadPages(CZM_TalvoObjectImporter& importer, int count,
                                 const std::function<bool(int page)>& read);

private:
    static inline std::chrono::milliseconds quietTime_ = kImportQuietTime;  // read on the caller's thread

    QWidget* parent_;
    // The reader sees Cancel through this record, which outlives the window.
    CZM_TalvoProgress cancel_;
    // The allowance and the Cancel, for readers that look at them between their steps. Made
    // again on the worker before each page of ReadPages.
    CZM_WorkLimit limit_;
    // ReadPages: the pages to read (0 for a read of one file) and those done, for the window.
    int pageCount_ = 0;
    std::atomic<int> pagesDone_ {0};
};
