// The cut preview and the page preview. While a cut preview is shown the canvas paints the jobs
// over a bare mat (no grid, no circles) instead of the page, and no tool receives the pointer.
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/cut_preview.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/draw/draw_flags.h"
#include "objects/object.h"
#include "string_ids/canvas.h"
#include "workspace/workspace_ui.h"

namespace {

// Bits of the flags word given to ShowPreview and ShowCutJobPreview, so they combine: 3 asks for
// both the second drawing and the marks.
constexpr int kPreviewTwice = 1;  // every shown object is drawn a second time underneath
constexpr int kPreviewMarks = 2;  // the registration marks
constexpr std::uint32_t kUnderlayFlags = 0xC0;
constexpr std::uint32_t kFaintFlags = 0x4010;
constexpr std::uint32_t kFaintColor = 0xFFC8C8C8;
constexpr std::uint32_t kPenColorFlags = 0x2800;
// The pen colour word 0x2800 with bit 0x40000 added.
constexpr std::uint32_t kOutlineFlags = 0x42800;
constexpr const char* kBadgeFont = "Helvetica";

CZM_DrawFlags Flags(std::uint32_t bits)
{
    return static_cast<CZM_DrawFlags>(bits);
}

/// The grid and the circles are off while a preview paints its mat; the settings come back after.
class BareMat {
public:
    // Keeps both settings as found, then clears them. It must be a named local: a temporary would
    // put them back before the mat is drawn.
    BareMat()
        : grid_(ThePreferences().showGrid)
        , circles_(ThePreferences().showMatCircleGuides)
    {
        ThePreferences().showGrid = false;
        ThePreferences().showMatCircleGuides = false;
    }
    ~BareMat()
    {
        ThePreferences().showGrid = grid_;
        ThePreferences().showMatCircleGuides = circles_;
    }
    // A copy would write the settings back a second time, perhaps over a later change.
    BareMat(const BareMat&) = delete;
    BareMat& operator=(const BareMat&) = delete;

private:
    bool grid_;
    bool circles_;
};

// Chooses by the object's cut type and the preview settings. An object that does not answer Same
// has no one type to test, so it is shown whatever the settings.
bool IsShownInPreview(const CZM_TalvoObject& object, const CZM_Preferences& preferences)
{
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    if (object.GetCutDrawType(type) != CZM_QueryAnswer::Same) {
        return true;
    }
    switch (type) {
    case CZM_CutDrawType::Cut:
        // Either setting keeps a Cut object: with only showPreviewPrint on it is shown, while a
        // PrintCutCut object is hidden.
        return preferences.showPreviewCut || preferences.showPreviewPrint;
    case CZM_CutDrawType::Draw:
        return preferences.showPreviewDraw;
    case CZM_CutDrawType::Score:
        return preferences.showPreviewScore;
    case CZM_CutDrawType::PrintCutCut:
        return preferences.showPreviewCut;
    case CZM_CutDrawType::PrintCutPrint:
        return preferences.showPreviewPrint;
    default:
        return true;  // the types beyond print-and-cut are always shown
    }
}

}  // namespace

// Paints the jobs on the background snapshot, then copies that to the composed view. Either job
// may be null and then adds no objects. The pointers are kept without ownership, as Redraw calls
// this again with them, so the jobs must live until EndCutPreview or until other jobs replace
// them.
void CZM_TalvoControlMatUI::ShowCutJobPreview(const CZM_CutPreviewJob* job,
                                              const CZM_CutPreviewJob* secondJob, int flags)
{
    previewShown_ = true;
    previewJob_ = job;
    previewSecondJob_ = secondJob;
    // Holds the flag bits, not a position, so that Redraw can pass them back.
    previewIndex_ = flags;
    SetBlinkTimer(false);
    const CZM_ObjectList toCut = job != nullptr ? job->CollectObjectsToCut() : CZM_ObjectList {};
    const CZM_ObjectList secondToCut
        = secondJob != nullptr ? secondJob->CollectObjectsToCut() : CZM_ObjectList {};
    {
        // The inner block gives the settings back as soon as the mat is painted.
        BareMat bare;
        DrawMat(BackgroundSnapshot());
    }
    const CZM_Preferences& preferences = ThePreferences();
    CZM_DrawContext& context = BackgroundSnapshot();
    context.Save();
    ApplyViewTransform(context);
    if (preferences.showPreviewPrintMargins) {
        DrawPrintArea(context);
    }
    if (job != nullptr) {
        for (CZM_TalvoObject* object : job->GetObjects()) {
            bool welded = false;
            // The weld flag counts only with the answer Same; any other answer is taken as not
            // welded.
            const bool weld = object->GetWeld(welded) == CZM_QueryAnswer::Same && welded;
            if (weld || object->IsOutsideArea()) {
                // Drawn before the cut lines, so that those lie over the faint shapes.
                object->Draw(context, Flags(kFaintFlags), 0, kFaintColor);
            }
        }
    }
    const std::uint32_t cutFlags = preferences.showPreviewPenColors ? kPenColorFlags : kOutlineFlags;
    for (CZM_TalvoObject* object : toCut) {
        if (!IsShownInPreview(*object, preferences)) {
            continue;
        }
        // Colours start at zero and stay so if a getter sets nothing, since its answer is ignored.
        std::uint32_t fill = 0;
        std::uint32_t stroke = 0;
        (void)object->GetFillColor(fill);
        (void)object->GetStrokeColor(stroke);
        if ((flags & kPreviewTwice) != 0) {
            // The underlay has to come first, or it would cover the drawing it belongs to.
            object->Draw(context, Flags(kUnderlayFlags), fill, stroke);
        }
        object->Draw(context, Flags(cutFlags), fill, stroke);
    }
    // The second job hangs on the print setting alone: its objects do not pass through
    // IsShownInPreview.
    if (preferences.showPreviewPrint) {
        for (CZM_TalvoObject* object : secondToCut) {
            object->Draw(context, Flags(cutFlags), 0, 0);
        }
    }
    if ((flags & kPreviewMarks) != 0 && preferences.showPreviewRegMarks) {
        DrawPreviewMarks(context);
    }
    // Ends the view transform before the snapshot is copied at the view's origin.
    context.Restore();
    context.PaintOnto(0, 0, composedView_);
    // Drawn after the copy, which would otherwise paint over the markers.
    DrawRulerMarkers(false);
    Invalidate();
}

// Expects the view transform to be in force on the context, as both callers set it. A null
// workspace gives a null document, so the page is asked for only when there is a workspace.
void CZM_TalvoControlMatUI::DrawPreviewMarks(CZM_DrawContext& context)
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (previewHost_ != nullptr && document != nullptr) {
        (void)previewHost_->DrawRegistrationMarks(context, *document, workspace_->GetCurrentPage());
    }
}

// Leaves the kept jobs alone, so a Redraw while this is shown goes to ShowCutJobPreview with them
// and these flags.
void CZM_TalvoControlMatUI::ShowPreview(int flags)
{
    previewShown_ = true;
    previewIndex_ = flags;
    SetBlinkTimer(false);
    // The low byte is always set. Flags 1 give 0x1FF, flags 2 give 0x2FF and flags 3 give 0x3FF,
    // the last two only while the marks setting is on.
    int mode = 0xFF;
    if ((flags & kPreviewMarks) != 0 && ThePreferences().showPreviewRegMarks) {
        mode = 0x2FF;
    }
    if ((flags & kPreviewTwice) != 0) {
        mode |= 0x100;
    }
    RenderPreview(BackgroundSnapshot(), mode);
}

// Does not set previewShown_, so the next Redraw paints the page as usual.
void CZM_TalvoControlMatUI::ShowPagePreview()
{
    SetBlinkTimer(false);
    RenderLayers(BackgroundSnapshot(), 255);
}

// Paints the mat, the print area and the marks, but no objects.
void CZM_TalvoControlMatUI::RenderPreview(CZM_DrawContext& context, int mode)
{
    {
        BareMat bare;
        DrawMat(context);
    }
    context.Save();
    ApplyViewTransform(context);
    if (ThePreferences().showPreviewPrintMargins) {
        DrawPrintArea(context);
    }
    if ((mode & 0x200) != 0) {
        DrawPreviewMarks(context);
    }
    context.Restore();
    context.PaintOnto(0, 0, composedView_);
    DrawRulerMarkers(false);
    DrawToolModeBadge(composedView_);
    Invalidate();
}

void CZM_TalvoControlMatUI::RenderLayers(CZM_DrawContext& context, int /*mode*/)
{
    matLayer_.PaintOnto(0, 0, context);
    context.PaintOnto(0, 0, composedView_);
    DrawToolModeBadge(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
}

// Takes a context without the view transform, so the badge keeps its size at every zoom. In a view
// of 800 by 600 it covers 710 to 790 across and 540 to 590 down.
void CZM_TalvoControlMatUI::DrawToolModeBadge(CZM_DrawContext& context)
{
    const int vw = viewWidth_;
    const int vh = viewHeight_;
    context.Save();
    context.FillRectAlpha({vw - 90, vh - 60, vw - 10, vh - 10}, 0x888888, 0.5);
    context.SetFont(kBadgeFont, 10);
    context.FillRectAlpha({vw - 86, vh - 56, vw - 70, vh - 48}, 0x0000FF, 0.8);
    context.SetColorAlpha(0x0000FF, 0.8);
    context.ShowText(CZM_String(strings::PreviewBadgeCut), vw - 62, vh - 48);
    context.FillRectAlpha({vw - 86, vh - 44, vw - 70, vh - 36}, 0xFF0000, 0.8);
    context.SetColorAlpha(0xFF0000, 0.8);
    context.ShowText(CZM_String(strings::PreviewBadgeDraw), vw - 62, vh - 36);
    context.Restore();
}

// Turns the printer's sizes from inches into document units and outlines the sheet less its
// margins. Without a document or a printer page it draws nothing.
void CZM_TalvoControlMatUI::DrawPrintArea(CZM_DrawContext& context)
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    const std::optional<CZM_PreviewPrinterPage> printer
        = previewHost_ != nullptr ? previewHost_->GetPrinterPage() : std::nullopt;
    if (document == nullptr || !printer) {
        return;
    }
    const double k = CZM_TalvoObject::kUnitsPerInch;
    const double W = k * printer->paperWidth;
    const double H = k * printer->paperHeight;
    const double L = k * printer->marginLeft;
    const double T = k * printer->marginTop;
    const double R = k * printer->marginRight;
    const double B = k * printer->marginBottom;
    // Used only when the mat is not vertical: the x side of its size then runs down the canvas.
    const double matHeight = k * requestedMatSize_.x;
    const bool landscape = printer->orientation == 1;
    ZM_ImageRect area;
    if (document->GetMatOrientation() == CZM_MatOrientation::Vertical) {
        if (!landscape) {
            // At 96 units an inch, a sheet of 8.5 by 11 with margins of 0.25 gives 24, 24, 792,
            // 1032.
            area = {int(L), int(T), int(W - R), int(H - B)};
        } else {
            // The sheet is turned: its width runs down the mat, from the right margin at the top.
            // The same sheet gives 24, 24, 1032, 792.
            area = {int(T), int(R), int((H - B - T) + int(T)), int((W - L - R) + int(R))};
        }
    } else {
        area.left = int(T);
        // Measured up from the mat's lower edge: a side of 12 inches is 1152 units, so a left
        // margin of 24 puts the bottom at 1128.
        area.bottom = int(matHeight - L);
        if (!landscape) {
            area.top = int(area.bottom - (W - L - R));
            area.right = int(H - T);
        } else {
            area.top = int(area.bottom - (H - L - R));
            area.right = int((W - T - B) + int(T));
        }
    }
    context.Save();
    context.SetLineWidth(2);
    context.SetColor(0x000000);
    context.SetFont(kBadgeFont, 16);
    std::string label(std::string_view(printer->printerName));
    label += std::string_view(CZM_String(strings::PreviewPrintableArea));
    context.ShowText(label, area.left + 2, area.top - 2);
    context.SetDotted(1);
    context.AddRect(area.left, area.top, area.Width(), area.Height());
    context.Stroke();
    context.SetDotted(0);
    context.Restore();
}

// The preview state must be cleared before Redraw, which would otherwise paint the preview again
// instead of the page.
void CZM_TalvoControlMatUI::EndCutPreview()
{
    previewJob_ = nullptr;
    previewSecondJob_ = nullptr;
    previewShown_ = false;
    Redraw(0);
}
