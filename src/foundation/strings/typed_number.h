// ReadTypedNumber: a number as a user types it into a field. Files and peers always get the point
// (number_text.h); a field also takes the comma that many languages write for the decimal mark,
// so "1,5" reads as one and a half instead of one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

struct TypedNumber {
    double value = 0.0;
    std::size_t length = 0;  ///< bytes of the text the number took, white space before it included
};

/// The number at the start of the text: white space, a sign, digits, one decimal mark ('.' or ',')
/// with digits after it, an exponent. `decimalMark` is the mark of the user's language. Nothing when
/// the text starts with no number, or when it could mean two numbers: marks of both kinds or a mark
/// twice ("1.234,5", "1,234,567"), or, where the user's mark is the point, a comma before exactly
/// three digits ("1,500" is fifteen hundred to some and one and a half to others).
std::optional<TypedNumber> ReadTypedNumber(std::string_view text, char decimalMark);
