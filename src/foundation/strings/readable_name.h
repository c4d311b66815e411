// A name as the program shows it: in the window's title, its menus and its messages.
#pragma once

#include <string>
#include <string_view>

/// The name with each character that would break the line or show as nothing, or as an empty
/// box, replaced by a symbol that stands for it: a line feed by "⏎", a tab by "␉", any other
/// control character of ASCII by its own symbol of the Control Pictures block, a line or
/// paragraph separator by "␤", and another control character by "�". Everything else, bytes
/// that are no UTF-8 included, is kept as it is.
[[nodiscard]] std::string ReadableName(std::string_view name);
