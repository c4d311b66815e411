/*
 * Ties a window to a dialog object by storing the object's address as a property of the root
 * widget. A control's signal climbs the parent chain to the nearest marked root, whose DispatchHit
 * runs OnCommand, records the focus control and hands an unhandled hit to the dialog around a
 * pane. BuildWindow and CreateWindow both call Install, which sets the mark and connects the
 * controls. A modal run ends in RunLoop, which deletes the window and returns result_; a close
 * from inside a handler leaves the deletion to the event loop.
 */
#include "ui/dialogs/dialog.h"

#include "foundation/strings/ascii_case.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog_window.h"
#include "ui/resources/interface_file.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kDialogObjectProperty[] = "marloDialog";
constexpr char kRoutedProperty[] = "marloRouted";

// One list for all dialogs: AttachControl adds to it and TakeAttachFailures empties it.
std::vector<std::string>& AttachFailures()
{
    static std::vector<std::string> failures;
    return failures;
}

// The sort key for dropped files. The folder plays no part, so a/B.png and c/b.png compare as
// equal.
std::string LowerFileName(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(AsciiToLower(c)); });
    return name;
}

}  // namespace

std::vector<std::string> TakeAttachFailures()
{
    // The exchange leaves an empty list behind, so each failure is handed out once.
    return std::exchange(AttachFailures(), {});
}

CZM_Dialog::~CZM_Dialog()
{
    // The event filter and the root's property both refer to this object, so they go before any
    // widget is deleted.
    Uninstall();
    if (auto* window = qobject_cast<DialogWindow*>(window_.data())) {
        window->Forget();
    }
    // A borrowed window, or the one a pane sits in, is left to its owner.
    if (!borrowed_ && !pane_ && window_) {
        delete window_.data();
    }
    // A pane placed nowhere belongs to nobody else.
    if (paneView_ && paneView_->parentWidget() == nullptr) {
        delete paneView_.data();
    }
}

// Reads back the address Install stored on a root widget. Null for a widget that is no dialog's
// root, and for a root after Uninstall, so callers climb the parents until they meet one that
// answers.
CZM_Dialog* CZM_Dialog::FromRootWidget(const QWidget* widget)
{
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant value = widget->property(kDialogObjectProperty);
    return value.isValid() ? reinterpret_cast<CZM_Dialog*>(value.value<quintptr>()) : nullptr;
}

void CZM_Dialog::Install(QWidget* root, bool geometryEvents)
{
    // Lets go of any earlier root first, so one dialog never marks two.
    Uninstall();
    eventRoot_ = root;
    geometryEvents_ = geometryEvents;
    // The filter watches the whole application (it hears the controls' keys first), which takes
    // in the root's own events: filtering the root as well would hand each of them over twice.
    filter_ = std::make_unique<DialogEventFilter>(*this);
    root->setProperty(kDialogObjectProperty, QVariant::fromValue(quintptr(this)));
    root->setMouseTracking(true);
    // findChildren lists descendants only, so a root that is itself a control is routed here.
    if (WidgetSignature(root) != 0) {
        RouteControlHits(root);
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (WidgetSignature(widget) != 0) {
            RouteControlHits(widget);
        }
    }
}

void CZM_Dialog::Uninstall()
{
    if (eventRoot_) {
        // Setting an invalid QVariant removes a dynamic property, and FromRootWidget then finds no
        // dialog here.
        eventRoot_->setProperty(kDialogObjectProperty, QVariant());
        eventRoot_->setAcceptDrops(false);
    }
    eventRoot_.clear();
    filter_.reset();
}

// Connects the one kind of signal that fits the widget's type. The property marks the widget as
// done, so a second Install over the same tree does not deliver its hits twice. Neither the mark
// nor the connection names a dialog, which is why both can stay after Uninstall.
void CZM_Dialog::RouteControlHits(QWidget* widget)
{
    if (widget == nullptr || widget->property(kRoutedProperty).isValid()) {
        return;
    }
    widget->setProperty(kRoutedProperty, true);
    // Only signals that a user's action raises: setters never reach a handler.
    const auto hit = [widget] { DeliverHitFrom(widget); };
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, widget, hit);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QObject::connect(combo, &QComboBox::activated, widget, hit);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(edit, &QLineEdit::textEdited, widget, hit);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        // The action is announced before the value moves; the hit follows once it has.
        QObject::connect(slider, &QAbstractSlider::actionTriggered, widget, [slider, hit](int action) {
            if (action != QAbstractSlider::SliderNoAction) {
                // Single-shot, so the connection removes itself after one change of value.
                QObject::connect(slider, &QAbstractSlider::valueChanged, slider, hit,
                                 Qt::SingleShotConnection);
            }
        });
        // Letting go of the handle brings a hit of its own, even when the value has not moved
        // since the last one.
        QObject::connect(slider, &QAbstractSlider::sliderReleased, widget, hit);
    }
}

// Looks the dialog up at the moment of the hit, so a control moved into another pane reports to
// its present one. With no marked root above the widget the hit is dropped.
void CZM_Dialog::DeliverHitFrom(QWidget* widget)
{
    const std::uint32_t signature = WidgetSignature(widget);
    for (QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (CZM_Dialog* dialog = FromRootWidget(ancestor)) {
            dialog->DispatchHit(signature);
            return;
        }
    }
}

bool CZM_Dialog::DispatchHit(std::uint32_t signature)
{
    const bool handled = OnCommand(signature);
    // OnCommand may have ended the dialog; the focus record then stays as it was.
    if (!closing_) {
        SetFocusControl(signature);
    }
    if (!handled) {
        // Only a dialog with a pane view has an enclosing one. The outer dialog repeats the whole
        // step, so it records the control as its focus too.
        if (CZM_Dialog* outer = Enclosing()) {
            return outer->DispatchHit(signature);
        }
    }
    return handled;
}

// Unlike DispatchHit, this leaves the focus record alone.
bool CZM_Dialog::SendCommand(std::uint32_t command)
{
    const bool handled = OnCommand(command);
    if (pane_) {
        // A pane never stops a command: the dialog around it sees every one.
        if (CZM_Dialog* outer = Enclosing()) {
            // The outer call stands left of the ||, since a true `handled` in front would skip it.
            return outer->SendCommand(command) || handled;
        }
    }
    return handled;
}

// The nearest other dialog above the pane's view; null for a plain window or a pane not yet
// placed.
CZM_Dialog* CZM_Dialog::Enclosing() const
{
    if (!paneView_) {
        return nullptr;
    }
    for (QWidget* ancestor = paneView_->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        CZM_Dialog* dialog = FromRootWidget(ancestor);
        if (dialog != nullptr && dialog != this) {
            return dialog;
        }
    }
    return nullptr;
}

// Any key but Escape counts as the confirming key, so callers must pass no others. A control with
// the Cancel or OK signature comes first, then the command itself, then the fallbacks.
void CZM_Dialog::HandleKeyPress(int key)
{
    const std::uint32_t signature = key == Qt::Key_Escape ? CommonCommand::Cancel : CommonCommand::Ok;
    if (QWidget* found = FindControlWidget(window_, signature, dialogNumber_)) {
        auto* button = qobject_cast<QAbstractButton*>(found);
        if (button != nullptr && button->isEnabled() && button->isVisible()) {
            button->click();
        }
        // A control that is disabled or hidden still uses up the key: no command goes out and no
        // default button is tried.
        return;
    }
    const bool handled = DispatchHit(signature);
    // Escape ends only a dialog in its modal loop; a modeless one stays open unless it handles
    // Cancel itself.
    if (!handled && key == Qt::Key_Escape && running_) {
        EndDialog(DialogResult::Cancel);
    }
    if (!handled && key != Qt::Key_Escape) {
        // A window whose confirming button is not OK (Cut, Save, Continue) still answers Return
        // with the button it marks as the default, as every window does.
        PressDefaultButton();
    }
}

void CZM_Dialog::PressDefaultButton()
{
    if (window_ == nullptr) {
        return;
    }
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isEnabled() && button->isVisible()) {
            button->click();
            // The click may close the window, so the walk over its buttons must not go on.
            return;
        }
    }
}

// --- Windows -------------------------------------------------------------------------------------

bool CZM_Dialog::BuildWindow(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber)
{
    dialogNumber_ = dialogNumber;
    parentWindow_ = parent;
    windowName_ = std::string(windowName);
    // Puts a DialogWindow tied to this dialog in place of a plain QDialog root.
    const RootFactory makeWindow = [this, parent](const QString& className, QWidget*) -> QWidget* {
        return className == "QDialog" ? new DialogWindow(this, parent) : nullptr;
    };
    std::unique_ptr<QWidget> root = LoadInterfaceWindow(windowName, makeWindow);
    if (!root) {
        return false;
    }
    if (auto* window = qobject_cast<DialogWindow*>(root.get())) {
        window_ = window;
        (void)root.release();  // the window owns itself from here
    } else {
        // A window laid out as a plain widget gets a dialog window around it.
        auto* frame = new DialogWindow(this, parent);
        // The frame becomes window_, so the title and the dialog number have to be copied out to
        // it.
        frame->setWindowTitle(root->windowTitle());
        frame->setProperty(kDialogNumberProperty, root->property(kDialogNumberProperty));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the widget a child of the frame, which owns it from now on; hence the
        // release.
        layout->addWidget(root.release());
        window_ = frame;
    }
    // Comes once the tree is complete, because Install connects just the controls it finds at that
    // moment.
    Install(window_, true);
    return true;
}

std::int32_t CZM_Dialog::DoModal(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber)
{
    result_ = DialogResult::None;
    if (!BuildWindow(windowName, parent, dialogNumber)) {
        return DialogResult::None;
    }
    if (!OnInitDialog()) {
        DestroyWindow();
        result_ = DialogResult::None;
        return DialogResult::None;
    }
    // If OnInitDialog ended the dialog but returned true, window_ is already null and RunLoop
    // returns None at once.
    return RunLoop();
}

// Nothing here shows the window, and a false from OnInitDialog does not destroy it as DoModal
// does.
bool CZM_Dialog::CreateModeless(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber)
{
    if (!BuildWindow(windowName, parent, dialogNumber)) {
        return false;
    }
    return OnInitDialog();
}

bool CZM_Dialog::CreateWindow(int x, int y, int width, int height, std::uint32_t flags, QWidget* parent)
{
    creationFlags_ = flags;
    parentWindow_ = parent;
    auto* window = new DialogWindow(this, parent);
    Qt::WindowFlags kind = Qt::Window;
    // The first match wins: Sheet together with Floating gives a sheet.
    if (flags & WindowFlag::MovableModal) {
        kind = Qt::Dialog;
    } else if (flags & WindowFlag::Sheet) {
        kind = Qt::Sheet;
    } else if (flags & (WindowFlag::Floating | WindowFlag::Utility)) {
        kind = Qt::Tool;
    }
    // CustomizeWindowHint turns off the default title bar buttons, so a close button appears only
    // when CloseBox asks for it.
    kind |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (flags & WindowFlag::CloseBox) {
        kind |= Qt::WindowCloseButtonHint;
    }
    window->setWindowFlags(kind);
    window->setGeometry(x, y, width, height);
    if ((flags & WindowFlag::Resizable) == 0) {
        window->setFixedSize(width, height);
    }
    window_ = window;
    Install(window, true);
    OnInitDialog();
    if (flags & WindowFlag::ShowNow) {
        window->show();
    }
    return true;
}

// Runs the loop on a window that has already been made, clearing the result of any earlier run.
std::int32_t CZM_Dialog::RunModal()
{
    result_ = DialogResult::None;
    return RunLoop();
}

std::int32_t CZM_Dialog::RunLoop()
{
    auto* window = qobject_cast<QDialog*>(window_.data());
    if (window == nullptr) {
        return DialogResult::None;
    }
    // A sheet blocks just its parent's window; without a parent it blocks the whole application
    // like any other dialog.
    const bool sheet = (creationFlags_ & WindowFlag::Sheet) != 0 && parentWindow_;
    window->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
    // DestroyWindow clears window_, so this keeps hold of the window for the delete below, and it
    // turns null if the window has gone by then.
    QPointer<QWidget> doomed = window;
    running_ = true;
    window->exec();
    running_ = false;
    if (window_) {
        window_->hide();
    }
    DestroyWindow();
    // The loop is over and no handler of the window runs: the window can go at once.
    delete doomed.data();
    // The value of exec() is ignored, as EndDialog calls done(0) for every outcome; the answer
    // travels in result_.
    return result_;
}

bool CZM_Dialog::EndDialog(std::int32_t result)
{
    closing_ = true;
    result_ = result;
    // Taken now, because the calls below can clear window_.
    const bool inLoop = running_ && window_;
    if (inLoop) {
        if (auto* window = qobject_cast<QDialog*>(window_.data())) {
            window->done(0);
        }
    }
    Close();
    DestroyWindow();
    // With no loop to return the result, it is reset rather than left for a later run.
    if (!inLoop) {
        result_ = DialogResult::None;
        return false;
    }
    return true;
}

// Sets neither a result nor closing_, so a loop ended this way returns what result_ already holds,
// which is None from the start of the run.
bool CZM_Dialog::Close()
{
    if (paneView_) {
        paneView_->hide();
    } else if (window_) {
        window_->hide();  // ends a running loop as well
    }
    DestroyWindow();
    return true;
}

// Can run several times in one close: EndDialog reaches it through Close and again directly, and
// RunLoop calls it once more. The first call clears window_, so the later ones return at the top.
// A pane loses only its filter and mark, as the window around it is not its own.
void CZM_Dialog::DestroyWindow()
{
    if (!window_) {
        return;
    }
    if (!pane_ && !paneView_) {
        Uninstall();
        if (!borrowed_) {
            if (auto* window = qobject_cast<DialogWindow*>(window_.data())) {
                window->Forget();
            }
            window_->hide();
            window_->deleteLater();  // a handler of the window may still be running
        }
        window_.clear();
    } else {
        Uninstall();
    }
}

// --- Controls ------------------------------------------------------------------------------------

bool CZM_Dialog::AttachControl(std::uint32_t signature, CZM_Control& control)
{
    bool attached = false;
    if (paneView_) {
        attached = control.AttachInView(signature, paneView_, dialogNumber_);
    } else {
        attached = control.AttachInWindow(signature, window_, dialogNumber_);
    }
    if (!attached) {
        // A dialog without a window name is reported by number, as in: dialog 12: no control, then
        // the signature in quotes.
        std::string line
            = (windowName_.empty() ? std::string("dialog ") + std::to_string(dialogNumber_) : windowName_)
            + ": no control \"" + FourCharText(signature) + "\"";
        // The line goes in as an argument, so a percent sign in a name is not read as a format.
        qWarning("%s", line.c_str());
        AttachFailures().push_back(std::move(line));
    }
    return attached;
}

// Records which control was used last; it does not move Qt's keyboard focus. The record changes
// before OnFocusChange runs, so a handler that sets the same control again ends there instead of
// recursing.
void CZM_Dialog::SetFocusControl(std::uint32_t signature)
{
    if (closing_) {
        return;
    }
    if (signature != focusControl_) {
        const std::uint32_t previous = focusControl_;
        focusControl_ = signature;
        OnFocusChange(signature, previous);
    }
}

// --- Window state --------------------------------------------------------------------------------

void CZM_Dialog::SetTitle(std::string_view title)
{
    if (window_) {
        // The view need not end in a null character, so its size is passed along.
        window_->setWindowTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
    }
}

void CZM_Dialog::SetTitleById(StringId stringId)
{
    SetTitle(UiText(stringId));
}

void CZM_Dialog::EnableDragAndDrop(bool on)
{
    dragAndDrop_ = on;
    // Only the present root takes the setting, so the call has to follow Install; before that just
    // the flag is stored.
    if (eventRoot_) {
        eventRoot_->setAcceptDrops(on);
    }
}

// Local files win: one is enough for the other formats to be ignored. Without any, the formats are
// offered in turn until OnDropPasteboardItem takes one.
void CZM_Dialog::OnDragReceive(const QMimeData& data, int x, int y)
{
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            files.emplace_back(url.toLocalFile().toStdString());
        }
    }
    if (files.empty()) {
        for (const QString& format : data.formats()) {
            if (OnDropPasteboardItem(data, format.toStdString(), x, y)) {
                break;
            }
        }
        return;
    }
    // B.png and a.png arrive as a.png, B.png, where plain byte order would put the capital first.
    // Names that compare equal keep the order of the drop.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return LowerFileName(a) < LowerFileName(b); });
    for (const auto& file : files) {
        OnDropFile(file, x, y);
    }
}

void CZM_Dialog::Show(bool visible)
{
    if (paneView_) {
        paneView_->setVisible(visible);
    } else if (window_) {
        window_->setVisible(visible);
    }
}

bool CZM_Dialog::IsVisible() const
{
    return window_ && window_->isVisible();
}

void CZM_Dialog::Activate(bool on)
{
    // A false is ignored; nothing here takes activation away from a window.
    if (window_ && on) {
        window_->activateWindow();
    }
}

void CZM_Dialog::BringToFront()
{
    if (window_) {
        window_->raise();
    }
}

void CZM_Dialog::ZoomOut()
{
    if (window_ && window_->isMaximized()) {
        // Clears the maximized bit alone, so the other window states are kept.
        window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
    }
}
