// CZM_ControlEditBoxMeasure: an edit field that holds a length or a percentage in one unit and shows
// it with the unit's suffix ("2.500 in"). The user may type a number with any known unit; the field
// converts it into its own. A dialog switches the unit, converting the shown value or not.
#pragma once

#include "ui/controls/control_edit_box.h"

#include <string>

namespace MeasureUnit {
inline constexpr int Inch = 1;
inline constexpr int Millimetre = 2;
inline constexpr int Centimetre = 3;
inline constexpr int Point = 4;
inline constexpr int Percent = 5;
inline constexpr int Metre = 6;
inline constexpr int Foot = 7;
}  // namespace MeasureUnit

class CZM_ControlEditBoxMeasure : public CZM_ControlEditBox {
public:
    CZM_ControlEditBoxMeasure();

    /// Selects the whole text, so typing replaces it.
    bool OnFocusGained() override;
    bool Redisplay() override;
    void SetUnit(int unit, bool convert) override;
    EditInputType SetInputType(EditInputType type) override { return CZM_ControlEditBox::SetInputType(type); }
    /// Reads a number and an optional unit, converts it into the field's unit and shows it.
    bool SetText(std::string_view text, bool redraw) override;
    bool SetInt(int value, bool redraw) override;
    bool SetDouble(double value, int width, int precision, bool redraw) override;
    /// The typed number in the field's unit. False for an empty text, no number, or another unit
    /// typed into a percent field.
    bool GetDoubleChecked(double& value) const override;
    /// Every key: unit letters may follow any number.
    bool FilterKey(char32_t) const override { return true; }

    bool ShowValue(double value, int width, int precision, bool redraw);
    /// The value typed in `unit`, in the field's unit.
    double Convert(double value, int unit) const;
    /// The unit a text names after its number, 0 for none.
    static int ParseUnit(std::string_view text);
    bool SetTextUtf8(std::string_view text, bool redraw) { return CZM_ControlEditBox::SetText(text, redraw); }

    int GetUnit() const { return unit_; }
    double GetValue() const { return value_; }

private:
    std::string suffix_ = "in";
    int unit_ = MeasureUnit::Inch;
    int width_ = 0;
    int precision_ = 0;
    double value_ = 0.0;
};
