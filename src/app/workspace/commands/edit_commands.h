// The Edit menu's commands: copy, cut, paste, paste in place, fill with copies, undo, redo,
// select all, deselect all and delete. Copied objects stay in the program's own clipboard; the
// desktop clipboard only carries a token that says this program copied objects.
#pragma once

#include "app/workspace/commands/document_command_context.h"
#include "document/object_clipboard.h"
#include "foundation/clipboard/clipboard.h"

#include <functional>
#include <string_view>

class CZM_CommandTable;
class CZM_FileImport;

/// The clipboards of the Edit menu. The window owns them for as long as its command table.
struct CZM_EditClipboards {
    /// The name the desktop clipboard carries copied objects under; only this process reads it.
    static constexpr std::string_view kObjectsFormat = "application/x-marlo-objects.obj";
    static constexpr int kObjectsFormatId = 1234;

    /// `pictures` (not owned) places the desktop clipboard's picture as a new image object; none:
    /// pictures are not pasted.
    explicit CZM_EditClipboards(CZM_FileImport* pictures = nullptr);

    CZM_TalvoObjectClipboard objects;
    CZM_Clipboard desktop;
    CZM_FileImport* const pictures;
    /// Places the desktop clipboard's text as a new text object; empty: text is not pasted.
    std::function<bool(std::string_view)> pasteText;
};

void RegisterEditCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                          CZM_EditClipboards& clipboards);

/// The window became active: whether the desktop clipboard offers something Paste takes.
bool CanPasteFromDesktop(const CZM_EditClipboards& clipboards);
