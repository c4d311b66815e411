// The input method's side of the text tools: its questions and its text (CZM_CanvasInputMethod),
// and what the canvas does with them.
#include "canvas/view/canvas_input_method.h"

#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "workspace/workspace_ui.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// Room between the caret and the text being composed, and around that text, in view pixels.
constexpr int kPreeditGap = 2;

}  // namespace

// The canvas is held by reference and must outlive this object. The viewport and the window are
// held through QPointer, which turns null when the widget is destroyed.
CZM_CanvasInputMethod::CZM_CanvasInputMethod(CZM_TalvoControlMatUI& canvas, QWidget& viewport)
    : canvas_(canvas)
    , viewport_(&viewport)
{
    viewport.installEventFilter(this);
    WatchWindow();
}

void CZM_CanvasInputMethod::WatchWindow()
{
    QWidget* window = viewport_ != nullptr ? viewport_->window() : nullptr;
    // Nothing to do when the window is unchanged, or when the viewport is its own top-level window
    // and so has the filter from the constructor. This makes repeated calls cheap, and
    // NotifyInputMethod relies on that.
    if (window == window_.data() || window == viewport_.data()) {
        return;
    }
    if (window_ != nullptr) {
        // The filter leaves the old window first, otherwise input events there would still be
        // answered for a canvas that has moved away.
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (window_ != nullptr) {
        window_->installEventFilter(this);
    }
}

// True means the event was answered here and goes no further; false lets the widget handle it as
// usual. Input events are taken only while the canvas takes typed text, so other fields in the
// same window keep their own input method.
bool CZM_CanvasInputMethod::eventFilter(QObject* watched, QEvent* event)
{
    const bool input = event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Elsewhere the widget answers for itself: the window takes no text of its own.
    if (!input || widget == nullptr || viewport_ == nullptr || !canvas_.TakesTypedText()) {
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        const auto& text = *static_cast<QInputMethodEvent*>(event);
        canvas_.OnInputMethodText(text.commitString().toStdU16String(),
                                  text.preeditString().toStdU16String());
        event->accept();
        return true;
    }
    auto& query = *static_cast<QInputMethodQueryEvent*>(event);
    const QRect caret = canvas_.CaretRectInView();
    // The question may come to the window or to the viewport, and the answer must be in the
    // coordinates of the one asked. With the viewport at (60, 90) in its window, a caret at (10,
    // 20) is reported as (70, 110) to the window and unchanged to the viewport.
    const QRect there(widget->mapFromGlobal(viewport_->mapToGlobal(caret.topLeft())), caret.size());
    for (const Qt::InputMethodQuery asked :
         {Qt::ImEnabled, Qt::ImCursorRectangle, Qt::ImAnchorRectangle, Qt::ImHints, Qt::ImSurroundingText,
          Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImCurrentSelection, Qt::ImFont}) {
        // One query can ask for several values at once, and only those asked for are filled in.
        if ((query.queries() & asked) == 0) {
            continue;
        }
        switch (asked) {
        case Qt::ImEnabled:
            // Always true at this point, because the check on TakesTypedText above has already
            // passed.
            query.setValue(asked, true);
            break;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            query.setValue(asked, there);
            break;
        case Qt::ImHints:
            query.setValue(asked, int(Qt::ImhMultiLine));
            break;
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
            // Cursor and anchor are both 0 to agree with the empty surrounding text given below:
            // no letters, no selection.
            query.setValue(asked, 0);
            break;
        case Qt::ImFont:
            query.setValue(asked, viewport_->font());
            break;
        default:
            // The letters around the caret are not offered: the method composes from its keys.
            query.setValue(asked, QString());
            break;
        }
    }
    query.accept();
    return true;
}

// ---- The canvas's side

bool IsTextToolKind(CZM_ToolKind kind)
{
    return kind == CZM_ToolKind::Text || kind == CZM_ToolKind::TextVertical || kind == CZM_ToolKind::TextPath
        || kind == CZM_ToolKind::TextArch;
}

// All parts must be there: document, page, current tool, and a text tool chosen in the document.
// The event filter asks this for each input event, so a change of tool takes effect at once.
bool CZM_TalvoControlMatUI::TakesTypedText() const
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    return document != nullptr && workspace_->GetCurrentPage() != nullptr && currentTool_ != nullptr
        && IsTextToolKind(document->GetToolData().currentTool);
}

QRect CZM_TalvoControlMatUI::CaretRectInView() const
{
    const auto view = [this](double v, int origin, int scroll) {
        // Floor, unlike a plain cast, also rounds down left of zero: -0.4 gives -1 and not 0.
        // Example: v = 10.6, zoom 2, origin 5 and scroll 20 give floor(26.2) - 20 = 6.
        return static_cast<int>(std::floor(v * zoom_ + origin)) - scroll;
    };
    const int x0 = view(overlayRect_.left, originX_, scrollX_);
    const int x1 = view(overlayRect_.right, originX_, scrollX_);
    const int y0 = view(overlayRect_.top, originY_, scrollY_);
    const int y1 = view(overlayRect_.bottom, originY_, scrollY_);
    // The corners are sorted because the overlay's sides may come in either order. QRect counts
    // both corners as inside, so a caret without width still comes out one pixel wide.
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
}

void CZM_TalvoControlMatUI::OnInputMethodText(std::u16string_view commit, std::u16string_view preedit)
{
    // Measured before anything changes: both the composed text and the caret it stands at may move
    // below, and the old place has to be repainted as well as the new one.
    const QRect before = PreeditRect();
    preedit_.assign(preedit);
    if (!commit.empty() && previewShown_) {
        // Only chosen text ends the preview; text still being composed leaves it up.
        EndCutPreview();
    }
    // Each chosen character is typed as its key would type it, into the same undo steps. Halves
    // of characters past the basic plane are left out, as a paste leaves them out.
    for (const char16_t c : commit) {
        if (currentTool_ != nullptr && (c < 0xD800 || c > 0xDFFF)) {
            (void)currentTool_->OnKeyChar(c, 0);
        }
    }
    if (view_ != nullptr) {
        view_->viewport()->update(before.united(PreeditRect()));
    }
    // Comes last, so that the input method asks for the caret after the typed letters have moved
    // it.
    NotifyInputMethod();
}

void CZM_TalvoControlMatUI::EndInputMethodText()
{
    if (preedit_.empty()) {
        return;
    }
    // Taken before the text is cleared, since PreeditRect is empty without text and the old box
    // would stay on screen.
    const QRect shown = PreeditRect();
    preedit_.clear();
    if (view_ != nullptr) {
        view_->viewport()->update(shown);
    }
    // Makes the input method forget its half-composed text too, or it would go on composing what
    // the canvas no longer shows.
    QGuiApplication::inputMethod()->reset();
}

void CZM_TalvoControlMatUI::NotifyInputMethod()
{
    if (inputMethod_ != nullptr) {
        // The window is checked first, so that the questions raised by the update below reach the
        // filter even if the view has changed windows.
        inputMethod_->WatchWindow();
    }
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImHints);
}

QFont CZM_TalvoControlMatUI::PreeditFont() const
{
    QFont font = view_ != nullptr ? view_->viewport()->font() : QFont();
    // About the height of the letters it goes in among, within reason.
    constexpr int kSmallest = 12;
    constexpr int kLargest = 72;
    // Three quarters of the caret's height, kept within the limits: a caret of 40 pixels gives 30,
    // one of 10 gives 12 and one of 200 gives 72.
    font.setPixelSize(std::clamp(CaretRectInView().height() * 3 / 4, kSmallest, kLargest));
    return font;
}

QRect CZM_TalvoControlMatUI::PreeditRect() const
{
    if (preedit_.empty()) {
        return {};
    }
    const QFontMetrics metrics(PreeditFont());
    const QRect caret = CaretRectInView();
    const int width = metrics.horizontalAdvance(QString::fromStdU16String(preedit_));
    const int height = metrics.height();
    // The box is wider and higher than the text by a gap on each side, and DrawPreedit takes the
    // same gap off again, so both must change together.
    return QRect(caret.right() + kPreeditGap, caret.center().y() - height / 2, width + 2 * kPreeditGap,
                 height + 2 * kPreeditGap);
}

void CZM_TalvoControlMatUI::DrawPreedit(QPainter& painter) const
{
    const QRect box = PreeditRect();
    if (box.isEmpty()) {
        return;
    }
    // Underlined on white beside the caret, as input methods show text not yet chosen.
    painter.save();
    painter.fillRect(box, Qt::white);
    painter.setFont(PreeditFont());
    painter.setPen(Qt::black);
    const QRect inside = box.adjusted(kPreeditGap, kPreeditGap, -kPreeditGap, -kPreeditGap);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdU16String(preedit_));
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawLine(inside.bottomLeft(), inside.bottomRight());
    painter.restore();
}
