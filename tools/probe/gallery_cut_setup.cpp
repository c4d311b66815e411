// The gallery's way into the cut windows: the cutter manager over a catalogue of one cutter with
// that cutter added; the cut settings dialog as the Cut command opens it, for a page with three
// colours, on each of its tabs; and the small windows of a cut as the flow shows them.
#include "app/workspace/workspace_cut_host.h"
#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/cutter_manager_dialog.h"
#include "cutsetup/flow_dialogs/cut_color_job_dialog.h"
#include "cutsetup/flow_dialogs/cutter_not_found_dialog.h"
#include "cutsetup/flow_dialogs/cutter_save_cut_dialog.h"
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutsetup/flow_dialogs/insert_pen_dialog.h"
#include "cutsetup/flow_dialogs/reg_marks_out_bounds_dialog.h"
#include "cutsetup/flow_dialogs/test_connection_dialog.h"
#include "cutsetup/panes/cut_settings_pane_cut_by_color.h"
#include "cutsetup/panes/cut_settings_pane_general.h"
#include "cutsetup/panes/cut_settings_pane_weed.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/layout/cut_sub_job.h"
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
        // Only the user's list is looked up. When it is already there, the catalogue must be too,
        // with at least one cutter, because the code below uses its first entry without a check.
        ownList_ = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList) == nullptr;
        if (ownList_) {
            (void)CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
            (void)CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
            // The catalogue takes ownership of the cutter; everything else here holds plain
            // pointers to it.
            FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)
                ->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
        }
        // Entry 0 is the Ostral cutter when the groups were made above; otherwise it is whichever
        // cutter stands first in the existing catalogue.
        cutter = FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)->GetCutterAt(0);
        CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        (void)list->AddCutter(cutter);
        (void)list->SetCurrentCutter(cutter);
    }
    ~GalleryCutters()
    {
        // DeleteCutterGroups takes no argument and so cannot spare a particular group. The flag
        // keeps it from running on groups that existed before this object did.
        if (ownList_) {
            DeleteCutterGroups();
        }
    }
    // Borrowed from the catalogue. When this object made the groups, the pointer is good only
    // until the destructor runs.
    CZM_TalvoCutter* cutter = nullptr;

private:
    bool ownList_ = false;
};

const bool managerRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutterManagerDialog::kWindowName), [] {
                                 // The dialog is given no cutter and finds them through the global
                                 // groups, so this object works by its lifetime alone and must be
                                 // declared before the dialog.
                                 GalleryCutters cutters;
                                 CZM_Preferences preferences;
                                 CZM_TalvoCutterManagerDialog dialog(preferences, {});
                                 (void)dialog.Run(nullptr);
                             }});

/// A filled square on the workspace's page, inches; colours are 0x00BBGGRR.
CZM_TalvoObject* AddSquare(CZM_FakeWorkspace& workspace, double left, double top, std::uint32_t color)
{
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * inch, top * inch, CZM_PathEnd::AsIs);
    // The size is fixed at 2 inches wide by 1 high: left 4 and top 1 give a shape from 4 to 6
    // across and 1 to 2 down. Three lines are enough, since closing the path draws the fourth
    // side.
    paths.LineTo((left + 2) * inch, top * inch);
    paths.LineTo((left + 2) * inch, (top + 1) * inch);
    paths.LineTo(left * inch, (top + 1) * inch);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(color);
    // Taken before the move below, which leaves the unique pointer null. The page owns the object
    // from then on, so the returned pointer must not outlive the workspace.
    CZM_TalvoObject* added = shape.get();
    (void)workspace.GetCurrentPage()->AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    return added;
}

/// The window's cut host, opening the cut settings dialog on one of its tabs.
class TabHost final : public CZM_WorkspaceCutHost {
public:
    TabHost(CZM_TalvoWorkspaceUI& window, int tab)
        : CZM_WorkspaceCutHost(window)
        , tab_(tab)
    { }
    // The flow calls this from within Cut when it reaches its settings step. The dialog's own
    // result goes back unchanged, so the way the window is closed decides how the flow carries on.
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        CZM_TalvoCutSettings2Dialog::Options options;
        options.startTab = tab_;
        CZM_TalvoCutSettings2Dialog dialog(flow, std::move(options));
        return dialog.Run(nullptr);
    }

private:
    // Index of the tab to open on; the entries below use 0 for general, 1 for cut by colour and 2
    // for weed.
    int tab_;
};

/// A one-model cutter with the shipped family's capabilities but for the bits taken away, and of
/// the kind given: no shipped family lacks the window variant's bit or is of the force kind.
class GalleryCutter final : public CZM_TalvoCutter {
public:
    // The settings receive this pointer before the body below has set the feature bits and family
    // number, so those two are not yet filled in while the settings are being constructed.
    GalleryCutter(std::uint32_t removedBits, std::int32_t kind)
        : settings_(this, "Gallery")
    {
        // A temporary Ostral cutter supplies the bits and is gone at the end of the statement.
        // With removedBits 0 the mask is all ones and every bit stays; with kSpecialWindow just
        // that capability is cleared.
        featureBits_ = CZM_TalvoCutter_Ostral().GetFeatureBits() & ~removedBits;
        familyNumber_ = kind;
        AddPluginSettings(&settings_);
    }
    OriginCorner GetOriginCorner() const override { return OriginCorner::TopLeft; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override
    {
        // The caller owns the device, but the device is tied to this cutter by a plain pointer, so
        // the cutter has to outlive it.
        auto device = std::make_unique<CZM_TalvoDevice>();
        device->SetCutter(this);
        return device;
    }
    CZM_TalvoCutterSettings* GetSettings() const override { return &settings_; }
    std::string GetCompanyName() const override { return "Gallery"; }

private:
    // Mutable because GetSettings is const yet hands out a pointer through which the settings can
    // be changed.
    mutable CZM_TalvoCutterSettings settings_;
};

/// The Cut command on a page of three colours, the dialog on the tab; for the cutter when one is
/// given, else for the user's current cutter.
void OpenCutSettings(int tab, CZM_TalvoCutter* cutter = nullptr)
{
    // Built even when the caller brings its own cutter, so that the list and catalogue exist for
    // the windows. Being first, it is destroyed last, after the flow, host and workspace.
    GalleryCutters cutters;
    if (cutter == nullptr) {
        cutter = cutters.cutter;
    }
    // Set before Cut, so that the flow meets a cutter with a USB port already on record.
    cutter->GetSettings()->GetPortRecord(ConnectionKind::Usb).path = "/dev/ttyUSB0";
    CZM_FakeWorkspace workspace;
    // Three different colours, so that the cut by colour tab has more than one to list. With blue
    // in the high byte, 0x2020e0 is red, 0x20a020 green and 0xe06020 blue.
    AddSquare(workspace, 1, 1, 0x2020e0);
    AddSquare(workspace, 4, 1, 0x20a020);
    AddSquare(workspace, 1, 3, 0xe06020);
    // The host is built on the workspace and the flow on the host, so this order of declaration
    // also gives the right order of destruction.
    TabHost host(workspace, tab);
    CZM_TalvoCutUI flow(host);
    (void)flow.Cut(cutter, CZM_CutCommand::Cut);
}

const bool settingsRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutSettings2Dialog::kSpecialWindowName), [] { OpenCutSettings(0); }});
const bool plainSettingsRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutSettings2Dialog::kWindowName), [] {
                                 // Without the kSpecialWindow bit the same call brings up the
                                 // plain window in place of the special one registered above. The
                                 // cutter is declared in the lambda, so it outlives the whole
                                 // flow.
                                 GalleryCutter cutter(cut_capability::kSpecialWindow, 2);
                                 OpenCutSettings(0, &cutter);
                             }});
// The pane entries open the same dialog as the entries above, each on its own tab, and are
// registered under the pane's window name.
const bool generalRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutSettings2Pane_General4::kWindowName), [] { OpenCutSettings(0); }});
const bool colorsRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutSettings2Pane_CutByColor::kWindowName), [] { OpenCutSettings(1); }});
const bool copiesRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutSettings2Pane_Weed::kWindowName), [] { OpenCutSettings(2); }});

const bool saveRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutterSaveCutDialog::kWindowName), [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 // The device refers back to the cutter, so the cutter is declared
                                 // first and destroyed after it.
                                 std::unique_ptr<CZM_TalvoDevice> device = cutter.CreateDevice();
                                 CZM_TalvoCutterSaveCutDialog dialog(*device);
                                 (void)dialog.Run(nullptr);
                             }});
const bool notFoundRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutterNotFoundDialog::kWindowName), [] {
                                 CZM_TalvoCutterNotFoundDialog dialog(2);
                                 dialog.Run(nullptr);
                             }});
const bool testConnectionRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoTestConnectionDialog::kWindowName),
                             [] { (void)CZM_TalvoTestConnectionDialog().Run(nullptr); }});
const bool marksWarningRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoRegMarksOutBoundsDialog::kWindowName),
                             [] { (void)CZM_TalvoRegMarksOutBoundsDialog().Run(nullptr); }});
const bool colorJobRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutColorJobDialog::kWindowName), [] {
                                 CZM_FakeWorkspace workspace;
                                 CZM_TalvoCutSubJob subJob;
                                 // AddSquare returns a pointer to an object the page owns. The
                                 // workspace is declared before the sub-job and so outlives the
                                 // pointer held there.
                                 subJob.AddObject(AddSquare(workspace, 1, 1, 0x2020e0));
                                 (void)CZM_TalvoCutColorJobDialog(subJob, 2, 3).Run(nullptr);
                             }});

const bool penPromptRegistered
    = RegisterGalleryWindow({"IDD_INSERT_PEN4", [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 CZM_TalvoPenColor pen;
                                 pen.SetColor(0xff202020);
                                 pen.SetName("Fine Black");
                                 pen.SetSetName("Standard");
                                 // The window to open is chosen by InsertPenWindowName from the
                                 // cutter, while the name registered above is a literal. The two
                                 // have to agree, so a change of cutter here may need another
                                 // name.
                                 CZM_TalvoInsertPenSpDialog4 prompt(pen, nullptr, cutter);
                                 (void)prompt.Run(InsertPenWindowName(cutter), nullptr);
                             }});
const bool bladePromptRegistered
    = RegisterGalleryWindow({"IDD_INSERT_BLADE4", [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 CZM_TalvoInsertBladeDialog4 prompt(nullptr, cutter);
                                 (void)prompt.Run(nullptr);
                             }});

const bool forcePenPromptRegistered
    = RegisterGalleryWindow({"IDD_INSERT_PEN4_KNKFORCE", [] {
                                 // Nothing is taken away from the feature bits; kind 23 alone sets
                                 // this cutter apart and leads to the force variant of the prompt.
                                 GalleryCutter cutter(0, 23);
                                 CZM_TalvoPenColor pen;
                                 pen.SetColor(0xff202020);
                                 pen.SetName("Fine Black");
                                 pen.SetSetName("Standard");
                                 CZM_TalvoInsertPenSpDialog4 prompt(pen, nullptr, cutter);
                                 (void)prompt.Run(InsertPenWindowName(cutter), nullptr);
                             }});
const bool forceBladePromptRegistered
    = RegisterGalleryWindow({"IDD_INSERT_BLADE4_KNKFORCE", [] {
                                 GalleryCutter cutter(0, 23);
                                 // Unlike the pen prompt, Run is passed no window name, so the
                                 // force variant can only come from the cutter given to the
                                 // constructor.
                                 CZM_TalvoInsertBladeDialog4 prompt(nullptr, cutter);
                                 (void)prompt.Run(nullptr);
                             }});

const bool testCutRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoCutterTestCutDialog::kWindowName), [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 CZM_TalvoCutterTestCutDialog dialog(nullptr, cutter, nullptr);
                                 (void)dialog.Run(nullptr);
                             }});

}  // namespace
