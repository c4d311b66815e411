// CZM_ControlEditBox: the one-line text field of every dialog and panel. It adds an input type
// that decides what may be typed, numeric text, an optional stepper beside the field, and
// notifications for Return and Tab so that a dialog can commit a value when the user presses Return
// or leaves the field. Setters never notify.
#pragma once

#include "foundation/events/event.h"
#include "foundation/strings/string.h"
#include "foundation/strings/typed_number.h"
#include "ui/controls/control.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CZM_ControlLittleArrows;
class QObject;

/// What a field lets the user type.
enum class EditInputType : std::int32_t {
    Any = 0,
    Letters = 2,
    SignedInteger = 3,
    UnsignedInteger = 4,
    SignedDecimal = 5,
    UnsignedDecimal = 6,
    Identifier = 7,
};

class CZM_ControlEditBox : public CZM_Control {
public:
    using EnterCallback = void (*)(CZM_ControlEditBox* field, void* userData);

    CZM_ControlEditBox();
    ~CZM_ControlEditBox() override;

    /// Creates the field in code with its text.
    bool CreateField(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                     std::string_view text);
    bool OnAttach() override;
    /// Filters the keys that reach the field through another widget: an editable drop list takes
    /// the keyboard focus for its field and hands the keys on past the field's own filters.
    void FilterKeysOf(QWidget& keyReceiver);
    bool Enable(bool enabled) override;
    bool Show(bool visible) override;

    virtual bool Redisplay() { return true; }
    /// The measured field shows and converts units; a plain field has none.
    virtual void SetUnit(int /*unit*/, bool /*convert*/) { }
    virtual EditInputType SetInputType(EditInputType type);
    virtual bool SetText(std::string_view text, bool redraw);
    virtual bool SetInt(int value, bool redraw);
    /// printf's "%W.Pf" with the user's decimal mark: width and precision 0 mean unset (six decimals when
    /// both are unset, none when only the width is set).
    virtual bool SetDouble(double value, int width, int precision, bool redraw);
    virtual int GetInt() const;
    virtual double GetDouble() const;
    /// False, the value untouched, when the field is empty.
    virtual bool GetIntChecked(int& value) const;
    /// True, the value untouched, when the field is empty; false, the value untouched, when its text
    /// starts with no number or with one that reads two ways (1.234,5): never a made-up 0.
    virtual bool GetDoubleChecked(double& value) const;
    /// True when the input type lets the character be typed at the current selection.
    virtual bool FilterKey(char32_t character) const;

    bool SetTextString(const CZM_String& text, bool redraw) { return SetText(text, redraw); }
    /// Fills the conversions of the format with the arguments (see FillFormat).
    bool SetTextFormat(bool redraw, std::string_view format,
                       std::initializer_list<std::string_view> arguments);
    bool ClearText(bool redraw);
    /// The whole text; the result is its byte count.
    std::size_t GetText(CZM_String& text) const;
    /// Copies as much of the text as fits into `buffer` with its terminating zero, never
    /// splitting a character; the result is the byte count copied (an empty text without a field).
    std::size_t GetTextBuffer(std::span<char> buffer) const;
    std::string GetFullText() const;
    std::size_t GetTextLength() const;
    bool TextEqualsNoCase(std::string_view text) const;
    bool SelectAll();
    bool SetSelection(int start, int end);

    /// On Tab (and on Return) the dialog hears OnFocusChange(0, this field), so it commits the value.
    void SetTabNotify(CZM_Dialog& dialog, std::uint32_t flags);
    /// The callback runs on Return and Enter, and on Tab once Tab notifies.
    void SetEnterCallback(EnterCallback callback, void* userData);
    /// Puts up and down arrows to the right of the field, stepping within the range.
    bool AttachSpinArrows(double minimum, double maximum, double step);
    void SetSpinRange(double minimum, double maximum, double step);
    /// Decimals shown after a step of a decimal field (2 when new).
    void SetPrecision(int precision) { precision_ = precision; }
    /// Adds (direction > 0) or subtracts (< 0) the step, clamped to the range, then fires the step
    /// event.
    void StepValue(int direction);
    TZM_Event<CZM_ControlEditBox*>& StepEvent() { return stepEvent_; }
    CZM_ControlLittleArrows* Arrows() const { return arrows_.get(); }

private:
    friend class EditKeyFilter;
    bool HandleKey(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    static void NotifyDialog(CZM_ControlEditBox* field, void* dialog);

    std::unique_ptr<QObject> keyFilter_;
    std::unique_ptr<CZM_ControlLittleArrows> arrows_;
    TZM_Event<CZM_ControlEditBox*> stepEvent_;
    EnterCallback enterCallback_ = nullptr;
    void* enterUserData_ = nullptr;
    CZM_Dialog* notifyDialog_ = nullptr;
    std::uint32_t notifyFlags_ = 0;
    EditInputType inputType_ = EditInputType::Any;
    double step_ = 1.0;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
    int intStep_ = 1;
    int intMinimum_ = 0;
    int intMaximum_ = 100;
    int precision_ = 2;
};

/// Formats a number like printf's "%W.Pf" for the user to read, with the decimal mark of the user's
/// language (UserDecimalMark): "2,50" in German. Never for a file or a peer, which get the point.
std::string FormatFixed(double value, int width, int precision);
/// Two numbers as FormatFixed gives them, apart by ", ", or by "; " where the decimal mark is the
/// comma ("1,50; 2,00").
std::string FormatFixedPair(double first, double second, int width, int precision);
/// The decimal mark of the user's language: ',' where it writes one and a half "1,5", else '.'.
char UserDecimalMark();
/// The number a typed text starts with, the point or the user's decimal mark taken
/// (ReadTypedNumber); nothing for no number or one that could be read two ways.
std::optional<TypedNumber> ReadFieldNumber(std::string_view text);
