// Push buttons and bevel buttons. A click reaches the dialog as a control hit with the button's
// signature; these classes add creation, titles and icons.
#pragma once

#include "ui/controls/control.h"

#include <QIcon>

#include <string_view>

/// A push button, or with style 1 a sticky bevel button: after a click it stays pressed (value 1)
/// until the program sets its value back to 0.
class CZM_ControlButton : public CZM_Control {
public:
    static constexpr int kSticky = 1;

    explicit CZM_ControlButton(int style = 0)
        : style_(style)
    { }
    ~CZM_ControlButton() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override;
    int GetControlKind() const override { return 17; }

    bool SetTitleById(StringId stringId, bool redraw);
    /// Shows the icon of resources/icons named by the file's base name, registered under the id (a
    /// fresh one when 0). False, with the old face kept, when there is no such icon.
    virtual bool SetIcon(std::string_view fileName, std::uint32_t id);

    /// A sticky button's state: 1 pressed, 0 released.
    void SetValue(int value);
    int GetValue() const;
    std::uint32_t IconId() const { return iconId_; }

protected:
    bool ShowIcon(const QIcon& icon);

private:
    int style_;
    QIcon icon_;
    std::uint32_t iconId_ = 0;
};

/// A plain bevel button with an optional icon.
class CZM_ControlBevelButton : public CZM_ControlButton {
public:
    CZM_ControlBevelButton() = default;
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override
    {
        // A bevel button is made by its window, never from a title: the control's own answer.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        return CZM_Control::CreateWithTitleId(dialog, signature, bounds, stringId);
    }
};
