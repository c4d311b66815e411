/*
 * Runs the cut preview on the canvas: showing it lays out the page's objects into a job, opens the
 * options window, turns off the editing panels and hands the job to the canvas. A change in the
 * options window draws the same job again, and closing that window ends the preview. One active
 * flag ties these together: redrawing and ending do nothing unless it is set. The canvas gets
 * plain pointers to jobs and a marks host that the mode owns, so the preview is ended on the
 * canvas before the jobs are freed.
 */
#include "app/workspace/commands/preview_commands.h"

#include "app/workspace/commands/cut_commands.h"
#include "app/workspace/simplify_preferences.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/cut_preview.h"
#include "command_codes.h"
#include "cutsetup/preview/talvo_preview_options_dialog.h"
#include "cutsetup/preview/talvo_preview_options_dialog4.h"
#include "cutting/cutters/cutter.h"
#include "cutting/layout/cut_layout.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

namespace {
/// The busy cursor for the time of a scope.
class BusyCursor {
public:
    // Override cursors stack in Qt, so each one set here needs one restore; that is why the class
    // can't be copied. Without an application object both ends do nothing.
    BusyCursor()
    {
        if (qApp != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~BusyCursor()
    {
        if (qApp != nullptr) {
            QApplication::restoreOverrideCursor();
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Null when there is no current cutter or when the cutter has no marks, so callers test one
// pointer for both cases.
CZM_TalvoRegMarksBase* CurrentMarks()
{
    const CZM_TalvoCutter* cutter = CurrentCutter();
    return cutter != nullptr ? cutter->GetRegMarks() : nullptr;
}
}  // namespace

/// The page as the cutter takes it: the cut layout of its objects.
class CZM_CutPreviewMode::LayoutJob final : public CZM_CutPreviewJob {
public:
    std::span<CZM_TalvoObject* const> GetObjects() const override { return layout.GetSourceObjects(); }
    CZM_ObjectList CollectObjectsToCut() const override { return layout.GetCutObjects(); }

    CZM_TalvoCutLayout layout;
};

/// The current cutter's registration marks for the canvas; no printer is chosen here.
class CZM_CutPreviewMode::MarksHost final : public CZM_CutPreviewHost {
public:
    bool DrawRegistrationMarks(CZM_DrawContext& context, const CZM_TalvoDocument&,
                               const CZM_TalvoPage*) override
    {
        const CZM_TalvoRegMarksBase* marks = CurrentMarks();
        if (marks == nullptr) {
            return false;
        }
        marks->Draw(context);
        return true;
    }
    std::optional<CZM_PreviewPrinterPage> GetPrinterPage() const override { return std::nullopt; }
};

CZM_CutPreviewMode::CZM_CutPreviewMode(CZM_TalvoWorkspaceDialog& window, CZM_Preferences& preferences)
    : workspace_(window)
    , preferences_(preferences)
    , host_(std::make_unique<MarksHost>())
{ }

CZM_CutPreviewMode::~CZM_CutPreviewMode()
{
    End();
}

// Builds the flags from the preferences as they are now. The marks bit needs both the preference
// and a cutter with marks: with nodes and marks switched on but no cutter, only kNodes is set.
int CZM_CutPreviewMode::GetPreviewFlags() const
{
    int flags = 0;
    flags |= preferences_.showPreviewNodes ? kNodes : 0;
    flags |= preferences_.showPreviewRegMarks && CurrentMarks() != nullptr ? kRegMarks : 0;
    flags |= preferences_.showPreviewCut ? kCut : 0;
    flags |= preferences_.showPreviewDraw ? kDraw : 0;
    flags |= preferences_.showPreviewScore ? kScore : 0;
    flags |= preferences_.showPreviewPrint ? kPrint : 0;
    flags |= preferences_.showPreviewPrintMargins ? kPrintMargins : 0;
    return flags;
}

int CZM_CutPreviewMode::GetPreviewObjectCount() const
{
    return job_ ? static_cast<int>(job_->layout.GetCutObjects().size()) : 0;
}

// The pointer is good only until the preview ends or is shown again, as both free the job; null
// when there is no job.
const CZM_TalvoCutLayout* CZM_CutPreviewMode::GetPreviewLayout() const
{
    return job_ ? &job_->layout : nullptr;
}

// Returns false before touching anything when the document, page or canvas is absent, so a preview
// already showing stays as it was.
bool CZM_CutPreviewMode::Show()
{
    CZM_TalvoDocument* document = workspace_.GetDocument();
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl();
    if (document == nullptr || page == nullptr || canvas == nullptr) {
        return false;
    }
    BusyCursor busy;
    // Ending first frees the previous jobs and window; it also turns the editing panels back on,
    // which ShowPreviewOptions then turns off again.
    End();
    // A vertical mat turns the cut area.
    CZM_TalvoCutLayoutOptions options;
    options.areaLeft = document->GetCutAreaLeft();
    options.areaRight = document->GetCutAreaRight();
    options.areaTop = document->GetCutAreaTop();
    options.areaBottom = document->GetCutAreaBottom();
    if (document->GetMatOrientation() == CZM_MatOrientation::Vertical) {
        // The new value is built in full from the old one before it is assigned, so no side is
        // overwritten too early: left 1, right 11, top 2, bottom 8 become left 2, right 8, top 1,
        // bottom 11. Options not named here go back to their defaults, so the simplify preferences
        // must be applied after this.
        options = {.areaLeft = options.areaTop,
                   .areaRight = options.areaBottom,
                   .areaTop = options.areaLeft,
                   .areaBottom = options.areaRight};
    }
    ApplySimplifyPreferences(preferences_, options);
    int flags = preferences_.showPreviewNodes ? kNodes : 0;
    if (CZM_TalvoRegMarksBase* marks = CurrentMarks(); marks != nullptr && marks->Build(*document, *page)) {
        flags |= kRegMarks;
    }
    ShowPreviewOptions();
    job_ = std::make_unique<LayoutJob>();
    secondJob_ = std::make_unique<LayoutJob>();
    job_->layout.AddObjects(page);
    job_->layout.AddPrintableObjects(page);
    // The layout is prepared once both kinds of objects are in it, and before the canvas gets the
    // job.
    job_->layout.Prepare(options);
    canvas->SetCutPreviewHost(host_.get());
    canvas->ShowCutJobPreview(job_.get(), secondJob_.get(), flags);
    return true;
}

void CZM_CutPreviewMode::ShowPreviewOptions()
{
    // From here on End has something to undo, and Redraw passes its check.
    active_ = true;
    workspace_.EnableEditingPanels(false);
    options_.reset();
    CZM_TalvoPreviewOptionsDialog4::Actions actions;
    actions.changed = [this] { Redraw(); };
    // The window may not go from inside its own handler: the preview ends once it returns.
    actions.closed = [this] { QTimer::singleShot(0, qApp, [this] { End(); }); };
    options_ = std::make_unique<CZM_TalvoPreviewOptionsDialog4>(preferences_, std::move(actions));
    (void)options_->Open(workspace_.GetWindowRef());
}

void CZM_CutPreviewMode::Redraw()
{
    CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl();
    if (!active_ || canvas == nullptr) {
        return;
    }
    const int flags = GetPreviewFlags();
    // The jobs are reused without a new layout; only the node and marks bits reach the canvas, the
    // others are masked off.
    canvas->ShowCutJobPreview(job_.get(), secondJob_.get(), flags & (kNodes | kRegMarks));
}

// May be called at any time, also twice: Show, the destructor and the closed options window all
// come through here, and the flag is cleared first so that a second call returns at once.
void CZM_CutPreviewMode::End()
{
    if (!active_) {
        return;
    }
    active_ = false;
    options_.reset();
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->EndCutPreview();
    }
    // The layout lets go of the page's objects before anything may change them.
    job_.reset();
    secondJob_.reset();
    workspace_.EnableEditingPanels(true);
    workspace_.RefreshProperties(false);
}

bool KeepsCutPreview(std::uint32_t command)
{
    return command == cmd::CutPreview;
}

// The handlers hold references, so the mode, workspace and preferences must outlive the commands
// in the table.
void RegisterPreviewCommands(CZM_CommandTable& table, CZM_CutPreviewMode& mode,
                             CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences)
{
    (void)table.Register(cmd::CutPreview, [&mode] { (void)mode.Show(); });
    (void)table.Register(cmd::PreviewOptions, [&workspace, &preferences] {
        CZM_TalvoPreviewOptionsDialog dialog(preferences);
        (void)dialog.Run(workspace.GetWindowRef());
    });
}
