// Labels, links and multi-line text views. Texts are UTF-8 and kept whole.
#pragma once

#include "foundation/events/event.h"
#include "foundation/strings/string.h"
#include "ui/controls/control.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class QObject;

class CZM_ControlStaticText : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view text) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override;

    /// False without a label.
    bool SetText(std::string_view text, bool refresh);
    bool SetTextString(const CZM_String& text, bool refresh) { return SetText(text, refresh); }
    bool SetTextById(StringId id, bool refresh);
    /// Fills the conversions of the format with the arguments (see FillFormat).
    bool SetTextFormat(bool refresh, std::string_view format,
                       std::initializer_list<std::string_view> arguments);
    bool SetInt(int value, bool refresh);
    /// As the edit field's SetDouble: "%W.Pf" without the locale.
    bool SetDouble(double value, int width, int precision, bool refresh);
    bool ClearText(bool refresh) { return SetText({}, refresh); }
    bool GetText(CZM_String& text) const;
};

/// A label drawn as a link. A click opens its URL in the browser or, without one, fires the link
/// event; the pointer becomes a pointing hand over it.
class CZM_ControlStaticLink : public CZM_ControlStaticText {
public:
    CZM_ControlStaticLink();
    ~CZM_ControlStaticLink() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view text) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override;
    bool OnAttach() override;

    /// Opens the URL, or fires the link event when there is none.
    bool OnClick();
    bool IsMouseInside() const { return mouseInside_; }
    TZM_Event<CZM_ControlStaticLink*>& LinkEvent() { return linkEvent_; }

private:
    friend class LinkFilter;
    void MouseEntered();
    void MouseLeft();

    TZM_Event<CZM_ControlStaticLink*> linkEvent_;
    std::unique_ptr<QObject> filter_;
    std::string url_;
    bool mouseInside_ = false;
};

/// A multi-line text view; it scrolls by itself.
class CZM_ControlTextViewBox : public CZM_Control {
public:
    bool SetText(std::string_view text);
    bool ClearText() { return SetText({}); }
    bool GetText(CZM_String& text) const;
};
