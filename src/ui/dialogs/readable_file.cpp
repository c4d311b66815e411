#include "ui/dialogs/readable_file.h"

#include "foundation/files/file_path.h"
#include "foundation/strings/readable_name.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/dialogs/message_box.h"

#include <string>

std::optional<StringId> UnreadableFileMessage(const std::filesystem::path& path)
{
    switch (KindOfPath(path)) {
    case CZM_PathKind::File:
        return std::nullopt;
    case CZM_PathKind::Missing:
        return strings::DocumentFileMissing;
    case CZM_PathKind::Folder:
    case CZM_PathKind::Special:
        break;
    }
    return strings::DocumentNotAFile;
}

bool CheckReadableFile(QWidget* parent, const std::filesystem::path& path)
{
    const std::optional<StringId> message = UnreadableFileMessage(path);
    if (!message)
        return true;
    // A name with a line break in it shows the break's symbol, so that it reads as one name.
    const std::string name = ReadableName(path.filename().string());
    (void)MessageBoxById(parent, strings::AlertTitleError, *message, {name});
    return false;
}
