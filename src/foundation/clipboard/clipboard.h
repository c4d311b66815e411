// CZM_Clipboard: the program's access to the desktop's clipboard. It moves UTF-8 text both ways,
// takes a picture of any image type off the clipboard as a PNG file in the program's temporary
// folder, and puts or recognises data under names the program registers. Drawing objects never
// travel through it: Copy keeps them in the document and only announces them here with a small
// token that the program itself (and no other process) recognises.
//
// Main thread only; the operations fail while no QGuiApplication runs.
#pragma once

#include "foundation/strings/string.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// What GetAvailableFormat finds.
enum class ZM_ClipboardKind : int { Nothing = 0, Text = 1, Image = 2, Registered = 3 };

/// The kinds a caller asks for, as a bit set.
enum class ZM_ClipboardRequest : unsigned { Text = 1, Image = 2, Registered = 4 };

constexpr ZM_ClipboardRequest operator|(ZM_ClipboardRequest a, ZM_ClipboardRequest b)
{
    return static_cast<ZM_ClipboardRequest>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class CZM_Clipboard {
public:
    CZM_Clipboard() = default;

    /// Names a data type (a MIME type) with the program's format id; a second call replaces the id.
    bool RegisterFormat(std::string name, int formatId);
    /// Replaces the clipboard's contents with bytes under a registered name, marked as this
    /// process's own. An unregistered name gives false and leaves the clipboard as it was.
    [[nodiscard]] bool PutData(std::string_view name, std::span<const std::uint8_t> bytes);
    /// Replaces the clipboard's contents with the text.
    [[nodiscard]] bool SetText(std::string_view text);
    /// The clipboard's text (the words of its rich form where it has no plain one), cut at its
    /// first zero byte; false when it holds none.
    [[nodiscard]] bool GetText(CZM_String& text) const;
    /// Writes the clipboard's picture as the next of "cb1.png", "cb2.png", … in this running copy's
    /// private temporary folder (the numbers run on for the life of the process); none when the
    /// clipboard holds no picture or the file cannot be written. The caller owns the file.
    std::optional<std::filesystem::path> GetImageFile();
    /// The first offered type, in the clipboard's order, that is text, a picture or a registered
    /// name this process put there, among the requested kinds; a registered name's format id goes
    /// to formatId. Text and picture types are never compared with registered names.
    ZM_ClipboardKind GetAvailableFormat(ZM_ClipboardRequest requested, int* formatId = nullptr) const;

private:
    std::map<std::string, int> formats_;
};
