// ParseWholeNumber: the whole number an option field holds, strictly: spaces around it are
// allowed, anything else in the field means the field holds no number.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

inline std::optional<int> ParseWholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
