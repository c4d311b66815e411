#include "app/workspace/commands/page_commands.h"

#include "app/workspace/command_ranges.h"
#include "app/workspace/document_session.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_page_dialog.h"
#include "string_ids/doc_commands.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"
#include "workspace/workspace_ui.h"

#include <algorithm>

namespace CZM_PageCommands {

namespace {

void AfterPageChange(const CZM_DocumentCommandContext& context)
{
    context.view.RefreshPageBar();
    if (CZM_TalvoPage* page = context.session.GetCurrentPage())
        (void)context.view.OnSelectionChanged(&page->GetSelection(), 0);
    context.view.RedrawCanvas(true);
    context.view.RefreshProperties(false);
    context.view.UpdateMenus();
}

/// A tool in the middle of an edit finishes it before a dialog takes over.
void ReleaseTools(CZM_TalvoWorkspaceUI& workspace)
{
    if (CZM_TalvoControlMatUI* mat = workspace.GetMatControl())
        mat->ReleaseCurrentTools();
}

CZM_PointD ZoomCentre(const CZM_DocumentCommandContext& context)
{
    if (context.canvas)
        return context.canvas->GetVisibleMatCenter();
    const CZM_TalvoDocument* document = context.session.GetDocument();
    return document ? document->GetMatCenter() : CZM_PointD {0.0, 0.0};
}

void ZoomBy(const CZM_DocumentCommandContext& context, double factor)
{
    const CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    const double zoom = std::max(document->GetZoom() * factor, kMinMenuZoom);
    const CZM_PointD centre = ZoomCentre(context);
    ApplyZoom(context, zoom, centre.x, centre.y);
}

void ZoomToMat(const CZM_DocumentCommandContext& context)
{
    if (!context.canvas)
        return;
    ApplyZoom(context, context.canvas->ZoomToFitMat(), 0.0, 0.0);
    context.canvas->HoldFit();
}

void ZoomToSelection(const CZM_DocumentCommandContext& context)
{
    const CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || !context.canvas)
        return;
    const CZM_CornerRect box = page->GetSelection().GetBounds();
    if (box.x2 - box.x1 == 0.0 || box.y2 - box.y1 == 0.0) {
        ZoomToMat(context);
        return;
    }
    const double zoom = context.canvas->ZoomToRect(box.x1 - kSelectionMargin, box.y1 - kSelectionMargin,
                                                   box.x2 + kSelectionMargin, box.y2 + kSelectionMargin);
    if (CZM_TalvoDocument* document = context.session.GetDocument())
        (void)document->SetZoom(zoom);
    context.view.UpdateMenus();
}

}  // namespace

std::vector<CZM_DocumentMenuItem> PageMenuItems(const CZM_TalvoDocument& document)
{
    std::vector<CZM_DocumentMenuItem> items;
    // Page commands have room for the first hundred pages; beyond them lie the cutters' commands.
    const int count = std::min(document.GetPageCount(), int(CZM_CommandRanges::kRangeSize));
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        items.push_back({kFirstPageCommand + static_cast<std::uint32_t>(i),
                         std::string(std::string_view(document.GetPageAt(i)->GetName()))});
    return items;
}

bool DeleteCurrentPage(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!document || !page || !window.AskToDeletePage(std::string_view(page->GetName())))
        return false;
    context.ReleaseCurrentTools();
    bool deleted = false;
    {
        CZM_UndoBracket undo(context.session, CZM_String(strings::UndoDeletePage), CZM_UndoMode::Items);
        deleted = document->DeletePage(page, undo.Recorder());
        // Without an undo step the document refills a lone page itself: a window always shows one.
        if (document->GetPageCount() == 0)
            (void)document->AppendPage(document->CreatePage());
    }
    if (CZM_UndoManager_Talvo* manager = context.session.GetUndoManager())
        (void)manager->GetAutosave().Write(*document, CZM_AutosaveFlags::CurrentPage);
    AfterPageChange(context);
    return deleted;
}

std::unique_ptr<CZM_TalvoPageDialog> NewPageDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage* page)
{
    return std::make_unique<CZM_TalvoPageDialog>(workspace, page);
}

std::int32_t ShowPageDialog(CZM_TalvoWorkspaceUI& workspace, std::unique_ptr<CZM_TalvoPageDialog> dialog)
{
    if (!dialog)
        return DialogResult::None;
    return dialog->DoModal(CZM_TalvoPageDialog::kWindowName, workspace.GetWindowRef(),
                           CZM_TalvoPageDialog::kDialogNumber);
}

std::int32_t NewPage(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr)
        return DialogResult::None;
    ReleaseTools(workspace);
    return ShowPageDialog(workspace, NewPageDialog(workspace, nullptr));
}

std::int32_t EditCurrentPage(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (workspace.GetDocument() == nullptr || page == nullptr)
        return DialogResult::None;
    ReleaseTools(workspace);
    return ShowPageDialog(workspace, NewPageDialog(workspace, page));
}

bool SelectPage(const CZM_DocumentCommandContext& context, int index)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document || index < 0 || index >= document->GetPageCount())
        return false;
    context.ReleaseCurrentTools();
    document->SetCurrentPageIndex(index);
    AfterPageChange(context);
    return true;
}

bool MovePage(const CZM_DocumentCommandContext& context, int from, int to)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document || !document->MovePage(from, to))
        return false;
    context.session.SetDocumentModified();
    if (CZM_UndoManager_Talvo* manager = context.session.GetUndoManager())
        (void)manager->GetAutosave().Write(*document, CZM_AutosaveFlags::CurrentPage);
    context.view.RefreshPageBar();
    context.view.UpdateMenus();
    return true;
}

void ApplyZoom(const CZM_DocumentCommandContext& context, double zoom, double x, double y)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    if (!document->SetZoom(zoom))
        zoom = document->GetZoom();
    if (context.canvas)
        context.canvas->ZoomAtPoint(zoom, x, y);
    else
        context.view.RedrawCanvas(true);
    context.view.UpdateMenus();
}

}  // namespace CZM_PageCommands

void RegisterPageCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                          CZM_DocumentWindowServices& window)
{
    using namespace CZM_PageCommands;
    const auto onDocument = [&context] {
        return CZM_CommandState {context.session.GetDocument() != nullptr, false};
    };
    const auto onCanvas = [&context] {
        return CZM_CommandState {context.session.GetDocument() != nullptr && context.canvas != nullptr,
                                 false};
    };
    (void)table.Register(
        cmd::DeletePage, [&context, &window] { (void)DeleteCurrentPage(context, window); },
        [&context] {
            return CZM_CommandState {context.session.GetCurrentPage() != nullptr, false};
        });
    (void)table.Register(
        cmd::ZoomIn, [&context] { ZoomBy(context, kZoomFactor); }, onDocument);
    (void)table.Register(
        cmd::ZoomOut, [&context] { ZoomBy(context, 1.0 / kZoomFactor); }, onDocument);
    (void)table.Register(
        cmd::ZoomActual,
        [&context] {
            const CZM_PointD centre = ZoomCentre(context);
            ApplyZoom(context, 1.0, centre.x, centre.y);
        },
        onDocument);
    (void)table.Register(
        cmd::ZoomFit, [&context] { ZoomToMat(context); }, onCanvas);
    (void)table.Register(
        cmd::ZoomSelection, [&context] { ZoomToSelection(context); }, onCanvas);
}

bool RegisterPageDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const bool added = table.Register(
        cmd::NewPage, [host] { (void)CZM_PageCommands::NewPage(*host); },
        [host] {
            return CZM_CommandState {host->GetDocument() != nullptr, false};
        });
    return table.Register(
               cmd::PageProperties, [host] { (void)CZM_PageCommands::EditCurrentPage(*host); },
               [host] {
                   return CZM_CommandState {host->GetCurrentPage() != nullptr, false};
               })
        && added;
}
