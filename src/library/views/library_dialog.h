// CZM_TalvoMyLibraryDialog: the library window. A row of tabs (designs, fonts, projects) over the
// current pane, and a menu button whose menu is the current pane's view menu. The panes are made
// once with the window and hidden; a tab shows its pane, sized to the window's area below the tabs.
//
// The designs pane is built here; the window asks its host's pane makers for the others, so a
// library whose pane is not available simply has no tab.
#pragma once

#include "library/views/library_window_ui.h"
#include "ui/controls/control_tab.h"
#include "ui/controls/talvo_menu_button.h"
#include "ui/dialogs/dialog.h"

#include <QMenu>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZM_LibraryWindowHost;

class CZM_TalvoMyLibraryDialog : public CZM_Dialog, public CZM_TalvoMyLibraryUI {
public:
    static constexpr char kWindowName[] = "IDD_MY_LIBRARY";
    static constexpr std::int32_t kDialogNumber = 2180;
    /// The signature of every pane's view in its window file.
    static constexpr std::uint32_t kPaneSignature = 0x76566577;  // "vVew"
    /// The narrowest frame, pixels, at which every pane shows whole: the fonts pane's list with
    /// its sample column and the characters beside it.
    static constexpr std::int32_t kWholePanesWidth = 860;
    /// The narrowest frame, pixels, at which the panes still lay out: the window's least width and
    /// its borders. The fonts pane's list scrolls its sample column there.
    static constexpr std::int32_t kNarrowestWidth = 660;

    /// Makes the pane of one library for the window; null when it cannot.
    using PaneMaker = std::function<std::unique_ptr<CZM_TalvoMyLibraryViewUI>(
        CZM_TalvoMyLibraryUI& window, CZM_LibraryWindowHost& host, std::string title)>;
    struct PaneMakers {
        PaneMaker fonts;
        PaneMaker projects;
    };
    /// How a pane of a maker is cut out of its window file.
    struct PaneFile {
        std::string windowName;
        std::int32_t dialogNumber = 0;
    };

    CZM_TalvoMyLibraryDialog(CZM_LibraryWindowHost& host, PaneMakers makers = {});
    ~CZM_TalvoMyLibraryDialog() override;

    /// Builds the window (hidden) with its panes; false when it cannot.
    bool Create(QWidget* parent);
    bool OnInitDialog() override;
    bool OnSize(int width, int height) override;
    /// The window places its menu button over its tab row by its own width.
    bool ScrollsOnSmallScreens() const override { return false; }
    /// Escape ("not!") closes the window; Return ("ok  ") in a search box searches; the rest
    /// goes to the panes.
    bool OnCommand(std::uint32_t command) override;
    /// The close box hides the window; it stays for the next time.
    bool Close() override;
    /// Puts the window's frame (title bar included) at the rectangle, screen pixels. A window
    /// placed so is not centred on the screen when it is first shown.
    bool PlaceFrame(const ZM_RECT& frame);

    // ---- CZM_TalvoMyLibraryUI
    bool Show(bool visible) override;
    bool IsVisible() const override;
    /// Shows the pane of the index and hides the others.
    bool SelectView(int index) override;
    /// The panes go back to how the window first showed them: recent downloads forgotten, their
    /// libraries read again, their search boxes emptied, each on the folder it opens on, and the
    /// designs pane in front. True.
    bool ReinitValues();

    /// The window file of the pane that a maker made for the library's tab.
    static PaneFile PaneFileFor(int viewKind);

private:
    bool AddPane(std::unique_ptr<CZM_TalvoMyLibraryViewUI> pane, const PaneFile& file, StringId title);
    void PlaceCurrent();

    CZM_LibraryWindowHost& host_;
    PaneMakers makers_;
    std::vector<std::unique_ptr<CZM_TalvoMyLibraryViewUI>> panes_;
    CZM_ControlTab tabs_;
    CZM_TalvoMenuButton menuButton_;
    bool placed_ = false;  // centred when first shown, unless PlaceFrame put it somewhere
};
