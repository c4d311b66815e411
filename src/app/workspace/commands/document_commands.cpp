/*
 * Brings the document command families together: the constructor builds the shared context and the
 * state the families keep, and RegisterAll hands both to each family. The edit handlers hold
 * references to the context and the clipboards, so this object must outlive their last run.
 */
#include "app/workspace/commands/document_commands.h"

#include "app/workspace/commands/mat_commands.h"
#include "app/workspace/commands/page_commands.h"
#include "app/workspace/commands/path_commands.h"
#include "app/workspace/document_session.h"
#include "command_codes.h"
#include "workspace/command_table.h"

void RegisterDocumentCommands(CZM_CommandTable& table, CZM_DocumentSession& session)
{
    const auto onDocument = [&session] { return CZM_CommandState {session.GetDocument() != nullptr, false}; };
    (void)table.Register(cmd::New, [&session] { (void)session.CmdNew(); });
    (void)table.Register(
        cmd::Save, [&session] { (void)session.CmdSave(); }, onDocument);
    (void)table.Register(
        cmd::SaveAs, [&session] { (void)session.CmdSaveAs(); }, onDocument);
}

// Members are initialised in the order of their declaration: context_ is ready when import_ and
// export_ take it, and import_ exists before clipboards_ stores its address.
CZM_DocumentCommands::CZM_DocumentCommands(CZM_DocumentSession& session, CZM_ViewHost& view,
                                           CZM_DocumentWindowServices& window, CZM_CanvasActions* canvas)
    : context_ {session, view, canvas}
    , window_(window)
    , import_(context_, window)
    , clipboards_(&import_)
    , export_(context_, window)
    , userResources_(window)
{
    // The session gets the same canvas pointer as the context, null included.
    session.SetCanvas(canvas);
}

CZM_DocumentCommands::~CZM_DocumentCommands() = default;

void CZM_DocumentCommands::RegisterAll(CZM_CommandTable& table)
{
    RegisterDocumentCommands(table, context_.session);
    RegisterEditCommands(table, context_, clipboards_);
    RegisterArrangeCommands(table, context_, arrange_);
    RegisterImportCommands(table, import_);
    RegisterExportCommands(table, export_);
    RegisterPageCommands(table, context_, window_);
    RegisterMatCommands(table, context_, window_);
    RegisterPathCommands(table, context_);
    RegisterUserResourceCommands(table, userResources_);
}
