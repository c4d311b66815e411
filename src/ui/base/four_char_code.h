// Four-character codes: control signatures, commands and dialog results. "ok  " is the 32-bit number
// whose bytes, most significant first, are 'o', 'k', ' ', ' '.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The code of a four-character text, as a constant: FourCharCode("bSet").
constexpr std::uint32_t FourCharCode(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
        | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

/// The code of a text of exactly four bytes; any other length gives 0.
std::uint32_t FourCharCodeFromText(std::string_view text);

/// The four bytes of a code, most significant first ("ok  ").
std::string FourCharText(std::uint32_t code);

/// Results that end a dialog. A dialog may also end with the signature of the button pressed.
namespace DialogResult {
inline constexpr std::int32_t Ok = std::int32_t(FourCharCode("ok  "));
inline constexpr std::int32_t Cancel = std::int32_t(FourCharCode("not!"));
inline constexpr std::int32_t No = std::int32_t(FourCharCode("No!!"));
/// The window could not be made, refused to open, or was closed without an answer.
inline constexpr std::int32_t None = -1;
}  // namespace DialogResult

/// Commands that every dialog shares.
namespace CommonCommand {
inline constexpr std::uint32_t Ok = FourCharCode("ok  ");
inline constexpr std::uint32_t Cancel = FourCharCode("not!");
inline constexpr std::uint32_t Other = FourCharCode("othr");
inline constexpr std::uint32_t Help = FourCharCode("uHlp");
}  // namespace CommonCommand
