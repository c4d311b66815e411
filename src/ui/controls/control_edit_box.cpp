/*
 * Runs a QLineEdit behind an event filter: a key press goes from EditKeyFilter to HandleKey, which
 * runs the Return or Tab callback or asks FilterKey whether a typed character may pass. Values go
 * in through SetText, to which the number setters lead, and come out through GetFullText, which
 * the readers parse afresh, so the plain field keeps no second copy of its value. Keys are
 * screened but pasted or set text is not, so readers must cope with any text. StepValue reads,
 * clamps, writes back and then fires the step event.
 */
#include "ui/controls/control_edit_box.h"

#include "ui/base/text_format.h"
#include "ui/controls/control_little_arrows.h"
#include "ui/dialogs/dialog.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

/// Undo and Redo as the menus carry them (Redo also as Ctrl+Y).
bool IsHistoryKey(const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)
        || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
        || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)
        || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

bool IsLetter(char32_t c)
{
    return c <= 0xFFFF && QChar(char16_t(c)).isLetter();
}

}  // namespace

/// Sees every key before the field does and blocks what the input type refuses; tells the field
/// when it gains the focus.
class EditKeyFilter final : public QObject {
public:
    explicit EditKeyFilter(CZM_ControlEditBox& field)
        : field_(field)
    { }
    // Returning true stops the event here; false lets the widget have it. watched may also be a
    // widget given to FilterKeysOf; for a combo box edit is null below, and the undo and
    // modified-flag steps are left out.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor, so that it keeps what
            // the field does on gaining the focus.
            QTimer::singleShot(0, this, [this, watched] {
                // This runs later, so it compares the pointer without touching watched, which may
                // be gone by then. Focus on a widget that merely passes keys on does not count.
                // With this as the timer's context, the call is dropped if the filter is destroyed
                // first.
                if (watched == field_.GetWidget()) {
                    (void)field_.OnFocusGained();
                }
            });
            return false;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::ShortcutOverride) {
            // A field whose value is committed (or untouched) has no typing of its own to undo:
            // Undo and Redo go on to the document, as the Edit menu names them.
            if (edit != nullptr && !edit->isModified() && IsHistoryKey(*static_cast<QKeyEvent*>(event))) {
                // Left ignored, the key is free to trigger a shortcut; the line edit, if it saw
                // the event, would accept it and keep Ctrl+Z for its own undo.
                event->ignore();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QPointer<QLineEdit> alive = edit;  // Enter may close the field's window
        // The callback may destroy the control and this filter with it, so what follows touches
        // only locals.
        const bool handled = field_.HandleKey(key->key(), key->text(), key->modifiers());
        if (enter && alive) {
            alive->setModified(false);  // Enter committed what was typed
        }
        return handled;
    }

private:
    CZM_ControlEditBox& field_;
};

std::string FormatFixed(double value, int width, int precision)
{
    // The largest double has 309 digits before the mark, so with a sign and the mark 400 bytes
    // leave room for 89 decimals. Beyond that to_chars reports an error and no digits are
    // returned.
    std::array<char, 400> buffer {};
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, precision);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // to_chars writes a point whatever the locale, so the mark is swapped afterwards: 2.5 with
    // width 6 and precision 2 gives "2.50", then "2,50" where the comma is used, then two leading
    // blanks.
    if (const char mark = UserDecimalMark(); mark != '.') {
        std::replace(text.begin(), text.end(), '.', mark);
    }
    if (width > 0 && text.size() < std::size_t(width)) {
        text.insert(0, std::size_t(width) - text.size(), ' ');
    }
    return text;
}

std::string FormatFixedPair(double first, double second, int width, int precision)
{
    return FormatFixed(first, width, precision) + (UserDecimalMark() == ',' ? "; " : ", ")
        + FormatFixed(second, width, precision);
}

// Follows the application's default QLocale; a language whose mark is neither comma nor point gets
// the point.
char UserDecimalMark()
{
    return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

std::optional<TypedNumber> ReadFieldNumber(std::string_view text)
{
    return ReadTypedNumber(text, UserDecimalMark());
}

CZM_ControlEditBox::CZM_ControlEditBox() = default;

CZM_ControlEditBox::~CZM_ControlEditBox()
{
    if (QWidget* field = GetWidget(); field != nullptr && keyFilter_) {
        field->removeEventFilter(keyFilter_.get());
    }
}

bool CZM_ControlEditBox::CreateField(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                     std::string_view text)
{
    if (!CZM_Control::Create(dialog, signature, bounds, text)) {
        return false;
    }
    auto* field = new QLineEdit(QString::fromUtf8(text.data(), qsizetype(text.size())));
    field->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, field)) {
        return false;
    }
    return OnAttach();
}

bool CZM_ControlEditBox::OnAttach()
{
    QWidget* field = GetWidget();
    if (field == nullptr) {
        return false;
    }
    if (!keyFilter_) {
        keyFilter_ = std::make_unique<EditKeyFilter>(*this);
    }
    field->removeEventFilter(keyFilter_.get());
    field->installEventFilter(keyFilter_.get());
    return true;
}

void CZM_ControlEditBox::FilterKeysOf(QWidget& keyReceiver)
{
    // This may run before OnAttach, so the filter is made on demand; both widgets then share it.
    if (!keyFilter_) {
        keyFilter_ = std::make_unique<EditKeyFilter>(*this);
    }
    keyReceiver.removeEventFilter(keyFilter_.get());
    keyReceiver.installEventFilter(keyFilter_.get());
}

bool CZM_ControlEditBox::Enable(bool enabled)
{
    if (arrows_) {
        arrows_->Enable(enabled);
    }
    return CZM_Control::Enable(enabled);
}

bool CZM_ControlEditBox::Show(bool visible)
{
    if (arrows_) {
        arrows_->Show(visible);
    }
    return CZM_Control::Show(visible);
}

// Takes effect for keys typed from now on; text already in the field is not checked again.
EditInputType CZM_ControlEditBox::SetInputType(EditInputType type)
{
    inputType_ = type;
    return type;
}

// The result is true when the key is to be swallowed. Return and Tab are dealt with before any
// character is tested, so no input type can block them, and nothing touches the control after a
// callback, which may have destroyed it.
bool CZM_ControlEditBox::HandleKey(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (enterCallback_ != nullptr) {
            enterCallback_(this, enterUserData_);
        }
        return false;  // the dialog then hears Return as its default command
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if ((notifyFlags_ & 1) != 0 && enterCallback_ != nullptr) {
            enterCallback_(this, enterUserData_);
        }
        return false;  // Tab always moves the focus
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;  // shortcuts, copy and paste
    }
    // toUcs4 joins surrogate pairs, so a character is judged whole. A key without text, such as an
    // arrow, skips the loop and passes; one refused character blocks the whole key.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F) {
            continue;  // editing keys
        }
        if (!FilterKey(c)) {
            return true;
        }
    }
    return false;
}

bool CZM_ControlEditBox::FilterKey(char32_t c) const
{
    auto* field = WidgetAs<QLineEdit>();
    const QString text = field != nullptr ? field->text() : QString();
    const int selectionStart = field == nullptr ? 0
        : field->hasSelectedText()              ? field->selectionStart()
                                                : field->cursorPosition();
    const int selectionEnd = field != nullptr && field->hasSelectedText()
        ? selectionStart + int(field->selectedText().size())
        : selectionStart;
    const auto pointAllowed = [&] {
        for (int i = 0; i < int(text.size()); ++i) {
            // A mark that the typed one will overwrite does not count: in "1.5" a second mark is
            // refused at the cursor, but allowed while the "." is selected.
            if ((text[i] == '.' || text[i] == ',')
                && (selectionStart == selectionEnd || i < selectionStart || i >= selectionEnd)) {
                return false;
            }
        }
        return true;
    };
    switch (inputType_) {
    case EditInputType::Letters:
        return IsLetter(c);
    case EditInputType::SignedInteger:
        return IsDigit(c) || (c == U'-' && !text.contains('-'));
    case EditInputType::UnsignedInteger:
        return IsDigit(c);
    case EditInputType::SignedDecimal:
        return IsDigit(c) || c == U'-' || ((c == U'.' || c == U',') && pointAllowed());
    case EditInputType::UnsignedDecimal:
        return IsDigit(c) || ((c == U'.' || c == U',') && pointAllowed());
    case EditInputType::Identifier:
        // An identifier cannot start with a digit: "a1" can be typed, "1a" cannot, nor can a digit
        // replace a selection that starts at 0.
        return IsLetter(c) || c == U'_' || (IsDigit(c) && selectionStart != 0);
    default:
        return true;
    }
}

bool CZM_ControlEditBox::SetText(std::string_view text, bool redraw)
{
    auto* field = WidgetAs<QLineEdit>();
    if (field == nullptr) {
        return false;
    }
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // A panel's refresh gives most fields the text they show already: setting it again would only
    // paint the field and what lies under it. A field being typed into, or holding the focus
    // (where setting the text moves the cursor), takes the text as before.
    if (shown == field->text() && !field->isModified() && !field->hasFocus()) {
        return true;
    }
    // setText also clears the field's undo history and its modified flag, so Undo goes to the
    // document until the user types again.
    field->setText(shown);
    if (redraw) {
        Refresh();
    }
    return true;
}

bool CZM_ControlEditBox::SetTextFormat(bool redraw, std::string_view format,
                                       std::initializer_list<std::string_view> arguments)
{
    return SetText(FillFormat(format, arguments), redraw);
}

bool CZM_ControlEditBox::SetInt(int value, bool redraw)
{
    return SetText(std::to_string(value), redraw);
}

bool CZM_ControlEditBox::SetDouble(double value, int width, int precision, bool redraw)
{
    const int decimals = precision != 0 ? precision : (width != 0 ? 0 : 6);
    return SetText(FormatFixed(value, width, decimals), redraw);
}

bool CZM_ControlEditBox::ClearText(bool redraw)
{
    return SetText({}, redraw);
}

std::string CZM_ControlEditBox::GetFullText() const
{
    auto* field = WidgetAs<QLineEdit>();
    return field != nullptr ? field->text().toStdString() : std::string();
}

std::size_t CZM_ControlEditBox::GetText(CZM_String& text) const
{
    text = CZM_String(GetFullText());
    return text.str().size();
}

std::size_t CZM_ControlEditBox::GetTextBuffer(std::span<char> buffer) const
{
    if (buffer.empty())
        return 0;
    const std::string text = GetFullText();
    std::size_t count = std::min(text.size(), buffer.size() - 1);
    // Back off over continuation bytes so a cut never leaves half a UTF-8 sequence.
    if (count < text.size()) {
        // For example "aé" is the bytes 61 C3 A9. A buffer of 3 gives a count of 2, but byte 2 is
        // A9, a continuation, so the count drops to 1 and just "a" is copied.
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
            --count;
    }
    text.copy(buffer.data(), count);
    buffer[count] = '\0';
    return count;
}

// Counts UTF-8 bytes, while SetSelection takes Qt's UTF-16 positions: "é" is 2 here and 1 there.
std::size_t CZM_ControlEditBox::GetTextLength() const
{
    return GetFullText().size();
}

bool CZM_ControlEditBox::TextEqualsNoCase(std::string_view text) const
{
    return CZM_String(GetFullText()).IsEqual(CZM_String(text), false);
}

int CZM_ControlEditBox::GetInt() const
{
    return TextToInt(GetFullText().c_str());
}

double CZM_ControlEditBox::GetDouble() const
{
    const std::optional<TypedNumber> number = ReadFieldNumber(GetFullText());
    return number ? number->value : 0.0;
}

bool CZM_ControlEditBox::GetIntChecked(int& value) const
{
    const std::string text = GetFullText();
    if (text.empty()) {
        return false;
    }
    value = TextToInt(text.c_str());
    return true;
}

bool CZM_ControlEditBox::GetDoubleChecked(double& value) const
{
    const std::string text = GetFullText();
    // Since an empty field counts as success, the caller must set value beforehand; StepValue
    // starts from 0 this way.
    if (text.empty()) {
        return true;
    }
    const std::optional<TypedNumber> number = ReadFieldNumber(text);
    if (number) {
        value = number->value;
    }
    return number.has_value();
}

bool CZM_ControlEditBox::SelectAll()
{
    auto* field = WidgetAs<QLineEdit>();
    if (field == nullptr) {
        return false;
    }
    field->selectAll();
    return true;
}

bool CZM_ControlEditBox::SetSelection(int start, int end)
{
    auto* field = WidgetAs<QLineEdit>();
    if (field == nullptr) {
        return false;
    }
    // end is exclusive and QLineEdit wants a length: 2 to 5 selects three characters.
    field->setSelection(start, end - start);
    return true;
}

void CZM_ControlEditBox::NotifyDialog(CZM_ControlEditBox* field, void* dialog)
{
    static_cast<CZM_Dialog*>(dialog)->OnFocusChange(0, field->GetSignature());
}

// Shares the one callback slot with SetEnterCallback, so the later call wins; the flags stay, and
// a callback set afterwards runs on Tab too. The dialog is held by plain pointer, so it must still
// exist whenever a key can trigger the callback.
void CZM_ControlEditBox::SetTabNotify(CZM_Dialog& dialog, std::uint32_t flags)
{
    notifyFlags_ = flags;
    notifyDialog_ = &dialog;
    enterCallback_ = &NotifyDialog;
    enterUserData_ = &dialog;
}

void CZM_ControlEditBox::SetEnterCallback(EnterCallback callback, void* userData)
{
    enterCallback_ = callback;
    enterUserData_ = userData;
}

bool CZM_ControlEditBox::AttachSpinArrows(double minimum, double maximum, double step)
{
    arrows_ = std::make_unique<CZM_ControlLittleArrows>(*this);
    // The range is stored only once the arrows exist, so a failure leaves the old range in force.
    if (!arrows_->CreateBeside()) {
        arrows_.reset();
        return false;
    }
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    // Integer fields step with these copies, cut towards zero: a step of 2.5 counts as 2.
    intMinimum_ = int(minimum);
    intMaximum_ = int(maximum);
    intStep_ = int(step);
    return true;
}

void CZM_ControlEditBox::SetSpinRange(double minimum, double maximum, double step)
{
    minimum_ = minimum;
    maximum_ = maximum;
    intMinimum_ = int(minimum);
    intMaximum_ = int(maximum);
    // A step of 0 means keep the present one. The shown text is left as it is, even outside the
    // new range.
    if (step != 0.0) {
        step_ = step;
        intStep_ = int(step);
    }
}

void CZM_ControlEditBox::StepValue(int direction)
{
    if (direction != 0) {
        if (inputType_ == EditInputType::SignedDecimal || inputType_ == EditInputType::UnsignedDecimal) {
            // An empty decimal field steps from 0, so one step up of 0.5 shows "0.50" with two
            // decimals; an empty integer field below stays empty.
            double value = 0.0;
            GetDoubleChecked(value);
            // Each direction is held by its own bound: 99.5 plus 1 with a maximum of 100 gives
            // 100.
            value = direction > 0 ? std::min(value + step_, maximum_) : std::max(value - step_, minimum_);
            SetDouble(value, 0, precision_, true);
        } else if (inputType_ == EditInputType::SignedInteger
                   || inputType_ == EditInputType::UnsignedInteger) {
            int value = 0;
            if (GetIntChecked(value)) {
                value = direction > 0 ? std::min(value + intStep_, intMaximum_)
                                      : std::max(value - intStep_, intMinimum_);
                SetInt(value, true);
            }
        }
    }
    // Fires last, so that listeners read the new value; it also fires when direction is 0 or the
    // text did not change.
    stepEvent_.Fire(this);
}
