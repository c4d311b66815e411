// The texts of the test windows' string ids.
#pragma once

#include "ui/base/localized_text.h"

#include <map>

namespace marlo::test {

/// Puts a small table in place of the string tables for as long as the object lives.
class ScopedTestTexts {
public:
    ScopedTestTexts()
    {
        SetUiTextSource([](StringId id) -> std::optional<std::string> {
            static const std::map<std::uint32_t, std::string> texts
                = {{1, "Test form"}, {2, "OK"},     {3, "Cancel"},    {4, "Go"},
                   {5, "First"},     {6, "Second"}, {10000, "Error"}, {10001, "Warning"},
                   {10024, "Yes"},   {10025, "No"}, {10026, "OK"},    {10027, "Cancel"}};
            const auto found = texts.find(std::uint32_t(IdNumber(id)));
            return found == texts.end() ? FindTableText(id) : std::optional<std::string>(found->second);
        });
        TakeMissingUiTexts();
    }
    ~ScopedTestTexts() { SetUiTextSource({}); }
    ScopedTestTexts(const ScopedTestTexts&) = delete;
    ScopedTestTexts& operator=(const ScopedTestTexts&) = delete;
};

}  // namespace marlo::test
