// Numbers written into files as text: '.' as the decimal mark whatever the locale, and nothing
// at all for a number that does not fit, rather than stray bytes.
#pragma once

#include <string>

/// Appends the value with the given number of decimals.
void AppendFixed(std::string& out, double value, int decimals);
/// Appends the whole number.
void AppendInteger(std::string& out, long long value);
