/*
 * Turns the arrange commands into handlers that edit the current page inside an undo bracket and
 * then redraw as little of the canvas as they can. RegisterArrangeCommands builds the closures,
 * and each page edit goes through one of three runners, chosen by what the step records: the
 * objects, their transforms or a flag. The runners share one order: let the tools finish, ask
 * whether the canvas shows the page as it is, edit, commit, then redraw the changed area or the
 * whole canvas. The align and distribute handlers read the shared CZM_ArrangeSettings when they
 * run, and the reference commands write it.
 */
#include "app/workspace/commands/arrange_commands.h"

#include "app/workspace/document_session.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "workspace/command_table.h"
#include "workspace/undo_bracket.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr double kFitInset = 0.0625;  // inches kept free inside the cuttable area

// The whole mat as a rectangle from the origin, in inches and as currently turned: a mat 12 wide
// and 24 high gives 0, 0, 12, 24.
CZM_CornerRect MatRect(const CZM_TalvoDocument& document)
{
    const CZM_SizePair<double> mat = document.GetMatSizeOrientedInches();
    return {0.0, 0.0, mat.first, mat.second};
}

void Register(CZM_CommandTable& table, std::uint32_t code, CZM_CommandTable::Handler run,
              CZM_CommandTable::StateQuery state = {})
{
    (void)table.Register(code, std::move(run), std::move(state));
}

/// A command that regroups or restacks the selected objects: the undo step records the objects
/// it touches, and the canvas draws again only where they were and are. Answers whether the page
/// operation changed anything.
bool RunPageCommand(const CZM_DocumentCommandContext& context, StringId name,
                    bool (CZM_TalvoPage::*operation)())
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return false;
    // Tools finish before the selection is read, so the step records the objects that are selected
    // once a pen path or typed text has ended.
    context.ReleaseCurrentTools();
    bool result = false;
    bool recorded = false;
    // Asked before the edit, because redrawing one area is enough only if the rest of the picture
    // was right beforehand.
    const bool showsPage = context.canvas && context.canvas->ShowsPageAsItIs();
    std::optional<CZM_Bounds> area;
    {
        CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
        // Recorded ahead of the operation, while the objects still have their old grouping and
        // order.
        undo.RecordObjects(*page, page->GetSelection().Objects());
        result = (page->*operation)();
        recorded = undo.Commit();
        // Copied out because the bracket ends with this scope and the redraw below still needs the
        // area.
        area = undo.ChangedArea();
    }
    // Either sign of a change leads to a redraw: the operation's own answer, or a step that the
    // bracket kept. With neither, only the menus are updated.
    if (result || recorded) {
        if (showsPage && area)
            context.view.RedrawCanvasArea(*area);
        else
            context.view.RedrawCanvas(false);
        // The selection's refresh brings the panels up to date: once, after the tab it calls for
        // has come forward.
        (void)context.view.OnSelectionChanged(&page->GetSelection(), 0);
    }
    context.view.UpdateMenus();
    return result;
}

/// A command that moves or scales the selected objects: one transform item per object. The canvas
/// draws again only where the objects were and are, when it shows the page as it is.
template <typename Edit>
void RunTransformCommand(const CZM_DocumentCommandContext& context, StringId name, Edit edit)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return;
    // A path still being drawn is finished first: its open step must not straddle this one.
    context.ReleaseCurrentTools();
    CZM_TalvoSelection& selection = page->GetSelection();
    // The list is taken before the edit, so the reach is measured over the same objects before and
    // after, even when the edit sorts the selection.
    const CZM_ObjectList edited = selection.Objects();
    std::optional<CZM_Bounds> area;
    // Left empty without a canvas, or when its picture is not the page as it is; the empty value
    // later selects the full redraw.
    if (context.canvas && context.canvas->ShowsPageAsItIs())
        area = PaintReachOf(edited);
    bool recorded = false;
    {
        CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
        // The saved transforms are what the items give back on undo.
        selection.BeginTransform();
        // A member of a group is placed by its box where it is shown.
        selection.PassMatricesToListedMembers();
        // Each edit brings the boxes of the containers it changed up to date as it ends.
        edit(selection, page->GetDocument());
        // Refreshed while the transform is still open, so the objects are up to date before
        // EndTransform and before the undo items are taken.
        selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::None);
        selection.EndTransform();
        // Transform items are added only when the bracket has a recorder and the change count is
        // not zero, so an edit that changed nothing adds none.
        if (undo.Recorder() && CZM_TalvoObject::GetChangeCount(false) != 0)
            selection.AddTransformUndoItems(*undo.Recorder());
        recorded = undo.Commit();
    }
    // With no step committed, neither the canvas nor the properties are refreshed.
    if (!recorded)
        return;
    // The old and new reach are joined so that the place the objects left is cleared too: a move
    // from 0..10 to 50..60 draws 0..60 again. If either reach is missing, the whole canvas is
    // drawn.
    const std::optional<CZM_Bounds> after = area ? PaintReachOf(edited) : std::nullopt;
    if (after) {
        area->Unite(*after);
        context.view.RedrawCanvasArea(*area);
    } else {
        context.view.RedrawCanvas(false);
    }
    context.view.RefreshProperties(false);
}

/// Hiding, showing, locking and unlocking: a flag set on an object goes down to everything in it,
/// and the step records only the objects whose flag that changes; the canvas draws again only
/// where they are. The caller brings the panels and the menus up to date.
template <typename Edit>
void RunFlagCommand(const CZM_DocumentCommandContext& context, StringId name,
                    std::span<CZM_TalvoObject* const> objects, CZM_ObjectFlag flag, bool value, Edit edit)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return;
    context.ReleaseCurrentTools();
    const bool showsPage = context.canvas && context.canvas->ShowsPageAsItIs();
    bool recorded = false;
    std::optional<CZM_Bounds> area;
    {
        CZM_UndoBracket undo(context.session, CZM_String(name), CZM_UndoMode::Items);
        // Must come before the edit: the objects to record are those whose flag still differs from
        // the value about to be set.
        undo.RecordFlags(objects, flag, value);
        edit(*page);
        recorded = undo.Commit();
        area = undo.ChangedArea();
    }
    // The whole canvas is drawn in every other case, including when no step was recorded.
    if (recorded && showsPage && area)
        context.view.RedrawCanvasArea(*area);
    else
        context.view.RedrawCanvas(false);
}

/// The same over every object of the current page.
template <typename Edit>
void RunPageFlagCommand(const CZM_DocumentCommandContext& context, StringId name, CZM_ObjectFlag flag,
                        bool value, Edit edit)
{
    if (CZM_TalvoPage* page = context.session.GetCurrentPage()) {
        // The root alone stands for the page, since a flag reaches everything inside an object.
        // The one-element span points at this local, which lives until the call returns.
        CZM_TalvoObject* root = &page->GetRoot();
        RunFlagCommand(context, name, std::span(&root, 1), flag, value, edit);
        context.view.RefreshProperties(false);
        context.view.UpdateMenus();
    }
}

/// Fits the selection into the part of the cuttable area the material covers.
void FitToMaterial(CZM_TalvoSelection& selection, const CZM_TalvoDocument& document)
{
    const CZM_SizePair<double> material = document.GetMaterialSizeOriented();
    const CZM_SizePair<double> mat = document.GetMatSizeOrientedInches();
    // The inset is taken from each side, so the area shrinks by 0.125 inch both ways: a 12 inch
    // wide cut area becomes 0.0625..11.9375.
    double left = document.GetCutAreaLeft() + kFitInset;
    double right = document.GetCutAreaRight() - kFitInset;
    double top = document.GetCutAreaTop() + kFitInset;
    double bottom = document.GetCutAreaBottom() - kFitInset;
    const bool vertical = document.GetMatOrientation() == CZM_MatOrientation::Vertical;
    // The cut area's edges are swapped for a vertical mat to match the oriented mat and material
    // sizes. An area of 0.0625..23.9375 across and 0.0625..11.9375 down becomes 0.0625..11.9375
    // across and 0.0625..23.9375 down.
    if (vertical) {
        const double oldLeft = left;
        const double oldRight = right;
        left = top;
        right = bottom;
        top = oldLeft;
        bottom = oldRight;
    }
    // Takes off the part of the mat that the material leaves bare. On a 12 inch mat with 8.5 inch
    // material, right goes from 11.9375 to 8.4375, leaving 8.375: the material less both insets.
    // Material at least as wide as the area changes nothing.
    if (right - left > material.first)
        right -= mat.first - material.first;
    double reducedBottom = bottom;
    // The same reduction for the height: 11 inch material on a 12 inch mat moves the bottom from
    // 11.9375 to 10.9375.
    if (bottom - top > material.second)
        reducedBottom = bottom - (mat.second - material.second);
    double targetTop = top;
    double targetBottom = reducedBottom;
    // The reduced height is kept but shifted down: 0.0625..10.9375 becomes 1.0625..11.9375.
    if (!vertical) {
        // Lying horizontally, the material sits at the bottom of the area.
        targetTop = top + (bottom - reducedBottom);
        targetBottom = bottom;
    }
    const double width = right - left;
    const double height = targetBottom - targetTop;
    // Very small material can turn the size negative: 0.1 inch on a 12 inch mat puts right at
    // 0.0375, left of 0.0625. The selection then keeps its size and place.
    if (width <= 0.0 || height <= 0.0)
        return;
    // Scaled first and moved last, so the final top-left corner does not depend on the point the
    // scaling holds still.
    selection.ScaleTo(width, height, false);
    selection.MoveTo(left, targetTop);
}

// Picks the rectangle to align in. The selection's bounds are those at the time of the call, so it
// has to be called before any object moves.
CZM_CornerRect AlignRect(const CZM_TalvoSelection& selection, const CZM_TalvoDocument& document,
                         const CZM_ArrangeSettings& settings)
{
    return settings.align == CZM_AlignReference::Page ? MatRect(document) : selection.GetBoundsInUnits();
}

using AlignOperation = void (CZM_TalvoSelection::*)(const CZM_CornerRect&);
using DistributeOperation = void (CZM_TalvoSelection::*)(const CZM_CornerRect&, CZM_DistributeFlags);

// Runs one distribute operation against the reference chosen in the settings. The step carries the
// same undo name as aligning.
void Distribute(const CZM_DocumentCommandContext& context, const CZM_ArrangeSettings& settings,
                DistributeOperation operation)
{
    CZM_TalvoPage* page = context.session.GetCurrentPage();
    if (!page)
        return;
    // The settings are read inside the edit, which runs before this call returns, so capturing the
    // locals by reference holds.
    RunTransformCommand(
        context, strings::UndoAlign, [&](CZM_TalvoSelection& selection, CZM_TalvoDocument& document) {
            switch (settings.distribute) {
            case CZM_DistributeReference::Mat:
                (selection.*operation)(MatRect(document), CZM_DistributeFlags::None);
                return;
            case CZM_DistributeReference::Selection:
                (selection.*operation)(selection.GetBoundsInUnits(), CZM_DistributeFlags::None);
                return;
            case CZM_DistributeReference::FirstObject:
                // The order matters: renumbering gives the objects their page order, sorting puts
                // the selection in it, and only then does FirstOnly mean the first object on the
                // page. KeepFirst goes with that reference.
                page->RenumberObjects();
                selection.SortByPageOrder();
                (selection.*operation)(selection.GetBoundsInUnits(CZM_SelectionBounds::FirstOnly),
                                       CZM_DistributeFlags::KeepFirst);
                return;
            }
        });
}

bool HasPage(const CZM_DocumentCommandContext& context)
{
    return context.session.GetCurrentPage() != nullptr;
}

// False without a page as well as for an empty selection, so the state queries can ask at any
// time.
bool HasSelection(const CZM_DocumentCommandContext& context)
{
    const CZM_TalvoPage* page = context.session.GetCurrentPage();
    return page && !page->GetSelection().IsEmpty();
}

}  // namespace

// The handlers and state queries stay in the table and hold `context` and `settings` by reference,
// so `context` must outlive the table just as `settings` must.
void RegisterArrangeCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                             CZM_ArrangeSettings& settings)
{
    // The first value of the state enables the command and the second checks it; commands that act
    // on objects are never checked.
    const auto onSelection = [&context] { return CZM_CommandState {HasSelection(context), false}; };
    const auto onPage = [&context] { return CZM_CommandState {HasPage(context), false}; };
    // Makes a handler from a page method. The name and the method pointer are copied, because the
    // handler runs long after this function has returned.
    const auto pageCommand = [&context](StringId name, bool (CZM_TalvoPage::*operation)()) {
        return [&context, name, operation] { (void)RunPageCommand(context, name, operation); };
    };

    Register(
        table, cmd::Group,
        [&context] {
            // Refused before anything changes: a page nested deeper could never be opened again.
            if (const CZM_TalvoPage* page = context.session.GetCurrentPage();
                page && !page->CanGroupSelectionWithinNesting()) {
                // The limit itself goes into the message. This path opens no undo step and leaves
                // the current tools as they are.
                context.session.GetWindow().ShowError(strings::AlertTitleError, strings::GroupNestsTooDeep,
                                                      {std::to_string(kMaxObjectNesting)});
                return;
            }
            (void)RunPageCommand(context, strings::UndoGroup, &CZM_TalvoPage::GroupSelection);
        },
        onSelection);
    Register(table, cmd::Ungroup, pageCommand(strings::UndoUngroup, &CZM_TalvoPage::UngroupSelection),
             onSelection);
    Register(table, cmd::BringToFront,
             pageCommand(strings::UndoBringToFront, &CZM_TalvoPage::BringSelectionToFront), onSelection);
    Register(table, cmd::BringForward,
             pageCommand(strings::UndoBringForward, &CZM_TalvoPage::BringSelectionForward), onSelection);
    Register(table, cmd::SendBackward,
             pageCommand(strings::UndoSendBackward, &CZM_TalvoPage::SendSelectionBackward), onSelection);
    Register(table, cmd::SendToBack,
             pageCommand(strings::UndoSendToBack, &CZM_TalvoPage::SendSelectionToBack), onSelection);

    // Serves both commands, whose flags run in opposite directions: hiding sets Visible to false,
    // locking sets Locked to true, hence `!hide` as the value.
    const auto hideOrLockSelected = [&context](bool hide) {
        return [&context, hide] {
            CZM_TalvoPage* page = context.session.GetCurrentPage();
            if (!page)
                return;
            // A copy of the list, since the edit clears the selection while the runner still holds
            // a span over these objects.
            const CZM_ObjectList selected = page->GetSelection().Objects();
            RunFlagCommand(context, hide ? strings::UndoHide : strings::UndoLock, selected,
                           hide ? CZM_ObjectFlag::Visible : CZM_ObjectFlag::Locked, !hide,
                           [hide](CZM_TalvoPage& edited) {
                               CZM_TalvoSelection& selection = edited.GetSelection();
                               if (hide)
                                   selection.SetVisible(false);
                               else
                                   selection.SetLocked(true);
                               // Cleared last, because SetVisible and SetLocked act on what is
                               // selected.
                               selection.Clear();
                           });
            // The selection's refresh brings the panels and the menus up to date.
            if (CZM_TalvoPage* current = context.session.GetCurrentPage())
                (void)context.view.OnSelectionChanged(&current->GetSelection(), 0);
        };
    };
    Register(table, cmd::HideSelected, hideOrLockSelected(true), onSelection);
    Register(table, cmd::LockSelected, hideOrLockSelected(false), onSelection);
    // Builds the four commands for the whole page. Flag and value are given once and used both for
    // recording and for the edit, so the two cannot disagree.
    const auto pageFlag = [&context](StringId name, CZM_ObjectFlag flag, bool value) {
        return [&context, name, flag, value] {
            RunPageFlagCommand(context, name, flag, value, [flag, value](CZM_TalvoPage& page) {
                if (flag == CZM_ObjectFlag::Visible)
                    page.SetAllVisible(value);
                else
                    page.SetAllLocked(value);
            });
        };
    };
    Register(table, cmd::HideAll, pageFlag(strings::UndoHideAll, CZM_ObjectFlag::Visible, false), onPage);
    Register(table, cmd::ShowAll, pageFlag(strings::UndoShowAll, CZM_ObjectFlag::Visible, true), onPage);
    Register(table, cmd::LockAll, pageFlag(strings::UndoLockAll, CZM_ObjectFlag::Locked, true), onPage);
    Register(table, cmd::UnlockAll, pageFlag(strings::UndoUnlockAll, CZM_ObjectFlag::Locked, false), onPage);

    Register(
        table, cmd::FlipHorizontal,
        [&context] {
            RunTransformCommand(context, strings::UndoFlipHorizontal,
                                [](CZM_TalvoSelection& selection, auto&) {
                                    // The mirror axis runs through the selection's own centre,
                                    // read before the flip, so the objects turn over in place and
                                    // not about the page.
                                    selection.FlipHorizontal(true, selection.GetCenter().x);
                                    selection.RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
                                });
        },
        onSelection);
    Register(
        table, cmd::FlipVertical,
        [&context] {
            RunTransformCommand(context, strings::UndoFlipVertical, [](CZM_TalvoSelection& selection, auto&) {
                selection.FlipVertical(true, selection.GetCenter().y);
                selection.RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
            });
        },
        onSelection);
    Register(
        table, cmd::FitToCuttingArea,
        [&context] {
            RunTransformCommand(context, strings::UndoFitToMaterial,
                                [](CZM_TalvoSelection& selection, const CZM_TalvoDocument& document) {
                                    // The decorations are rebuilt after the fit, when the objects
                                    // have their final size and place.
                                    FitToMaterial(selection, document);
                                    selection.RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
                                });
        },
        onSelection);

    // Choosing a reference only stores it: no object moves and no undo step is made. The command
    // stays enabled without a page, and its check mark follows the setting.
    Register(
        table, cmd::AlignToPage, [&settings] { settings.align = CZM_AlignReference::Page; },
        [&settings] {
            return CZM_CommandState {true, settings.align == CZM_AlignReference::Page};
        });
    Register(
        table, cmd::AlignToSelection, [&settings] { settings.align = CZM_AlignReference::Selection; },
        [&settings] {
            return CZM_CommandState {true, settings.align == CZM_AlignReference::Selection};
        });

    // Builds a handler from one or more align steps. They are copied into a vector because the
    // initializer list's array is gone once the registering statement ends.
    const auto align = [&context, &settings](std::initializer_list<AlignOperation> operations) {
        return [&context, &settings, steps = std::vector<AlignOperation>(operations)] {
            RunTransformCommand(context, strings::UndoAlign,
                                [&](CZM_TalvoSelection& selection, CZM_TalvoDocument& document) {
                                    // Worked out once for all steps, so a second step measures
                                    // against the bounds from before the first one moved anything.
                                    const CZM_CornerRect reference = AlignRect(selection, document, settings);
                                    for (AlignOperation step : steps)
                                        (selection.*step)(reference);
                                });
        };
    };
    Register(table, cmd::AlignLeft, align({&CZM_TalvoSelection::AlignLeftIn}), onSelection);
    Register(table, cmd::AlignRight, align({&CZM_TalvoSelection::AlignRightIn}), onSelection);
    Register(table, cmd::AlignTop, align({&CZM_TalvoSelection::AlignTopIn}), onSelection);
    Register(table, cmd::AlignBottom, align({&CZM_TalvoSelection::AlignBottomIn}), onSelection);
    // Centring both ways runs two steps inside one transform command, so a single undo takes both
    // back.
    Register(table, cmd::AlignCenter,
             align({&CZM_TalvoSelection::CenterHorizontallyIn, &CZM_TalvoSelection::CenterVerticallyIn}),
             onSelection);
    Register(table, cmd::AlignHorizontalCenter, align({&CZM_TalvoSelection::CenterHorizontallyIn}),
             onSelection);
    Register(table, cmd::AlignVerticalCenter, align({&CZM_TalvoSelection::CenterVerticallyIn}), onSelection);

    // Returns the handler and the state query together, so the value a command sets is also the
    // value its check mark tests.
    const auto distributeReference = [&settings](CZM_DistributeReference reference) {
        return std::pair {[&settings, reference] { settings.distribute = reference; },
                          [&settings, reference] {
                              return CZM_CommandState {true, settings.distribute == reference};
                          }};
    };
    // The codes and references are temporaries of this loop, but the closures copy the reference
    // and keep only `settings` by reference.
    for (const auto& [code, reference] :
         {std::pair {cmd::DistributeToMat, CZM_DistributeReference::Mat},
          std::pair {cmd::DistributeToSelection, CZM_DistributeReference::Selection},
          std::pair {cmd::DistributeToBounds, CZM_DistributeReference::FirstObject}}) {
        auto [run, state] = distributeReference(reference);
        (void)table.Register(code, run, state);
    }

    // Only the operation is fixed here. The reference is looked up on each run, so a new choice
    // applies from the next distribute command.
    const auto distribute = [&context, &settings](DistributeOperation operation) {
        return [&context, &settings, operation] { Distribute(context, settings, operation); };
    };
    Register(table, cmd::DistributeLeft, distribute(&CZM_TalvoSelection::DistributeLeftIn), onSelection);
    Register(table, cmd::DistributeRight, distribute(&CZM_TalvoSelection::DistributeRightIn), onSelection);
    Register(table, cmd::DistributeHorizontalCenter,
             distribute(&CZM_TalvoSelection::DistributeCentersHorizontallyIn), onSelection);
    Register(table, cmd::DistributeHorizontalSpace,
             distribute(&CZM_TalvoSelection::DistributeSpacingHorizontallyIn), onSelection);
    Register(table, cmd::DistributeTop, distribute(&CZM_TalvoSelection::DistributeTopIn), onSelection);
    Register(table, cmd::DistributeBottom, distribute(&CZM_TalvoSelection::DistributeBottomIn), onSelection);
    Register(table, cmd::DistributeVerticalCenter,
             distribute(&CZM_TalvoSelection::DistributeCentersVerticallyIn), onSelection);
    Register(table, cmd::DistributeVerticalSpace,
             distribute(&CZM_TalvoSelection::DistributeSpacingVerticallyIn), onSelection);
}
