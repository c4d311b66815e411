/*
 * Implements two controls that hold a number in a range: a slider and a scroll bar with a value
 * event. Both keep the number in the base's control value and start with a Qt range of 0 to 100.
 * On the scroll bar, user actions reach the event through connections made in OnAttach, and
 * StepPart fires it for moves made in code. SetValueChecked and ScrollBy change the value without
 * firing it themselves.
 */
#include "ui/controls/control_slider.h"

#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"

#include <QObject>
#include <QScrollBar>
#include <QSlider>

bool CZM_ControlSlider::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                               std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    // A square slider comes out horizontal, while a square scroll bar below comes out vertical.
    auto* slider = new QSlider(bounds.Width() >= bounds.Height() ? Qt::Horizontal : Qt::Vertical);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(25);  // five marks across the range
    // During a drag Qt then reports the new value only on release; the scroll bar does the
    // opposite.
    slider->setTracking(false);
    slider->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, slider);
}

bool CZM_ControlSlider::SetValue(int value, bool refresh)
{
    SetControlValue(value);
    // Refresh does nothing in this class, so the flag matters only to a subclass that overrides
    // it.
    if (refresh) {
        Refresh();
    }
    return true;
}

bool CZM_ControlSlider::SetRange(int minimum, int maximum, bool refresh)
{
    SetControlRange(minimum, maximum);
    if (refresh) {
        Refresh();
    }
    return true;
}

void CZM_ControlSlider::SetCompanionText(std::string_view text)
{
    if (companionField != nullptr) {
        companionField->SetText(text, true);
    } else if (companionText != nullptr) {
        companionText->SetText(text, true);
    }
}

CZM_ControlScrollBar2::CZM_ControlScrollBar2() = default;
CZM_ControlScrollBar2::~CZM_ControlScrollBar2() = default;

bool CZM_ControlScrollBar2::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* bar = new QScrollBar(bounds.Width() > bounds.Height() ? Qt::Horizontal : Qt::Vertical);
    bar->setRange(0, 100);
    bar->setTracking(true);
    bar->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, bar)) {
        return false;
    }
    return OnAttach();
}

bool CZM_ControlScrollBar2::OnAttach()
{
    auto* bar = WidgetAs<QScrollBar>();
    if (bar == nullptr) {
        return false;
    }
    bar->setPageStep(bar->width() + 16);
    // The tracker is the context of the connections below. Replacing it drops those of an earlier
    // attach, so one move is not reported twice, and they also end when the control does.
    tracker_ = std::make_unique<QObject>();
    // A user's action is announced before the position moves; the event follows once it has.
    QObject::connect(bar, &QAbstractSlider::sliderPressed, tracker_.get(),
                     [this, bar] { trackingStart_ = bar->value(); });
    QObject::connect(bar, &QAbstractSlider::actionTriggered, tracker_.get(), [this, bar](int action) {
        if (action == QAbstractSlider::SliderNoAction) {
            return;
        }
        // Qt's setValue raises no actionTriggered, so a value set by the program does not arm this
        // connection.
        QObject::connect(
            bar, &QAbstractSlider::valueChanged, tracker_.get(),
            [this](int value) { valueEvent_.Fire(value); }, Qt::SingleShotConnection);
    });
    return true;
}

bool CZM_ControlScrollBar2::SetValueChecked(int value, bool refresh)
{
    // Both ends are allowed: in 0 to 100, 100 is taken and 101 refused, where ScrollBy would
    // clamp.
    if (value < GetControlMinimum() || value > GetControlMaximum()) {
        return false;
    }
    SetControlValue(value);
    if (refresh) {
        Invalidate();
    }
    return true;
}

bool CZM_ControlScrollBar2::SetRange(int minimum, int maximum, bool refresh)
{
    SetControlRange(minimum, maximum);
    if (refresh) {
        Invalidate();
    }
    return true;
}

int CZM_ControlScrollBar2::ScrollBy(int delta)
{
    const int before = GetControlValue();
    // From 95 in a range of 0 to 100, a delta of 10 stops at 100 and returns 5; at the end it
    // returns 0.
    const int after = std::clamp(before + delta, GetControlMinimum(), GetControlMaximum());
    SetControlValue(after);
    return after - before;
}

void CZM_ControlScrollBar2::StepPart(int part)
{
    int delta = 0;
    switch (part) {
    case kUpArrow:
        delta = -lineStep_;
        break;
    case kDownArrow:
        delta = lineStep_;
        break;
    case kPageUp:
        // A page is measured in pixels of height and used as value units: 120 high with divisor 1
        // moves by 120. The divisor must not be 0.
        delta = -(GetHeight() / pageDivisor_);
        break;
    case kPageDown:
        delta = GetHeight() / pageDivisor_;
        break;
    case kThumb:
        // The distance back to the drag's start: begun at 40 and now at 70, this gives -30.
        delta = trackingStart_ - GetControlValue();
        break;
    default:
        return;
    }
    // The event fires only if the position really moved, so a step against an end stays silent.
    if (delta != 0 && GetWidget() != nullptr && ScrollBy(delta) != 0) {
        valueEvent_.Fire(GetControlValue());
    }
}
