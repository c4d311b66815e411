// StringId: the number of one interface text in the string tables. Code names ids through the
// constants of the generated headers, one per table file of resources/strings/English/:
//
//     #include "string_ids/startup.h"
//     CZM_String message(strings::SystemTooOld);
//
// A number read from elsewhere (a window file, a saved setting) converts with StringId {number}.
#pragma once

#include <cstdint>

enum class StringId : std::int32_t {};

constexpr std::int32_t IdNumber(StringId id)
{
    return static_cast<std::int32_t>(id);
}
