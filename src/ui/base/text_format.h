// Fills the conversions of a format text ("%s", "%d", "%.2f", ...) in order with texts the caller
// has already made, so that no text is ever handed to printf as its format.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

/// Each conversion takes the next argument whole (its flags, width and precision are not used);
/// "%%" gives "%". Conversions past the last argument give nothing.
std::string FillFormat(std::string_view format, std::span<const std::string_view> arguments);
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> arguments);
