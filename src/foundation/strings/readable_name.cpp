#include "foundation/strings/readable_name.h"

namespace {

constexpr std::string_view kLineFeedSymbol = "\u23CE";  // the return key's arrow, as legible as a letter
constexpr std::string_view kNewlineSymbol = "\u2424";
constexpr std::string_view kReplacement = "\uFFFD";

/// The UTF-8 of U+2400 + code, U+2400 to U+2421: E2 90 80 to E2 90 A1.
void AppendControlPicture(std::string& out, unsigned code)
{
    out += '\xE2';
    out += '\x90';
    out += static_cast<char>(0x80 + code);
}

}  // namespace

std::string ReadableName(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const auto next = [&](std::size_t k) {
            return i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0u;
        };
        if (byte == '\n') {
            shown += kLineFeedSymbol;
        } else if (byte < 0x20) {
            AppendControlPicture(shown, byte);
        } else if (byte == 0x7F) {
            AppendControlPicture(shown, 0x21);
        } else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            // U+0080 to U+009F; U+0085 ends a line.
            shown += next(1) == 0x85 ? kNewlineSymbol : kReplacement;
            ++i;
        } else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            shown += kNewlineSymbol;  // U+2028, U+2029
            i += 2;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}
