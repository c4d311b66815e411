/*
 * Turns lengths kept in inches into text, menu sizes and round starting values in the display
 * unit. The conversions share one factor per unit, and both formatters write their digits through
 * the same trimming helper. Units other than millimetres and centimetres fall to the default cases
 * and count as inches.
 */
#include "document/length_format.h"

#include "document/document.h"

#include <charconv>
#include <cmath>

namespace {

/// The value with at most `decimals` decimals, trailing zeros and point left out; locale-free.
std::string Number(double value, int decimals)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string shown(text, written.ptr);
    // Only text with a point is trimmed; at 0 decimals, 210 would otherwise lose its own zero and
    // read 21.
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0')
            shown.pop_back();
        if (shown.back() == '.')
            shown.pop_back();
    }
    // At one decimal -0.04 prints as -0.0 and is trimmed to -0, so the sign is dropped here.
    return shown == "-0" ? "0" : shown;
}

int LengthDecimals(CZM_DisplayUnits units)
{
    return units == CZM_DisplayUnits::Millimetres ? 1 : 2;
}

}  // namespace

std::string_view UnitSymbol(CZM_DisplayUnits units)
{
    switch (units) {
    case CZM_DisplayUnits::Millimetres:
        return "mm";
    case CZM_DisplayUnits::Centimetres:
        return "cm";
    default:
        return "in";
    }
}

double UnitsPerInch(CZM_DisplayUnits units)
{
    switch (units) {
    case CZM_DisplayUnits::Millimetres:
        return 25.4;
    case CZM_DisplayUnits::Centimetres:
        return 2.54;
    default:
        return 1.0;
    }
}

std::string FormatLength(double inches, CZM_DisplayUnits units)
{
    return Number(inches * UnitsPerInch(units), LengthDecimals(units)) + " " + std::string(UnitSymbol(units));
}

std::string FormatSheetSize(double widthInches, double heightInches, CZM_DisplayUnits units)
{
    // Sheets go by whole millimetres and tenths of a centimetre: 297 × 210 mm, 29.7 × 21 cm.
    const int decimals = units == CZM_DisplayUnits::Millimetres ? 0
        : units == CZM_DisplayUnits::Centimetres                ? 1
                                                                : 2;
    const double factor = UnitsPerInch(units);
    return Number(widthInches * factor, decimals) + " × " + Number(heightInches * factor, decimals) + " "
        + std::string(UnitSymbol(units));
}

std::array<double, 10> MenuTextSizes(CZM_DisplayUnits units)
{
    std::array<double, 10> sizes {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // inches and centimetres
    if (units == CZM_DisplayUnits::Millimetres)
        sizes = {5, 10, 15, 20, 25, 30, 40, 50, 75, 100};
    const double factor = UnitsPerInch(units);
    for (double& size : sizes)
        size /= factor;
    return sizes;
}

double RoundLength(double inches, CZM_DisplayUnits units)
{
    const double factor = UnitsPerInch(units);
    // Zero, negative and NaN lengths go back unchanged, since log10 gives no usable power of ten
    // for them.
    if (factor == 1.0 || !(inches > 0))
        return inches;
    const double value = inches * factor;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    double best = power;
    // One inch is 25.4 mm, so power is 10 and the candidates are 10, 20, 25, 50 and 100; 25 wins
    // and returns as about 0.984 inches. Step 10 lets 9 round up to 10.
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (std::abs(step * power - value) < std::abs(best - value))
            best = step * power;
    return best / factor;
}
