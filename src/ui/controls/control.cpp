/*
 * Ties a control object to a Qt widget, which is either found in an existing widget tree by its
 * signature and dialog number or handed over after creation and marked with the same properties. A
 * found widget is only borrowed, while a created one is deleted with the control. Position, size,
 * state and value calls then all work on that one widget pointer. Most of them quietly do nothing,
 * or give zeros, while no widget is bound.
 */
#include "ui/controls/control.h"

#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/interface_file.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCursor>
#include <QProgressBar>
#include <QVariant>

namespace {

// Both marks must match. The validity check matters for dialog number 0, because a missing
// property would also convert to 0.
bool CarriesId(const QWidget* widget, std::uint32_t signature, std::int32_t dialogNumber)
{
    const QVariant number = widget->property(kDialogNumberProperty);
    return WidgetSignature(widget) == signature && number.isValid() && number.toInt() == dialogNumber;
}

}  // namespace

std::uint32_t WidgetSignature(const QWidget* widget)
{
    if (widget == nullptr) {
        return 0;
    }
    const QVariant sig = widget->property(kSignatureProperty);
    // A widget without a signature gives 0, the same as a signature text that is not four bytes
    // long.
    return sig.isValid() ? FourCharCodeFromText(sig.toString().toStdString()) : 0;
}

QWidget* FindControlWidget(QWidget* root, std::uint32_t signature, std::int32_t dialogNumber)
{
    if (root == nullptr) {
        return nullptr;
    }
    if (CarriesId(root, signature, dialogNumber)) {
        return root;
    }
    // findChildren goes through all depths, so controls nested in panes or group boxes are found
    // too. When two widgets carry the same id, the first in its order wins.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (CarriesId(child, signature, dialogNumber)) {
            return child;
        }
    }
    return nullptr;
}

QWidget* FindUserPane(QWidget* root, std::int32_t paneId)
{
    if (root == nullptr) {
        return nullptr;
    }
    const auto matches = [paneId](const QWidget* widget) {
        const QVariant id = widget->property(kPaneIdProperty);
        return id.isValid() && id.toInt() == paneId;
    };
    if (matches(root)) {
        return root;
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (matches(child)) {
            return child;
        }
    }
    return nullptr;
}

CZM_Control::~CZM_Control()
{
    if (owned_ && widget_) {
        delete widget_.data();
    }
}

bool CZM_Control::Create(CZM_Dialog&, std::uint32_t, const ZM_RECT&, std::string_view)
{
    return IsUnbound();
}

bool CZM_Control::CreateWithTitleId(CZM_Dialog&, std::uint32_t, const ZM_RECT&, StringId)
{
    return IsUnbound();
}

// A null widget leaves the earlier binding as it was. Otherwise the fields are set before OnAttach
// runs, so it can use them, and its result is returned; a false result can therefore come with the
// widget already bound.
bool CZM_Control::Bind(QWidget* found, std::uint32_t signature, std::int32_t dialogNumber)
{
    if (found == nullptr) {
        return false;
    }
    widget_ = found;
    signature_ = signature;
    dialogNumber_ = dialogNumber;
    owned_ = false;
    return OnAttach();
}

bool CZM_Control::AttachInView(std::uint32_t signature, QWidget* rootView, std::int32_t dialogNumber)
{
    QWidget* found = FindControlWidget(rootView, signature, dialogNumber);
    // The root is set before Bind, so OnAttach runs with it in place; a failed search keeps the
    // former root.
    if (found != nullptr) {
        root_ = rootView;
    }
    return Bind(found, signature, dialogNumber);
}

bool CZM_Control::AttachInWindow(std::uint32_t signature, QWidget* window, std::int32_t dialogNumber)
{
    QWidget* found = FindControlWidget(window, signature, dialogNumber);
    if (found != nullptr) {
        root_ = window;
    }
    return Bind(found, signature, dialogNumber);
}

// The pane view, when the dialog has one, is preferred to the window, so created controls become
// children of the pane.
QWidget* CZM_Control::CreationParent(CZM_Dialog& dialog)
{
    return dialog.GetPaneView() != nullptr ? dialog.GetPaneView() : dialog.GetWindowRef();
}

// Gives a newly made widget the marks that FindControlWidget looks for, so later searches find it
// like any other, and makes the control its owner. Call it once per widget, because each call
// shrinks the font again.
bool CZM_Control::BindCreated(CZM_Dialog& dialog, std::uint32_t signature, QWidget* widget)
{
    if (widget == nullptr) {
        return false;
    }
    QWidget* parent = CreationParent(dialog);
    if (widget->parentWidget() != parent) {
        widget->setParent(parent);
    }
    widget->setProperty(kSignatureProperty, QString::fromStdString(FourCharText(signature)));
    widget->setProperty(kDialogNumberProperty, dialog.GetDialogNumber());
    QFont small = widget->font();
    // A font of 10 points becomes 9 points.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    widget->setFont(small);
    widget_ = widget;
    root_ = parent;
    signature_ = signature;
    owned_ = true;
    dialog.RouteControlHits(widget);
    // setParent hides a widget, and a child added to a window already on screen stays hidden until
    // it is shown, so this comes after the parent is set.
    widget->show();
    return true;
}

// Refuses when a widget is already bound, since overwriting the pointer would lose an owned widget
// without deleting it. Neither signature nor root is set here.
bool CZM_Control::BindOwned(QWidget* widget)
{
    if (widget == nullptr || !IsUnbound()) {
        return false;
    }
    widget_ = widget;
    owned_ = true;
    return true;
}

bool CZM_Control::SetControlRef(QWidget* widget)
{
    if (widget == nullptr) {
        return false;
    }
    widget_ = widget;
    owned_ = false;
    return true;
}

// Only an owned widget is deleted; a borrowed one stays alive and bound, and the result is true
// either way. Clearing the pointer and the flag keeps the destructor from deleting it again.
bool CZM_Control::Destroy()
{
    if (owned_) {
        delete widget_.data();
        widget_.clear();
        owned_ = false;
    }
    return true;
}

bool CZM_Control::RemoveFromSuperview()
{
    if (!widget_) {
        return false;
    }
    widget_->hide();
    widget_->setParent(nullptr);
    widget_.clear();
    owned_ = false;
    return true;
}

// The rectangle is in the parent's coordinates, the same that MoveTo takes, so a position read
// here can be passed back unchanged.
bool CZM_Control::GetBoundsRect(ZM_RECT& rect) const
{
    return GetFrame(rect);
}

bool CZM_Control::GetPosition(int& x, int& y) const
{
    ZM_RECT rect;
    GetBoundsRect(rect);
    x = rect.left;
    y = rect.top;
    return true;
}

bool CZM_Control::MoveTo(int x, int y)
{
    if (widget_) {
        widget_->move(x, y);
    }
    return true;
}

int CZM_Control::GetLeft() const
{
    int x = 0;
    int y = 0;
    GetPosition(x, y);
    return x;
}

// Moving one edge reads the other back first, so the control keeps its size and its top.
bool CZM_Control::SetLeft(int x)
{
    return MoveTo(x, GetTop());
}

int CZM_Control::GetTop() const
{
    int x = 0;
    int y = 0;
    GetPosition(x, y);
    return y;
}

bool CZM_Control::SetTop(int y)
{
    return MoveTo(GetLeft(), y);
}

bool CZM_Control::GetSize(int& width, int& height) const
{
    ZM_RECT rect;
    GetClientRect(rect);
    // The client rectangle starts at 0, 0, so its right and bottom are the width and height.
    width = rect.right;
    height = rect.bottom;
    return true;
}

bool CZM_Control::SetSize(int width, int height)
{
    if (widget_) {
        widget_->resize(width, height);
    }
    return true;
}

int CZM_Control::GetWidth() const
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    return width;
}

bool CZM_Control::SetWidth(int width)
{
    return SetSize(width, GetHeight());
}

int CZM_Control::GetHeight() const
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    return height;
}

bool CZM_Control::SetHeight(int height)
{
    return SetSize(GetWidth(), height);
}

bool CZM_Control::Invalidate()
{
    if (widget_) {
        widget_->update();
    }
    return true;
}

// Unlike Show and MoveTo, this reports a missing widget by returning false.
bool CZM_Control::Enable(bool enabled)
{
    if (!widget_) {
        return false;
    }
    widget_->setEnabled(enabled);
    return true;
}

bool CZM_Control::IsEnabled() const
{
    // Qt also counts a widget as disabled while a parent is disabled, so this can be false after
    // Enable(true).
    return widget_ && widget_->isEnabled();
}

bool CZM_Control::Show(bool visible)
{
    if (widget_) {
        widget_->setVisible(visible);
    }
    return true;
}

// isHidden looks at the widget's own state, so a control that was shown still counts as visible
// while only its parent is hidden.
bool CZM_Control::IsVisible() const
{
    return widget_ && !widget_->isHidden();
}

bool CZM_Control::GetClientRect(ZM_RECT& rect) const
{
    rect = {};
    if (widget_) {
        rect.right = widget_->width();
        rect.bottom = widget_->height();
    }
    return true;
}

bool CZM_Control::GetScreenRect(ZM_RECT& rect) const
{
    rect = {};
    if (widget_) {
        const QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
        rect = {origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height()};
    }
    return true;
}

bool CZM_Control::GetFrame(ZM_RECT& rect) const
{
    rect = {};
    if (widget_) {
        const QRect frame = widget_->geometry();
        // Right and bottom lie one past the last pixel, so that Width() gives the true width: a
        // widget at x 10 that is 50 wide gets right 60, where QRect::right() would give 59.
        rect = {frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
    }
    return true;
}

void CZM_Control::SetBounds(const ZM_RECT& rect)
{
    if (widget_) {
        widget_->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
}

void CZM_Control::GetScrollPosition(int& x, int& y) const
{
    x = 0;
    y = 0;
}

void CZM_Control::SetScrollPosition(int, int)
{ }

void CZM_Control::Refresh()
{
    Invalidate();
}

// The widget's class decides what the value means. Only the slider's signals are blocked;
// setChecked and setCurrentIndex still emit on a change, so connected slots may run.
void CZM_Control::SetControlValue(int value)
{
    QWidget* widget = widget_.data();
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setChecked(value != 0);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setValue(value);
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        // List values count from 1, and 0 selects no row. With three rows, 2 selects index 1, 7 is
        // clamped to 3 and selects index 2, and 0 gives index -1.
        list->setCurrentIndex(std::clamp(value, 0, list->count()) - 1);
    }
}

int CZM_Control::GetControlValue() const
{
    QWidget* widget = widget_.data();
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        return slider->value();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->isChecked() ? 1 : 0;
    }
    if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        return bar->value();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        // Undoes the shift made in SetControlValue: index 2 reads as 3, and no selection (-1)
        // reads as 0.
        return list->currentIndex() + 1;
    }
    return 0;
}

void CZM_Control::SetControlRange(int minimum, int maximum)
{
    QWidget* widget = widget_.data();
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        // A narrower range can move the slider's value, and the blocker keeps that from being
        // signalled: at value 80, a new maximum of 50 silently makes it 50.
        const QSignalBlocker quiet(slider);
        slider->setRange(minimum, maximum);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(minimum, maximum);
    }
}

// Lists fall through to 0, which fits their value for no selected row.
int CZM_Control::GetControlMinimum() const
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_.data())) {
        return slider->minimum();
    }
    if (auto* bar = qobject_cast<QProgressBar*>(widget_.data())) {
        return bar->minimum();
    }
    return 0;
}

int CZM_Control::GetControlMaximum() const
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_.data())) {
        return slider->maximum();
    }
    if (auto* bar = qobject_cast<QProgressBar*>(widget_.data())) {
        return bar->maximum();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget_.data())) {
        // The row count is the highest value a list takes, since its rows count from 1: four rows
        // give 4.
        return list->count();
    }
    return 0;
}
