/*
 * Turns a field's text into a checked number, with an empty optional for whatever does not read;
 * ReadWhole builds on ReadNumber.
 */
#include "properties/dialogs/effects/fx_fields.h"

#include "foundation/strings/string.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

std::optional<double> ReadNumber(const CZM_ControlEditBox& field)
{
    CZM_String text;
    if (field.GetText(text) == 0) {
        return std::nullopt;
    }
    double value = 0.0;
    // The measure fields understand a unit after the number; they convert it themselves.
    if (!field.GetDoubleChecked(value)) {
        return std::nullopt;
    }
    // Only tests the text; the number returned is the one the field converted itself.
    if (!ReadFieldNumber(std::string_view(text))) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ReadWhole(const CZM_ControlEditBox& field)
{
    const std::optional<double> value = ReadNumber(field);
    // Tested before the cast, because converting a double beyond the int range is undefined. 2.9
    // gives 2 and -2.9 gives -2.
    if (!value || std::abs(*value) > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(*value));
}
