// The gallery's way into the cut windows: the cutter manager over a catalogue of one cutter with
// that cutter added, and the cut settings dialog as the Cut command opens it, for a page with one
// shape.
#include "app/workspace/workspace_cut_host.h"
#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/cutter_manager_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/flow/cut_ui.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

/// The user's list and the catalogue for the time of one window, as start-up makes them.
class GalleryCutters {
public:
    GalleryCutters()
    {
        ownList_ = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList) == nullptr;
        if (ownList_) {
            (void)CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
            (void)CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
            FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)
                ->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
        }
        cutter = FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)->GetCutterAt(0);
        CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        (void)list->AddCutter(cutter);
        (void)list->SetCurrentCutter(cutter);
    }
    ~GalleryCutters()
    {
        if (ownList_) {
            DeleteCutterGroups();
        }
    }
    CZM_TalvoCutter* cutter = nullptr;

private:
    bool ownList_ = false;
};

const bool managerRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutterManagerDialog::kWindowName), [] {
                                 GalleryCutters cutters;
                                 CZM_Preferences preferences;
                                 CZM_TalvoCutterManagerDialog dialog(preferences, {});
                                 (void)dialog.Run(nullptr);
                             }});

/// A two-by-one-inch rectangle on the workspace's page.
void AddShape(CZM_FakeWorkspace& workspace)
{
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(inch, inch, CZM_PathEnd::AsIs);
    paths.LineTo(3 * inch, inch);
    paths.LineTo(3 * inch, 2 * inch);
    paths.LineTo(inch, 2 * inch);
    paths.EndPath(CZM_PathEnd::Close);
    (void)workspace.GetCurrentPage()->AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
}

const bool settingsRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutSettings2Dialog::kWindowName), [] {
                                 GalleryCutters cutters;
                                 cutters.cutter->GetSettings()->GetPortRecord(ConnectionKind::Serial).path
                                     = "/dev/ttyUSB0";
                                 CZM_FakeWorkspace workspace;
                                 AddShape(workspace);
                                 CZM_WorkspaceCutHost host(workspace);
                                 CZM_TalvoCutUI flow(host);
                                 (void)flow.Cut(cutters.cutter, CZM_CutCommand::Cut);
                             }});

}  // namespace
