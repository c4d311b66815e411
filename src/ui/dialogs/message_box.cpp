/*
 * Turns a flag word and two texts into a Qt message box, waits for the answer and hands it on as a
 * DialogResult code. Show takes over the request, picks RunSheet or RunAlert, passes the code to
 * Deliver and lets the request die on return. Both Run methods list their buttons as numbered
 * specs and leave the Qt work to RunButtons, which answers with the number pressed; that number,
 * not a label or position, is mapped to the result. Custom texts and a callback must be set before
 * Show, which blocks until the box has gone.
 */
#include "ui/dialogs/message_box.h"

#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/resources/interface_file.h"

#include "string_ids/framework.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

// The number also indexes kSignatures and kRoles in RunButtons and is what ResultOfButton maps, so
// it must stay within 1 to 3.
struct ButtonSpec {
    int number;  // 1 default text, 2 cancel text, 3 other text
    QString text;
};

std::uint32_t ButtonSet(std::uint32_t flags)
{
    const std::uint32_t sets = flags & MessageBoxFlag::ButtonSets;
    // With YesNo and YesNoCancel both set, 0x18 & (~0x18 + 1) leaves 0x8, so YesNo wins. Without a
    // set the result is 0, which the switches below treat as a single OK button.
    return sets & (~sets + 1);  // the lowest set bit
}

QString Localized(StringId id)
{
    return QString::fromStdString(UiText(id));
}

QString Custom(bool set, const CZM_String& text, StringId id)
{
    // The flag, not the text, decides: a custom text that was set to empty still replaces the
    // localized one.
    return set ? QString::fromStdString(text.str()) : Localized(id);
}

// The number returned must belong to a button in the list for the set, or no button is made the
// default. DefaultFirst wins over the other two, and a default flag that does not suit the set
// falls back to button 1.
int DefaultButton(std::uint32_t flags)
{
    const std::uint32_t set = ButtonSet(flags);
    if (flags & MessageBoxFlag::DefaultFirst) {
        return 1;
    }
    if ((flags & MessageBoxFlag::DefaultSecond) && set == MessageBoxFlag::YesNo) {
        return 2;
    }
    // The third button is No here: 0x2010 (YesNoCancel with DefaultSecond) gives 3, while the same
    // flag with YesNo gives 2.
    if ((flags & MessageBoxFlag::DefaultSecond) && set == MessageBoxFlag::YesNoCancel) {
        return 3;
    }
    if ((flags & MessageBoxFlag::DefaultCancel) && set == MessageBoxFlag::YesNoCancel) {
        return 2;
    }
    return 1;
}

// One icon at most: when several flags are set, stop goes before caution and caution before note.
QMessageBox::Icon IconOf(std::uint32_t flags)
{
    if (flags & MessageBoxFlag::StopIcon) {
        return QMessageBox::Critical;
    }
    if (flags & MessageBoxFlag::CautionIcon) {
        return QMessageBox::Warning;
    }
    if (flags & MessageBoxFlag::NoteIcon) {
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

/// Shows the alert and returns the number of the button pressed (0 when none was).
int RunButtons(QWidget* parent, bool sheet, std::uint32_t flags, const QString& title, const QString& message,
               const std::vector<ButtonSpec>& buttons)
{
    // The caller's title becomes the main text of the box; the window's own title is the
    // application's name.
    QMessageBox box(IconOf(flags), QGuiApplication::applicationDisplayName(), title, QMessageBox::NoButton,
                    parent);
    box.setInformativeText(message);
    // Messages quote names and words taken from files: read as markup, an image tag in one would
    // read whatever file it names. The box sets the format of its title only.
    box.setTextFormat(Qt::PlainText);
    // Qt makes this label when a non-empty informative text is set, so the search must follow
    // setInformativeText; for an empty message there is nothing to find.
    if (auto* shown = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        shown->setTextFormat(Qt::PlainText);
    }
    static constexpr const char* kSignatures[] = {"", "ok  ", "not!", "othr"};
    static constexpr QMessageBox::ButtonRole kRoles[]
        = {QMessageBox::InvalidRole, QMessageBox::AcceptRole, QMessageBox::RejectRole,
           QMessageBox::DestructiveRole};
    // Qt arranges buttons by role in the order of the platform, so the answer is looked up by
    // button pointer rather than by position.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const ButtonSpec& spec : buttons) {
        QPushButton* button = box.addButton(spec.text, kRoles[spec.number]);
        button->setProperty(kSignatureProperty, kSignatures[spec.number]);
        made.emplace_back(button, spec.number);
        if (spec.number == DefaultButton(flags)) {
            box.setDefaultButton(button);
        }
        // Escape counts as pressing button 2: Cancel in most sets, but No for YesNo and Ignore for
        // RetryIgnoreAbort.
        if (spec.number == 2) {
            box.setEscapeButton(button);
        }
    }
    if (sheet) {
        box.setWindowModality(Qt::WindowModal);
        // open() returns at once, and the box lives on this stack frame, so a local loop holds the
        // call here until finished arrives. The connection is made before opening so that the
        // signal cannot be missed.
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.open();
        loop.exec();
    } else {
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    for (const auto& [button, number] : made) {
        if (box.clickedButton() == button) {
            return number;
        }
    }
    return 0;
}

}  // namespace

CZM_MessageBox::CZM_MessageBox(QWidget* parent, std::uint32_t flags, Listener listener,
                               CZM_MessageBoxData* data)
    : parent_(parent)
    , flags_(flags)
    , data_(data)
{
    // The default listener is empty and must not be subscribed, as Deliver fires the event whether
    // or not somebody listens.
    if (listener) {
        event_.Subscribe(std::move(listener));
    }
}

// The user data goes back to the callback untouched. Setting a null callback returns the answer to
// the listeners.
void CZM_MessageBox::SetCallback(Callback callback, void* userData)
{
    callback_ = callback;
    userData_ = userData;
}

// Takes effect in alerts with OkCancel or YesNoCancel; the other sets and sheets keep their fixed
// texts.
void CZM_MessageBox::SetDefaultText(std::string_view text)
{
    defaultText_ = CZM_String(text);
    customDefault_ = true;
}

// Replaces the No text of a YesNoCancel alert, the one place where a custom third text is used.
void CZM_MessageBox::SetOtherText(std::string_view text)
{
    otherText_ = CZM_String(text);
    customOther_ = true;
}

void CZM_MessageBox::SetCancelText(std::string_view text)
{
    cancelText_ = CZM_String(text);
    customCancel_ = true;
}

// Button 1 is Ok in every set, and with the Ok set any number is. The rest depends on the set,
// because button 2 means No in one and Cancel in others.
std::int32_t CZM_MessageBox::ResultOfButton(std::uint32_t flags, int button)
{
    using namespace MessageBoxFlag;
    const std::uint32_t set = ButtonSet(flags);
    if (button == 1 || set == Ok) {
        return DialogResult::Ok;
    }
    if (set == YesNo) {
        return button == 2 ? DialogResult::No : DialogResult::Cancel;
    }
    // For YesNoCancel, 2 gives Cancel and 3 gives No. By the same rule Don't Save and Abort give
    // No, and Ignore gives Cancel.
    if (set == YesNoCancel || set == SaveCancelDontSave || set == RetryIgnoreAbort) {
        return button == 3 ? DialogResult::No : DialogResult::Cancel;
    }
    return DialogResult::Cancel;
}

std::int32_t CZM_MessageBox::RunAlert(const QString& title, const QString& message)
{
    using namespace MessageBoxFlag;
    std::vector<ButtonSpec> buttons;
    switch (ButtonSet(flags_)) {
    case OkCancel:
        buttons = {{1, Custom(customDefault_, defaultText_, strings::AlertButtonOk)},
                   {2, Custom(customCancel_, cancelText_, strings::AlertButtonCancel)}};
        break;
    case RetryCancel:
        buttons = {{1, "Retry"}, {2, Localized(strings::AlertButtonCancel)}};
        break;
    case YesNo:
        buttons = {{1, Localized(strings::AlertButtonYes)}, {2, Localized(strings::AlertButtonNo)}};
        break;
    case YesNoCancel:
        buttons = {{1, Custom(customDefault_, defaultText_, strings::AlertButtonYes)},
                   {2, Custom(customCancel_, cancelText_, strings::AlertButtonCancel)},
                   {3, Custom(customOther_, otherText_, strings::AlertButtonNo)}};
        break;
    case SaveCancelDontSave:
        buttons = {{1, "Save"}, {2, "Cancel"}, {3, "Don't Save"}};
        break;
    case RetryIgnoreAbort:
        buttons = {{1, "Retry"}, {2, "Ignore"}, {3, "Abort"}};
        break;
    default:
        buttons = {{1, Localized(strings::AlertButtonOk)}};
        break;
    }
    const int pressed = RunButtons(parent_, false, flags_, title, message, buttons);
    // Zero means the box went away without a button: that acknowledges a plain Ok alert and counts
    // as Cancel for the other sets.
    return pressed == 0 ? (ButtonSet(flags_) == Ok ? DialogResult::Ok : DialogResult::Cancel)
                        : ResultOfButton(flags_, pressed);
}

std::int32_t CZM_MessageBox::RunSheet(const QString& title, const QString& message)
{
    using namespace MessageBoxFlag;
    // A sheet has its own buttons for three sets only, and never custom texts.
    std::vector<ButtonSpec> buttons;
    const std::uint32_t set = ButtonSet(flags_);
    switch (set) {
    case YesNo:
        buttons = {{1, Localized(strings::AlertButtonYes)}, {2, Localized(strings::AlertButtonNo)}};
        break;
    case YesNoCancel:
        buttons = {{1, Localized(strings::AlertButtonYes)},
                   {2, Localized(strings::AlertButtonCancel)},
                   {3, Localized(strings::AlertButtonNo)}};
        break;
    case SaveCancelDontSave:
        buttons = {{1, "Save"}, {2, "Cancel"}, {3, "Don't Save"}};
        break;
    // Other sets, OkCancel and the two Retry sets among them, show a lone OK button in a sheet.
    default:
        buttons = {{1, Localized(strings::AlertButtonOk)}};
        break;
    }
    const int pressed = RunButtons(parent_, true, flags_, title, message, buttons);
    if (pressed == 1) {
        return DialogResult::Ok;
    }
    // A YesNo sheet has no Cancel result: whatever is not Yes, a box closed without a button
    // included, is No.
    if (set == YesNo) {
        return DialogResult::No;
    }
    if ((set == YesNoCancel || set == SaveCancelDontSave) && pressed == 3) {
        return DialogResult::No;
    }
    return DialogResult::Cancel;
}

// Exactly one route is taken: the callback first, then the answer record, then the bare result.
void CZM_MessageBox::Deliver(std::int32_t result)
{
    if (callback_ != nullptr) {
        callback_(result, userData_);
    } else if (data_ != nullptr) {
        // The result must be in the record before the event fires, since the listener owns the
        // record from then on and may delete it; data_ is not touched afterwards.
        data_->result = result;
        event_.Fire(data_);
    } else {
        // Without a record the code itself travels in the pointer's value, so a listener must
        // convert it back to an integer and never dereference it.
        event_.Fire(reinterpret_cast<void*>(std::intptr_t(result)));
    }
}

bool CZM_MessageBox::Show(std::unique_ptr<CZM_MessageBox> box, std::string_view title,
                          std::string_view message)
{
    if (!box) {
        return true;
    }
    // The views need not end in a zero byte, so their sizes are passed along.
    const QString titleText = QString::fromUtf8(title.data(), qsizetype(title.size()));
    const QString messageText = QString::fromUtf8(message.data(), qsizetype(message.size()));
    // The parent is held by a QPointer, which turns null if the window was destroyed meanwhile;
    // the request then runs as an alert without a parent.
    const bool sheet = box->parent_ && (box->flags_ & MessageBoxFlag::Sheet) != 0;
    const std::int32_t result
        = sheet ? box->RunSheet(titleText, messageText) : box->RunAlert(titleText, messageText);
    box->Deliver(result);
    return true;
}

bool CZM_MessageBox::ShowById(std::unique_ptr<CZM_MessageBox> box, StringId titleId, StringId messageId,
                              std::initializer_list<std::string_view> arguments)
{
    // Only the message is a format; the title is shown as it stands. Temporary strings made here
    // last until Show has returned, which is long enough because Show is synchronous.
    return Show(std::move(box), UiText(titleId), FillFormat(UiText(messageId), arguments));
}

bool MessageBoxById(QWidget* parent, StringId titleId, StringId messageId,
                    std::initializer_list<std::string_view> arguments, std::uint32_t icon)
{
    // The icon flag is joined to the Ok set, so 0 gives an alert without an icon. No listener is
    // attached: the return value says nothing about the answer.
    auto box = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | icon);
    return CZM_MessageBox::ShowById(std::move(box), titleId, messageId, arguments);
}

bool MessageBoxText(QWidget* parent, std::string_view title, std::string_view message)
{
    auto box = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon);
    return CZM_MessageBox::Show(std::move(box), title, message);
}

bool MessageBoxCautionText(QWidget* parent, std::string_view title, std::string_view message)
{
    auto box = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon);
    return CZM_MessageBox::Show(std::move(box), title, message);
}
