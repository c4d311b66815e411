// The canvas's cursors (the pictures the tools show over the mat and the pointer offset each
// sets), the pictures on the selection grips, and the two context menus.

#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "ui/menus/menu.h"
#include "ui/resources/cursor.h"
#include "ui/resources/icon.h"
#include "workspace/workspace_ui.h"

#include <QMenu>
#include <QWidget>

namespace {

constexpr int kCursorCount = 36;

/// The picture of a cursor id, its hot spot and the offset the canvas adds to pointer positions
/// it hands to tools. Ids without a picture leave the cursor on screen as it is.
struct CursorEntry {
    const char* picture;  // file of resources/icons, or null
    int hotX;
    int hotY;
    int offsetX;
    int offsetY;
};

constexpr std::array<CursorEntry, kCursorCount> kCursors {{
    {nullptr, 0, 0, 0, 0},  // 0: the platform arrow
    {"cursor_arrowmove.svg", 0, 0, 0, 0},
    {"cursor_arrownode.svg", 0, 0, 1, 1},
    {"cursor_nodeedge.svg", 0, 0, 1, 1},
    {"cursor_nodemove.svg", 0, 0, 1, 1},
    {nullptr, 0, 0, 0, 0},  // 5: the platform cross
    {"cursor_bez.svg", 5, 0, 0, 0},
    {"cursor_bezadd.svg", 5, 0, 0, 0},
    {"cursor_bezminus.svg", 5, 0, 0, 0},
    {"cursor_beznode2.svg", 5, 0, 0, 0},
    {"cursor_beznode.svg", 5, 0, 0, 0},
    {"cursor_bezx.svg", 5, 0, 0, 0},
    {"cursor_hand.svg", 8, 8, 0, 0},
    {nullptr, 0, 0, 0, 0},  // 13: keeps the cursor on screen
    {"cursor_arrowdrag.svg", 0, 0, 0, 0},
    {"cursor_ns.svg", 8, 8, 0, 0},
    {"cursor_we.svg", 8, 8, 0, 0},
    {"cursor_nw_se.svg", 8, 8, 0, 0},
    {"cursor_ne_sw.svg", 8, 8, 0, 0},
    {nullptr, 0, 0, 0, 0},  // 19: the platform I-beam
    {nullptr, 0, 0, 0, 0},  // 20
    {"cursor_text.svg", 8, 11, 0, 0},  // 21: horizontal text
    {"cursor_textvert.svg", 11, 8, 8, 8},  // 22: vertical text
    {"cursor_textpath.svg", 0, 0, 8, 8},
    {"cursor_text.svg", 8, 11, 0, 0},  // 24: text on an arch
    {"cursor_zoomin.svg", 0, 0, 0, 0},
    {"cursor_zoomout.svg", 0, 0, 0, 0},
    {"cursor_dropper.svg", 0, 0, 0, 16},
    {"cursor_rotatetl.svg", 8, 8, 0, 0},
    {"cursor_skewt.svg", 8, 8, 0, 0},
    {"cursor_rotatetr.svg", 8, 8, 0, 0},
    {"cursor_skewr.svg", 8, 8, 0, 0},
    {"cursor_rotatebr.svg", 8, 8, 0, 0},
    {"cursor_skewb.svg", 8, 8, 0, 0},
    {"cursor_rotatebl.svg", 8, 8, 0, 0},
    {"cursor_skewl.svg", 8, 8, 0, 0},
}};

constexpr int kPlatformArrow = 0;
constexpr int kPlatformCross = 5;
constexpr int kPlatformIBeam = 19;

// Grip pictures: eight named files, then eleven numbered ones (4008 to 4018).
enum GripPicture : int { Move, MoveX, MoveY, Scale, ScaleX, ScaleY, Rotate, Rotate2, Numbered };
constexpr std::array<const char*, 8> kGripFiles {"grip_move",   "grip_movex",  "grip_movey",  "grip_scale",
                                                 "grip_scalex", "grip_scaley", "grip_rotate", "grip_rotate2"};
constexpr int kFirstNumberedGrip = 4008;
constexpr int kNumberedGripCount = 11;

constexpr int Res(int id)
{
    return Numbered + id - kFirstNumberedGrip;
}

// The picture on each grip of a set, in CZM_GripPosition order (top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left).
constexpr std::array<std::array<int, 8>, 3> kGripSets {{
    {Move, MoveY, Rotate2, ScaleX, Scale, ScaleY, Rotate, MoveX},
    {Res(4008), Res(4009), Res(4010), ScaleX, Scale, ScaleY, Res(4012), Res(4011)},
    {Res(4013), Res(4014), Rotate2, Res(4016), Res(4018), Res(4017), Rotate, Res(4015)},
}};

/// Checks an item wherever it sits in the menu or its submenus.
void CheckCommand(CZM_Menu& menu, std::uint32_t command, bool checked)
{
    if (menu.CheckItem(command, false, checked)) {
        return;
    }
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        CZM_Menu sub;
        if (menu.GetSubMenu(i, sub)) {
            CheckCommand(sub, command, checked);
            sub.Detach();
        }
    }
}

}  // namespace

void CZM_TalvoControlMatUI::LoadCursors()
{
    cursors_.assign(kCursorCount, CZM_Cursor());
    for (int id = 0; id < kCursorCount; ++id) {
        const CursorEntry& entry = kCursors[std::size_t(id)];
        if (entry.picture != nullptr) {
            // A picture that cannot be read leaves its record empty: the cursor stays as it is.
            (void)cursors_[std::size_t(id)].LoadFromImage(entry.picture, entry.hotX, entry.hotY);
        }
    }
    (void)cursors_[kPlatformCross].SetThemeCursorId(ThemeCursor::Cross);
}

void CZM_TalvoControlMatUI::LoadGripIcons()
{
    gripIcons_.clear();
    for (const char* file : kGripFiles) {
        auto icon = std::make_unique<CZM_Icon>(1);
        (void)icon->LoadFromFile(file, 0);
        gripIcons_.push_back(std::move(icon));
    }
    for (int i = 0; i < kNumberedGripCount; ++i) {
        auto icon = std::make_unique<CZM_Icon>(1);
        (void)icon->LoadFromBundle(kFirstNumberedGrip + i, 0);
        gripIcons_.push_back(std::move(icon));
    }
    SetGripSet(gripSet_);
}

void CZM_TalvoControlMatUI::LoadGripImages()
{
    LoadGripIcons();
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    const bool vertical
        = document != nullptr && document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    SetMatSize(12.0, 6.0,
               vertical ? CZM_MatLayoutFlags::MaterialVertical : CZM_MatLayoutFlags::MatHorizontal);
}

void CZM_TalvoControlMatUI::SetCursor(int id, bool forced)
{
    if (id == cursorId_ && !forced) {
        return;
    }
    cursorId_ = id;
    const bool known = id >= 0 && id < kCursorCount;
    const CursorEntry& entry = known ? kCursors[std::size_t(id)] : kCursors[0];
    SetPointerOffset(entry.offsetX, entry.offsetY);
    QWidget* view = GetViewRef();
    if (view == nullptr) {
        return;
    }
    if (!known || id == kPlatformArrow) {
        view->setCursor(Qt::ArrowCursor);
    } else if (id == kPlatformIBeam) {
        view->setCursor(Qt::IBeamCursor);
    } else if (std::size_t(id) < cursors_.size()) {
        cursors_[std::size_t(id)].Apply(view);
    }
}

void CZM_TalvoControlMatUI::SetPointerOffset(int dx, int dy)
{
    pointerDx_ = dx;
    pointerDy_ = dy;
}

void CZM_TalvoControlMatUI::SetGripSet(int set)
{
    gripSet_ = set;
    if (set < 0 || set >= int(kGripSets.size()) || gripIcons_.empty()) {
        return;
    }
    for (std::size_t grip = 0; grip < shownGrips_.size(); ++grip) {
        const auto index = std::size_t(kGripSets[std::size_t(set)][grip]);
        shownGrips_[grip] = index < gripIcons_.size() ? gripIcons_[index].get() : nullptr;
    }
}

void CZM_TalvoControlMatUI::ShowDocumentMenu(int globalX, int globalY)
{
    if (documentMenu_ == nullptr) {
        return;
    }
    if (workspace_ != nullptr) {
        workspace_->UpdateMenuItems(*documentMenu_);
    }
    CheckCommand(*documentMenu_, cmd::ShowRulers, ThePreferences().showRulers);
    if (const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr) {
        const CZM_MatOrientation orientation = document->GetMatOrientation();
        CheckCommand(*documentMenu_, cmd::MatHorizontal, orientation == CZM_MatOrientation::Horizontal);
        CheckCommand(*documentMenu_, cmd::MatVertical, orientation == CZM_MatOrientation::Vertical);
    }
    const std::int64_t chosen = documentMenu_->TrackPopup(globalX, globalY);
    if (chosen > 0) {
        SendWorkspaceCommand(std::uint32_t(chosen));
    }
}

void CZM_TalvoControlMatUI::ShowObjectMenu(int globalX, int globalY)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || objectMenu_ == nullptr) {
        return;
    }
    workspace_->UpdateMenuItems(*objectMenu_);
    const CZM_TalvoSelection& selection = page->GetSelection();
    objectMenu_->EnableItem(cmd::Group, false, selection.CountLeafObjects() > 1);
    objectMenu_->EnableItem(cmd::Ungroup, false, selection.IsSingleConvertible());
    const std::int64_t chosen = objectMenu_->TrackPopup(globalX, globalY);
    if (chosen > 0) {
        SendWorkspaceCommand(std::uint32_t(chosen));
    }
}
