// The blinking text caret and the overlay rectangle (the caret line or the rubber band). The
// caret blinks on a half-second timer of the main loop; each tick repaints the view with the caret
// drawn or left out in turn.
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/text/object_group_text.h"
#include "workspace/workspace_ui.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kBlinkIntervalMs = 500;
constexpr int kCaretCursor = 19;  // the I-beam

}  // namespace

void CZM_TalvoControlMatUI::SetBlinkTimer(bool on)
{
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr) {
        return;
    }
    if (on && !caretBlinking_) {
        caretVisible_ = true;
        if (caretTimer_ == nullptr) {
            caretTimer_ = std::make_unique<QTimer>();
            caretTimer_->setInterval(kBlinkIntervalMs);
            QObject::connect(caretTimer_.get(), &QTimer::timeout, [this] { InvalidateCaret(); });
            caretTimer_->start();
        }
    } else if (!on && caretBlinking_) {
        caretTimer_.reset();
        caretVisible_ = false;
        InvalidateObjects();
    }
    caretBlinking_ = on;
}

void CZM_TalvoControlMatUI::RestoreTextCaret()
{
    if (toolMode_ == CZM_CanvasToolMode::TextReady) {
        toolMode_ = CZM_CanvasToolMode::TextEditing;
        SetCursor(kCaretCursor, false);
    }
    UpdateTextCaret();
}

void CZM_TalvoControlMatUI::ResumeTextCaret()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || toolMode_ == CZM_CanvasToolMode::Normal || toolMode_ == CZM_CanvasToolMode::Pen
        || dynamic_cast<CZM_TalvoObjectGroupText*>(page->GetSingleSelectedObject()) == nullptr) {
        return;
    }
    RestoreTextCaret();
    SetBlinkTimer(true);
}

void CZM_TalvoControlMatUI::UpdateTextCaret()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    if (const CZM_TalvoDocument* document = workspace_->GetDocument()) {
        insertionPoint_ = document->GetInsertionPoint();
    }
    // The text being edited is the page's single selected text.
    if (auto* text = dynamic_cast<CZM_TalvoObjectGroupText*>(page->GetSingleSelectedObject())) {
        double x0 = 0;
        double y0 = 0;
        double x1 = 0;
        double y1 = 0;
        text->GetCaretRect(x0, y0, x1, y1);
        SetRubberBandRect(x0, y0, x1, y1);
    }
}

void CZM_TalvoControlMatUI::SetRubberBandRect(double x0, double y0, double x1, double y1)
{
    overlayRect_ = {x0, y0, x1, y1};
    overlayDirtyRect_ = {static_cast<int>(std::min(x0, x1) - 8), static_cast<int>(std::min(y0, y1) - 8),
                         static_cast<int>(std::max(x0, x1) + 8), static_cast<int>(std::max(y0, y1) + 8)};
    // The rectangle is the caret while a text tool is chosen: the candidates follow it.
    if (TakesTypedText()) {
        NotifyInputMethod();
    }
}

void CZM_TalvoControlMatUI::InvalidateObjects()
{
    SetPendingDrawMode(CZM_PendingDraw::Caret);
}

void CZM_TalvoControlMatUI::InvalidateCaret()
{
    // A tick of the blink changes the view only where the caret was last drawn and where it is
    // now: the rest is what the last paint left, so only those two rectangles are painted again.
    const ZM_RECT drawn = caretDirtyRect_;
    (void)CaretLine();
    pendingDraw_ = CZM_PendingDraw::Caret;
    SetNeedsDisplayInRect(drawn);
    SetNeedsDisplayInRect(caretDirtyRect_);
}

CZM_Bounds CZM_TalvoControlMatUI::CaretLine()
{
    const auto view = [this](double v, int origin, int scroll) {
        return static_cast<double>(static_cast<int>(v * zoom_ + origin) - scroll);
    };
    const CZM_Bounds line {
        view(overlayRect_.left, originX_, scrollX_), view(overlayRect_.top, originY_, scrollY_),
        view(overlayRect_.right, originX_, scrollX_), view(overlayRect_.bottom, originY_, scrollY_)};
    caretDirtyRect_ = {static_cast<int>(std::min(line.left, line.right)) - 8,
                       static_cast<int>(std::min(line.top, line.bottom)) - 8,
                       static_cast<int>(std::max(line.left, line.right)) + 8,
                       static_cast<int>(std::max(line.top, line.bottom)) + 8};
    return line;
}

void CZM_TalvoControlMatUI::RedrawWithTextCaret()
{
    CZM_DrawContext& snapshot = BackgroundSnapshot();
    DrawDocument(snapshot, 255);
    snapshot.PaintOnto(0, 0, composedView_);
    DrawSelection(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
    if (const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr) {
        insertionPoint_ = document->GetInsertionPoint();
    }
    if (caretVisible_) {
        // Drawn by the paint event that this invalidation brings (BlitWithTextCaret).
        CaretLine();
        caretVisible_ = false;
    } else {
        caretVisible_ = true;
    }
}

void CZM_TalvoControlMatUI::BlitWithTextCaret(QPainter& painter)
{
    if (const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr) {
        insertionPoint_ = document->GetInsertionPoint();
    }
    const QImage image = ScreenImage(composedView_);
    if (!image.isNull()) {
        painter.drawImage(0, 0, image);
    }
    caretDrawn_ = caretVisible_;
    if (caretVisible_) {
        const CZM_Bounds line = CaretLine();
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(line.left + 0.5, line.top), QPointF(line.right + 0.5, line.bottom));
        painter.restore();
    }
    caretVisible_ = !caretVisible_;
}
