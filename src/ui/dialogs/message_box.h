// CZM_MessageBox: every warning, error, question and confirmation of the program. A request is
// configured by a flag word (button set, icon, alert or sheet), optionally given a listener and an
// answer record, and shown once. Showing is synchronous, sheets included: the call returns after the
// user answered, with the answer (a DialogResult code) delivered to the listener.
#pragma once

#include "foundation/events/event.h"
#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

/// The flag word of a message box. One button set at a time; when several are set the lowest wins.
namespace MessageBoxFlag {
inline constexpr std::uint32_t Ok = 0x1;
inline constexpr std::uint32_t OkCancel = 0x2;
inline constexpr std::uint32_t RetryCancel = 0x4;
inline constexpr std::uint32_t YesNo = 0x8;
inline constexpr std::uint32_t YesNoCancel = 0x10;
inline constexpr std::uint32_t SaveCancelDontSave = 0x20;
inline constexpr std::uint32_t RetryIgnoreAbort = 0x40;
inline constexpr std::uint32_t ButtonSets = 0x7F;
inline constexpr std::uint32_t StopIcon = 0x100;
inline constexpr std::uint32_t CautionIcon = 0x200;
inline constexpr std::uint32_t NoteIcon = 0x400;
inline constexpr std::uint32_t DefaultFirst = 0x1000;  // YesNo, YesNoCancel
inline constexpr std::uint32_t DefaultSecond = 0x2000;  // YesNo: No; YesNoCancel: the third (No)
inline constexpr std::uint32_t DefaultCancel = 0x4000;  // YesNoCancel: Cancel
inline constexpr std::uint32_t Sheet = 0x10000;  // only with a parent window
}  // namespace MessageBoxFlag

/// An answer record: the show call writes the result into it and hands its address to the
/// listeners; the listener that receives it owns it from then on.
struct CZM_MessageBoxData {
    CZM_MessageBoxData(void* callerData, std::int32_t value1, std::int32_t value2)
        : callerData(callerData)
        , value1(value1)
        , value2(value2)
    { }
    std::int32_t result = 0;
    void* callerData;
    std::int32_t value1;
    std::int32_t value2;
};

class CZM_MessageBox {
public:
    using Callback = void (*)(std::int32_t result, void* userData);
    using Listener = TZM_Event<void*>::Handler;

    /// A request for the parent window (sheets attach to it) with flags, an optional listener and
    /// an optional answer record (not owned).
    CZM_MessageBox(QWidget* parent, std::uint32_t flags, Listener listener = {},
                   CZM_MessageBoxData* data = nullptr);

    /// A callback receives the result in place of the listeners.
    void SetCallback(Callback callback, void* userData);
    void SetDefaultText(std::string_view text);
    void SetOtherText(std::string_view text);
    void SetCancelText(std::string_view text);

    /// Shows the box, delivers the answer, and ends the request. Always true.
    static bool Show(std::unique_ptr<CZM_MessageBox> box, std::string_view title, std::string_view message);
    /// The same with the texts of string ids; the message's conversions take the arguments.
    static bool ShowById(std::unique_ptr<CZM_MessageBox> box, StringId titleId, StringId messageId,
                         std::initializer_list<std::string_view> arguments = {});

    /// The result of the button the user pressed: 1 the default text, 2 the cancel text, 3 the
    /// other text, for the box's button set.
    static std::int32_t ResultOfButton(std::uint32_t flags, int button);

private:
    std::int32_t RunAlert(const QString& title, const QString& message);
    std::int32_t RunSheet(const QString& title, const QString& message);
    void Deliver(std::int32_t result);

    Callback callback_ = nullptr;
    void* userData_ = nullptr;
    QPointer<QWidget> parent_;
    std::uint32_t flags_;
    bool customDefault_ = false;
    bool customOther_ = false;
    bool customCancel_ = false;
    CZM_String defaultText_;
    CZM_String otherText_;
    CZM_String cancelText_;
    CZM_MessageBoxData* data_;
    TZM_Event<void*> event_;
};

/// An alert with one OK button, a stop alert unless another icon flag is given; the message's
/// conversions take the arguments.
bool MessageBoxById(QWidget* parent, StringId titleId, StringId messageId,
                    std::initializer_list<std::string_view> arguments = {},
                    std::uint32_t icon = MessageBoxFlag::StopIcon);
bool MessageBoxText(QWidget* parent, std::string_view title, std::string_view message);
/// A caution alert with one OK button, for work that was done but not all of it.
bool MessageBoxCautionText(QWidget* parent, std::string_view title, std::string_view message);
