// CZM_TalvoCutSettings2Dialog: the window in which the user confirms a cut. Its tabs hold the
// panes of the cut's settings: the general pane (cutter model, connection and port, where the cut
// is placed, what the cutter does after it, mirror, selection only), the colours to cut and how
// they are grouped into jobs, repeated copies on the media, and cutting the design in tiles. It loads the
// cutter's settings and the cut job into the panes when it opens, lets them write their values back when the
// user confirms, and ends with what the cut flow does next: cut now, save the cut to a file, print and cut,
// set the origin, open the cutter settings, make a test cut, or cancel.
//
// Cutters whose capability word has kSpecialWindow get the variant of the window with room for a
// help page below the preview; the help shows only once a caller attaches it and names a page.
//
// The buttons follow what the cutter can do: save to a file, set origin and print and cut show
// only for cutters that offer them. A toggle beside the zoom buttons shows where the cutter's head
// is on the mat in place of the design. A pane that refuses its values keeps the dialog open and says
// why; so does a cut that has nothing to cut.
//
// Ownership: the dialog owns its panes and its preview data; the flow, its job, device, cutter and
// document are the caller's and outlive the dialog.
#pragma once

#include "cutting/flow/cut_flow_host.h"
#include "cutting/layout/cut_preview_data.h"
#include "cutting/transports/device_port.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class CZM_TalvoCutJob;
class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;
class CZM_TalvoCutSettings2Pane_CutByColor;
class CZM_TalvoCutSettings2Pane_General4;
class CZM_TalvoCutSettings2Pane_Tiles;
class CZM_TalvoCutSettings2Pane_Weed;
class CZM_TalvoControlCutPreview;
class CZM_TalvoCutUI;
class CZM_TalvoDocument;
class CZM_TalvoPage;
class QWidget;

/// Bits of a cutter's capability word (CZM_TalvoCutter::GetFeatureBits) that the cut windows read.
namespace cut_capability {
inline constexpr std::uint32_t kModelList = 0x1;
inline constexpr std::uint32_t kPort = 0x2;
inline constexpr std::uint32_t kCutMode = 0x8;
inline constexpr std::uint32_t kMaterial = 0x40;
/// The same bit chooses the variant of the cut settings window.
inline constexpr std::uint32_t kSpecialWindow = kMaterial;
inline constexpr std::uint32_t kPreviewFollowsCutMode = 0x100;
inline constexpr std::uint32_t kSoftwareSpeed = 0x1000;
inline constexpr std::uint32_t kPrintAndCut = 0x2000;
inline constexpr std::uint32_t kCenterCutMode = 0x8000;
inline constexpr std::uint32_t kAfterCut = 0x10000;
inline constexpr std::uint32_t kSelectionOnly = 0x20000;
inline constexpr std::uint32_t kSettingsButton = 0x40000;
inline constexpr std::uint32_t kConnectionList = 0x80000;
inline constexpr std::uint32_t kTestCut = 0x100000;
inline constexpr std::uint32_t kSaveToFile = 0x200000;
inline constexpr std::uint32_t kMirror = 0x10000000;
inline constexpr std::uint32_t kSetOrigin = 0x20000000;
}  // namespace cut_capability

/// What RebuildPreview redoes.
namespace preview_rebuild {
inline constexpr std::uint32_t kObjects = 0x1;  // the objects shown follow the checked colours
inline constexpr std::uint32_t kRelayout = 0x2;  // lay the mat out again and fit it
}  // namespace preview_rebuild

class CZM_TalvoCutSettings2Dialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_GENERIC_VINYL2";
    static constexpr std::string_view kSpecialWindowName = "IDD_CUT_GENERIC_VINYL2_SP";
    static constexpr std::int32_t kDialogNumber = 2914;
    static constexpr std::uint32_t kCut = 0x62437574;  // 'bCut'
    static constexpr std::uint32_t kSave = 0x62536176;  // 'bSav'
    static constexpr std::uint32_t kPrintAndCut = 0x62506374;  // 'bPct'
    static constexpr std::uint32_t kSetOrigin = 0x624f7267;  // 'bOrg'
    static constexpr std::uint32_t kLaserPass = 0x624c7a72;  // 'bLzr'
    static constexpr std::uint32_t kTabs = 0x74624374;  // 'tbCt'
    static constexpr std::uint32_t kPreview = 0x75507276;  // 'uPrv'
    static constexpr std::uint32_t kZoomIn = 0x625a6d69;  // 'bZmi'
    static constexpr std::uint32_t kZoomOut = 0x625a6d6f;  // 'bZmo'
    static constexpr std::uint32_t kZoomJob = 0x625a6d73;  // 'bZms'
    static constexpr std::uint32_t kZoomMat = 0x625a6d66;  // 'bZmf'
    static constexpr std::uint32_t kTarget = 0x62546774;  // 'bTgt'
    static constexpr std::uint32_t kHelp = 0x75486c70;  // 'uHlp'

    /// Asks for the folder a saved cut goes into; nothing when the user cancelled.
    using FolderChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;
    /// Lists the ports the system has for a connection kind, appending to the list.
    using PortLister = std::function<void(CZM_TalvoDevicePortList& list, ConnectionKind kind)>;
    /// Runs the tiling dialog over the page; true when the user kept new tiles.
    using TileEditor = std::function<bool(CZM_TalvoPage& page)>;
    /// Told of each preview update: 0 redraw, 2 a new drawing surface, 4 relayout and fit.
    using PreviewUpdate = std::function<void(int how)>;

    struct Options {
        /// The cutter settings button is offered only once that dialog exists.
        bool cutterSettings = false;
        /// The save dialog's folder chooser; empty asks the desktop's folder dialog.
        FolderChooser chooseFolder;
        /// The general pane's port lists; empty lists the system's ports.
        PortLister listPorts;
        /// The tiles tab's Edit Tiles button; empty hides it.
        TileEditor editTiles;
        /// The tab shown first: 0 general, 1 colours, 2 tiling, 3 repeat copies.
        int startTab = 0;
        /// The folder ShowHelpPage reads pages from; empty, the dialog shows no help.
        std::filesystem::path helpFolder;
    };

    /// The window the dialog opens for the cutter: the variant for cutters with kSpecialWindow,
    /// the plain one for the others and for a device that holds no cutter.
    static std::string_view WindowNameFor(const CZM_TalvoCutter* cutter);

    explicit CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow);
    CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow, Options options);
    ~CZM_TalvoCutSettings2Dialog() override;

    /// Runs the dialog over the parent and tells what the flow does next.
    CZM_CutSettingsResult Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnKeyDown(const CZM_KeyEvent& key) override;
    bool OnKeyUp(const CZM_KeyEvent& key) override;

    /// The settings into the panes, in the order general, colours, copies, tiles.
    void LoadFromSettings();
    /// The panes' values into the settings and the job; false (the pane said why) keeps the dialog.
    [[nodiscard]] bool SaveToSettings();
    /// Ends the dialog with what the flow does next.
    void EndWithResult(CZM_CutSettingsResult result);

    // ---- What the panes call
    /// preview_rebuild bits: the objects of the checked colours, for the tool and holder in use.
    void RebuildPreview(std::uint32_t flags);
    /// The job cuts the selection only when the cutter's settings say so (prepared again, with
    /// the colour groups and the preview, when that changes what is welded).
    void ApplySelectionOnly();
    /// The job is mirrored as the cutter's settings say.
    void ApplyMirror(bool redraw);
    void UpdatePreview(int how);

    /// Binds and shows the help view; false when the window has none.
    bool AttachHelp();
    /// Shows the page of that file name from the help folder; false, the view unchanged, when
    /// help is not attached, there is no folder or the page is missing.
    bool ShowHelpPage(std::string_view name);

    CZM_TalvoCutJob& GetCutJob() const;
    CZM_TalvoDevice* GetDevice() const;
    CZM_TalvoCutter* GetCutter() const;
    CZM_TalvoCutterSettings* GetSettings() const;
    CZM_TalvoDocument* GetDocument() const;
    CZM_TalvoControlCutPreviewData& GetPreviewData() { return previewData_; }
    /// The cutter's capability word; 0 without a cutter.
    std::uint32_t GetCapabilities() const;
    CZM_TalvoCutSettings2Pane_General4* GetGeneralPane() const { return general_.get(); }
    CZM_TalvoCutSettings2Pane_Tiles* GetTilesPane() const { return tiles_.get(); }
    /// The picture of the cut; null without a document.
    CZM_TalvoControlCutPreview* GetPreview() const { return preview_.get(); }
    const Options& GetOptions() const { return options_; }

private:
    bool CreatePanes();
    /// The preview's objects: those of the checked colours.
    void FillPreviewObjects();
    void OnCut();
    void OnCancel();
    /// Closes the cutter's connection, once a connection test under way has ended.
    void CloseConnection();
    void OnPrintCut();
    void OnSave();
    void OnOrigin();
    void OnLaser();
    /// Switches the preview between the design and the cutter's head.
    void OnTarget();

    CZM_TalvoCutUI& flow_;
    Options options_;
    CZM_ControlTab tabs_;
    CZM_ControlButton cut_;
    CZM_ControlButton cancel_;
    CZM_ControlButton save_;
    CZM_ControlButton printAndCut_;
    CZM_ControlButton origin_;
    CZM_ControlButtonSticky target_;
    CZM_Control help_;
    std::unique_ptr<CZM_TalvoCutSettings2Pane_General4> general_;
    std::unique_ptr<CZM_TalvoCutSettings2Pane_CutByColor> colors_;
    std::unique_ptr<CZM_TalvoCutSettings2Pane_Weed> copies_;
    std::unique_ptr<CZM_TalvoCutSettings2Pane_Tiles> tiles_;
    CZM_TalvoControlCutPreviewData previewData_;
    std::unique_ptr<CZM_TalvoControlCutPreview> preview_;
    PreviewUpdate previewUpdate_;
    // While the window is set up, the panes' loads ask for the preview again and again: the
    // requests are gathered here and the preview is drawn once, as the window opens.
    bool holdPreview_ = false;
    int heldPreview_ = 0;
    CZM_CutSettingsResult result_ = CZM_CutSettingsResult::Cancel;
};
