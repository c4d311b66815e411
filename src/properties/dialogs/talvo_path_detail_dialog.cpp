/*
 * Turns the outlines of the given objects into one flat run of commands and ties a text list and a
 * picture to it. ListObjects walks the objects, ListObjectPaths goes down to the leaves and
 * ListPath appends the commands with one row each. commands_ owns the commands while the rows and
 * the preview only point at them, so both must be emptied before commands_ is cleared.
 */
#include "properties/dialogs/talvo_path_detail_dialog.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"

#include <QWidget>

namespace {

constexpr std::uint32_t kPicture = FourCharCode("uPrv");
constexpr std::uint32_t kList = FourCharCode("lvFl");
constexpr std::uint32_t kInfo = FourCharCode("sInf");
/// Rows show inches; the nodes are stored in 1/96 inch.
constexpr double kRowScale = 1.0 / CZM_TalvoObject::kUnitsPerInch;

}  // namespace

CZM_TalvoPathDetailDialog::CZM_TalvoPathDetailDialog(std::vector<CZM_TalvoObject*> objects)
    : objects_(std::move(objects))
{ }

bool CZM_TalvoPathDetailDialog::OnInitDialog()
{
    (void)AttachControl(kPicture, preview_);
    (void)AttachControl(kList, list_);
    (void)AttachControl(kInfo, info_);
    (void)info_.SetText("", false);
    // The window never lays its controls out smaller than it opened.
    if (QWidget* window = GetWindowRef()) {
        window->setMinimumSize(window->sizeHint());
    }
    preview_.SetObjects(objects_);
    ListObjects();
    return true;
}

void CZM_TalvoPathDetailDialog::ListObjects()
{
    // The list holds views of the commands: it lets go of them before they are released.
    list_.SetRows({}, kRowScale);
    preview_.ShowCommand(nullptr);
    commands_.clear();
    std::vector<CZM_PathCommandRow> rows;
    for (const CZM_TalvoObject* object : objects_) {
        if (object != nullptr) {
            ListObjectPaths(*object, rows);
        }
    }
    // The scale only affects what is shown: a coordinate of 48 units reads as 0.5 inch.
    list_.SetRows(std::move(rows), kRowScale);
}

void CZM_TalvoPathDetailDialog::ListObjectPaths(const CZM_TalvoObject& object,
                                                std::vector<CZM_PathCommandRow>& rows)
{
    // An object with children contributes only through them; its own outline is not asked for, so
    // nothing is listed twice.
    if (object.GetChildCount() > 0) {
        for (int i = 0; i < object.GetChildCount(); ++i) {
            if (const CZM_TalvoObject* child = object.GetChild(i)) {
                ListObjectPaths(*child, rows);
            }
        }
        return;
    }
    for (const CZM_TalvoPath* path : object.GetOutlinePaths(CZM_OutlineRequest::Any).Paths()) {
        if (path != nullptr) {
            ListPath(*path, rows);
        }
    }
}

void CZM_TalvoPathDetailDialog::ListPath(const CZM_TalvoPath& path, std::vector<CZM_PathCommandRow>& rows)
{
    // commands_ grows across all paths, so the old size marks where this path begins. With 5
    // commands present and 4 added, rows are made for indexes 5 to 8.
    const std::size_t first = commands_.size();
    path.ToCommands(commands_);
    for (std::size_t i = first; i < commands_.size(); ++i) {
        rows.push_back({commands_[i].get(), false});
    }
    // The size test matters for a closed path that yields no commands: rows.back() would then be
    // the last row of an earlier path, or not exist.
    if (path.IsClosed() && commands_.size() > first) {
        rows.back().closesPath = true;
    }
}

bool CZM_TalvoPathDetailDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        (void)EndDialog(command);
        return true;
    }
    if (command == kList) {
        // Without a selected row the picture keeps the command it showed before.
        if (const int row = list_.GetSelectedRow(); row >= 0) {
            preview_.ShowCommand(list_.GetCommand(row));
        }
        return true;
    }
    return false;
}
