#include "app/workspace/commands/path_commands.h"

#include "app/workspace/document_session.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/editing/node_selection.h"
#include "objects/object.h"
#include "string_ids/doc_commands.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"

namespace {

void Redraw(const CZM_DocumentCommandContext& context)
{
    context.view.RedrawCanvas(false);
    context.view.RefreshProperties(false);
}

/// Runs an edit of the selected objects as one page-snapshot step.
template <typename Edit>
void RunSelectionEdit(const CZM_DocumentCommandContext& context, StringId name, Edit edit)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    {
        CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::WholePage);
        edit(page->GetSelection());
    }
    Redraw(context);
}

void SetNodeKind(const CZM_DocumentCommandContext& context, StringId name, CZM_NodeKind kind)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return;
    context.ReleaseCurrentTools();
    CZM_TalvoSelection& selection = page->GetSelection();
    {
        CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::WholePage);
        selection.RefreshTopLevelObjects(CZM_TransformFlags::Commit);
        const int changed = selection.GetNodeSelection().SetNodeKind(kind);
        if (changed == 0)
            undo.Cancel();
        else
            CZM_TalvoObject::AddToChangeCount(changed);  // node edits bypass the object setters
    }
    Redraw(context);
}

}  // namespace

void RegisterPathCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context)
{
    const auto onSelection = [&context] {
        const CZM_TalvoPage* page = context.session.GetCurrentPage();
        return CZM_CommandState {page && !page->GetSelection().IsEmpty(), false};
    };
    const auto onNodes = [&context] {
        CZM_TalvoPage* page = context.session.GetCurrentPage();
        return CZM_CommandState {page && !page->GetSelection().GetNodeSelection().IsEmpty(), false};
    };
    (void)table.Register(
        FourCharCode("mNrv"),
        [&context] {
            RunSelectionEdit(context, strings::UndoReversePath,
                             [](CZM_TalvoSelection& selection) { selection.ReversePaths(); });
        },
        onSelection);
    (void)table.Register(
        FourCharCode("mNcl"),
        [&context] {
            RunSelectionEdit(context, strings::UndoClosePath,
                             [](CZM_TalvoSelection& selection) { selection.CloseOpenPaths(); });
        },
        onSelection);
    for (const auto& [code, name, kind] :
         {std::tuple {"mN2C", strings::UndoNodesToCorner, CZM_NodeKind::Corner},
          std::tuple {"mN2P", strings::UndoNodesToLine, CZM_NodeKind::Cusp},
          std::tuple {"mN2S", strings::UndoNodesToSmooth, CZM_NodeKind::Smooth},
          std::tuple {"mN2E", strings::UndoNodesToSymmetric, CZM_NodeKind::Symmetric}}) {
        (void)table.Register(
            FourCharCodeFromText(code), [&context, name, kind] { SetNodeKind(context, name, kind); },
            onNodes);
    }
}
