/*
 * Shows a number followed by its unit and keeps that number in value_, counted in unit_. Text that
 * is set runs through LeadingNumber and ParseUnit, is brought into unit_ by Convert and ends in
 * ShowValue, which writes the text and value_ together. Reading the field parses the text the same
 * way but leaves value_ alone, so typed text reaches value_ only through a later setter.
 */
#include "ui/controls/control_edit_box_measure.h"

#include <cctype>

namespace {

std::string SuffixOf(int unit)
{
    switch (unit) {
    case MeasureUnit::Inch:
        return "in";
    case MeasureUnit::Millimetre:
        return "mm";
    case MeasureUnit::Centimetre:
        return "cm";
    case MeasureUnit::Point:
        return "pt";
    case MeasureUnit::Percent:
        return "%";
    case MeasureUnit::Metre:
        return "m";
    case MeasureUnit::Foot:
        return "ft";
    default:
        return {};
    }
}

/// The number at the start of the text, either decimal mark taken, and the rest.
std::optional<double> LeadingNumber(std::string_view text, std::string_view& rest)
{
    const std::optional<TypedNumber> number = ReadFieldNumber(text);
    if (!number) {
        return std::nullopt;
    }
    rest = text.substr(number->length);
    return number->value;
}

/// Inches in one of the unit (length units only).
double InchesPer(int unit)
{
    switch (unit) {
    case MeasureUnit::Inch:
        return 1.0;
    case MeasureUnit::Millimetre:
        return 1.0 / 25.4;
    case MeasureUnit::Centimetre:
        return 1.0 / 2.54;
    case MeasureUnit::Point:
        return 1.0 / 72.0;
    case MeasureUnit::Metre:
        return 1.0 / 0.0254;
    case MeasureUnit::Foot:
        return 12.0;
    default:
        return 1.0;
    }
}

}  // namespace

CZM_ControlEditBoxMeasure::CZM_ControlEditBoxMeasure()
{
    // SetUnit sets the suffix before its early return, so the suffix is right even if unit_
    // already is inches; false keeps it from reading a field that is not bound yet.
    SetUnit(MeasureUnit::Inch, false);
}

bool CZM_ControlEditBoxMeasure::OnFocusGained()
{
    // Positions are UTF-16 units, hence the QString size. With number and unit both selected, the
    // first character typed replaces them.
    return SetSelection(0, int(QString::fromStdString(GetFullText()).size()));
}

bool CZM_ControlEditBoxMeasure::Redisplay()
{
    return SetDouble(value_, width_, precision_, true);
}

int CZM_ControlEditBoxMeasure::ParseUnit(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    const std::string_view rest = text.substr(start);
    // Two letters are tried first, or "mm" would read as metres. Only the start counts, and case
    // matters: "inches" is inches, while "MM" gives 0, which callers take as no unit given.
    if (rest.size() >= 2) {
        static constexpr std::pair<std::string_view, int> kTwoLetters[] = {{"in", MeasureUnit::Inch},
                                                                           {"cm", MeasureUnit::Centimetre},
                                                                           {"mm", MeasureUnit::Millimetre},
                                                                           {"pt", MeasureUnit::Point},
                                                                           {"ft", MeasureUnit::Foot}};
        for (const auto& [letters, unit] : kTwoLetters) {
            if (rest.substr(0, 2) == letters) {
                return unit;
            }
        }
    }
    if (!rest.empty() && rest[0] == 'm') {
        return MeasureUnit::Metre;
    }
    if (!rest.empty() && rest[0] == '%') {
        return MeasureUnit::Percent;
    }
    return 0;
}

double CZM_ControlEditBoxMeasure::Convert(double value, int unit) const
{
    if (unit == unit_ || unit_ < MeasureUnit::Inch || unit_ > MeasureUnit::Point || unit < MeasureUnit::Inch
        || unit > MeasureUnit::Foot) {
        return value;
    }
    if (unit == MeasureUnit::Percent) {
        // A percentage is taken of the present value: "50%" in a field at 8 gives 4.
        return value / 100.0 * value_;
    }
    // Goes by way of inches: 1 inch for a field in points is 1 * 1 / (1/72) = 72.
    return value * InchesPer(unit) / InchesPer(unit_);
}

void CZM_ControlEditBoxMeasure::SetUnit(int unit, bool convert)
{
    suffix_ = SuffixOf(unit);
    if (unit == unit_) {
        return;
    }
    double typed = 0.0;
    const int old = unit_;
    // The text is read while unit_ is still the old unit, because GetDoubleChecked answers in
    // unit_; Convert then needs the new one in place. From inches to points, "1 in" becomes 72.
    // Empty or unreadable text changes just the unit.
    if (convert && GetDoubleChecked(typed)) {
        unit_ = unit;
        ShowValue(Convert(typed, old), width_, precision_, true);  // the shown value was in the old unit
        return;
    }
    unit_ = unit;
}

bool CZM_ControlEditBoxMeasure::ShowValue(double value, int width, int precision, bool redraw)
{
    const int decimals = precision != 0 ? precision : (width != 0 ? 0 : 6);
    std::string text = FormatFixed(value, width, decimals);
    if (!suffix_.empty()) {
        text += " " + suffix_;
    }
    // SetText will not do here: its override calls ShowValue, and the two would never end. value_
    // keeps its old number when the text cannot be set, and otherwise takes the unrounded one.
    if (!SetTextUtf8(text, redraw)) {
        return false;
    }
    value_ = value;
    return true;
}

bool CZM_ControlEditBoxMeasure::SetDouble(double value, int width, int precision, bool redraw)
{
    // Remembered for SetText, SetUnit and Redisplay, which bring no format of their own.
    width_ = width;
    precision_ = precision;
    return ShowValue(value, width, precision, redraw);
}

bool CZM_ControlEditBoxMeasure::SetInt(int value, bool redraw)
{
    std::string text = std::to_string(value);
    if (!suffix_.empty()) {
        text += " " + suffix_;
    }
    if (!SetTextUtf8(text, redraw)) {
        return false;
    }
    value_ = value;
    return true;
}

bool CZM_ControlEditBoxMeasure::SetText(std::string_view text, bool)
{
    std::string_view rest;
    const std::optional<double> number = LeadingNumber(text, rest);
    double value = 0.0;
    if (number) {
        const int typed = ParseUnit(rest);
        // A bare number is in the field's unit; "1 ft" in an inch field gives 12. Convert runs
        // before ShowValue replaces value_, which a percentage needs.
        value = Convert(*number, typed != 0 ? typed : unit_);
    }
    return ShowValue(value, width_, precision_, true);
}

bool CZM_ControlEditBoxMeasure::GetDoubleChecked(double& value) const
{
    const std::string text = GetFullText();
    // Unlike in the plain field, empty text counts as a failure here.
    if (text.empty()) {
        return false;
    }
    std::string_view rest;
    const std::optional<double> number = LeadingNumber(text, rest);
    if (!number) {
        return false;
    }
    value = *number;
    const int typed = ParseUnit(rest);
    if (typed == 0 || typed == unit_) {
        return true;
    }
    if (unit_ == MeasureUnit::Percent) {
        return false;
    }
    value = Convert(*number, typed);
    return true;
}
