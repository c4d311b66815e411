#include "app/workspace/commands/path_commands.h"

#include "app/workspace/document_session.h"
#include "app/workspace/simplify_preferences.h"
#include "command_codes.h"
#include "document/operations/object_split.h"
#include "document/operations/object_utils_bool_op.h"
#include "document/operations/object_utils_break_apart.h"
#include "document/operations/object_utils_path.h"
#include "document/page.h"
#include "document/page_order.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/editing/node_selection.h"
#include "objects/object.h"
#include "objects/root_union_deferral.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "workspace/command_table.h"
#include "workspace/effect_dialog.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <optional>

namespace {

void Redraw(const CZM_DocumentCommandContext& context)
{
    context.view.RedrawCanvas(false);
    context.view.RefreshProperties(false);
}

/// After a command that changed no object: the path edits let go of the selection and may take it
/// back, so only its frame is shown again.
void RedrawUnchanged(const CZM_DocumentCommandContext& context)
{
    if (context.canvas)
        context.canvas->RedrawSelectionChange();
    else
        context.view.RedrawCanvas(false);
    context.view.RefreshProperties(false);
}

/// After an edit recorded as the objects it touched: the canvas draws again only where they were
/// and are, when it showed the page as it was before the edit (`showedPage`) and the step knows
/// that area; nothing of the page where the edit changed nothing.
void RedrawObjects(const CZM_DocumentCommandContext& context, bool showedPage, const CZM_UndoBracket& undo)
{
    if (undo.ChangedNothing()) {
        RedrawUnchanged(context);
        return;
    }
    if (showedPage && undo.ChangedArea())
        context.view.RedrawCanvasArea(*undo.ChangedArea());
    else
        context.view.RedrawCanvas(false);
    context.view.RefreshProperties(false);
}

bool CanvasShowsPage(const CZM_DocumentCommandContext& context)
{
    return context.canvas && context.canvas->ShowsPageAsItIs();
}

/// True when an object of the selection, or one inside it, holds a transform that committing
/// bakes into its points.
bool HoldsTransform(const CZM_TalvoObject& object)
{
    if (!CZM_Matrix::IsIdentity(object.GetMatrix()))
        return true;
    for (const auto& child : object.Children())
        if (HoldsTransform(*child))
            return true;
    return false;
}

/// Bakes the selection's transforms into its points before a node or path edit. The earlier steps
/// give back matrices, not points, so a bake is a change of its own: it counts towards the step
/// even when the edit then finds nothing to do. True when anything was baked.
bool CommitSelectionTransforms(CZM_TalvoSelection& selection)
{
    const CZM_ObjectList& objects = selection.Objects();
    const bool baked = std::any_of(objects.begin(), objects.end(),
                                   [](const CZM_TalvoObject* o) { return HoldsTransform(*o); });
    // An object whose boxes the bake leaves as they were spares its containers a union of all
    // their children.
    selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::Commit);
    if (baked)
        CZM_TalvoObject::AddToChangeCount(1);
    return baked;
}

/// Runs an edit of the selected objects as one step that records them.
template <typename Edit>
void RunSelectionEdit(const CZM_DocumentCommandContext& context, StringId name, Edit edit)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
    undo.RecordObjects(*page, page->GetSelection().Objects());
    edit(page->GetSelection());
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
}

/// What a node edit of the selection changes: the selected objects, whose transforms it bakes,
/// and the objects of the selected nodes.
std::vector<CZM_TalvoObject*> NodeEditedObjects(CZM_TalvoSelection& selection)
{
    std::vector<CZM_TalvoObject*> objects = selection.Objects();
    const std::vector<CZM_TalvoObject*> owners = selection.GetNodeSelection().EditedObjects();
    objects.insert(objects.end(), owners.begin(), owners.end());
    return objects;
}

void SetNodeKind(const CZM_DocumentCommandContext& context, StringId name, CZM_NodeKind kind)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return;
    context.ReleaseCurrentTools();
    CZM_TalvoSelection& selection = page->GetSelection();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
    undo.RecordObjects(*page, NodeEditedObjects(selection), {}, CZM_GroupsInEdit::StayWhole);
    const bool baked = CommitSelectionTransforms(selection);
    const int changed = selection.GetNodeSelection().SetNodeKind(kind);
    if (changed == 0 && !baked) {
        undo.Cancel();
        Redraw(context);
        return;
    }
    CZM_TalvoObject::AddToChangeCount(changed);  // node edits bypass the object setters
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
}

/// Which selected objects a combination takes: all of them, or all but the pictures.
enum class CombinedObjects { All, LeavePictures };

/// The booleans and merge: one step of the objects they combine that leaves the result selected
/// (merge leaves nothing selected), or no step when the operation gives nothing. Pictures left
/// out stay where they are.
template <typename Utility, typename Run>
void RunCombination(const CZM_DocumentCommandContext& context, StringId name, bool selectResult, Run run,
                    CombinedObjects combined = CombinedObjects::All)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    CZM_ObjectList selected = page->GetSelection().Objects();
    if (combined == CombinedObjects::LeavePictures)
        std::erase_if(selected, [](const CZM_TalvoObject* object) {
            return object->GetKind() == CZM_ObjectKind::Image;
        });
    if (selected.empty())
        return;
    context.ReleaseCurrentTools();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
    undo.RecordObjects(*page, selected);
    NumberInPageOrder(selected);  // the operations tell front from back by these alone
    Utility utility;
    utility.AddObjects(selected, CZM_LeafFilter::All);
    page->GetSelection().Clear();
    const CZM_OperationResult result = run(utility, BooleanFlags(ThePreferences()));
    if (!result.object) {
        undo.Cancel();
        return;
    }
    if (selectResult)
        page->GetSelection().Add(result.object, false, false);
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
}

/// Break apart and join: group transforms are pushed into the objects first; one step of the
/// objects they touch when anything changed, and then nothing stays selected. An edit that finds
/// nothing to do leaves the selection as it was.
template <typename Utility, typename Run>
void RunPathEdit(const CZM_DocumentCommandContext& context, StringId name, Run run)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
    undo.RecordObjects(*page, page->GetSelection().Objects());
    page->RenumberObjects();
    (void)CommitSelectionTransforms(page->GetSelection());
    Utility utility;
    const CZM_ObjectList selected = page->GetSelection().Objects();
    utility.AddObjects(selected, CZM_LeafFilter::All);
    page->GetSelection().Clear();
    run(utility);
    // Nothing changed, so no object was replaced or deleted: each stands where it was.
    if (CZM_TalvoObject::GetChangeCount(false) == 0)
        for (CZM_TalvoObject* object : selected)
            page->GetSelection().Add(object, false, false);
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
}

/// Whether break apart has anything to break among the selected objects.
bool SelectionBreaks(const CZM_DocumentCommandContext& context)
{
    const CZM_TalvoPage* page = context.session.GetCurrentPage();
    return page && std::ranges::any_of(page->GetSelection().Objects(), [](const CZM_TalvoObject* object) {
               return CZM_TalvoObjectUtilsBreakApart::Breaks(*object);
           });
}

/// Registers a RunPathEdit of the selection under the code.
template <typename Utility, typename Run, typename State>
void RegisterPathEdit(CZM_CommandTable& table, const CZM_DocumentCommandContext& context, std::uint32_t code,
                      StringId name, Run run, State state)
{
    (void)table.Register(
        code, [&context, name, run] { RunPathEdit<Utility>(context, name, run); }, state);
}

/// Separate path ends: the counterpart of joining, which leaves every path as it is and only lets
/// go of the selection. It records no undo step, as it changes nothing to undo.
void SeparatePathEnds(const CZM_DocumentCommandContext& context)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    page->RenumberObjects();
    CZM_TalvoObjectUtilsPathSegmentUnjoin utility;
    utility.AddObjects(page->GetSelection().Objects(), CZM_LeafFilter::All);
    page->GetSelection().Clear();
    (void)utility.SeparatePaths();
    RedrawUnchanged(context);
}

/// Splits every selected object at its selected nodes. One failure shows why and changes nothing;
/// otherwise the objects give way to their halves in one step.
void SplitSelection(const CZM_DocumentCommandContext& context)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(strings::UndoSplitPath), CZM_UndoMode::Items);
    const CZM_ObjectList selected = page->GetSelection().Objects();
    undo.RecordObjects(*page, selected);
    std::vector<std::unique_ptr<CZM_TalvoObject>> halves;
    for (const CZM_TalvoObject* object : selected) {
        CZM_SplitResult parts;
        const CZM_SplitStatus status = SplitObjectAtSelectedNodes(parts, object);
        if (status != CZM_SplitStatus::Done) {
            undo.Cancel();
            const StringId message = status == CZM_SplitStatus::TooFewAnchors
                ? strings::SplitLeavesTooFewNodes
                : strings::SplitNeedsTwoNodes;
            context.session.GetWindow().ShowError(strings::AlertTitleError, message, {});
            return;
        }
        halves.push_back(std::move(parts.first));
        halves.push_back(std::move(parts.second));
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    // Objects of the top level give way to their halves, which hold every side they held: the
    // root's union waits for the halves instead of uniting every other child as an object leaves.
    CZM_TalvoObject& root = page->GetRoot();
    std::optional<CZM_RootChildrenEdit> rootEdit;
    if (std::all_of(selected.begin(), selected.end(),
                    [&root](const CZM_TalvoObject* object) { return object->GetParent() == &root; })) {
        rootEdit.emplace(root);
        for (const CZM_TalvoObject* object : selected)
            rootEdit->TakingOut(*object);
    }
    for (CZM_TalvoObject* object : selected)
        if (CZM_TalvoObject* parent = object->GetParent())
            (void)parent->DeleteChild(object);
    // The halves go on top of the page as placed objects do, the last one selected. The step
    // records them: placing them as changes outside any step would throw away every recovery
    // form the page kept, to be made again at once.
    CZM_TalvoObject* last = nullptr;
    for (auto& half : halves) {
        CZM_TalvoObject* added = half.get();
        if (page->AddLayer(std::move(half), CZM_LayerFlags::NextColor, nullptr)) {
            last = added;
            if (rootEdit)
                rootEdit->PutIn(*added);
        }
    }
    if (rootEdit)
        rootEdit->Finish();
    if (last)
        selection.Add(last, false, false);
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
}

/// Removes the decorations the selected objects generate (stones, lattices, line fills, pierce
/// marks) with their settings, as one step that gives them back; no step when none had any.
void RemoveDecorations(const CZM_DocumentCommandContext& context)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || !page->GetSelection().HasDecorations())
        return;
    context.ReleaseCurrentTools();
    CZM_TalvoSelection& selection = page->GetSelection();
    {
        CZM_UndoBracket undo(context.session, CZM_String(CZM_EffectDialog::kEffectUndoName));
        if (CZM_TalvoUndoRecorder* recorder = undo.Recorder())
            selection.AddAppearanceUndoItems(*recorder);
        selection.RemoveDecorations(kDecorationAll);
    }
    Redraw(context);
}

void ConvertToPath(const CZM_DocumentCommandContext& context)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    context.ReleaseCurrentTools();
    const bool showedPage = CanvasShowsPage(context);
    CZM_UndoBracket undo(context.session, CZM_String(strings::UndoConvertToPath), CZM_UndoMode::Items);
    CZM_TalvoObjectUtilsPath utility;
    const CZM_ObjectList selected = page->GetSelection().Objects();
    undo.RecordObjects(*page, selected);
    utility.AddObjects(selected, CZM_LeafFilter::All);
    page->GetSelection().Clear();
    // What the conversion replaces the step may put back itself, unread.
    utility.KeepReplaced();
    (void)utility.ConvertToPath(CZM_ConvertFlags::None);
    undo.KeepTakenOut(utility.TakeReplaced());
    for (CZM_TalvoObject* replacement : utility.GetReplacements())
        if (replacement->GetParent() == &page->GetRoot())
            page->GetSelection().Add(replacement, false, false);
    (void)undo.Commit();
    RedrawObjects(context, showedPage, undo);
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
        cmd::ReversePath,
        [&context] {
            RunSelectionEdit(context, strings::UndoReversePath,
                             [](CZM_TalvoSelection& selection) { selection.ReversePaths(); });
        },
        onSelection);
    (void)table.Register(
        cmd::ClosePath,
        [&context] {
            RunSelectionEdit(context, strings::UndoClosePath,
                             [](CZM_TalvoSelection& selection) { selection.CloseOpenPaths(); });
        },
        onSelection);
    using BoolOp = CZM_TalvoObjectUtilsBoolOp;
    const auto boolean = [&table, &context](std::uint32_t code, StringId name, auto operation, auto enabled,
                                            CombinedObjects combined = CombinedObjects::All) {
        (void)table.Register(
            code,
            [&context, name, operation, combined] {
                RunCombination<BoolOp>(
                    context, name, true,
                    [operation](BoolOp& utility, CZM_BoolOpFlags flags) {
                        return (utility.*operation)(flags, SimplifyThreshold(ThePreferences()));
                    },
                    combined);
            },
            enabled);
    };
    const auto twoSelected = [&context] {
        const CZM_TalvoPage* page = context.session.GetCurrentPage();
        return CZM_CommandState {page && page->GetSelection().CountLeafObjectsUpTo(3) == 2, false};
    };
    // Union needs two outlines: two objects, or one that holds more than one path.
    const auto manyOutlines = [&context] {
        const CZM_TalvoPage* page = context.session.GetCurrentPage();
        if (!page)
            return CZM_CommandState {false, false};
        const CZM_ObjectList& selected = page->GetSelection().Objects();
        const bool enabled
            = selected.size() > 1 || (selected.size() == 1 && selected.front()->CountPathsUpTo(2) > 1);
        return CZM_CommandState {enabled, false};
    };
    // A weld is the outline the blade cuts: selected pictures, printed and never cut, stay out of
    // it and on the page as they were.
    boolean(cmd::Union, strings::UndoUnion, &BoolOp::Union, manyOutlines, CombinedObjects::LeavePictures);
    boolean(cmd::Intersect, strings::UndoIntersect, &BoolOp::Intersect, twoSelected);
    boolean(cmd::Exclude, strings::UndoExclude, &BoolOp::Exclude, twoSelected);
    // "Minus Front" takes the front object out of the back one; "Minus Back" the reverse.
    boolean(cmd::MinusFront, strings::UndoMinusFront, &BoolOp::BackMinusFront, twoSelected);
    boolean(cmd::MinusBack, strings::UndoMinusBack, &BoolOp::FrontMinusBack, twoSelected);
    const auto pathsToMerge = [&context] {
        const CZM_TalvoPage* page = context.session.GetCurrentPage();
        return page && page->GetSelection().HoldsPathsToMerge();
    };
    (void)table.Register(
        cmd::Merge,
        [&context, pathsToMerge] {
            // One shape of several paths is merged already: it stays as it is, with no step.
            if (!pathsToMerge())
                return;
            RunCombination<CZM_TalvoObjectUtilsMerge>(
                context, strings::UndoMerge, false,
                [](CZM_TalvoObjectUtilsMerge& utility, CZM_BoolOpFlags flags) {
                    return utility.Merge(flags);
                });
        },
        [pathsToMerge] {
            return CZM_CommandState {pathsToMerge(), false};
        });
    // A selection with nothing to break is left as it is, with no step.
    (void)table.Register(
        cmd::BreakApart,
        [&context] {
            if (SelectionBreaks(context))
                RunPathEdit<CZM_TalvoObjectUtilsBreakApart>(
                    context, strings::UndoBreakApart,
                    [](auto& utility) { (void)utility.BreakApart(CZM_BreakMode::NewLayers); });
        },
        onSelection);
    RegisterPathEdit<CZM_TalvoObjectUtilsPathSegmentJoin>(
        table, context, cmd::JoinPaths, strings::UndoJoinPaths, [](auto& utility) { utility.JoinPaths(); },
        onSelection);
    (void)table.Register(
        cmd::SeparatePathEnds, [&context] { SeparatePathEnds(context); }, onSelection);
    RegisterPathEdit<CZM_TalvoObjectUtilsStrokePath>(
        table, context, cmd::StrokeToPath, strings::UndoStrokeToPath,
        [](auto& utility) { utility.StrokeAll(); }, onSelection);
    (void)table.Register(
        cmd::SplitPath, [&context] { SplitSelection(context); }, onSelection);
    (void)table.Register(
        cmd::RemoveDecorations, [&context] { RemoveDecorations(context); },
        [&context] {
            const CZM_TalvoPage* page = context.session.GetCurrentPage();
            return CZM_CommandState {page && page->GetSelection().HasDecorations(), false};
        });
    for (const std::uint32_t code : {cmd::ConvertToPath, cmd::TextToPath})
        (void)table.Register(
            code, [&context] { ConvertToPath(context); }, onSelection);
    for (const auto& [code, name, kind] :
         {std::tuple {cmd::NodesToCorner, strings::UndoNodesToCorner, CZM_NodeKind::Corner},
          std::tuple {cmd::NodesToLine, strings::UndoNodesToLine, CZM_NodeKind::Cusp},
          std::tuple {cmd::NodesToSmooth, strings::UndoNodesToSmooth, CZM_NodeKind::Smooth},
          std::tuple {cmd::NodesToSymmetric, strings::UndoNodesToSymmetric, CZM_NodeKind::Symmetric}}) {
        const auto undoName = name;  // plain variables: lambdas capture them everywhere
        const CZM_NodeKind nodeKind = kind;
        (void)table.Register(
            code, [&context, undoName, nodeKind] { SetNodeKind(context, undoName, nodeKind); }, onNodes);
    }
}
