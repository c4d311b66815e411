// The check made before a file the user chose is read: only a plain file is opened, so that no
// window waits for ever on a named pipe, nor reads a device without end.
#pragma once

#include "foundation/strings/string_id.h"

#include <filesystem>
#include <optional>

class QWidget;

/// Why the path cannot be read as a file: the message for a path that is gone, or for a folder,
/// pipe or device, each taking the file's name; none for a plain file.
[[nodiscard]] std::optional<StringId> UnreadableFileMessage(const std::filesystem::path& path);

/// Says over `parent` why the path cannot be read, naming the file; true, saying nothing, for a
/// plain file.
[[nodiscard]] bool CheckReadableFile(QWidget* parent, const std::filesystem::path& path);
