// Small controls whose state is one value: check box, colour button, group box, progress bar.
#pragma once

#include "ui/controls/control.h"

#include <string_view>

/// A check box; values 0 unchecked, 1 checked, 2 mixed.
class CZM_ControlCheckBox : public CZM_Control {
public:
    static constexpr int kMixed = 2;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override;

    void SetValue(int value, bool redraw);
    int GetValue() const;
    /// Any non-zero `checked` checks the box.
    void SetCheck(int checked, bool redraw);
    /// True only for the value 1: a mixed box is not checked.
    bool IsChecked() const { return GetValue() == 1; }
};

/// A titled frame around other controls. Titles are kept whole.
class CZM_ControlGroupBox : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool SetTitle(std::string_view title, bool redraw);
};

/// A determinate progress bar, 0 of 0 to 100 when new.
class CZM_ControlProgressBar : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool SetPos(int value, bool redraw);
    int GetPos() const;
    bool SetRange(int minimum, int maximum, bool redraw);
    /// Nothing to start: a determinate bar shows its position.
    bool Start() { return true; }
};
