// CZM_TalvoPathDetailDialog: lists, as text, every drawing command of the outlines of the
// selected objects (move, line and cubic curve, in inches to four decimals) and shows the objects
// with the command chosen in the list drawn in red. It only looks: nothing on the page changes.
// The picture grows with the window, and the list with its height.
#pragma once

#include "geometry/paths/path_command.h"
#include "properties/dialogs/talvo_control_object_path_preview.h"
#include "properties/dialogs/talvo_control_path_command_list.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <string_view>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoPath;

class CZM_TalvoPathDetailDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PATH_DETAILS";
    static constexpr std::int32_t kDialogNumber = 2935;

    /// The objects are only read and must outlive the dialog.
    explicit CZM_TalvoPathDetailDialog(std::vector<CZM_TalvoObject*> objects);

    /// Runs the dialog over the parent; its result code.
    std::int32_t Run(QWidget* parent) { return DoModal(kWindowName, parent, kDialogNumber); }

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Lists the commands of every object again, in selection order.
    void ListObjects();
    const CZM_TalvoPathCommandList& Commands() const { return commands_; }
    CZM_TalvoControlPathCommandList& List() { return list_; }
    CZM_TalvoControlObjectPathPreview& Preview() { return preview_; }

private:
    /// A container lists its children in order; a leaf each path of its outline in use.
    void ListObjectPaths(const CZM_TalvoObject& object, std::vector<CZM_PathCommandRow>& rows);
    void ListPath(const CZM_TalvoPath& path, std::vector<CZM_PathCommandRow>& rows);

    std::vector<CZM_TalvoObject*> objects_;
    CZM_TalvoPathCommandList commands_;
    CZM_TalvoControlObjectPathPreview preview_;
    CZM_TalvoControlPathCommandList list_;
    CZM_ControlStaticText info_;
};
