/*
 * Keeps the list of rows for the current page and turns clicks, drags and keys on them into edits.
 * SyncRows brings rows_ up to the page, so a row index holds only until the page next changes.
 * Edits release the canvas tools, note whether the canvas shows the page, record the undo step,
 * change the objects, then commit and redraw. A drag runs through dragState_: 0 for none, 1 for a
 * press, 2 once the mouse has moved far enough; ComputeDropTarget then sets the place and
 * MoveSelectionTo carries out the move.
 */
#include "app/panels/talvo_control_layers_ui.h"

#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <QColorDialog>

#include <algorithm>
#include <string>

#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/panels.h"

namespace {

// Columns of a row, in view pixels.
constexpr int kEyeLeft = 4;
constexpr int kEyeRight = 20;
constexpr int kLockRight = 36;
constexpr int kSwatchLeft = 44;
constexpr int kSwatchRight = 52;
constexpr int kExpanderLeft = 90;
constexpr int kNameDoubleClickLeft = 102;
constexpr int kSelectionFlag = 1;  // OnSelectionChanged: the layers panel chose it

std::optional<std::uint32_t> AskForColor(std::uint32_t current)
{
    const QColor start(int(current & 0xFF), int((current >> 8) & 0xFF), int((current >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8)
        | (std::uint32_t(chosen.blue()) << 16);
}

bool IsContainer(const CZM_TalvoObject* object)
{
    return object != nullptr && HoldsMembers(*object);
}

// True when no row of its own children follows the object's row, so that a gap right under it can
// mean a place inside it.
bool IsCollapsedOrEmpty(const CZM_TalvoObject& object)
{
    return !object.IsExpanded() || !object.HasChildren();
}

// The last child is the topmost row of its container, since rows run through children backwards;
// as an anchor it means on top of the rest.
CZM_TalvoObject* LastChild(const CZM_TalvoObject& object)
{
    return object.HasChildren() ? object.Children().back().get() : nullptr;
}

/// The canvas's objects layer shows the page exactly: a part of it may be drawn again alone.
bool ShowsPage(CZM_TalvoWorkspaceUI& workspace)
{
    const CZM_TalvoControlMatUI* canvas = workspace.GetMatControl();
    return canvas != nullptr && canvas->ObjectsLayerShowsPage();
}

/// Ends the step of recorded objects or flags; the canvas draws again only where they changed
/// when its objects layer showed the page before the edit, the whole view otherwise.
void RedrawChanged(CZM_TalvoWorkspaceUI& workspace, bool showedPage, CZM_UndoBracket& undo)
{
    const bool recorded = undo.Commit();
    if (recorded && showedPage && undo.ChangedArea()) {
        workspace.RedrawCanvasArea(*undo.ChangedArea());
    } else {
        workspace.RedrawCanvas(false);
    }
}

}  // namespace

CZM_TalvoControlLayersUI::CZM_TalvoControlLayersUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , colorPicker_(&AskForColor)
{ }

CZM_TalvoControlLayersUI::~CZM_TalvoControlLayersUI() = default;

int CZM_TalvoControlLayersUI::DepthOf(const CZM_TalvoObject& object)
{
    return object.GetDepth();
}

// Reads the whole page afresh. Children are walked from last to first, so the last child becomes
// the top row: children A, B, C give rows C, B, A. Without a page the list is empty and nothing is
// watched.
void CZM_TalvoControlLayersUI::RebuildRows(const CZM_TalvoPage* page)
{
    rows_.clear();
    open_.clear();
    shownPage_ = page;
    if (page != nullptr) {
        shape_.Watch(page->GetRoot());
        const auto& layers = page->GetRoot().Children();
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            AddObjectRows(**layer);
        }
    } else {
        shape_.Unwatch();
    }
    // Sorted by address, because these become wasOpen_ at the next sync, where AddKnownRows runs a
    // binary search on them.
    std::sort(open_.begin(), open_.end());
    contentHeight_ = int(rows_.size()) * kRowHeight;
}

// Adds the object and, if it is an open container, its children below it, to any depth. An open
// folder F with children A and B gives F, B, A; closed, it gives F alone.
void CZM_TalvoControlLayersUI::AddObjectRows(CZM_TalvoObject& object)
{
    rows_.push_back(&object);
    if (HoldsMembers(object) && object.IsExpanded()) {
        open_.push_back(&object);
        const auto& children = object.Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            AddObjectRows(**child);
        }
    }
}

void CZM_TalvoControlLayersUI::AddKnownRows(const CZM_TalvoObject& container)
{
    // A child the log does not name stood in this container when the rows were last made and
    // neither opened nor closed since (coming in from elsewhere is joining): whether it shows its
    // children is what it was then, and it need not be reached at all. Those the log names may be
    // new and are read whole.
    // Both lists are short and most children lie outside what they span: a test of their ends
    // answers for those, a row at a time on a page of 100,000.
    const auto listed = [](const std::vector<const CZM_TalvoObject*>& sorted, const CZM_TalvoObject* object) {
        // Pointers are only compared here, never followed: wasOpen_ may still name objects that
        // have left the page.
        return !sorted.empty() && !(object < sorted.front()) && !(sorted.back() < object)
            && std::binary_search(sorted.begin(), sorted.end(), object);
    };
    const auto& children = container.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        CZM_TalvoObject* object = child->get();
        if (listed(joined_, object)) {
            AddObjectRows(*object);
        } else if (listed(wasOpen_, object)) {
            rows_.push_back(object);
            open_.push_back(object);
            AddKnownRows(*object);
        } else {
            rows_.push_back(object);
        }
    }
}

// No page, another page, a watch on another root or a lost log needs a full rebuild; an empty log
// needs nothing; otherwise the rows are made again from the log and the containers that were open
// before.
void CZM_TalvoControlLayersUI::SyncRows()
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page != shownPage_ || page == nullptr || shape_.GetTop() != &page->GetRoot() || shape_.IsLost()) {
        RebuildRows(page);
        return;
    }
    if (shape_.IsEmpty()) {
        return;
    }
    joined_.assign(shape_.Joined().begin(), shape_.Joined().end());
    std::sort(joined_.begin(), joined_.end());
    // open_ becomes the state before the change, and AddKnownRows fills a new one as it goes.
    wasOpen_.swap(open_);
    open_.clear();
    shape_.Clear();
    rows_.clear();
    AddKnownRows(page->GetRoot());
    std::sort(open_.begin(), open_.end());
    wasOpen_.clear();
    joined_.clear();
    contentHeight_ = int(rows_.size()) * kRowHeight;
}

// Null for an index outside the list, -1 included, which the drop code relies on when it asks for
// the row above the first.
CZM_TalvoObject* CZM_TalvoControlLayersUI::GetRowAt(int index)
{
    SyncRows();
    return index >= 0 && index < int(rows_.size()) ? rows_[std::size_t(index)] : nullptr;
}

int CZM_TalvoControlLayersUI::GetRowCount()
{
    SyncRows();
    return int(rows_.size());
}

// Counts rows from a pixel offset to the list's end, a cut row as a whole one. With 10 rows of 32
// pixels and offset 100, 320 - 100 = 220 and (220 + 31) / 32 = 7. Without rebuild the height is
// that of the last sync.
int CZM_TalvoControlLayersUI::CountRowsAfter(int offset, bool rebuild)
{
    if (rebuild) {
        SyncRows();
    }
    const int below = contentHeight_ - offset;
    return below <= 0 ? 0 : (below + kRowHeight - 1) / kRowHeight;
}

void CZM_TalvoControlLayersUI::Refresh(bool /*post*/)
{
    // A drag's mark may still be on screen while drawMode_ is not 0: going back to 0 repaints the
    // whole view and so wipes it.
    if (drawMode_ != 0) {
        Invalidate(0);
        return;
    }
    ShowChangedRows();
}

// Asks for a repaint of just the rows that differ from the notes of the last paint. If the page,
// row count, scroll position or size changed, or a drag is shown, the notes are no use and the
// whole view is repainted.
void CZM_TalvoControlLayersUI::ShowChangedRows()
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    SyncRows();
    const int count = int(rows_.size());
    StartAgainIfRowsCameOrWent(count);
    const int top = GetScrollTop();
    const int height = GetViewHeight();
    if (drawMode_ != 0 || page == nullptr || page != paintedPage_ || count != paintedCount_
        || top != paintedTop_ || GetViewWidth() != paintedWidth_ || height != paintedHeight_) {
        UpdateView();
        return;
    }
    // A hidden view is painted whole when it shows: no thumbnail is drawn for it before then.
    if (!IsViewShown()) {
        painted_.clear();
        UpdateView();
        return;
    }
    const int shown = std::min((height + kRowHeight - 1) / kRowHeight, count - top);
    for (int index = 0; index < shown; ++index) {
        // The tests run from cheap to dear: thumbnails are compared only for a row whose look is
        // the same and whose object is modified.
        CZM_TalvoObject& row = *rows_[std::size_t(top + index)];
        const std::optional<PaintedRow>* painted
            = std::size_t(index) < painted_.size() ? &painted_[std::size_t(index)] : nullptr;
        // A thumbnail out of date is drawn now, and the row shown again only if it differs.
        if (painted == nullptr || !*painted || (*painted)->look != LookOf(row)
            || (row.IsModified() && (*painted)->thumbnail != ThumbnailPixels(row))) {
            UpdateViewRows(index * kRowHeight, (index + 1) * kRowHeight);
        }
    }
}

void CZM_TalvoControlLayersUI::StartAgainIfRowsCameOrWent(int count)
{
    // The list's first paint only notes the count. Set here, before the list paints, the scroll
    // bar takes its new range in the same paint as the rows; set while the list paints, it was
    // painted again in a pass of its own after it.
    if (lastRowCount_ < 0 || count == lastRowCount_) {
        return;
    }
    // Stored before scrolling: if ScrollTo comes back here through OnScrollChanged, the counts
    // already agree and the second call ends at once.
    lastRowCount_ = count;
    ScrollTo(0, 0);
}

// Gathers what PaintRow draws apart from the thumbnail. Anything new that a row shows must be
// added here too, or a change of it will not repaint the row.
CZM_TalvoControlLayersUI::RowLook CZM_TalvoControlLayersUI::LookOf(const CZM_TalvoObject& object) const
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    return RowLook {
        .object = &object,
        .name = std::string(std::string_view(object.GetName())),
        .colour = object.GetLayerColor(),
        .depth = DepthOf(object),
        .kind = int(object.GetKind()),
        .selected = page != nullptr && page->GetSelection().Contains(&object),
        .visible = object.IsVisible(),
        .locked = object.IsLocked(),
        .container = HoldsMembers(object),
        .open = object.IsExpanded(),
    };
}

void CZM_TalvoControlLayersUI::Invalidate(int mode)
{
    drawMode_ = mode;
    UpdateView();
}

// Needs topRow_ up to date, so the callers set it from GetScrollTop first. With rows of 32 and
// topRow_ 10, y = 70 gives 12; a negative y gives 9, the row above the view, or -1 when the list
// is at its top.
int CZM_TalvoControlLayersUI::RowAtY(int y) const
{
    return (y >= 0 ? y / kRowHeight : -1) + topRow_;
}

// ---- Selection -----------------------------------------------------------------------------------

CZM_TalvoObject* CZM_TalvoControlLayersUI::SelectObject(CZM_TalvoObject* object)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (object == nullptr || page == nullptr) {
        return object;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    if (object->IsVisible()) {
        selection.Add(object, false, false);
    }
    workspace_.OnSelectionChanged(&selection, kSelectionFlag);
    workspace_.RedrawCanvasSelection();
    return object;
}

// ---- Mouse ---------------------------------------------------------------------------------------

void ChangeObjectFlags(CZM_TalvoWorkspaceUI& workspace, StringId title,
                       std::span<CZM_TalvoObject* const> objects, CZM_ObjectFlag flag,
                       std::optional<bool> value, const std::function<void()>& change)
{
    CZM_TalvoControlMatUI* canvas = workspace.GetMatControl();
    if (canvas != nullptr) {
        canvas->ReleaseCurrentTools();
    }
    // Asked after the tools let go and before the change: releasing them may itself edit the page,
    // and the partial redraw depends on how the canvas stood before this edit.
    const bool showedPage = ShowsPage(workspace);
    CZM_UndoBracket undo(workspace, CZM_String(title), CZM_UndoMode::Items);
    undo.RecordFlags(objects, flag, value);
    change();
    RedrawChanged(workspace, showedPage, undo);
}

void CZM_TalvoControlLayersUI::ChangeRowFlag(CZM_TalvoObject& object, CZM_ObjectFlag flag)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const bool visible = flag == CZM_ObjectFlag::Visible;
    // The new value: the flag flipped as the row shows it.
    const bool value = visible ? !object.IsVisible() : !object.IsLocked();
    // Hiding or locking empties the selection, showing or unlocking leaves it. For a click on the
    // eye of a visible row, value is false, clears is true and the title is UndoHide.
    const bool clears = visible ? !value : value;
    StringId title = strings::UndoShow;
    if (visible) {
        title = value ? strings::UndoShow : strings::UndoHide;
    } else {
        title = value ? strings::UndoLock : strings::UndoUnlock;
    }
    CZM_TalvoObject* target = &object;
    ChangeObjectFlags(workspace_, title, std::span(&target, 1), flag, value, [&] {
        if (visible) {
            object.SetVisible(value);
        } else {
            object.SetLocked(value);
        }
        if (clears) {
            page->GetSelection().Clear();
        }
    });
    AfterFlagChange(clears);
}

void CZM_TalvoControlLayersUI::AfterFlagChange(bool selectionCleared)
{
    if (selectionCleared) {
        workspace_.OnSelectionChanged(&workspace_.GetCurrentPage()->GetSelection(), 0);
    }
    Refresh(false);
}

void CZM_TalvoControlLayersUI::PickLayerColor(CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::LayerFolder || !colorPicker_) {
        return;
    }
    // The picker runs before the tools are released or a step is opened, so a cancelled choice
    // changes nothing.
    const std::optional<std::uint32_t> color = colorPicker_(object.GetLayerColor());
    if (!color) {
        return;
    }
    CZM_TalvoObject* layer = object.GetTopLevelAncestor();
    // The colour belongs to the whole top-level layer, so a click on a nested row recolours that
    // layer; an object without such an ancestor is coloured itself.
    CZM_TalvoObject& coloured = layer != nullptr ? *layer : object;
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    // A layer's colour goes down to everything in it: the step records that layer.
    const bool showedPage = ShowsPage(workspace_);
    CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoLayerColour), CZM_UndoMode::Items);
    undo.RecordObjects(*page, {&coloured}, {}, CZM_GroupsInEdit::StayWhole);
    coloured.SetLayerColor(*color);
    RedrawChanged(workspace_, showedPage, undo);
    AfterFlagChange(false);
}

// Sorts the press by column: eye, lock and swatch act at once; further right the row is selected
// and a drag may begin. True means one of those columns or the expander took the press; the
// ordinary press that arms a drag returns false.
bool CZM_TalvoControlLayersUI::OnMouseDown(int x, int y, std::uint32_t modifiers)
{
    pressSelected_ = false;
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return false;
    }
    // Rows are brought up to the page: an object may have gone since the last paint.
    SyncRows();
    topRow_ = GetScrollTop();
    CZM_TalvoSelection& selection = page->GetSelection();
    CZM_TalvoObject* object = GetRowAt(RowAtY(y));
    if (object == nullptr) {
        selection.Clear();
        pressed_ = nullptr;
        Refresh(false);
        workspace_.RedrawCanvasSelection();
        workspace_.OnSelectionChanged(&selection, kSelectionFlag);
        return false;
    }
    if (x >= kEyeLeft && x <= kEyeRight) {
        ChangeRowFlag(*object, CZM_ObjectFlag::Visible);
        return true;
    }
    if (x > kEyeRight && x <= kLockRight) {
        ChangeRowFlag(*object, CZM_ObjectFlag::Locked);
        return true;
    }
    if (x >= kSwatchLeft && x <= kSwatchRight) {
        PickLayerColor(*object);
        return true;
    }
    if (x < kLeftColumn) {
        Refresh(false);
        return false;
    }
    const bool shift = (modifiers & KeyModifier::Shift) != 0;
    // A press on a row already selected leaves the selection alone, so a drag can take all of it;
    // OnMouseUp narrows it to this row if no drag followed.
    if (!selection.Contains(object)) {
        if (!shift) {
            selection.Clear();
        }
        selection.Add(object, shift, true);
        workspace_.OnSelectionChanged(&selection, kSelectionFlag);
        workspace_.RedrawCanvasSelection();
        // Tells OnMouseUp that this press added the row, so a Shift click does not act on it a
        // second time at release.
        pressSelected_ = true;
    }
    const int depth = DepthOf(*object);
    const int expander = kExpanderLeft + kIndent * depth;
    if (HoldsMembers(*object) && x > expander && x < expander + kIndent) {
        object->SetExpanded(!object->IsExpanded());
        Refresh(false);
        RequestRelayout();
        return true;
    }
    Refresh(false);
    pressed_ = object;
    pressX_ = x;
    pressY_ = y;
    // Only a press that comes this far can become a drag; after eye, lock, swatch or arrow the
    // state stays 0 and moves do nothing.
    dragState_ = 1;
    return false;
}

void CZM_TalvoControlLayersUI::OnMouseDragged(int x, int y)
{
    if (dragState_ == 1) {
        if (std::abs(x - pressX_) > kDragThreshold || std::abs(y - pressY_) > kDragThreshold) {
            dragState_ = 2;
        }
        return;
    }
    if (dragState_ == 2) {
        ComputeDropTarget(x, y);
        // Mode 1 makes SyncWithPage draw the drop mark; the Refresh at the end of OnMouseUp wipes
        // it.
        Invalidate(1);
    }
}

void CZM_TalvoControlLayersUI::OnMouseUp(int /*x*/, int /*y*/, std::uint32_t modifiers)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const int state = dragState_;
    // Reset before the move, because the repaints it brings must not draw a drop mark, which needs
    // state 2.
    dragState_ = 0;
    if (page == nullptr) {
        return;
    }
    if (state == 2) {
        if (dropIntoRow_ >= 0) {
            MoveIntoRow(dropIntoRow_);
        } else {
            MoveRow(dropRow_, dropLevel_);
        }
        dropIntoRow_ = -1;
    } else if (state == 1 && pressed_ != nullptr) {
        CZM_TalvoSelection& selection = page->GetSelection();
        if (selection.Contains(pressed_)) {
            // A plain click on one of several selected rows selects that row alone. With Shift,
            // Add is called only if the row was selected before the press.
            if ((modifiers & KeyModifier::Shift) == 0) {
                selection.Clear();
                selection.Add(pressed_, false, true);
            } else if (!pressSelected_) {
                selection.Add(pressed_, true, true);
            }
            workspace_.OnSelectionChanged(&selection, kSelectionFlag);
            workspace_.RedrawCanvasSelection();
        }
    }
    pressed_ = nullptr;
    Refresh(false);
}

bool CZM_TalvoControlLayersUI::OnDoubleClick(int x, int y)
{
    if (x < kLeftColumn || x >= GetViewWidth() || workspace_.GetCurrentPage() == nullptr) {
        return false;
    }
    topRow_ = GetScrollTop();
    CZM_TalvoObject* object = GetRowAt(RowAtY(y));
    if (object != nullptr && x > kNameDoubleClickLeft + kIndent * DepthOf(*object)) {
        ShowLayerProperties(workspace_, object);
        Refresh(false);
    }
    return false;
}

std::string CZM_TalvoControlLayersUI::ToolTipAt(int x, int y)
{
    topRow_ = GetScrollTop();
    const CZM_TalvoObject* object = GetRowAt(RowAtY(y));
    if (object == nullptr) {
        return {};
    }
    StringId tip = strings::LayersRowTip;
    if (x >= kEyeLeft && x <= kEyeRight) {
        tip = strings::LayersEyeTip;
    } else if (x > kEyeRight && x <= kLockRight) {
        tip = strings::LayersLockTip;
    } else if (x >= kSwatchLeft && x <= kSwatchRight && object->GetKind() != CZM_ObjectKind::LayerFolder) {
        tip = strings::LayersSwatchTip;
    } else if (x < kLeftColumn) {
        return {};
    }
    return std::string(std::string_view(CZM_String(tip)));
}

// ---- Keys --------------------------------------------------------------------------------------

bool CZM_TalvoControlLayersUI::ForwardSpecialKey(int code)
{
    CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl();
    // Without a canvas the key counts as not taken, and the event filter lets the widget have it.
    // A taken key may have changed the objects, hence the refresh.
    const bool taken = canvas != nullptr && canvas->OnSpecialKey(code);
    if (taken) {
        Refresh(false);
    }
    return taken;
}

bool CZM_TalvoControlLayersUI::ForwardRawKey(const CZM_KeyEvent& key)
{
    CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl();
    const bool taken = canvas != nullptr && canvas->OnRawKeyDown(key);
    if (taken) {
        Refresh(false);
    }
    return taken;
}

// ---- Dropping ------------------------------------------------------------------------------------

void CZM_TalvoControlLayersUI::ComputeDropTarget(int x, int y)
{
    const int count = GetRowCount();
    const int top = GetScrollTop();
    const int within = y >= 0 ? y % kRowHeight : 0;
    const int pointed = (y >= 0 ? y / kRowHeight : -1) + top;
    dropIntoRow_ = -1;
    if (within > kRowHeight / 4 && within < kRowHeight * 3 / 4 && IsContainer(GetRowAt(pointed))) {
        dropIntoRow_ = pointed;
    }
    // The lower half points at the gap under the row. With rows of 32, top 0 and y = 50, the
    // pointer is 18 lines into row 1, so the gap is 2.
    int gap = (y >= 0 ? y / kRowHeight : 0) + (within > kRowHeight / 2 ? 1 : 0) + top;
    gap = std::clamp(gap, 0, count);
    dropRow_ = gap;
    dropRowOnScreen_ = gap - top;
    int lowest = 0;
    int highest = 0;
    if (gap > 0) {
        const CZM_TalvoObject& above = *GetRowAt(gap - 1);
        const int depthAbove = DepthOf(above);
        if (gap == count) {
            highest = IsContainer(&above) ? depthAbove + 1 : depthAbove;
        } else {
            const int depthBelow = DepthOf(*GetRowAt(gap));
            // Between two rows a drop can be no shallower than the row below. A row above at depth
            // 2 and one below at depth 0 allow levels 0 to 2; two plain rows at the same depth
            // allow that depth alone.
            lowest = depthBelow;
            if (depthAbove > depthBelow) {
                highest = depthAbove;
            } else if (IsContainer(&above) && IsCollapsedOrEmpty(above)) {
                highest = depthBelow + 1;
            } else {
                highest = depthBelow;
            }
        }
    }
    // The pointer's x picks among these: kLeftColumn + 5 * kIndent gives 5 - 2 = 3, cut to highest
    // if that is less. lowest never exceeds highest, as std::clamp requires.
    dropLevel_ = std::clamp((x - kLeftColumn - 2 * kIndent) / kIndent, lowest, highest);
}

// Turns a gap and a level into the container that takes the rows and the child they go above; a
// null anchor means the container's first place, its lowest row. Status 0 is a valid target, 1 no
// place to drop, 2 a target the selection itself covers.
CZM_LayersDropTarget CZM_TalvoControlLayersUI::ResolveDropTarget(int gap, int level)
{
    dropStatus_ = 0;
    CZM_LayersDropTarget drop;
    const auto refuse = [this, &drop](int status) {
        dropStatus_ = status;
        drop = {nullptr, nullptr, status};
        return drop;
    };
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    CZM_TalvoObject* below = GetRowAt(gap);
    CZM_TalvoObject* above = GetRowAt(gap - 1);
    const auto skip = [page](CZM_TalvoObject* object) {
        // Above a selected row the moved rows would land among themselves: go to the nearest
        // unselected sibling below them instead (none: the first place).
        while (object != nullptr && page->GetSelection().Contains(object)) {
            object = object->GetPreviousSibling();
        }
        return object;
    };
    if (page == nullptr || (below == nullptr && above == nullptr)) {
        return refuse(1);
    }
    if (below != nullptr) {
        const int depth = DepthOf(*below);
        if (level < depth) {
            return refuse(1);
        }
        if (level == depth || level >= depth + 3) {
            drop = {below->GetParent(), skip(below), 0};
        } else if (level == depth + 1) {
            if (above == nullptr) {
                return refuse(1);
            }
            if (IsContainer(above) && IsCollapsedOrEmpty(*above)) {
                drop = {above, LastChild(*above), 0};
            } else {
                // Example: the row above has depth 1 in folder F, the one below depth 0, and level
                // is 1: the rows become the lowest in F.
                drop = {above->GetParent(), nullptr, 0};
            }
        } else {  // depth + 2: into the row below, on top of its children
            drop = {below, LastChild(*below), 0};
        }
    } else {
        const int depth = DepthOf(*above);
        // Past the last row, a deeper level goes inside that row, on top; the same level becomes
        // the lowest place beside it.
        if (level > depth) {
            drop = {above, LastChild(*above), 0};
        } else if (level == depth) {
            drop = {above->GetParent(), nullptr, 0};
        } else {
            CZM_TalvoObject* parent = above->GetParent();
            drop = {parent != nullptr ? parent->GetParent() : nullptr, nullptr, 0};
        }
    }
    CZM_TalvoObject* target = drop.target;
    if (target == nullptr) {
        return refuse(1);
    }
    // Only the page's root and real containers take children: never a shape, a text or a clip
    // outline.
    if (target != &page->GetRoot() && !HoldsMembers(*target)) {
        return refuse(1);
    }
    // A container that is selected, or lies in something selected, would be moved into itself.
    if (page->GetSelection().CoversObject(target)) {
        return refuse(2);
    }
    return drop;
}

bool CZM_TalvoControlLayersUI::MoveRow(int gap, int level)
{
    // An edit a canvas tool still holds open (a distortion) becomes its own step first: its
    // whole-page copy from before would otherwise take the move with it. Finishing may remove an
    // empty text; the rows follow by themselves.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // The target is worked out only after the release, so it is read from the rows as they then
    // stand.
    return MoveSelectionTo(ResolveDropTarget(gap, level));
}

bool CZM_TalvoControlLayersUI::MoveIntoRow(int row)
{
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoObject* container = GetRowAt(row);
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    CZM_LayersDropTarget drop {nullptr, nullptr, 1};
    if (page != nullptr && IsContainer(container)) {
        drop = page->GetSelection().CoversObject(container)
            ? CZM_LayersDropTarget {nullptr, nullptr, 2}
            : CZM_LayersDropTarget {container, LastChild(*container), 0};
    }
    dropStatus_ = drop.status;
    return MoveSelectionTo(drop);
}

// Carries out the move for MoveRow and MoveIntoRow. A null target moves nothing and only redraws;
// the result is true for that too, with the reason in dropStatus_.
bool CZM_TalvoControlLayersUI::MoveSelectionTo(const CZM_LayersDropTarget& drop)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    // Refused before anything changes: a page nested deeper could never be opened again.
    if (page != nullptr && drop.target != nullptr && !page->CanMoveSelectionWithinNesting(*drop.target)) {
        (void)MessageBoxById(workspace_.GetMainDialog().GetWindowRef(), strings::AlertTitleError,
                             strings::LayersMoveNestsTooDeep, {std::to_string(kMaxObjectNesting)});
        return true;
    }
    if (page != nullptr && drop.target != nullptr) {
        // The step records the moved objects and the layer they go into: the move re-applies
        // that layer's transform to it.
        std::vector<CZM_TalvoObject*> touched = page->GetSelection().Objects();
        if (drop.target != &page->GetRoot()) {
            // The whole top-level layer is recorded even when the target is a folder deep within
            // it; the page's root is left out.
            CZM_TalvoObject* layer = drop.target->GetTopLevelAncestor();
            touched.push_back(layer != nullptr ? layer : drop.target);
        }
        const bool showedPage = ShowsPage(workspace_);
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoMoveLayers), CZM_UndoMode::Items);
        undo.RecordObjects(*page, touched);
        const bool moved = page->MoveSelectionInto(drop.target, drop.anchor);
        if (!moved) {
            undo.Cancel();
        }
        RedrawChanged(workspace_, showedPage, undo);
        // The moved objects leave the selection: the panels and the menus follow it, as they do
        // when the step is undone or redone.
        if (moved) {
            workspace_.OnSelectionChanged(&page->GetSelection(), kSelectionFlag);
            Refresh(false);
            return true;
        }
    } else {
        workspace_.RedrawCanvas(false);
    }
    workspace_.RefreshProperties(false);
    Refresh(false);
    return true;
}
