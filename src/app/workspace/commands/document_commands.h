// The File menu's project commands ('new ', 'save', 'svas'; File > Open belongs to the file door
// of import_commands.h), and CZM_DocumentCommands: every document command family with the state
// the families keep, for the window to own and register once.
#pragma once

#include "app/workspace/commands/arrange_commands.h"
#include "app/workspace/commands/document_command_context.h"
#include "app/workspace/commands/edit_commands.h"
#include "app/workspace/commands/export_commands.h"
#include "app/workspace/commands/import_commands.h"
#include "app/workspace/commands/user_resource_commands.h"

class CZM_CommandTable;
class CZM_DocumentSession;
class CZM_DocumentWindowServices;

/// Registers 'new ', 'save' and 'svas'.
void RegisterDocumentCommands(CZM_CommandTable& table, CZM_DocumentSession& session);

class CZM_DocumentCommands {
public:
    /// `canvas` may be null (no canvas yet); everything else outlives this object.
    CZM_DocumentCommands(CZM_DocumentSession& session, CZM_ViewHost& view, CZM_DocumentWindowServices& window,
                         CZM_CanvasActions* canvas);
    ~CZM_DocumentCommands();
    CZM_DocumentCommands(const CZM_DocumentCommands&) = delete;
    CZM_DocumentCommands& operator=(const CZM_DocumentCommands&) = delete;

    /// Registers the document, edit, arrange, import, export, page, zoom and mat commands.
    void RegisterAll(CZM_CommandTable& table);

    const CZM_DocumentCommandContext& GetContext() const { return context_; }
    CZM_FileImport& GetImport() { return import_; }
    /// How Paste places text another program copied (see CZM_EditClipboards::pasteText).
    void SetTextPaste(std::function<bool(std::string_view)> paste)
    {
        clipboards_.pasteText = std::move(paste);
    }

private:
    CZM_DocumentCommandContext context_;
    CZM_DocumentWindowServices& window_;
    CZM_ArrangeSettings arrange_;
    CZM_FileImport import_;
    CZM_EditClipboards clipboards_;
    CZM_FileExport export_;
    CZM_UserResources userResources_;
};
