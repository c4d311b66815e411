/*
 * Runs the pop-up list of a button's variants. OnInitDialog counts the rows and sizes the window,
 * OnDraw paints them, and the mouse handlers turn global points into rows through RowAt. Moves
 * shift the highlight, while a press or release goes through ChooseAt, which hands the row's kind
 * to the button and hides the list. An application-wide event filter, armed by WaitForClick,
 * closes a list left open. It exists only after OnInitDialog has succeeded, so its users test the
 * pointer first.
 */
#include "canvas/palette/talvo_tools_extras_dialog.h"

#include "canvas/palette/talvo_tools_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kMarkSize = 4;
const QColor kHighlight(120, 120, 120);
}  // namespace

/// While armed, closes the list on a press outside it or on Escape, and disarms itself when the
/// list hides by any route.
class CZM_TalvoToolsExtrasDialog::Closer final : public QObject {
public:
    explicit Closer(QWidget& list)
        : list_(list)
    { }

    // The flag keeps the filter installed once, so repeated calls to Arm or Disarm change nothing.
    void Arm()
    {
        if (!armed_) {
            qApp->installEventFilter(this);
            armed_ = true;
        }
    }
    void Disarm()
    {
        if (armed_) {
            qApp->removeEventFilter(this);
            armed_ = false;
        }
    }

    // Sees the application's events while armed. Returning false lets an event travel on to its
    // target, returning true swallows it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A choice or another caller may have hidden the list already; the next event of any type
        // then removes the filter.
        if (!list_.isVisible()) {
            Disarm();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Qt also passes presses through window objects that are not widgets. The cast gives
            // null for those, and they are ignored here.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() != &list_) {
                Disarm();
                list_.hide();  // the press goes on to what it was made on
            }
            return false;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Disarm();
                list_.hide();
                // Swallowed, so the Escape that closes the list does not also act on the widget
                // with the focus.
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QWidget& list_;
    bool armed_ = false;
};

CZM_TalvoToolsExtrasDialog::CZM_TalvoToolsExtrasDialog(CZM_TalvoToolsButton& button)
    : button_(button)
    , highlight_(button.GetKind())
{ }

CZM_TalvoToolsExtrasDialog::~CZM_TalvoToolsExtrasDialog()
{
    // The filter refers to the list's window and must stop watching before it is destroyed.
    if (closer_) {
        closer_->Disarm();
    }
}

bool CZM_TalvoToolsExtrasDialog::OnInitDialog()
{
    rows_ = int(button_.GetToolList().size());
    QWidget* window = GetWindowRef();
    if (rows_ == 0 || window == nullptr) {
        return false;
    }
    // A list that opens under the pointer while the button keeps the mouse: no frame, no focus.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Three variants give a window of 200 by 84 pixels.
    window->setFixedSize(kListWidth, rows_ * kRowHeight);
    // The row under the pointer lights up while the list waits for a click: every widget of the
    // list tracks the pointer, or moves without a button never reach it.
    window->setMouseTracking(true);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->setMouseTracking(true);
    closer_ = std::make_unique<Closer>(*window);
    return true;
}

bool CZM_TalvoToolsExtrasDialog::OnDraw()
{
    QWidget* window = GetWindowRef();
    QPainter painter(window);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& variants = button_.GetToolList();
    const CZM_ToolKind current = button_.GetCurrentToolKind();
    // The count was taken when the window was sized, so the present size is tested too, in case
    // the button's list has become shorter.
    for (int row = 0; row < rows_ && row < int(variants.size()); ++row) {
        const ZM_TOOLVARIANT& variant = *variants[std::size_t(row)];
        // Row 2 covers y 56 to 83. Its mark starts at y 68 and its icon at y 62, which centres the
        // 4-pixel mark and the 16-pixel icon in the 28 pixels.
        const int top = row * kRowHeight;
        painter.fillRect(0, top, kListWidth, kRowHeight,
                         variant.kind == highlight_ ? kHighlight : window->palette().color(QPalette::Window));
        if (variant.kind == current) {
            painter.fillRect(2, top + 12, kMarkSize, kMarkSize, Qt::black);
        }
        if (variant.icon.HasIconRef()) {
            variant.icon.IconRef().paint(&painter, QRect(8, top + 6, 16, 16));
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(28, top, kListWidth - 28, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromUtf8(std::string_view(variant.name).data(),
                                           qsizetype(std::string_view(variant.name).size())));
    }
    return true;
}

int CZM_TalvoToolsExtrasDialog::RowAt(int x, int y) const
{
    QWidget* window = GetWindowRef();
    if (window == nullptr) {
        return -1;
    }
    const QPoint local = window->mapFromGlobal(QPoint(x, y));
    // Integer division rounds toward zero, so without this test y = -5 would give row 0 instead of
    // no row.
    if (local.y() < 0) {
        return -1;
    }
    // With three rows, y = 83 gives row 2, while y = 84 gives 3 and so -1.
    const int row = local.y() / kRowHeight;
    return row < rows_ ? row : -1;
}

bool CZM_TalvoToolsExtrasDialog::OnMouseMove(int x, int y, std::uint32_t /*modifiers*/)
{
    // A point off the rows leaves the last highlight in place.
    const int row = RowAt(x, y);
    if (row >= 0) {
        SetHighlightKind(button_.GetToolList()[std::size_t(row)]->kind);
    }
    return true;
}

// Disarms first, so the filter is gone before the list hides. The list closes whether or not the
// point met a row.
void CZM_TalvoToolsExtrasDialog::ChooseAt(int x, int y)
{
    if (closer_) {
        closer_->Disarm();
    }
    const int row = RowAt(x, y);
    if (row >= 0) {
        button_.FindToolByKey(button_.GetToolList()[std::size_t(row)]->kind);
    }
    Hide();
}

bool CZM_TalvoToolsExtrasDialog::OnMouseUp(int x, int y, std::uint32_t /*modifiers*/)
{
    ChooseAt(x, y);
    return true;
}

bool CZM_TalvoToolsExtrasDialog::OnMouseDown(int x, int y, std::uint32_t /*modifiers*/)
{
    ChooseAt(x, y);
    return true;
}

void CZM_TalvoToolsExtrasDialog::SetHighlightKind(CZM_ToolKind kind)
{
    highlight_ = kind;
    if (QWidget* window = GetWindowRef()) {
        window->update();
    }
}

void CZM_TalvoToolsExtrasDialog::ShowNextToButton()
{
    QWidget* window = GetWindowRef();
    QWidget* anchor = button_.GetWidget();
    if (window == nullptr || anchor == nullptr) {
        return;
    }
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
    window->move(corner.x() + 12, corner.y());
    window->show();
    window->raise();
    window->update();
}

void CZM_TalvoToolsExtrasDialog::WaitForClick()
{
    // Arming for a hidden list would be pointless, since the first event would disarm the filter
    // again.
    if (closer_ && IsVisible()) {
        closer_->Arm();
    }
}
