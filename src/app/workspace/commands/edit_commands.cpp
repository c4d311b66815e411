#include "app/workspace/commands/edit_commands.h"

#include "app/workspace/commands/import_commands.h"
#include "app/workspace/document_session.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/system/walk_threads.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/doc_commands.h"
#include "workspace/command_table.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace {

constexpr double kFillGap = 0.2;  // inches between the copies that fill the cuttable area

void Register(CZM_CommandTable& table, std::uint32_t code, CZM_CommandTable::Handler run,
              CZM_CommandTable::StateQuery state)
{
    (void)table.Register(code, std::move(run), std::move(state));
}

/// Announces copied objects on the desktop clipboard: four bytes, the format id.
void AnnounceObjects(CZM_EditClipboards& clipboards)
{
    if (clipboards.objects.GetCount() == 0)
        return;
    std::array<std::uint8_t, 4> token {};
    const std::int32_t value = CZM_EditClipboards::kObjectsFormatId;
    std::memcpy(token.data(), &value, token.size());
    (void)clipboards.desktop.PutData(CZM_EditClipboards::kObjectsFormat, token);
}

/// Since the current page's tree had this revision, only the selection's objects moved.
struct CZM_MovedSince {
    std::uint64_t treeRevision = 0;
};

/// The canvas, panels and menus follow an edit; with an area, the edit changed nothing drawn
/// outside it and the canvas draws only that part again. `drawn`: the canvas shows the edit already.
/// With `moved`, the panels and the menus follow a move alone.
void AfterEdit(const CZM_DocumentCommandContext& context, const std::optional<CZM_Bounds>& area = {},
               bool drawn = false, std::optional<CZM_MovedSince> moved = std::nullopt)
{
    if (!drawn) {
        if (area)
            context.view.RedrawCanvasArea(*area);
        else
            context.view.RedrawCanvas(false);
    }
    // The selection's refresh brings the panels and the menus up to date too: once each, not twice.
    if (CZM_TalvoPage* page = context.session.GetCurrentPage()) {
        if (moved)
            context.view.OnSelectionMoved(&page->GetSelection(), moved->treeRevision);
        else
            (void)context.view.OnSelectionChanged(&page->GetSelection(), 0);
        return;
    }
    context.view.RefreshProperties(false);
    context.view.UpdateMenus();
}

/// The canvas shows the current page exactly as it is now, so that an edit that changes nothing
/// outside an area needs only that area drawn again.
bool ShowsPageAsItIs(const CZM_DocumentCommandContext& context)
{
    return context.canvas && context.canvas->ShowsPageAsItIs();
}

void Copy(const CZM_DocumentCommandContext& context, CZM_EditClipboards& clipboards)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return;
    (void)clipboards.objects.Copy(&page->GetSelection());
    AnnounceObjects(clipboards);
    context.view.UpdateMenus();
}

void Cut(const CZM_DocumentCommandContext& context, CZM_EditClipboards& clipboards)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    // The canvas draws again only where the cut objects were.
    const std::optional<CZM_Bounds> area
        = ShowsPageAsItIs(context) ? PaintReachOf(page->GetSelection().Objects()) : std::nullopt;
    const std::uint64_t revisionBefore = page->GetRoot().GetTreeRevision();
    const std::size_t removing = static_cast<std::size_t>(page->GetSelection().GetCount());
    CZM_UndoBracket undo(context.session, CZM_String(strings::UndoCut), CZM_UndoMode::Items);
    (void)clipboards.objects.Copy(&page->GetSelection());
    (void)page->DeleteSelected(undo.Recorder());
    if (undo.Commit()) {
        AnnounceObjects(clipboards);
        const bool drawn = area && context.session.RedrawRemoved(*area, revisionBefore, removing);
        AfterEdit(context, drawn ? std::nullopt : area, drawn);
    }
}

void PasteObjects(const CZM_DocumentCommandContext& context, CZM_EditClipboards& clipboards, bool shifted)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || clipboards.objects.GetCount() == 0)
        return;
    context.ReleaseCurrentTools();
    const bool showsPage = ShowsPageAsItIs(context);
    {
        CZM_UndoBracket undo(context.session,
                             CZM_String(shifted ? strings::UndoPaste : strings::UndoPasteInPlace),
                             CZM_UndoMode::Items);
        (void)clipboards.objects.Paste(page, shifted, undo.Recorder());
    }
    // The pasted objects are the selection, and nothing else on the page changed: the canvas
    // draws again only where they are.
    AfterEdit(context, showsPage ? PaintReachOf(page->GetSelection().Objects()) : std::nullopt);
}

void Paste(const CZM_DocumentCommandContext& context, CZM_EditClipboards& clipboards)
{
    // Every kind is asked for, so that text or a picture another program copied later is never
    // mistaken for an empty clipboard.
    const ZM_ClipboardRequest wanted
        = ZM_ClipboardRequest::Registered | ZM_ClipboardRequest::Image | ZM_ClipboardRequest::Text;
    int formatId = 0;
    switch (clipboards.desktop.GetAvailableFormat(wanted, &formatId)) {
    case ZM_ClipboardKind::Registered:
        PasteObjects(context, clipboards, true);
        return;
    case ZM_ClipboardKind::Text: {
        CZM_String text;
        if (clipboards.pasteText && clipboards.desktop.GetText(text))
            (void)clipboards.pasteText(std::string_view(text));
        return;
    }
    case ZM_ClipboardKind::Image: {
        if (clipboards.pictures == nullptr)
            return;
        // The picture is written to a private file only long enough for the image object to
        // store its own copy.
        const std::optional<std::filesystem::path> file = clipboards.desktop.GetImageFile();
        if (!file) {
            clipboards.pictures->ReportPictureNotKept();
            return;
        }
        (void)clipboards.pictures->ImportImageFile(*file);
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
        return;
    }
    case ZM_ClipboardKind::Nothing:
        // Objects copied here stay pasteable when the desktop clipboard lost its token without
        // taking anything else.
        if (clipboards.objects.GetCount() > 0)
            PasteObjects(context, clipboards, true);
        return;
    }
}

void PasteFill(const CZM_DocumentCommandContext& context, CZM_EditClipboards& clipboards)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || clipboards.objects.GetCount() == 0)
        return;
    context.ReleaseCurrentTools();
    const CZM_TalvoDocument& document = page->GetDocument();
    const CZM_PointD size = clipboards.objects.GetHeldSize();
    CZM_TalvoFillRequest request;
    request.width = size.x;
    request.height = size.y;
    request.areaLeft = document.GetCutAreaLeft();
    request.areaRight = document.GetCutAreaRight();
    request.areaTop = document.GetCutAreaTop();
    request.areaBottom = document.GetCutAreaBottom();
    if (document.GetMatOrientation() == CZM_MatOrientation::Vertical) {
        request.areaLeft = document.GetCutAreaTop();
        request.areaRight = document.GetCutAreaBottom();
        request.areaTop = document.GetCutAreaLeft();
        request.areaBottom = document.GetCutAreaRight();
    }
    request.spacingX = kFillGap;
    request.spacingY = kFillGap;
    const bool showedPage = context.canvas && context.canvas->ShowsPageAsItIs();
    const std::uint64_t revisionBefore = page->GetRoot().GetTreeRevision();
    const std::size_t layersBefore = page->GetRoot().Children().size();
    const CZM_Bounds hullBefore = page->GetRoot().GetHullBox();
    const CZM_Bounds tightBefore = page->GetRoot().GetTightBox();
    CZM_UndoBracket undo(context.session, CZM_String(strings::UndoPasteFill), CZM_UndoMode::Items);
    (void)clipboards.objects.FillAreaWithCopies(page, request);
    // The step holds the folder of copies the fill adds on top, and nothing of what was on the page.
    const auto& layers = page->GetRoot().Children();
    CZM_TalvoObject* const folder = layers.size() == layersBefore + 1 ? layers.back().get() : nullptr;
    if (folder && undo.Recorder()) {
        undo.Recorder()->RecordAddLayer(*folder);
        undo.Action()->NoteRootBoxesAround(*page, hullBefore, tightBefore);
    }
    const bool recorded = undo.Commit();
    if (!folder) {
        AfterEdit(context);
        return;
    }
    // The canvas paints the folder over its picture of the page, which it keeps for the undo:
    // the copies cover most of the view, which would be drawn whole.
    CZM_UndoManager_Talvo* manager = context.session.GetUndoManager();
    const CZM_UndoAction* step = recorded && manager ? manager->GetUndoAction() : nullptr;
    if (showedPage && context.canvas->RedrawAdded({&folder, 1}, revisionBefore, step)) {
        AfterEdit(context, std::nullopt, true);
        return;
    }
    AfterEdit(context, showedPage ? PaintReachOf({&folder, 1}) : std::nullopt);
}

/// The arrow tool is chosen and current: undo and redo leave it as it is.
bool ArrowToolStaysCurrent(const CZM_DocumentCommandContext& context)
{
    return context.canvas && context.canvas->IsChosenToolCurrent()
        && context.canvas->GetChosenToolKind() == CZM_ToolKind::Arrow;
}

void UndoOrRedo(const CZM_DocumentCommandContext& context, bool undo)
{
    CZM_UndoManager_Talvo* manager = context.session.GetUndoManager();
    if (!manager)
        return;
    // The part the tools' end changed (a text's letters without their marks) is drawn with the
    // steps' part, or on its own where the steps are drawn otherwise.
    std::optional<CZM_Bounds> released;
    if (context.canvas)
        released = context.canvas->ReleaseCurrentToolsBefore(
            undo ? manager->GetUndoAction() : manager->GetRedoAction(), undo);
    // Ctrl held for Ctrl+Z shows the arrow over the tool chosen: the chosen tool is back before
    // the step, so that it takes up what the step gives it (the pen, the path it was drawing).
    if (context.canvas && context.canvas->HasTemporaryTool())
        context.view.SelectToolById(context.canvas->GetChosenToolKind());
    // A step whose picture on its other side the canvas keeps is shown by that picture. Armed
    // first: the canvas may still show a move from its picture, which it draws now where that
    // picture does not serve the step.
    CZM_UndoAction* across = undo ? manager->GetUndoAction() : manager->GetRedoAction();
    const bool armed = context.canvas && across && context.canvas->ArmPictureAcross(across, undo);
    // The canvas that shows the page as it is now draws again only what the steps change: the
    // area of each step applied, on the page shown; one step that does not know its area, or a
    // step on another page, draws the whole page.
    const CZM_TalvoPage* shown = context.session.GetCurrentPage();
    const int shownId = shown ? shown->GetId() : -1;
    bool partial = shown && context.canvas && context.canvas->ShowsPageAsItIs();
    // A move of the whole page moves the canvas's picture of it, drawn sharply afterwards.
    const bool pictured = shown && context.canvas && context.canvas->PicturesPageAsItIs();
    std::optional<CZM_Bounds> area;
    std::optional<CZM_UndoAppliedMove> move;
    int steps = 0;
    // A step that only moves objects and lists the same ones again leaves the panels and the
    // menus to follow the move alone.
    const std::uint64_t treeBefore = shown ? shown->GetRoot().GetTreeRevision() : 0;
    const CZM_TalvoSelection* selectionBefore = shown ? &shown->GetSelection() : nullptr;
    const std::uint64_t membersBefore = shown ? shown->GetSelection().GetMembershipRevision() : 0;
    // Steps that change no pixel (a weld flag) leave the view as it is while the selection they
    // give back is the one shown, whose marks stay too. A long selection is not copied to tell
    // that: the view is drawn again after such a step, as after any other.
    constexpr std::size_t kSelectionCompared = 256;
    const bool selectionCompared = shown && shown->GetSelection().Objects().size() <= kSelectionCompared;
    const CZM_ObjectList selectedBefore
        = selectionCompared ? shown->GetSelection().Objects() : CZM_ObjectList {};
    // Where that step's drawing reaches is then not asked: should the picture not be shown after
    // all, the page is drawn whole.
    if (auto* step = dynamic_cast<CZM_UndoAction_Talvo*>(across); armed && step != nullptr)
        step->LeaveNextAreaUnmeasured();
    const auto apply = [&]() {
        if (!(undo ? manager->Undo() : manager->Redo()))
            return false;
        const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(undo ? manager->GetRedoAction()
                                                                             : manager->GetUndoAction());
        const CZM_TalvoPage* page = context.session.GetCurrentPage();
        ++steps;
        move = applied && page && page->GetId() == shownId ? applied->GetAppliedMove() : std::nullopt;
        if (!partial || !applied || !applied->GetChangedArea() || !page || page->GetId() != shownId
            || applied->GetChangedArea()->first != shownId) {
            partial = false;
            area.reset();
            return true;
        }
        if (area)
            area->Unite(applied->GetChangedArea()->second);
        else
            area = applied->GetChangedArea()->second;
        return true;
    };
    // The kept picture takes the page's place beside the batch that moves the step's objects,
    // which reads no picture: the batch's threads move them meanwhile.
    std::optional<CZM_WorkBesideWalk> placed;
    if (armed)
        placed.emplace([&context] { context.canvas->PlacePictureAcross(); });
    // A run of steps that join the one before them (the letters of a typed word) goes as one.
    if (undo) {
        for (bool more = true; more && manager->CanUndo();) {
            const CZM_UndoAction* step = manager->GetUndoAction();
            more = step != nullptr && step->JoinsPrevious();
            if (!apply())
                break;
        }
    } else if (apply()) {
        while (manager->CanRedo() && manager->GetRedoAction() != nullptr
               && manager->GetRedoAction()->JoinsPrevious() && apply()) { }
    }
    placed.reset();
    // A text emptied while it was edited comes back as it was: the refresh below must not
    // delete it again as a new step.
    context.session.SetShowingUndoneStep(true);
    // The menus take the titles with the selection's refresh below.
    context.session.RetitleUndoRedo();
    // The tool chosen, not the arrow that Ctrl shows while it is held for the shortcut: after
    // Ctrl+Z in the text tool the user goes on typing. The arrow tool already current shows
    // nothing the redraw below leaves out: choosing it again would only draw the page twice.
    // The part the steps changed is drawn first: choosing the tool again then finds the page
    // drawn as it is, and draws only the marks of the tool.
    bool drawn = armed
        && context.canvas->ShowPictureAcross(across, steps == 1 && context.session.GetCurrentPage() == shown);
    if (drawn)
        area.reset();
    if (area && area->IsAllZero() && !released && selectionCompared
        && context.session.GetCurrentPage() == shown && &shown->GetSelection() == selectionBefore
        && shown->GetSelection().Objects() == selectedBefore) {
        area.reset();
        drawn = true;
    }
    if (CZM_TalvoDocument* document = context.session.GetDocument();
        document != nullptr && !ArrowToolStaysCurrent(context)) {
        if (area) {
            if (released)
                area->Unite(*std::exchange(released, std::nullopt));
            context.view.RedrawCanvasArea(*area);
            drawn = true;
        }
        // Drawn where the steps changed it, the view already shows the page and the selection's
        // frame as they are: the text tool chosen again keeps it.
        const bool held = area && context.canvas && context.canvas->IsChosenToolCurrent();
        if (held)
            context.canvas->HoldViewThroughToolChoice(true);
        context.view.SelectToolById(context.canvas ? context.canvas->GetChosenToolKind()
                                                   : document->GetToolData().currentTool);
        if (held)
            context.canvas->HoldViewThroughToolChoice(false);
        // The step ended the typing under way; the text still selected takes the next letters,
        // so its caret shows again.
        if (CZM_TalvoControlMatUI* mat = context.view.GetMatControl())
            mat->ResumeTextCaret();
    }
    context.view.RefreshPageBar();
    drawn = drawn
        || (pictured && steps == 1 && move && move->pageId == shownId && ArrowToolStaysCurrent(context)
            && context.canvas->ShowPageMoved(move->offset, move->moved));
    const CZM_TalvoPage* now = context.session.GetCurrentPage();
    const bool movedOnly = steps == 1 && move && now == shown && now != nullptr
        && &now->GetSelection() == selectionBefore
        && now->GetSelection().GetMembershipRevision() == membersBefore;
    // Shown from a picture, the steps leave the released part to draw on its own; a part drawn
    // below takes it in, and the whole view drawn below needs nothing more.
    if (released && drawn)
        context.view.RedrawCanvasArea(*released);
    else if (released && area)
        area->Unite(*released);
    AfterEdit(context, area, drawn,
              movedOnly ? std::optional<CZM_MovedSince>(CZM_MovedSince {treeBefore}) : std::nullopt);
    context.session.SetShowingUndoneStep(false);
}

/// Select All (`all`) and Deselect All: through the canvas when there is one, on the page itself
/// otherwise.
void SelectAllOrNone(const CZM_DocumentCommandContext& context, bool all)
{
    if (context.canvas) {
        if (all)
            context.canvas->SelectAll();
        else
            context.canvas->DeselectAll();
        return;
    }
    if (CZM_TalvoPage* page = context.session.GetCurrentPage()) {
        if (all)
            page->SetAllSelected(true);
        else
            page->DeselectAll();
        (void)context.view.OnSelectionChanged(&page->GetSelection(), 0);
        context.view.RedrawCanvas(false);
    }
}

/// Delete goes through the canvas's current tool, as its Delete key does: the arrow tools delete
/// the selected objects as one step, the node tools the selected nodes, the text tool a character.
void DeleteThroughTool(const CZM_DocumentCommandContext& context)
{
    if (context.canvas)
        context.canvas->DeleteThroughTool();
    else
        (void)context.session.DeleteSelection();
}

bool HasSelection(const CZM_DocumentCommandContext& context)
{
    const CZM_TalvoPage* page = context.session.GetCurrentPage();
    return page && !page->GetSelection().IsEmpty();
}

}  // namespace

CZM_EditClipboards::CZM_EditClipboards(CZM_FileImport* pictures)
    : pictures(pictures)
{
    (void)desktop.RegisterFormat(std::string(kObjectsFormat), kObjectsFormatId);
}

bool CanPasteFromDesktop(const CZM_EditClipboards& clipboards)
{
    ZM_ClipboardRequest wanted = ZM_ClipboardRequest::Registered;
    if (clipboards.pasteText)
        wanted = wanted | ZM_ClipboardRequest::Text;
    if (clipboards.pictures != nullptr)
        wanted = wanted | ZM_ClipboardRequest::Image;
    return clipboards.desktop.GetAvailableFormat(wanted) != ZM_ClipboardKind::Nothing;
}

void RegisterEditCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                          CZM_EditClipboards& clipboards)
{
    const auto onSelection = [&context] { return CZM_CommandState {HasSelection(context), false}; };
    const auto canPaste = [&context, &clipboards] {
        const bool page = context.session.GetCurrentPage() != nullptr;
        return CZM_CommandState {
            page && (clipboards.objects.GetCount() > 0 || CanPasteFromDesktop(clipboards)), false};
    };
    const auto holdsObjects = [&context, &clipboards] {
        return CZM_CommandState {context.session.GetCurrentPage() && clipboards.objects.GetCount() > 0,
                                 false};
    };
    const auto onPage = [&context] {
        return CZM_CommandState {context.session.GetCurrentPage() != nullptr, false};
    };

    Register(
        table, cmd::Copy, [&context, &clipboards] { Copy(context, clipboards); }, onSelection);
    Register(
        table, cmd::Cut, [&context, &clipboards] { Cut(context, clipboards); }, onSelection);
    Register(
        table, cmd::Paste, [&context, &clipboards] { Paste(context, clipboards); }, canPaste);
    Register(
        table, cmd::PasteInPlace, [&context, &clipboards] { PasteObjects(context, clipboards, false); },
        holdsObjects);
    Register(
        table, cmd::PasteFill, [&context, &clipboards] { PasteFill(context, clipboards); }, holdsObjects);
    Register(
        table, cmd::Undo, [&context] { UndoOrRedo(context, true); },
        [&context] {
            return CZM_CommandState {context.session.CanUndo(), false};
        });
    Register(
        table, cmd::Redo, [&context] { UndoOrRedo(context, false); },
        [&context] {
            return CZM_CommandState {context.session.CanRedo(), false};
        });
    Register(
        table, cmd::Delete, [&context] { DeleteThroughTool(context); }, onPage);
    Register(
        table, cmd::SelectAll, [&context] { SelectAllOrNone(context, true); }, onPage);
    Register(
        table, cmd::DeselectAll, [&context] { SelectAllOrNone(context, false); }, onSelection);
}
