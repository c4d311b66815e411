/*
 * Draws the pens of a set as rows on a plain widget and turns left clicks into a selection.
 * OnAttach installs an event filter that sends paint events to Paint and the height of a click to
 * SelectAt; both count in kRowHeight, so the row drawn and the row hit agree. The selection is
 * kept as a pen id and looked up in the set when the pen is wanted. The set is borrowed and must
 * stay alive until SetPenSet replaces it.
 */
#include "cutsetup/presets/control_pen_colors.h"

#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr QRgb kSelectedRow = qRgb(0xB5, 0xD5, 0xFF);
constexpr QRgb kRowLine = qRgb(0xCC, 0xCC, 0xCC);
constexpr int kSwatchInset = 4;
constexpr int kSwatchSize = 16;
constexpr int kTextLeft = 32;

// Red sits in the lowest byte, the reverse of QRgb, so the value can't go to QColor directly:
// 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored.
QColor ColorOf(std::uint32_t packed)
{
    return QColor(int(packed & 0xFF), int((packed >> 8) & 0xFF), int((packed >> 16) & 0xFF));
}
}  // namespace

/// Paints the rows and turns clicks into selections.
class PenRowsPainter final : public QObject {
public:
    explicit PenRowsPainter(CZM_TalvoControlPenColors& list)
        : list_(list)
    { }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            list_.Paint();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                list_.SelectAt(mouse->position().toPoint().y());
            }
            // Presses of the other buttons are consumed too, without changing the selection.
            return true;
        }
        return false;
    }

private:
    CZM_TalvoControlPenColors& list_;
};

CZM_TalvoControlPenColors::CZM_TalvoControlPenColors() = default;

CZM_TalvoControlPenColors::~CZM_TalvoControlPenColors()
{
    // The filter holds a reference to this list, so it comes off the widget before the list is
    // gone.
    if (QWidget* widget = GetWidget(); widget != nullptr && events_) {
        widget->removeEventFilter(events_.get());
    }
}

bool CZM_TalvoControlPenColors::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    events_ = std::make_unique<PenRowsPainter>(*this);
    widget->installEventFilter(events_.get());
    // Qt no longer clears the background with this attribute, so Paint must cover the whole
    // widget; its white fill does that even when there is no set.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    Refresh();
    return true;
}

void CZM_TalvoControlPenColors::SetPenSet(const CZM_TalvoPenSet* set, int selectedPenId)
{
    set_ = set;
    selectedPenId_ = selectedPenId;
    Refresh();
}

CZM_TalvoPenColor* CZM_TalvoControlPenColors::GetSelectedPen() const
{
    if (set_ == nullptr || selectedPenId_ == 0) {
        return nullptr;
    }
    // The id is searched afresh on each call, so a pen removed from the set gives null here.
    for (int i = 0; i < set_->GetPenCount(); ++i) {
        if (set_->PenAt(i)->GetPenId() == selectedPenId_) {
            return set_->PenAt(i);
        }
    }
    return nullptr;
}

void CZM_TalvoControlPenColors::SelectAt(int y)
{
    if (set_ == nullptr || y < 0) {
        return;
    }
    // Integer division finds the row: y = 50 gives 50 / 24 = 2, the third pen. A null pen leaves
    // the earlier selection in place.
    if (const CZM_TalvoPenColor* pen = set_->PenAt(y / kRowHeight)) {
        selectedPenId_ = pen->GetPenId();
        Invalidate();
    }
}

void CZM_TalvoControlPenColors::Refresh()
{
    if (QWidget* widget = GetWidget()) {
        // The list is as tall as its rows; the scroll area around it scrolls.
        const int rows = set_ != nullptr ? set_->GetPenCount() : 0;
        // Five pens ask for 120 pixels, no set for 0.
        widget->setMinimumHeight(rows * kRowHeight);
        widget->update();
    }
}

void CZM_TalvoControlPenColors::Paint() const
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    painter.fillRect(widget->rect(), Qt::white);
    if (set_ == nullptr) {
        return;
    }
    const int width = widget->width();
    for (int i = 0; i < set_->GetPenCount(); ++i) {
        const CZM_TalvoPenColor& pen = *set_->PenAt(i);
        const QRect row(0, i * kRowHeight, width, kRowHeight);
        if (pen.GetPenId() == selectedPenId_) {
            painter.fillRect(row, QColor(kSelectedRow));
        }
        painter.setPen(QColor(kRowLine));
        // drawRect with a one-pixel line reaches one pixel past the width and height given, so
        // both shrink by one to keep the line inside its row.
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        const QRect swatch(kSwatchInset, row.top() + kSwatchInset, kSwatchSize, kSwatchSize);
        painter.fillRect(swatch, ColorOf(pen.GetColor()));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(QRect(kTextLeft, row.top(), width - kTextLeft, kRowHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(pen.GetName().str()));
    }
}
